/*
 * Holds the invoice in progress: _fields, which the screen draws, and _lines, the editable line
 * forms whose pointers publishLines copies into _fields.b2bLines. Each setter emits changed only
 * when something actually differs, and the screen redraws on that signal. Work that waits on the
 * server (buyer figures, product searches, batch lists) takes a GenerationCounter ticket before
 * awaiting. When the result comes back, it is dropped if the state is gone, the line was removed,
 * or a newer request took over. Rows name lines by the published B2BLine, and editable() turns
 * that back into the owned form, refusing lines no longer held.
 */
#include "features/wholesale_counter/wholesale_counter_state.h"

#include <algorithm>

#include <QPointer>

#include "base/assign_changed.h"
#include "base/rupee_format.h"
#include "features/auth/auth_state_notifier.h"
#include "features/billing/billing_repository.h"
#include "features/billing/party_lookup.h"
#include "features/billing/wholesale_tax_type.h"
#include "features/lookups/lookup_lists.h"
#include "features/wholesale_counter/buyer_match.h"
#include "features/wholesale_counter/wholesale_buyer_figures.h"
#include "features/wholesale_counter/wholesale_invoice_submit.h"

namespace tessaro {

namespace {

// Most product suggestions fetched for one search.
constexpr int productSearchLimit = 30;
// Most rows fetched when listing a chosen medicine's batches.
constexpr int batchListLimit = 20;

// Keeps only rows with stock above zero, in their order, so suggestions offer only what can be
// sold.
QList<MedicineSearchItem> inStock(const QList<MedicineSearchItem> &rows)
{
    QList<MedicineSearchItem> kept;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(kept),
                 [](const MedicineSearchItem &row) { return row.stockQty > 0; });
    return kept;
}

} // namespace

