/*
 * Drives the wholesale counter through CounterFixture against a fake server, and checks what gets
 * printed and asked. IndependentServer works the bill out again in doubles from the posted JSON
 * and keeps its sums and the invoice details. The first test compares those sums to the counter's
 * preview fields and to the PDF text. The PDF is printed twice, once with the server's details and
 * once from the counter's figures alone. The other tests check that a failed buyer load still
 * resets the tax type to intra, and that a rate far above the MRP brings up a dialog: one answer
 * posts nothing, the other posts the invoice.
 */
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include "features/sales_documents/sales_preview_state.h"
#include "shared/documents/amount_in_words.h"
#include "support/log_capture.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"
#include "tst_wholesale_counter_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::wholesale;

namespace {

// Fixed two-decimal text, so a double sum can be compared as text with an ExactAmount through the
// overload below.
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

QString money(const ExactAmount &value)
{
    return value.fixedText(2);
}

// The bill as a server that knows nothing of the counter works it out from what was
// posted: quantity x unit price per item, the item's discount percent off that, GST on
// the rest at the item's rate, then the bill discount and the adjustment. It keeps the
// tax type it was sent, and answers the invoice's details as the server stores them.
struct IndependentServer
{
    // The invoice as the server would return it, built by bill() for documentText.
    QJsonObject details;
    // gross, itemDiscount and tax are added to on every bill() call and never reset, so each
    // instance is meant for one posted invoice.
    double gross = 0;
    double itemDiscount = 0;
    double tax = 0;
    double total = 0;

