// Every field of the client that takes a typed figure, against one table of texts: the
// value a field sends (the purchase to the fake server, the other bodies as their
// repositories post them) or shows is the value its check accepted, or the check
// refused the text before anything was sent. No field may read a text one way for its
// check and another for its value; money is rupees and paise, quantities come to whole
// tablets and are never negative, a request or a return for nothing is refused, and a
// text refused for its form names the field it was typed into.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/typed_number.h"
#include "features/customer_console/customer_payment_form.h"
#include "features/doctors/doctor_registration.h"
#include "features/lookups/shared_lookups.h"
#include "features/medicine_stock/stock_pane_rules.h"
#include "features/parties/customer_form.h"
#include "features/partner_orders/partner_order_rules.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_bill.h"
#include "features/settings/warehouse_rules.h"
#include "features/shell/tst_shell_fixture.h"
#include "features/suppliers/supplier_view.h"
#include "features/wholesale_counter/b2b_line_form.h"
#include "features/wholesale_counter/wholesale_counter_fields.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

// QTest data columns need a registered metatype, so std::optional<double> is declared to serve as
// the `figure` column.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// What a field did with a text: refused it (with the message shown), or took a figure,
// given in the unit typed, that it sends or shows; and the text a cell then shows.
struct Outcome
{
    // Set when the field refused the text; a refusal that came with no words is still set, as
    // "refused".
    std::optional<QString> refusal;
    // The figure sent or shown, converted back to the unit typed; meaningful only when there is no
    // refusal.
    double used = 0;
    // The text a cell shows after committing; the test reads it back and expects the same figure
    // as `used`.
    std::optional<QString> shown;
};

Outcome refused(const std::optional<QString> &message)
{
    // A refusal without words becomes "refused", so the test still sees a refusal; fields whose
    // check gives no words carry no label, so their wording is not checked.
    return Outcome{message.value_or(QStringLiteral("refused")), 0, std::nullopt};
}

// What a field's figure stands for, and so what it must refuse.
enum class Holds {
    // A percent or a rate with no unit of its own: any decimals.
    Figure,
    // Rupees and paise: nothing below the paisa.
    Money,
    // Goods, in a unit of `tablets` tablets each: whole tablets, never negative.
    Goods,
    // Whole things, never negative.
    Count,
};

struct Field
{
    QString name;
    // Runs the whole path for one text, from typing it to the body sent or the cell shown.
    std::function<Outcome(const QString &)> enter;
    // The figure the field takes for what was typed: itself, unless the field rounds.
    std::function<double(double)> expected = [](double figure) { return figure; };
    Holds holds = Holds::Figure;
    // The tablets in one unit of a field of goods.
    int tablets = 1;
    // A figure of 0 asks for nothing: refused.
    bool refusesNothing = false;
    // The words a refusal for the text's form names the field by; none where the field's
    // own words stand under it.
    QString label;
};

// Whether `figure`, read from a text of that form, is no figure `field` may take.
bool outsideItsKind(const Field &field, double figure, const QString &text)
{
    // Called only with a figure from the table, i.e. for texts the table reads as numbers, so the
    // read is dereferenced without a check.
    const ExactAmount exact = *readTypedFigure(text);
    switch (field.holds) {
    case Holds::Figure:
        break;
    case Holds::Money:
        // Money allows two decimals at most; an unknown count of places counts as three. Worked:
        // "15.25" has two and passes, while "0.005" and "100.004" have three and must be refused.
        return exact.decimalPlaces().value_or(3) > 2;
    case Holds::Goods:
        // Goods must come to whole tablets: with 10 tablets a unit, ".5" is 5 tablets and passes
        // while "0.05" is half a tablet and must be refused; with 1 tablet a unit, ".5" must be
        // refused.
        return figure < 0 || !(exact * ExactAmount(field.tablets)).isWhole();
    case Holds::Count:
        // Counts take whole, non-negative figures: "15.0" passes, ".5" and "-15" must be refused.
        return figure < 0 || !exact.isWhole();
    }
    return false;
}

// ---- The purchase grid and its discount, sent to the fake server ----

