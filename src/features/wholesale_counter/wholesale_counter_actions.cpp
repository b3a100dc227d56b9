#include "features/wholesale_counter/wholesale_counter_actions.h"

#include <algorithm>

#include <QPushButton>
#include <QWidget>

#include "features/billing/wholesale_tax_type.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "shared/theme/app_theme.h"
#include "features/billing/billing_repository.h"
#include "features/parties/customer_repository.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/settings/settings_repository.h"
#include "features/lookups/shared_lookups.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "features/auth/auth_state_notifier.h"
#include "features/wholesale_counter/buyer_match.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
#include "shared/session/page_host.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

namespace {

constexpr int productSearchLimit = 30;
constexpr int batchListLimit = 20;
// Sales go to branch 1 while the server has listed no branch.
constexpr qint64 defaultBranchId = 1;

// What the counter uses of the session: its customers, its branch and its notice.
const QList<LookupItem> &lookupCustomers(WholesaleCounterState &state)
{
    return state.lookups().fields().customers;
}

qint64 lookupBranchId(WholesaleCounterState &state)
{
    return state.lookups().fields().branchId.value_or(defaultBranchId);
}

void showMessage(WholesaleCounterState &state, const QString &text)
{
    state.host().showMessage(text);
}

QList<MedicineSearchItem> inStock(const QList<MedicineSearchItem> &rows)
{
    QList<MedicineSearchItem> kept;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(kept),
                 [](const MedicineSearchItem &row) { return row.stockQty > 0; });
    return kept;
}

} // namespace

WholesaleCounterActions::WholesaleCounterActions(WholesaleCounterState &state, QWidget *dialogHost,
                                                 QObject *parent)
    : QObject(parent)
    , _state(state)
    , _dialogHost(dialogHost)
{}

WholesaleCounterFields &WholesaleCounterActions::fields()
{
    return _state.fields;
}

const WholesaleCounterFields &WholesaleCounterActions::fields() const
{
    return _state.fields;
}

void WholesaleCounterActions::rebuild()
{
    _state.rebuild();
}

QList<LookupItem> WholesaleCounterActions::buyerSuggestions(const QString &text) const
{
    return wholesaleBuyerSuggestions(lookupCustomers(_state), text);
}

void WholesaleCounterActions::chooseBuyer(const LookupItem &buyer)
{
    WholesaleCounterFields &f = fields();
    f.b2bCustomerId = buyer.id;
    f.b2bCustomerText = party_lookup::cleanLabel(buyer.name);
    // Until this buyer's own figures arrive, the credit check and the printed invoice
    // must not use those of the buyer before.
    f.clearBuyerFigures();
    rebuild();
    loadB2BCustomerDetails(buyer.id);
}

void WholesaleCounterActions::leaveBuyerField()
{
    WholesaleCounterFields &f = fields();
    const QString text = f.b2bCustomerText.trimmed();
    if (text.isEmpty()) {
        clearBuyer();
        rebuild();
        return;
    }
    const QList<LookupItem> &customers = lookupCustomers(_state);
    // The field still shows the buyer chosen before: that buyer stands, even when an
    // earlier customer's label also holds the name.
    if (f.b2bCustomerId) {
        const auto chosen = std::find_if(customers.cbegin(), customers.cend(), [&](const LookupItem &entry) {
            return entry.id == *f.b2bCustomerId;
        });
        if (chosen != customers.cend() && party_lookup::cleanLabel(chosen->name) == text) {
            if (!f.b2bCustomer)
                loadB2BCustomerDetails(chosen->id);
            return;
        }
    }
    const std::optional<LookupItem> match = matchTypedBuyer(customers, text);
    if (!match) {
        // A name that is no buyer must not leave the invoice billed to the one before.
        clearBuyer();
        rebuild();
        return;
    }
    chooseBuyer(*match);
}

void WholesaleCounterActions::clearBuyer()
{
    WholesaleCounterFields &f = fields();
    f.b2bCustomerId.reset();
    f.clearBuyerFigures();
    _buyerLoads.invalidateAll();
}