    // Items with a unit price of 0 (the free strips) add nothing to the sums. For the first test:
    // 100 units × 10 = 1000, 5% off leaves 950, and 5% GST on that is 47.50.
    void bill(const QJsonObject &posted)
    {
        QJsonArray items;
        for (const QJsonValue &value : posted.value("items").toArray()) {
            const QJsonObject item = value.toObject();
            const double amount = item.value("quantity").toDouble() * item.value("unitPrice").toDouble();
            const double discount = amount * item.value("discountPercent").toDouble() / 100;
            const double itemTax = (amount - discount) * item.value("gstRate").toDouble() / 100;
            gross += amount;
            itemDiscount += discount;
            tax += itemTax;
            // The medicine and batch fields in each returned item are fixed values, whatever item
            // was posted.
            items.append(QJsonObject{
                {"quantity", item.value("quantity")},
                {"unitPrice", item.value("unitPrice")},
                {"gstRate", item.value("gstRate")},
                {"discountPercent", item.value("discountPercent")},
                {"discountAmount", discount},
                {"lineTotal", amount - discount + itemTax},
                {"medicine", QJsonObject{{"id", item.value("medicineId")},
                                         {"medicineName", "Azee 500"},
                                         {"unitsPerPack", 10},
                                         {"hsnCode", "300420"}}},
                {"batch", QJsonObject{{"batchNumber", "AZ-01"}, {"expiryDate", "2030-06-30"}, {"mrp", 80}}}});
        }
        const double billDiscount = posted.value("discountAmount").toDouble();
        const double adjustment = posted.value("adjustmentAmount").toDouble();
        // With no bill discount and no adjustment: 1000 − 50 + 47.50 = 997.50.
        total = gross - itemDiscount + tax - billDiscount + adjustment;
        // The tax type is echoed from the post, so the printed IGST or SGST/CGST split follows
        // what the counter sent.
        details = QJsonObject{{"id", 42},
                              {"invoiceNumber", "INV-0042"},
                              {"invoiceType", "b2b_tax"},
                              {"gstType", posted.value("gstType")},
                              {"subtotalAmount", gross},
                              {"totalTaxAmount", tax},
                              {"totalAmount", total},
                              {"discountAmount", billDiscount},
                              {"adjustmentAmount", adjustment},
                              {"items", items}};
    }
};

// The company profile that documentText applies to the preview state.
CompanyProfile store()
{
    CompanyProfile profile;
    profile.name = QStringLiteral("Rao Medicals");
    profile.gstNumber = QStringLiteral("27AAACR5055K1Z5");
    return profile;
}

// Prints from the counter's fields, with the server's details laid over them when given. A fixed
// moment keeps the printed date stable, and simplified() folds the PDF's whitespace into single
// spaces so the expected phrases match.
QString documentText(const SalesReceiptPreviewFields &fields, const std::optional<QJsonObject> &details)
{
    sales_documents::SalesPreviewState state = sales_documents::SalesPreviewState::initial(fields);
    state.applyCompany(store(), std::nullopt);
    if (details)
        state.applyDetails(*details, fields.businessType);
    const QDateTime moment(QDate(2026, 12, 14), QTime(18, 5));
    return PdfReader(sales_documents::salesDocumentPdf(fields, state, moment)).allText().simplified();
}

// selectAll before the typing, so the text replaces what the cell held and is not added to it.
void typeInto(CounterFixture &fixture, int row, const QString &name, const QString &text)
{
    QLineEdit *field = fixture.cell<QLineEdit>(row, name);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

} // namespace

class TestWholesalePrintedBill : public QObject
{
    Q_OBJECT

private slots:
    void interStateBillWithFreeStripsPrintsWhatTheServerBilled();
    void failedBuyerLoadDropsTheTaxTypeBefore();
    void rateFarAboveMrpIsAskedBeforeBilling();
};

void TestWholesalePrintedBill::interStateBillWithFreeStripsPrintsWhatTheServerBilled()
{
    CounterFixture fixture;
    // Ledger reply for buyer 13, so the buyer load succeeds.
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 90000, 90000)));
    IndependentServer server;
    // Every POST to /invoices is worked out by the independent server and answered 201 with id 42.
    fixture.server().setHandler("POST", api("/invoices"), [&server](const RecordedRequest &request) {
        server.bill(request.json().toObject());
        return FakeReply::json(
            201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}});
    });
    // City Pharma is registered in state 29, the store in 27: IGST.
    fixture.chooseBuyer("city");
    QVERIFY(fixture.buyerLoaded());
    QCOMPARE(fixture.fields().b2bGstType, "inter");
    // Row 0: rate 100, 10 strips, 5% off.
    fixture.fillLine(0, "100", "10", "5");
    typeInto(fixture, 0, "b2bFreeField", "2");

    // F9 from the focused widget saves the bill; the preview it opens is what gets compared.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(waitUntil([&] { return !fixture.previews->opened.isEmpty(); }));
    const SalesReceiptPreviewFields fields = fixture.previews->opened.first();

    // 10 strips at 100, 5 % off, GST 5: the free strips are billed at nothing.
    QCOMPARE(money(server.total), "997.50");
    // The counter's own total and tax must come out the same as the server's, to the paisa.
    QCOMPARE(money(server.total), money(fields.grandTotal));
    QCOMPARE(money(server.tax), money(fields.tax));
    // Stock still moves by the sold and the free strips: 12 strips of 10.
    double units = 0;
    for (const QJsonValue &item : fixture.posted().first().json().toObject().value("items").toArray())
        units += item.toObject().value("quantity").toDouble();
    QCOMPARE(units, 120.0);

    // The invoice as printed from the server's details, and as printed from the
    // counter's figures alone (a queued invoice): one set of figures, the server's.
    for (const std::optional<QJsonObject> &details :
         {std::optional<QJsonObject>(server.details), std::optional<QJsonObject>()}) {
        const QString text = documentText(fields, details);
        // The order of the figures follows the column header checked on the next line.
        const QString sums = money(server.gross) + " " + money(server.itemDiscount) + " " + money(server.tax)
                             + " " + money(server.tax) + " " + money(server.gross);
        for (const QString &expected :
             {QStringLiteral("CLASS SUB TOTAL DISC IGST TOTAL GST SUB TOTAL"), "IGST 5.00% " + sums,
              "TOTAL " + sums, "SUB TOTAL " + money(server.gross), "IGST PAYABLE " + money(server.tax),
              "ITEM DISCOUNT " + money(server.itemDiscount), "G.TOTAL " + money(server.total),
              documents::convertNumberToWords(ExactAmount::fromNumber(server.total))}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        }
        // An inter-state bill prints only IGST.
        QVERIFY2(!text.contains(QStringLiteral("SGST")) && !text.contains(QStringLiteral("CGST")),
                 qPrintable(text));
        // No negative round-off line may appear.
        QVERIFY2(!text.contains(QStringLiteral("ROUND OFF -")), qPrintable(text));
    }
}