const QString purchasesPath = QStringLiteral("/api/v1/purchases");

// Members are built in declaration order, so the lookups exist before the purchase state that
// takes them along with the container and the recording host.
struct PurchaseParts : shell::ShellParts
{
    shell::ShellParts &base = *this;
    // Records the notices the purchase state raises; when no purchase is posted, the first notice
    // is taken as the refusal.
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    PurchaseEntryState state{base.container(), lookups, host};

    // Submits one line with `field` typed as `text`, the others as a complete line has them.
    std::optional<QJsonObject> submit(std::optional<PurchaseLineField> field, const QString &text)
    {
        // Clears earlier requests and notices so results come only from this submit, and queues
        // one 201 reply for its POST.
        base.server.clearRequests();
        host.notices.clear();
        base.server.enqueue("POST", purchasesPath,
                            FakeReply::json(201, QJsonObject{{"success", true},
                                                             {"data", QJsonObject{{"lineCount", 1}}},
                                                             {"message", "Purchase saved"}}));
        // A complete line, so that only the text under test can make the purchase fail.
        PurchaseLine typed = purchase::line(QStringLiteral("Azee 500"), QStringLiteral("3"),
                                            QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("10"));
        typed.mrp = QStringLiteral("20");
        if (field)
            typed.edit(*field, text);
        state.setSupplierName(QStringLiteral("Apex"));
        state.setInvoiceNumber(QStringLiteral("SUP-1"));
        // The discount takes the text under test only when no cell does; otherwise it is "0", so
        // it cannot cause a refusal.
        state.setDiscountText(field ? QStringLiteral("0") : text);
        state.replaceLines({typed});
        await(state.submit());
        const RecordedRequests sent = base.server.requestsTo("POST", purchasesPath);
        // No POST means the state refused the purchase before sending it.
        if (sent.isEmpty())
            return std::nullopt;
        return sent.first().json().toObject();
    }

    Outcome cell(PurchaseLineField field, const QString &text, const char *key)
    {
        const std::optional<QJsonObject> body = submit(field, text);
        if (!body)
            return refused(host.notices.value(0));
        const QJsonObject item = body->value("items").toArray().first().toObject();
        const double units = item.value("unitsPerPack").toDouble();
        // The body carries tablets, so dividing by the pack size sent gives back strips to compare
        // with the text typed, e.g. 150 tablets at 10 a pack is 15.
        if (field == PurchaseLineField::quantity)
            return {std::nullopt, item.value("quantity").toDouble() / units, std::nullopt};
        // With Tabs/Strip under test the strips stay at 3, so the tablets sent must be 3 packs of
        // the size sent; anything else counts as a refusal.
        if (field == PurchaseLineField::tabsPerStrip && item.value("quantity").toDouble() != 3 * units)
            return refused(QStringLiteral("the tablets sent are not 3 strips of the pack sent"));
        return {std::nullopt, item.value(QLatin1String(key)).toDouble(), std::nullopt};
    }
};
using PurchaseFixture = Served<PurchaseParts>;

// ---- The counters ----

MedicineItem stockedMedicine()
{
    MedicineItem item;
    item.id = 1;
    item.batchId = 10;
    item.medicineName = QStringLiteral("Paracetamol 500");
    item.mrp = 50;
    item.unitsPerPack = 10;
    // Ample stock, so the figures in the table are not refused for lack of goods.
    item.availableQty = 1'000'000;
    item.stockQty = 1'000'000;
    return item;
}

// The counter's cell committed with `text`: a text that is no figure stays, marked,
// and keeps the bill key from sending the line.
Outcome retailCell(const QString &text, std::optional<QString> (PosCartLine::*commit)(const QString &),
                   ExactAmount PosCartLine::*used, QString PosCartLine::*shown, PosCell cell)
{
    // One helper serves the strips and tabs cells through member pointers. A notice from the
    // commit is a refusal; a text that stays marked on the cell is refused with the words the bill
    // key would give; otherwise the committed figure and the cell's text are returned.
    PosCartLine line(stockedMedicine());
    if (const std::optional<QString> notice = (line.*commit)(text))
        return refused(notice);
    if (line.cellProblem(cell))
        return refused(unreadableFigure({line}));
    return {std::nullopt, (line.*used).toDouble(), line.*shown};
}