QCoro::Task<void> WholesaleCounterActions::loadB2BCustomerDetails(qint64 customerId)
{
    QPointer<WholesaleCounterActions> self(this);
    const GenerationCounter::Ticket ticket = _buyerLoads.next();
    const auto parties = _state.container().readShared(customerRepositoryProvider);
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    const auto settings = _state.container().readShared(settingsRepositoryProvider);

    LedgerSummary summary;
    std::optional<InvoiceRecord> lastInvoice;
    CustomerModel record;
    std::optional<QString> storeGstNumber;
    try {
        summary = (co_await parties->fetchCustomerLedger(customerId)).summary;
        if (!self)
            co_return;
        const QList<LookupItem> &customers = lookupCustomers(_state);
        const auto entry = std::find_if(customers.cbegin(), customers.cend(),
                                        [&](const LookupItem &item) { return item.id == customerId; });
        if (entry == customers.cend())
            throw AppError(QStringLiteral("Customer %1 is not in the customer list").arg(customerId));
        const InvoiceListResult invoices =
            co_await billing->fetchInvoices(1, 1, party_lookup::cleanLabel(entry->name));
        if (!invoices.data.isEmpty())
            lastInvoice = invoices.data.first();
        record = co_await parties->fetchCustomerById(customerId);
    } catch (...) {
        debugLine(QStringLiteral("Failed to load customer details: ")
                  + currentExceptionText(std::current_exception()));
        co_return;
    }
    // The store's own state decides the tax heads; without it the fixed state applies.
    try {
        const QString own = (co_await settings->fetchCompany()).gstNumber;
        if (!own.trimmed().isEmpty())
            storeGstNumber = own;
    } catch (...) {
        debugLine(QStringLiteral("DEBUG: Store GST number unavailable, GST type by state code 29: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self || !_buyerLoads.isCurrent(ticket))
        co_return;
    WholesaleCounterFields &f = fields();
    // Another buyer chosen meanwhile, or none: these figures are not the invoice's.
    if (f.b2bCustomerId != customerId)
        co_return;
    f.b2bOutstanding = summary.outstandingBalance;
    f.b2bCreditLimit = summary.creditLimit;
    f.b2bAvailableCredit = summary.availableCredit;
    if (lastInvoice) {
        f.b2bLastInvoiceNumber = lastInvoice->invoiceNumber;
        f.b2bLastInvoiceDate = lastInvoice->createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
        f.b2bLastInvoiceAmount = lastInvoice->totalAmount;
    } else {
        f.b2bLastInvoiceNumber.reset();
        f.b2bLastInvoiceDate.reset();
        f.b2bLastInvoiceAmount.reset();
    }
    f.b2bGstType = gstTypeFor(record.gstNumber, storeGstNumber);
    f.b2bCustomer = record;
    rebuild();
}

void WholesaleCounterActions::setPaymentMode(const QString &mode)
{
    fields().b2bPaymentMode = mode.isEmpty() ? QStringLiteral("credit") : mode;
    rebuild();
}

void WholesaleCounterActions::setGstType(const QString &type)
{
    fields().b2bGstType = type.isEmpty() ? QStringLiteral("intra") : type;
    rebuild();
}

void WholesaleCounterActions::addB2BLine()
{
    fields().b2bLines.append(std::make_shared<B2BLineForm>());
    rebuild();
}

void WholesaleCounterActions::deleteLine(const std::shared_ptr<B2BLineForm> &line)
{
    B2BLines &lines = fields().b2bLines;
    lines.removeAll(line);
    if (lines.isEmpty())
        lines.append(std::make_shared<B2BLineForm>());
    rebuild();
}

bool WholesaleCounterActions::hasLine(const std::shared_ptr<B2BLineForm> &line) const
{
    return fields().b2bLines.contains(line);
}

void WholesaleCounterActions::editProductText(const std::shared_ptr<B2BLineForm> &line, const QString &text)
{
    line->productText = text;
    // A product is only ever what its cell names: overtyping the name drops it, so the
    // line is not sent with a product the cell no longer shows.
    if (line->medicine)
        line->clearProduct();
    rebuild();
    searchProducts(line, text);
}

QCoro::Task<void> WholesaleCounterActions::searchProducts(std::shared_ptr<B2BLineForm> line, QString text)
{
    QPointer<WholesaleCounterActions> self(this);
    const GenerationCounter::Ticket ticket = line->searchLoads.next();
    const QString search = text.trimmed();
    if (search.isEmpty()) {
        line->suggestions.clear();
        rebuild();
        co_return;
    }
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    const QList<MedicineSearchItem> rows = co_await billing->fetchMedicines(productSearchLimit, search);
    if (!self || !hasLine(line) || !line->searchLoads.isCurrent(ticket))
        co_return;
    line->suggestions = inStock(rows);
    rebuild();
}

QCoro::Task<void> WholesaleCounterActions::chooseProduct(std::shared_ptr<B2BLineForm> line,
                                                         MedicineSearchItem item)
{
    QPointer<WholesaleCounterActions> self(this);
    // The batch of another medicine must not stay on the line.
    if (line->medicine && line->medicine->id != item.id)
        line->clearProduct();
    line->searchLoads.invalidateAll();
    line->suggestions.clear();
    line->medicine = item;
    line->productText = item.medicineName;
    line->pack = item.packSize;
    line->gstPercent = item.gstPercent.value_or(12);
    rebuild();

    const GenerationCounter::Ticket ticket = line->batchLoads.next();
    const auto billing = _state.container().readShared(billingRepositoryProvider);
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
    if (batches.isEmpty())
        co_return;
    line->batchOptions = batches;
    const auto suggested = std::find_if(batches.cbegin(), batches.cend(), [&](const MedicineSearchItem &row) {
        return row.batchId == item.batchId;
    });
    line->fillBatch(suggested != batches.cend() ? *suggested : batches.first());
    rebuild();
}

void WholesaleCounterActions::chooseBatch(const std::shared_ptr<B2BLineForm> &line, int index)
{
    if (index < 0 || index >= line->batchOptions.size())
        return;
    line->fillBatch(line->batchOptions.at(index));
    rebuild();
}

QCoro::Task<void> WholesaleCounterActions::submitB2BInvoice()
{
    QPointer<WholesaleCounterActions> self(this);
    if (fields().b2bSubmitting)
        co_return;
    if (!fields().b2bCustomerId) {
        showMessage(_state, QStringLiteral("Please select a Pharmacy Buyer/Customer first."));
        co_return;
    }
    const WholesaleTotals totals =
        WholesaleTotals::of(fields().b2bLines, fields().b2bDiscountText, fields().b2bAdjustmentText);
    if (totals.validLines == 0) {
        showMessage(_state, QStringLiteral("Please add at least one valid product line."));
        co_return;
    }
    if (const std::optional<QString> refusal = fractionalTabletsMessage(fields())) {
        showMessage(_state, *refusal);
        co_return;
    }

    // A rate typed with a digit too many is billed to the buyer unless someone looks.
    if (const std::optional<QString> question = rateAboveMrpMessage(fields())) {
        const bool billAnyway = co_await askToBillAboveMrp(*question);
        if (!self || !billAnyway)
            co_return;
    }

    // The check fails closed: without the buyer's figures nobody knows the limit holds.
    bool approved = true;
    if (!fields().b2bCustomer) {
        approved = co_await askForOverride(QStringLiteral("Credit Limit Not Verified"),
                                           creditFiguresMissingMessage());
    } else if (fields().b2bOutstanding + totals.totalPayable > fields().b2bCreditLimit) {
        approved =
            co_await askForOverride(QStringLiteral("Credit Limit Exceeded"),
                                    creditLimitExceededMessage(fields().b2bOutstanding, totals.totalPayable,
                                                               fields().b2bCreditLimit));
    }
    if (!self || !approved || fields().b2bSubmitting)
        co_return;

    // What is sent and what is printed are taken together now: edits made while the
    // invoice travels belong to no invoice.
    const QJsonObject invoice = wholesaleInvoicePayload(fields(), lookupBranchId(_state));
    SalesReceiptPreviewFields preview = wholesalePreviewFields(fields());
    const auto billing = _state.container().readShared(billingRepositoryProvider);
    const auto settings = _state.container().readShared(settingsRepositoryProvider);
    const auto opener = _state.container().readShared(salesReceiptPreviewOpenerProvider);
    fields().b2bSubmitting = true;
    rebuild();

    try {
        const BillingSubmitResult result = co_await billing->submitInvoice(invoice);
        if (result.mode == BillingSubmitMode::failed) {
            if (self)
                showMessage(_state, result.message);
        } else if (self) {
            // The invoice is saved or queued whatever the settings say: a failed read
            // prints, as a new store does, rather than leave a saved bill on the counter
            // to be billed twice.
            bool print = InvoiceSettings().autoPrintOnSave;
            try {
                print = (co_await settings->fetchInvoiceSettings()).autoPrintOnSave;
            } catch (...) {
                debugLine(QStringLiteral("DEBUG: Invoice settings unavailable after a saved invoice: ")
                          + currentExceptionText(std::current_exception()));
            }
            if (self && print) {
                preview.invoiceId = result.invoiceId;
                preview.invoiceNumber = result.invoiceNumber.value_or(QString());
                co_await opener->open(_dialogHost, preview);
                if (self)
                    giveKeysBack(_dialogHost);
            }
            if (self) {
                showMessage(_state, QStringLiteral("Wholesale tax invoice generated successfully!"));
                resetAfterSave();
                // The stock moved on the server; a queued invoice has moved none yet.
                if (result.mode == BillingSubmitMode::online)
                    _state.container().readShared(medicineListProvider)->refresh();
            }
        }
    } catch (...) {
        if (self)
            showMessage(_state, QStringLiteral("Failed to save B2B invoice: ")
                                    + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    fields().b2bSubmitting = false;
    rebuild();
}

void WholesaleCounterActions::resetAfterSave()
{
    WholesaleCounterFields &f = fields();
    f.b2bLines = {std::make_shared<B2BLineForm>()};
    f.b2bCustomerText.clear();
    f.b2bAdjustmentText = QStringLiteral("0.00");
    f.b2bDiscountText = QStringLiteral("0.00");
    clearBuyer();
    rebuild();
}

QCoro::Task<bool> WholesaleCounterActions::askToBillAboveMrp(QString message)
{
    auto *dialog = new ShellAlertDialog(LineIcon::Shield, theme::error, QStringLiteral("Rate Above MRP"),
                                        message, _dialogHost);
    dialog->setObjectName(QStringLiteral("rateAboveMrpDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("Correct the Rate"), QStringLiteral("correctRateButton"),
                      QDialog::Rejected, true);
    dialog->addButton(QStringLiteral("Bill Anyway"), QStringLiteral("billAboveMrpButton"), QDialog::Accepted);
    QPointer<WholesaleCounterActions> self(this);
    const int outcome = co_await awaitDialogOutcome(dialog);
    // As with the credit question: a shell closed over it took these actions away.
    if (!self)
        co_return false;
    giveKeysBack(_dialogHost);
    co_return outcome == QDialog::Accepted;
}

QCoro::Task<bool> WholesaleCounterActions::askForOverride(QString title, QString message)
{
    auto *dialog = new ShellAlertDialog(LineIcon::Shield, theme::error, title, message, _dialogHost);
    dialog->setObjectName(QStringLiteral("creditLimitDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = dialog->addButton(QStringLiteral("Cancel Sale"), QStringLiteral("cancelSaleButton"),
                                            QDialog::Rejected);
    QPushButton *approve = dialog->addButton(
        QStringLiteral("Approve Override"), QStringLiteral("approveOverrideButton"), QDialog::Accepted, true);
    // Only an administrator may let an invoice past the limit; others can only cancel.
    approve->setEnabled(mayOverrideCreditLimit(_state.session().role));
    approve->setStyleSheet(
        approve->styleSheet()
        + QStringLiteral("QPushButton:disabled { background: %1; color: %2; border-color: %1; }")
              .arg(theme::disabledFill.name(), theme::disabledText.name()));
    // F9 and a quick Enter must not let a bill past the limit.
    dialog->setSafeAnswer(cancel);
    QPointer<WholesaleCounterActions> self(this);
    const int outcome = co_await awaitDialogOutcome(dialog);
    // A shell closed over the question (a sign-out, an expired session) took the
    // counter and these actions with it.
    if (!self)
        co_return false;
    giveKeysBack(_dialogHost);
    co_return outcome == QDialog::Accepted;
}

} // namespace tessaro