void TestWholesalePrintedBill::failedBuyerLoadDropsTheTaxTypeBefore()
{
    // The first buyer loads, which sets the tax type to inter.
    CounterFixture fixture;
    fixture.chooseBuyer("city");
    QVERIFY(fixture.buyerLoaded());
    QCOMPARE(fixture.fields().b2bGstType, "inter");

    // Metro is in the store's own state, but its details cannot be had.
    fixture.server().setReply("GET", api("/customers/14/ledger"),
                              FakeReply::json(500, QJsonObject{{"message", "down"}}));
    LogCapture log;
    QLineEdit *buyer = fixture.counter->buyerField();
    // Selects the old buyer's text so choosing the next buyer replaces it.
    buyer->setFocus();
    buyer->selectAll();
    fixture.chooseBuyer("metro");
    QVERIFY(waitUntil([&] { return log.hasLineStartingWith("Failed to load customer details: "); }));
    // The buyer id is still taken when its details fail, and the tax type goes back to intra and
    // does not keep the previous buyer's inter.
    QCOMPARE(fixture.fields().b2bCustomerId, 14);
    QCOMPARE(fixture.fields().b2bGstType, "intra");
}

void TestWholesalePrintedBill::rateFarAboveMrpIsAskedBeforeBilling()
{
    CounterFixture fixture;
    fixture.server().setReply("GET", api("/customers/13/ledger"), dataReply(ledgerReply(0, 900000, 900000)));
    fixture.chooseBuyer("city");
    QVERIFY(fixture.buyerLoaded());
    // 2500 a strip against an MRP of 80.
    fixture.fillLine(0, "2500", "1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QDialog *dialog = shell::waitForDialog(fixture.screen.get(), QStringLiteral("rateAboveMrpDialog"));
    QVERIFY(dialog);
    auto *message = dialog->findChild<QLabel *>("alertMessage");
    QVERIFY(message->text().contains(QStringLiteral("Azee 500: rate ₹2500.00 a strip, MRP ₹80.00")));
    // Correcting the rate closes the dialog, posts nothing and leaves the rate text as typed.
    shell::press(dialog, "correctRateButton");
    QVERIFY(waitUntil([&] { return !fixture.screen->findChild<QDialog *>("rateAboveMrpDialog"); }));
    QCOMPARE(fixture.posted().size(), 0);
    QCOMPARE(fixture.fields().b2bLines.first()->rateText, "2500");

    // The save button leads to the same check as F9: the dialog comes back, and choosing to bill
    // anyway posts exactly one invoice.
    QTest::mouseClick(fixture.counter->findChild<QPushButton *>("b2bSaveButton"), Qt::LeftButton);
    dialog = shell::waitForDialog(fixture.screen.get(), QStringLiteral("rateAboveMrpDialog"));
    QVERIFY(dialog);
    shell::press(dialog, "billAboveMrpButton");
    QVERIFY(waitUntil([&] { return fixture.posted().size() == 1; }));
}

TESSARO_TEST(TestWholesalePrintedBill)
#include "tst_wholesale_printed_bill.moc"