MedicineSearchItem wholesaleBatch()
{
    MedicineSearchItem row;
    row.id = 5;
    row.medicineName = QStringLiteral("Azee 500");
    row.batchNumber = QStringLiteral("AZ-01");
    row.batchId = 50;
    row.unitsPerPack = 10;
    row.stockQty = 1'000'000;
    row.mrp = 1'000'000;
    return row;
}

// The counter with one complete line, `set` typing the text under test; what the
// submission's check says of it, else the body it posts.
Outcome wholesaleField(const std::function<void(B2BLineForm &, WholesaleCounterFields &)> &set,
                       const std::function<double(const QJsonObject &)> &read)
{
    // One complete line (2 strips at 40, 1 free) for customer 13; `set` then overwrites the text
    // under test, and the two checks run in the order the submission asks them before the payload
    // is built.
    WholesaleCounterFields fields;
    fields.b2bCustomerId = 13;
    auto line = std::make_shared<B2BLineForm>();
    line->medicine = wholesaleBatch();
    line->fillBatch(wholesaleBatch());
    line->qtyText = QStringLiteral("2");
    line->rateText = QStringLiteral("40");
    line->freeText = QStringLiteral("1");
    set(*line, fields);
    fields.b2bLines = {line};
    if (const std::optional<QString> refusal = refusedFigureMessage(fields))
        return refused(refusal);
    if (const std::optional<QString> refusal = fractionalTabletsMessage(fields))
        return refused(refusal);
    return {std::nullopt, read(wholesaleInvoicePayload(fields, 4)), std::nullopt};
}

QJsonObject firstItem(const QJsonObject &body)
{
    return body.value("items").toArray().first().toObject();
}

// ---- The other pages: their check, then the body their repository posts ----

Outcome checkedBody(const std::optional<QString> &refusal, const std::function<double()> &sent)
{
    if (refusal)
        return refused(refusal);
    return {std::nullopt, sent(), std::nullopt};
}

Outcome customerFormField(const QString &text, QString CustomerFormInput::*field, const char *key)
{
    CustomerFormInput input;
    input.name = QStringLiteral("City Pharma");
    input.*field = text;
    const QString type = QStringLiteral("wholesale");
    const CustomerFormErrors errors = checkCustomerForm(input, type);
    return checkedBody(
        field == &CustomerFormInput::creditLimit ? errors.creditLimit : errors.openingBalance,
        [&] { return QJsonDocument::fromJson(customerFormBody(input, type, std::nullopt)).object().value(QLatin1String(key)).toDouble(); });
}

Outcome requestedQuantity(const QString &text)
{
    const QList<QJsonObject> lines{
        QJsonObject{{"medicineName", "Dolo 650"}, {"requestedQty", b2b::requestedQtyValue(text)}}};
    // As the dialog's submit asks, in its order.
    if (b2b::hasNegativeRequest(lines))
        return refused(b2b::negativeRequestText);
    if (const std::optional<QString> refusal = b2b::refusedRequestQtyText(lines))
        return refused(refusal);
    const std::optional<QByteArray> body =
        b2b::createRequestBody(9, QString(), lines, QStringLiteral("key"));
    if (!body)
        return refused(QStringLiteral("no body"));
    return {std::nullopt, firstItem(QJsonDocument::fromJson(*body).object()).value("requestedQty").toDouble(),
            std::nullopt};
}

Outcome approvedQuantity(const QString &text)
{
    if (const std::optional<QString> refusal = b2b::refusedApprovedQtyText({text}))
        return refused(refusal);
    const b2b::ApprovedQuantities approved{{7, b2b::typedApprovedQty(text).value}};
    if (b2b::hasNegativeQuantity(approved))
        return refused(b2b::negativeQuantityText);
    const QList<QJsonObject> lines{
        QJsonObject{{"id", 7}, {"medicineName", "Dolo 650"}, {"requestedQty", 20}}};
    const QJsonObject body = QJsonDocument::fromJson(b2b::approveBody(lines, approved, {})).object();
    return {std::nullopt, firstItem(body).value("approvedQty").toDouble(), std::nullopt};
}