WholesaleCounterState::WholesaleCounterState(ProviderContainer &container, const LookupLists &lookups,
                                             PageHost &host, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
    , _submit(std::make_unique<WholesaleInvoiceSubmit>(*this))
{
    // A buyer's name typed and left before the customers came is placed when they come.
    connect(&lookups, &LookupLists::customersLoaded, this, [this] {
        // _buyerLeftUnplaced is set when leaveBuyerField finds no match. The name is retried once
        // the customers arrive, unless a buyer was chosen in between.
        if (_buyerLeftUnplaced && !_fields.b2bCustomerId)
            leaveBuyerField();
    });
    // Makes _fields.b2bLines match _lines before the first render.
    publishLines();
}

WholesaleCounterState::~WholesaleCounterState() = default;

const AuthSession &WholesaleCounterState::session() const
{
    return _container.read(authStateProvider).state();
}

// ---------------------------------------------------------------- buyer

QList<LookupItem> WholesaleCounterState::buyerSuggestions(const QString &text) const
{
    return wholesaleBuyerSuggestions(_lookups.customers(), text);
}

void WholesaleCounterState::setBuyerText(const QString &text)
{
    // Typing again cancels any retry pending from customersLoaded.
    _buyerLeftUnplaced = false;
    if (assignChanged(_fields.b2bCustomerText, text))
        emit changed();
}

void WholesaleCounterState::chooseBuyer(const LookupItem &buyer)
{
    _buyerLeftUnplaced = false;
    _fields.b2bCustomerId = buyer.id;
    // The field shows the cleaned label, the same form leaveBuyerField compares the text against
    // later.
    _fields.b2bCustomerText = party_lookup::cleanLabel(buyer.name);
    // Until this buyer's own figures arrive, the credit check and the printed invoice
    // must not use those of the buyer before.
    _fields.clearBuyerFigures();
    emit changed();
    // Not awaited. A later choice or clear makes this load's result be dropped.
    loadBuyerDetails(buyer.id);
}

// Settles what the typed name means once the field is left. Empty text clears the buyer, and the
// chosen buyer's own label keeps that buyer. Any other text is matched afresh; with no match the
// buyer is cleared and a retry is marked for when the customers load.
void WholesaleCounterState::leaveBuyerField()
{
    const QString text = _fields.b2bCustomerText.trimmed();
    if (text.isEmpty()) {
        clearBuyer();
        return;
    }
    const QList<LookupItem> &customers = _lookups.customers();
    // The field still shows the buyer chosen before: that buyer stands, even when an
    // earlier customer's label also holds the name.
    if (_fields.b2bCustomerId) {
        const auto chosen = std::find_if(customers.cbegin(), customers.cend(), [&](const LookupItem &entry) {
            return entry.id == *_fields.b2bCustomerId;
        });
        if (chosen != customers.cend() && party_lookup::cleanLabel(chosen->name) == text) {
            // The figures are fetched again if they are missing for the buyer who stands.
            if (!_fields.b2bCustomer)
                loadBuyerDetails(chosen->id);
            return;
        }
    }
    const std::optional<LookupItem> match = matchTypedBuyer(customers, text);
    if (!match) {
        // A name that is no buyer must not leave the invoice billed to the one before.
        clearBuyer();
        _buyerLeftUnplaced = true;
        return;
    }
    chooseBuyer(*match);
}

void WholesaleCounterState::clearBuyer()
{
    // Stops a figure fetch for the old buyer from filling the cleared fields afterwards.
    _buyerLoads.invalidateAll();
    // changed is emitted only if there was an id, a buyer record or a GST type other than intra
    // before.
    const bool had =
        _fields.b2bCustomerId || _fields.b2bCustomer || _fields.b2bGstType != QStringLiteral("intra");
    _fields.b2bCustomerId.reset();
    _fields.clearBuyerFigures();
    if (had)
        emit changed();
}

// Example: choose buyer 5, then buyer 7 before buyer 5's figures arrive. Buyer 5's ticket is no
// longer current, so those figures are dropped and only buyer 7's fill the fields.
QCoro::Task<void> WholesaleCounterState::loadBuyerDetails(qint64 customerId)
{
    // The state may be destroyed during the await. self then turns null, and nothing after the
    // await touches this.
    QPointer<WholesaleCounterState> self(this);
    const GenerationCounter::Ticket ticket = _buyerLoads.next();
    const std::optional<WholesaleBuyerFigures> figures =
        co_await WholesaleBuyerFigures::load(_container, _lookups.customers(), customerId);
    if (!figures || !self || !_buyerLoads.isCurrent(ticket))
        co_return;
    WholesaleCounterFields &f = _fields;
    // Another buyer chosen meanwhile, or none: these figures are not the invoice's.
    if (f.b2bCustomerId != customerId)
        co_return;
    f.b2bOutstanding = figures->summary.outstandingBalance;
    f.b2bCreditLimit = figures->summary.creditLimit;
    f.b2bAvailableCredit = figures->summary.availableCredit;
    if (const std::optional<InvoiceRecord> &last = figures->lastInvoice) {
        f.b2bLastInvoiceNumber = last->invoiceNumber;
        // The last invoice date in local time, as year-month-day.
        f.b2bLastInvoiceDate = last->createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        f.b2bLastInvoiceAmount = last->totalAmount;
    } else {
        f.b2bLastInvoiceNumber.reset();
        f.b2bLastInvoiceDate.reset();
        f.b2bLastInvoiceAmount.reset();
    }
    // The GST type follows from the buyer's and the store's GST numbers, replacing any type chosen
    // before the figures came.
    f.b2bGstType = gstTypeFor(figures->record.gstNumber, figures->storeGstNumber);
    f.b2bCustomer = figures->record;
    emit changed();
}

// ---------------------------------------------------------------- invoice

void WholesaleCounterState::setPaymentMode(const QString &mode)
{
    // Empty text means credit.
    if (assignChanged(_fields.b2bPaymentMode, mode.isEmpty() ? QStringLiteral("credit") : mode))
        emit changed();
}

void WholesaleCounterState::setGstType(const QString &type)
{
    // Empty text means intra.
    if (assignChanged(_fields.b2bGstType, type.isEmpty() ? QStringLiteral("intra") : type))
        emit changed();
}

void WholesaleCounterState::setDiscountText(const QString &text)
{
    if (assignChanged(_fields.b2bDiscountText, text))
        emit changed();
}

void WholesaleCounterState::setAdjustmentText(const QString &text)
{
    if (assignChanged(_fields.b2bAdjustmentText, text))
        emit changed();
}

void WholesaleCounterState::setSubmitting(bool submitting)
{
    if (assignChanged(_fields.b2bSubmitting, submitting))
        emit changed();
}

// Old forms leave _lines, so their pending searches find hasLine false and drop their results.
void WholesaleCounterState::startAfterSave()
{
    _lines = {std::make_shared<B2BLineForm>()};
    publishLines();
    _fields.b2bCustomerText.clear();
    _buyerLeftUnplaced = false;
    // The typed figures go back to 0.00 rather than to empty text.
    _fields.b2bAdjustmentText = QStringLiteral("0.00");
    _fields.b2bDiscountText = QStringLiteral("0.00");
    _buyerLoads.invalidateAll();
    _fields.b2bCustomerId.reset();
    _fields.clearBuyerFigures();
    emit changed();
}

// ---------------------------------------------------------------- lines

void WholesaleCounterState::addLine()
{
    _lines.append(std::make_shared<B2BLineForm>());
    publishLines();
    emit changed();
}

void WholesaleCounterState::deleteLine(const B2BLine &line)
{
    // A line no longer held, such as one whose delete was pressed twice, is ignored.
    const std::shared_ptr<B2BLineForm> gone = editable(line);
    if (!gone)
        return;
    _lines.removeAll(gone);
    // The invoice never has zero lines: deleting the last one leaves a fresh empty line.
    if (_lines.isEmpty())
        _lines.append(std::make_shared<B2BLineForm>());
    publishLines();
    emit changed();
}

std::shared_ptr<B2BLineForm> WholesaleCounterState::editable(const B2BLine &line) const
{
    // Compares the shown line with each owned form and returns that form so the caller can change
    // it, or null when it is not held.
    const auto found = std::find_if(_lines.cbegin(), _lines.cend(),
                                    [&](const std::shared_ptr<B2BLineForm> &own) { return own == line; });
    return found != _lines.cend() ? *found : nullptr;
}

bool WholesaleCounterState::hasLine(const std::shared_ptr<B2BLineForm> &line) const
{
    return _lines.contains(line);
}

// Must follow every change to _lines, because the rows and totals read _fields.b2bLines, not
// _lines.
void WholesaleCounterState::publishLines()
{
    _fields.b2bLines = B2BLines(_lines.cbegin(), _lines.cend());
}

void WholesaleCounterState::editProductText(const B2BLine &shown, const QString &text)
{
    const std::shared_ptr<B2BLineForm> line = editable(shown);
    // The same text again changes nothing: no redraw, no second search.
    if (!line || !assignChanged(line->productText, text))
        return;
    // A product is only ever what its cell names: overtyping the name drops it, so the
    // line is not sent with a product the cell no longer shows.
    if (line->medicine)
        line->clearProduct();
    // Emitted before the search starts, so the cell shows the new text and the dropped product at
    // once.
    emit changed();
    searchProducts(line, text);
}

void WholesaleCounterState::editLineText(const B2BLine &shown, B2BLineText cell, const QString &text)
{
    const std::shared_ptr<B2BLineForm> line = editable(shown);
    if (!line)
        return;
    QString *field = nullptr;
    switch (cell) {
    case B2BLineText::Qty:
        field = &line->qtyText;
        break;
    case B2BLineText::Free:
        field = &line->freeText;
        break;
    case B2BLineText::Rate:
        field = &line->rateText;
        break;
    case B2BLineText::Discount:
        field = &line->discountText;
        break;
    }
    // Only an actual change is redrawn.
    if (assignChanged(*field, text))
        emit changed();
}

// Lets the form clamp its free quantity and discount, and redraws only if either one changed.
void WholesaleCounterState::settleLineBounds(const B2BLine &shown)
{
    const std::shared_ptr<B2BLineForm> line = editable(shown);
    if (!line)
        return;
    const QString free = line->freeText;
    const QString discount = line->discountText;
    line->settleBounds();
    if (line->freeText != free || line->discountText != discount)
        emit changed();
}

QCoro::Task<void> WholesaleCounterState::searchProducts(std::shared_ptr<B2BLineForm> line, QString text)
{
    QPointer<WholesaleCounterState> self(this);
    // Each edit takes a new ticket. If the search for an earlier text returns after a later one
    // was started, it fails isCurrent and is dropped.
    const GenerationCounter::Ticket ticket = line->searchLoads.next();
    const QString search = text.trimmed();
    // Blank text clears the suggestions without a fetch. The ticket already taken makes any fetch
    // in flight be discarded.
    if (search.isEmpty()) {
        if (!line->suggestions.isEmpty()) {
            line->suggestions.clear();
            emit changed();
        }
        co_return;
    }
    const auto billing = _container.readShared(billingRepositoryProvider);
    const QList<MedicineSearchItem> rows = co_await billing->fetchMedicines(productSearchLimit, search);
    if (!self || !hasLine(line) || !line->searchLoads.isCurrent(ticket))
        co_return;
    line->suggestions = inStock(rows);
    emit changed();
}

QCoro::Task<void> WholesaleCounterState::chooseProduct(B2BLine shown, MedicineSearchItem item)
{
    QPointer<WholesaleCounterState> self(this);
    const std::shared_ptr<B2BLineForm> line = editable(shown);
    if (!line)
        co_return;
    // The batch of another medicine must not stay on the line.
    if (line->medicine && line->medicine->id != item.id)
        line->clearProduct();
    // Cancels product searches in flight, so late results do not reopen suggestions over the
    // chosen product.
    line->searchLoads.invalidateAll();
    line->suggestions.clear();
    line->medicine = item;
    line->productText = item.medicineName;
    line->pack = item.packSize;
    // A medicine with no GST rate gets 12 percent.
    line->gstPercent = item.gstPercent.value_or(ExactAmount(12));
    // The product shows at once, before its batches are fetched.
    emit changed();

    const GenerationCounter::Ticket ticket = line->batchLoads.next();
    const auto billing = _container.readShared(billingRepositoryProvider);
    const QList<MedicineSearchItem> rows =
        co_await billing->fetchMedicines(batchListLimit, item.medicineName);
    if (!self || !hasLine(line) || !line->batchLoads.isCurrent(ticket))
        co_return;
    // The batches of this medicine, told apart by its id: another product of the same
    // name is another medicine, whose stock this invoice must not move.
    QList<MedicineSearchItem> batches;
    for (const MedicineSearchItem &row : rows) {
        if (row.id == item.id && row.stockQty > 0)
            batches.append(row);
    }
    // With no batch in stock, the line keeps the product but has no batch options or filled batch.
    if (batches.isEmpty())
        co_return;
    line->batchOptions = batches;
    const auto suggested = std::find_if(batches.cbegin(), batches.cend(), [&](const MedicineSearchItem &row) {
        return row.batchId == item.batchId;
    });
    // The batch picked in the suggestion is preferred. If it is no longer in stock, the first
    // in-stock batch is filled.
    line->fillBatch(suggested != batches.cend() ? *suggested : batches.first());
    emit changed();
}

void WholesaleCounterState::chooseBatch(const B2BLine &shown, int index)
{
    const std::shared_ptr<B2BLineForm> line = editable(shown);
    // An index outside the batch options is ignored.
    if (!line || index < 0 || index >= line->batchOptions.size())
        return;
    line->fillBatch(line->batchOptions.at(index));
    emit changed();
}

// Loads a queued sale back only into an empty counter: nothing submitting, no buyer, no product on
// any line, and a sale with items. It returns false otherwise, or if the state goes away part-way.
QCoro::Task<bool> WholesaleCounterState::reopenInvoice(QueuedSale sale, QList<MedicineItem> medicines)
{
    QPointer<WholesaleCounterState> self(this);
    if (_fields.b2bSubmitting || holdsAnInvoice() || sale.items.isEmpty())
        co_return false;
    for (const LookupItem &buyer : _lookups.customers()) {
        if (sale.customerId && buyer.id == *sale.customerId)
            chooseBuyer(buyer);
    }
    // The sale's online mode shows as UPI; any mode other than cash or online becomes credit.
    if (sale.paymentMode == QStringLiteral("cash"))
        setPaymentMode(QStringLiteral("cash"));
    else if (sale.paymentMode == QStringLiteral("online"))
        setPaymentMode(QStringLiteral("upi"));
    else
        setPaymentMode(QStringLiteral("credit"));
    setGstType(sale.gstType);
    // The bill's figures and each line's as they were typed: the server's numbers read
    // from their decimal text, a unit price back as the quotient the counter sent.
    const auto typed = [](const ExactAmount &figure) {
        return figure.isZero() ? QString() : figure.decimalText();
    };
    setDiscountText(typed(sale.discountAmount));
    setAdjustmentText(typed(sale.adjustmentAmount));

    std::shared_ptr<B2BLineForm> previous;
    std::optional<qint64> previousBatch;
    // Items and medicines are paired by index, and the shorter list bounds the loop.
    for (qsizetype i = 0; i < sale.items.size() && i < medicines.size(); ++i) {
        const QueuedSaleItem &item = sale.items.at(i);
        const MedicineItem &medicine = medicines.at(i);
        // Example: 30 units with a pack of 10 give 3 strips, and a unit price of 2.50 goes back as
        // a strip rate of 25.00.
        const ExactAmount units(medicine.packSize());
        const ExactAmount strips = item.quantity / units;
        // A zero-priced item with the same medicine and batch as the line just placed is that
        // line's free quantity, not a new line.
        const bool freeOfPrevious = item.unitPrice.isZero() && previous && previous->medicine
                                    && previous->medicine->id == item.medicineId
                                    && previousBatch == item.batchId;
        if (freeOfPrevious) {
            editLineText(previous, B2BLineText::Free, strips.decimalText());
            continue;
        }
        // The first item fills the line already there; each later one adds a line.
        if (previous)
            addLine();
        const std::shared_ptr<B2BLineForm> line = _lines.last();
        // Marked before its product comes, so that the line is the bill's from the first
        // change the counter tells.
        line->reopenedFrom = sale.reference;
        MedicineSearchItem product;
        product.id = medicine.id;
        product.medicineName = medicine.medicineName;
        // Stock shown is the available quantity when known, otherwise the stock quantity.
        product.stockQty = medicine.availableQty.value_or(medicine.stockQty);
        product.mrp = medicine.mrp.value_or(ExactAmount());
        product.packSize = QStringLiteral("1×") + QString::number(medicine.packSize());
        product.batchNumber = medicine.batchNumber.value_or(QStringLiteral("UNKNOWN"));
        product.batchId = item.batchId;
        product.expiryDate = medicine.expiryDate;
        product.salePrice = medicine.salePrice;
        product.gstPercent = item.gstRate;
        product.unitsPerPack = medicine.packSize();
        product.hsnCode = medicine.hsnCode;
        product.companyName = medicine.companyName;
        // Awaited, so the batch fill, which runs after the fetch, comes before the quantity, rate
        // and discount are set.
        co_await chooseProduct(line, product);
        if (!self)
            co_return false;
        editLineText(line, B2BLineText::Qty, strips.decimalText());
        editLineText(line, B2BLineText::Rate, (item.unitPrice * units).decimalText());
        editLineText(line, B2BLineText::Discount, item.discountPercent.decimalText());
        previous = line;
        previousBatch = item.batchId;
    }
    co_return true;
}

bool WholesaleCounterState::holdsAnInvoice() const
{
    // A buyer chosen, or any line with a product, counts as an invoice in progress.
    return _fields.b2bCustomerId.has_value()
           || std::any_of(_lines.cbegin(), _lines.cend(),
                          [](const auto &line) { return line->medicine.has_value(); });
}

std::optional<QString> WholesaleCounterState::reopenedBill() const
{
    // The bill reference is taken from the first line that carries one.
    for (const std::shared_ptr<B2BLineForm> &line : _lines) {
        if (line->reopenedFrom)
            return line->reopenedFrom;
    }
    return std::nullopt;
}

} // namespace tessaro