Outcome supplierReturn(const QString &text)
{
    // As the dialog's Confirm reads it.
    const QJsonObject batch{{"id", 3}, {"supplierId", 31}, {"availableQty", 1'000'000}};
    const TypedField quantity = supplierReturnQuantity(text, batchAvailableQuantity(batch));
    if (quantity.problem)
        return refused(quantity.problem);
    const QJsonObject body =
        QJsonDocument::fromJson(supplierReturnBody(batch, quantity.value, QString())).object();
    if (!body.contains(QStringLiteral("quantity")))
        return refused(QStringLiteral("no quantity sent"));
    return {std::nullopt, body.value(QStringLiteral("quantity")).toDouble(), std::nullopt};
}

// The purchase lambdas capture the fixture by reference, so the list must not outlive it. The data
// column stores an index into this list, so each call must build the fields in the same order.
QList<Field> allFields(PurchaseFixture &purchase)
{
    using F = PurchaseLineField;
    QList<Field> fields{
        {.name = "purchase Strips",
         .enter = [&](const QString &t) { return purchase.cell(F::quantity, t, "quantity"); },
         .holds = Holds::Goods,
         .tablets = 10,
         .label = "Strips"},
        {.name = "purchase Tabs/Strip",
         .enter = [&](const QString &t) { return purchase.cell(F::tabsPerStrip, t, "unitsPerPack"); },
         .holds = Holds::Count,
         .refusesNothing = true,
         .label = "Tabs/Strip"},
        {.name = "purchase Rate",
         .enter = [&](const QString &t) { return purchase.cell(F::purchasePrice, t, "purchasePrice"); },
         .label = "Rate"},
        {.name = "purchase MRP",
         .enter = [&](const QString &t) { return purchase.cell(F::mrp, t, "mrp"); },
         .label = "MRP"},
        {.name = "purchase GST %",
         .enter = [&](const QString &t) { return purchase.cell(F::gstPercent, t, "gstPercent"); },
         .label = "GST %"},
        {.name = "purchase Discount",
         .enter =
             [&](const QString &t) {
                 // The discount is the text under test here: no cell is edited, so the purchase
                 // state's own discount check decides.
                 const std::optional<QJsonObject> body = purchase.submit(std::nullopt, t);
                 if (!body)
                     return refused(purchase.host.notices.value(0));
                 return Outcome{std::nullopt, body->value("discount").toDouble(), std::nullopt};
             },
         .holds = Holds::Money,
         .label = "Discount"},
        {.name = "retail Strips",
         .enter =
             [](const QString &t) {
                 // Strips are stored and shown through their own members, and a marked Strips cell
                 // is the refusal.
                 return retailCell(t, &PosCartLine::commitStrips, &PosCartLine::strips,
                                   &PosCartLine::stripsText, PosCell::Strips);
             },
         .holds = Holds::Goods,
         .tablets = 10,
         .label = "Paracetamol 500: Strips"},
        {.name = "retail Tabs",
         .enter =
             [](const QString &t) {
                 return retailCell(t, &PosCartLine::commitTabs, &PosCartLine::tabs, &PosCartLine::tabsText,
                                   PosCell::Tabs);
             },
         .holds = Holds::Goods,
         .label = "Paracetamol 500: Loose tabs"},
        {.name = "retail Disc %",
         .enter =
             [](const QString &t) {
                 // The discount commit gives no notice here; an unreadable text is caught only by
                 // the marked cell.
                 PosCartLine line(stockedMedicine());
                 line.commitDiscount(t);
                 if (line.cellProblem(PosCell::Discount))
                     return refused(unreadableFigure({line}));
                 return Outcome{std::nullopt, line.discountPercent().toDouble(), line.discountText};
             },
         // Committed as a whole percent, halves away from zero.
         .expected = [](double figure) { return std::clamp(std::round(figure), 0.0, 100.0); },
         .label = "Paracetamol 500: Disc %"},
        {.name = "wholesale Qty (Str)",
         .enter =
             [](const QString &t) {
                 // The batch holds 10 tablets a strip, so the quantity sent is divided by 10 to
                 // compare it with the strips typed.
                 return wholesaleField(
                     [&](B2BLineForm &l, WholesaleCounterFields &) { l.qtyText = t; },
                     [](const QJsonObject &b) { return firstItem(b).value("quantity").toDouble() / 10; });
             },
         .holds = Holds::Goods,
         .tablets = 10,
         .label = "Azee 500: Qty (Str)"},
        {.name = "wholesale Free (Str)",
         .enter =
             [](const QString &t) {
                 return wholesaleField(
                     [&](B2BLineForm &l, WholesaleCounterFields &) { l.freeText = t; },
                     [](const QJsonObject &b) {
                         // Free goods are read from a second item in the body, again in tablets,
                         // divided by 10.
                         return b.value("items").toArray().at(1).toObject().value("quantity").toDouble() / 10;
                     });
             },
         .holds = Holds::Goods,
         .tablets = 10,
         .label = "Azee 500: Free (Str)"},
        {.name = "wholesale Rate",
         .enter =
             [](const QString &t) {
                 return wholesaleField(
                     [&](B2BLineForm &l, WholesaleCounterFields &) { l.rateText = t; },
                     [](const QJsonObject &b) { return firstItem(b).value("unitPrice").toDouble() * 10; });
             },
         .holds = Holds::Money,
         .label = "Azee 500: Rate"},
        {.name = "wholesale Disc %",
         .enter =
             [](const QString &t) {
                 // The expected figure is clamped but not rounded: "0.05" stays 0.05, "-15"
                 // becomes 0 and the largest figure becomes 100.
                 return wholesaleField(
                     [&](B2BLineForm &l, WholesaleCounterFields &) { l.discountText = t; },
                     [](const QJsonObject &b) { return firstItem(b).value("discountPercent").toDouble(); });
             },
         // Kept within 0 to 100, as at the retail counter.
         .expected = [](double figure) { return std::clamp(figure, 0.0, 100.0); },
         .label = "Azee 500: Disc %"},
        {.name = "wholesale Discount",
         .enter =
             [](const QString &t) {
                 // The bill discount is a field of the counter, not of the line, so `set` writes
                 // it there.
                 return wholesaleField(
                     [&](B2BLineForm &, WholesaleCounterFields &f) { f.b2bDiscountText = t; },
                     [](const QJsonObject &b) { return b.value("discountAmount").toDouble(); });
             },
         .holds = Holds::Money,
         .label = "Discount"},
        {.name = "wholesale CR/DR Adj",
         .enter =
             [](const QString &t) {
                 return wholesaleField(
                     [&](B2BLineForm &, WholesaleCounterFields &f) { f.b2bAdjustmentText = t; },
                     [](const QJsonObject &b) { return b.value("adjustmentAmount").toDouble(); });
             },
         .holds = Holds::Money,
         .label = "CR/DR Adj"},
        {.name = "customer payment amount",
         .enter =
             [](const QString &t) {
                 // The amount check runs on the text before the body is built from the same text.
                 return checkedBody(checkPaymentAmount(t, 1'000'000), [&] {
                     return QJsonDocument::fromJson(customerPaymentBody(1, t, "cash", {}, {}))
                         .object()
                         .value("amount")
                         .toDouble();
                 });
             },
         .holds = Holds::Money,
         .refusesNothing = true,
         .label = "Amount"},
        {.name = "customer credit limit",
         // The dialog's check, and the limit it hands on (CreditLimitDialog::submit).
         .enter =
             [](const QString &t) {
                 // The figure compared is the limit handed on from the typed text, the value the
                 // dialog passes on after its check.
                 return checkedBody(checkCreditLimit(t),
                                    [&] { return typedCreditLimit(t).value.toDouble(); });
             },
         .holds = Holds::Money,
         .label = "Credit limit"},
        {.name = "customer form credit limit",
         .enter =
             [](const QString &t) {
                 // Opening balance and credit limit share one helper; the member pointer picks
                 // both the input and which of the form's errors counts.
                 return customerFormField(t, &CustomerFormInput::creditLimit, "creditLimit");
             },
         .holds = Holds::Money,
         .label = "Credit limit"},
        {.name = "customer form opening balance",
         .enter =
             [](const QString &t) {
                 return customerFormField(t, &CustomerFormInput::openingBalance, "openingBalance");
             },
         .holds = Holds::Money,
         .label = "Opening balance"},
        {.name = "supplier outstanding balance",
         .enter =
             [](const QString &t) {
                 // Only the balance is under test; the name is set so that the check has no other
                 // cause to refuse.
                 SupplierFormInput input;
                 input.name = QStringLiteral("Apex");
                 input.outstandingBalance = t;
                 return checkedBody(checkSupplierForm(input).outstandingBalance, [&] {
                     return QJsonDocument::fromJson(supplierFormBody(input))
                         .object()
                         .value("outstandingBalance")
                         .toDouble();
                 });
             },
         .holds = Holds::Money,
         .label = "Outstanding balance"},
        {.name = "supplier settlement amount",
         .enter =
             [](const QString &t) {
                 // The settlement check takes no dues, so large figures are judged on their form
                 // alone.
                 return checkedBody(checkSettlementAmount(t), [&] {
                     return QJsonDocument::fromJson(settlementBody(t)).object().value("amount").toDouble();
                 });
             },
         .holds = Holds::Money,
         .refusesNothing = true,
         .label = "Amount"},
        {.name = "doctor commission",
         .enter =
             [](const QString &t) {
                 DoctorRegistrationForm form;
                 form.name = QStringLiteral("Dr. Rao");
                 form.commissionRate = t;
                 // The commission has no unit, so any decimals pass unless the doctor check's own
                 // range refuses them.
                 return checkedBody(checkDoctorRegistration(form, DoctorFormMode::Register).commissionRate,
                                    [&] {
                                        return QJsonDocument::fromJson(doctorRegistrationBody(form))
                                            .object()
                                            .value("commissionRate")
                                            .toDouble();
                                    });
             }},
        {.name = "stock reorder level",
         .enter =
             [](const QString &t) {
                 // A reorder level that does not parse is refused without words, so this field
                 // carries no label.
                 const std::optional<qint64> level = stock::parseReorderLevel(t);
                 if (!level)
                     return refused(std::nullopt);
                 stock::MedicineEditInput input;
                 input.reorderLevel = *level;
                 return Outcome{
                     std::nullopt,
                     stock::medicineEditBody(stockedMedicine(), input).value("reorderLevel").toDouble(),
                     std::nullopt};
             },
         .holds = Holds::Count},
        {.name = "warehouse shelves",
         .enter =
             [](const QString &t) {
                 // The rack list comes back as either a refusal message or the racks to save; the
                 // shelves figure is the first rack's.
                 const auto saved = racksToSave({{QStringLiteral("A"), t}});
                 if (const QString *refusal = std::get_if<QString>(&saved))
                     return refused(*refusal);
                 return Outcome{std::nullopt, double(std::get<QList<WarehouseRack>>(saved).first().shelves),
                                std::nullopt};
             },
         .holds = Holds::Count},
        {.name = "partner request Qty",
         .enter = requestedQuantity,
         .holds = Holds::Count,
         .refusesNothing = true,
         .label = "Qty"},
        {.name = "partner approved quantity",
         .enter = approvedQuantity,
         .holds = Holds::Count,
         .label = "Approved quantity"},
        {.name = "supplier return quantity",
         .enter = supplierReturn,
         .holds = Holds::Goods,
         .refusesNothing = true,
         .label = "Quantity"},
    };
    return fields;
}

} // namespace

class TestTypedFigures : public QObject
{
    Q_OBJECT

private slots:
    // The data slot calls allFields on this fixture, and QtTest runs initTestCase before any data
    // function, so the fixture exists in time; one fixture serves every row.
    void initTestCase() { _purchase = std::make_unique<PurchaseFixture>(); }
    void cleanupTestCase() { _purchase.reset(); }

    void everyFieldUsesWhatItsCheckAccepted_data();
    void everyFieldUsesWhatItsCheckAccepted();

private:
    std::unique_ptr<PurchaseFixture> _purchase;
};

void TestTypedFigures::everyFieldUsesWhatItsCheckAccepted_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("figure");
    // An empty figure marks a text that is no number at all and must be refused by every field.
    const std::optional<double> none;
    const QList<std::pair<QString, std::optional<double>>> texts{
        {"15", 15},
        {"15.0", 15},
        {"1.5e1", none},
        {"1E2", none},
        {"+15", 15},
        {" 15 ", 15},
        {"15.", 15},
        {".5", 0.5},
        {"0.05", 0.05},
        {"15,0", none},
        {"12,5", none},
        {"1,500", none},
        {"١٥", none},
        {"१५", none},
        {"४", none},
        {"0x10", none},
        {"1e309", none},
        {"NaN", none},
        {"Infinity", none},
        {"1 5", none},
        {"15 tabs", none},
        // Below the paisa, and a paisa and below it.
        {"0.005", 0.005},
        {"100.004", 100.004},
        {"15.25", 15.25},
        {"0", 0},
        {"-15", -15},
        // Twenty digits, and the most a figure may have before its point.
        {"12345678901234567890", none},
        {"1000000000000000", none},
        {"999999999999999.99", 999999999999999.99},
    };
    // Rows are every field crossed with every text, named "field: text"; the field travels as its
    // index into allFields.
    const QList<Field> fields = allFields(*_purchase);
    for (int f = 0; f < fields.size(); ++f) {
        for (const auto &[text, figure] : texts)
            QTest::addRow("%s: \"%s\"", qPrintable(fields.at(f).name), qPrintable(text))
                << f << text << figure;
    }
}

void TestTypedFigures::everyFieldUsesWhatItsCheckAccepted()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, figure);
    // The list is rebuilt on each row; the index still picks the same field because allFields
    // builds them in a fixed order.
    const Field subject = allFields(*_purchase).at(field);
    const Outcome outcome = subject.enter(text);
    // A cell that shows text must show the figure it uses, read back the same way.
    if (outcome.shown)
        QCOMPARE(typedNumber(*outcome.shown), outcome.used);

    // A text that is no figure, or a figure outside the field's kind, must be refused; a refusal
    // without words counts, because `refused` fills one in.
    if (!figure || outsideItsKind(subject, *figure, text)) {
        QVERIFY2(outcome.refusal, qPrintable(QStringLiteral("took %1").arg(outcome.used)));
        // Refused for the form of its text: the words name the field.
        const bool form =
            !figure || (subject.holds == Holds::Money && outsideItsKind(subject, *figure, text));
        // The label is matched with a space after it, so it must appear as its own words ahead of
        // the explanation. Worked: "0.005" in a money field is refused for its form and must name
        // the field, while "-15" in a field of goods is refused for its value and need not.
        if (form && !subject.label.isEmpty())
            QVERIFY2(outcome.refusal->contains(subject.label + QLatin1Char(' ')),
                     qPrintable(*outcome.refusal));
        return;
    }
    // Fields that ask for something refuse zero; other fields may take it.
    if (subject.refusesNothing && *figure == 0) {
        QVERIFY2(outcome.refusal, "a figure of nothing was taken");
        return;
    }
    // Every field takes fifteen in each way it may be written.
    if (*figure == 15)
        QVERIFY2(!outcome.refusal, qPrintable(outcome.refusal.value_or(QString())));
    // A field's own range may refuse the figure (half a shelf); it never uses another.
    if (!outcome.refusal)
        QCOMPARE(outcome.used, subject.expected(*figure));
}

// The class declares Q_OBJECT in this file, so the generated moc file is included after it for its
// meta-object code.
TESSARO_TEST(TestTypedFigures)
#include "tst_typed_figures.moc"
