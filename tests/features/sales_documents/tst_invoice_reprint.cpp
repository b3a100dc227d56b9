/*
 * Tests the mapping from a saved invoice's JSON reply to SalesReceiptPreviewFields through
 * reprintPaymentMode and reprintPreviewFields, and checks what printedText produces from those
 * fields. Each slot ending in _data fills a table, and its partner slot fetches one row per run.
 * The fields() slot turns one named field into text, so a single table covers optional strings,
 * payment modes and exact amounts. The two printing tests run on both the slip and the thermal
 * receipt. Each runs once as a straight reprint and once with the saved details loaded over
 * counter figures, and expects the server's totals, not the sum of the rounded lines.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "features/sales_documents/invoice_reprint.h"
#include "sales_document_fixtures.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

// The reprint of a saved invoice: the customer's ledger and the invoice history open
// it through this one mapping, so both print the same figures, the server's.
class TestInvoiceReprint : public QObject
{
    Q_OBJECT

private slots:
    void modes_data();
    void modes();
    void fieldsFromTheReply();
    void fields_data();
    void fields();
    void totalsOfExactSumsPrintAsGiven_data();
    void totalsOfExactSumsPrintAsGiven();
    void subtotalWithoutDiscountPrintsAsGiven_data();
    void subtotalWithoutDiscountPrintsAsGiven();
};

void TestInvoiceReprint::modes_data()
{
    // The column is a QJsonValue so that one row can carry QJsonValue::Undefined to stand for a
    // reply with no payment mode at all.
    QTest::addColumn<QJsonValue>("mode");
    QTest::addColumn<int>("expected");
    QTest::newRow("card is online") << QJsonValue("card") << int(PosPaymentMode::online);
    QTest::newRow("account") << QJsonValue("account") << int(PosPaymentMode::account);
    QTest::newRow("cash") << QJsonValue("cash") << int(PosPaymentMode::cash);
    // A missing mode falls back to cash, the same as an explicit "cash" row.
    QTest::newRow("missing is cash") << QJsonValue(QJsonValue::Undefined) << int(PosPaymentMode::cash);
}

void TestInvoiceReprint::modes()
{
    QFETCH(QJsonValue, mode);
    QFETCH(int, expected);
    QJsonObject reply;
    // The key is inserted only when defined, so the "missing" row tests a reply without a
    // paymentMode key rather than one holding an undefined value.
    if (!mode.isUndefined())
        reply.insert("paymentMode", mode);
    // Both sides are compared as int because the expected column stores the PosPaymentMode cast to
    // int.
    QCOMPARE(int(reprintPaymentMode(reply)), expected);
}

void TestInvoiceReprint::fieldsFromTheReply()
{
    // Two at 100 with 5 % GST gives 200 + 10 = 210 per line, far from the reply's subtotal of
    // 1000.50, so the subtotal can only have come from the reply.
    const QJsonObject item{
        {"quantity", 2},
        {"unitPrice", 100},
        {"gstRate", 5},
        {"lineTotal", 210},
        {"medicine", QJsonObject{{"id", 1}, {"medicineName", "Amoxy"}, {"unitsPerPack", 10}}}};
    // The amounts arrive in mixed JSON forms: a string subtotal, an integer tax and a double
    // total. The mapping must read all three.
    const QJsonObject reply{{"invoiceNumber", "INV-0042"},
                            {"paymentMode", "account"},
                            {"gstType", "inter"},
                            {"items", QJsonArray{item}},
                            {"subtotalAmount", "1000.50"},
                            {"totalTaxAmount", 50},
                            {"totalAmount", 1050.5},
                            {"customer", QJsonObject{{"name", "Kiran"},
                                                     {"shopName", ""},
                                                     {"gstNumber", "29ABCDE1234F1Z5"},
                                                     {"address", "MG Road"},
                                                     {"outstandingBalance", 1250.5},
                                                     {"phone", "9845012345"},
                                                     {"panNumber", "ABCDE1234F"},
                                                     {"drugLicenseNumber", "KA-20B-1"},
                                                     {"fssaiNumber", "1234"}}}};
    // The invoice id is passed as an argument, not read from the reply, and the business type is
    // passed through unchanged.
    const SalesReceiptPreviewFields fields = reprintPreviewFields(42, reply, "distributor");
    QCOMPARE(fields.invoiceId, 42);
    QCOMPARE(fields.invoiceNumber, "INV-0042");
    QCOMPARE(fields.paymentMode, PosPaymentMode::account);
    QCOMPARE(fields.items.size(), 1);
    QCOMPARE(fields.items.first().name, "Amoxy");
    // The server's subtotal, not what its one line adds up to.
    QCOMPARE(fields.subtotal, exact("1000.5"));
    // The integer 50 and the double 1050.5 both read as exact amounts equal to their decimal text.
    QCOMPARE(fields.tax, exact("50"));
    QCOMPARE(fields.grandTotal, exact("1050.5"));
    QCOMPARE(fields.businessType, "distributor");
    // An empty shop name gives way to the name.
    QCOMPARE(fields.customerName, "Kiran");
    QCOMPARE(fields.customerGst, "29ABCDE1234F1Z5");
    QCOMPARE(fields.customerAddress, "MG Road");
    // The outstanding balance comes out as text from the number 1250.5, printed as "1250.5" with
    // no padding to two decimals.
    QCOMPARE(fields.outstandingText, "1250.5");
    QCOMPARE(fields.customerPhone, "9845012345");
    QCOMPARE(fields.customerPan, "ABCDE1234F");
    QCOMPARE(fields.customerDl, "KA-20B-1");
    QCOMPARE(fields.customerFssai, "1234");
    // The reply has no doctor, adjustment or discount keys, so these stay nullopt rather than
    // becoming zero.
    QCOMPARE(fields.doctorName, std::nullopt);
    QCOMPARE(fields.adjustment, std::nullopt);
    QCOMPARE(fields.billDiscount, std::nullopt);
    // The tax type the server billed, so the reprint splits the tax as it was billed.
    QCOMPARE(fields.gstType, "inter");
    // The CR/DR and bill discount it billed print as billed.
    QJsonObject adjusted = reply;
    // A negative CR/DR adjustment given as a number and a bill discount given as a string are both
    // carried into the optional exact fields.
    adjusted.insert("adjustmentAmount", -2.25);
    adjusted.insert("discountAmount", "282.25");
    const SalesReceiptPreviewFields carried = reprintPreviewFields(42, adjusted, "distributor");
    QCOMPARE(carried.adjustment, std::optional<ExactAmount>(exact("-2.25")));
    QCOMPARE(carried.billDiscount, std::optional<ExactAmount>(exact("282.25")));

    // An empty reply must not fail. Every field falls back: no number, no items, a zero subtotal,
    // no customer, cash and no tax type.
    const SalesReceiptPreviewFields bare = reprintPreviewFields(43, QJsonObject{}, "pharmacy");
    QCOMPARE(bare.invoiceNumber, "");
    QVERIFY(bare.items.isEmpty());
    QCOMPARE(bare.subtotal, exact("0"));
    QCOMPARE(bare.customerName, std::nullopt);
    QCOMPARE(bare.outstandingText, std::nullopt);
    QCOMPARE(bare.paymentMode, PosPaymentMode::cash);
    QCOMPARE(bare.gstType, std::nullopt);
}

void TestInvoiceReprint::fields_data()
{
    QTest::addColumn<QJsonObject>("details");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // 25 tablets at 2 make 50 before tax, and 12 % of 50 is 6, so the line total is 56. This
    // matches the base row's tax and grand total.
    const QJsonObject item{
        {"quantity", 25},
        {"unitPrice", 2},
        {"gstRate", 12},
        {"lineTotal", 56},
        {"medicine", QJsonObject{{"id", 1}, {"medicineName", "Paracip"}, {"unitsPerPack", 10}}}};
    const QJsonObject base{{"invoiceNumber", "INV-0042"},
                           {"items", QJsonArray{item}},
                           {"totalTaxAmount", "6.00"},
                           {"totalAmount", 56}};
    // Each row copies base and sets one key, so a row differs from base in just the field it
    // tests.
    auto with = [&](const QString &key, const QJsonValue &value) {
        QJsonObject details = base;
        details.insert(key, value);
        return details;
    };
    QTest::newRow("empty shop name gives name")
        << with("customer", QJsonObject{{"shopName", ""}, {"name", "Ravi"}}) << "customerName"
        << "Ravi";
    QTest::newRow("shop name") << with("customer", QJsonObject{{"shopName", "City Meds"}, {"name", "Ravi"}})
                               << "customerName"
                               << "City Meds";
    QTest::newRow("no customer") << base << "customerName"
                                 << "<none>";
    QTest::newRow("no customer, no gst") << base << "customerGst"
                                         << "<none>";
    QTest::newRow("account") << with("paymentMode", "account") << "paymentMode"
                             << "account";
    QTest::newRow("cash") << with("paymentMode", "cash") << "paymentMode"
                          << "cash";
    // "upi" maps to online, as "card" does in modes_data.
    QTest::newRow("upi") << with("paymentMode", "upi") << "paymentMode"
                         << "online";
    QTest::newRow("missing mode") << base << "paymentMode"
                                  << "cash";
    // Base has no subtotalAmount, and the expected 50 is 25 × 2 from the single line.
    QTest::newRow("subtotal of 25 tablets") << base << "subtotal"
                                            << "50";
    // A discount the server took off the lines' amounts: the bill prints what was billed.
    QTest::newRow("subtotal as billed") << with("subtotalAmount", "45.00") << "subtotal"
                                        << "45";
    QTest::newRow("tax split as billed") << with("gstType", "inter") << "gstType"
                                         << "inter";
    QTest::newRow("tax as text") << base << "tax"
                                 << "6";
    QTest::newRow("grand total") << base << "grandTotal"
                                 << "56";
    QTest::newRow("outstanding") << with("customer",
                                         QJsonObject{{"name", "Ravi"}, {"outstandingBalance", 1250}})
                                 << "outstandingText"
                                 << "1250";
}

void TestInvoiceReprint::fields()
{
    QFETCH(QJsonObject, details);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const SalesReceiptPreviewFields fields = reprintPreviewFields(42, details, "pharmacy");
    QCOMPARE(fields.invoiceId, 42);
    QCOMPARE(fields.invoiceNumber, "INV-0042");
    QCOMPARE(fields.businessType, "pharmacy");
    // No row's details carry a doctor, adjustment or bill discount, so all three must stay empty
    // for every row.
    QVERIFY(!fields.doctorName && !fields.adjustment && !fields.billDiscount);
    auto text = [](const std::optional<QString> &value) { return value.value_or("<none>"); };
    QString actual;
    // A field name that matches no branch leaves actual empty. That fails against every non-empty
    // expected value.
    if (field == "customerName")
        actual = text(fields.customerName);
    else if (field == "customerGst")
        actual = text(fields.customerGst);
    else if (field == "outstandingText")
        actual = text(fields.outstandingText);
    else if (field == "paymentMode")
        actual = posPaymentModeName(fields.paymentMode);
    else if (field == "subtotal")
        actual = fields.subtotal.decimalText();
    else if (field == "tax")
        actual = fields.tax.decimalText();
    else if (field == "grandTotal")
        actual = fields.grandTotal.decimalText();
    else if (field == "gstType")
        actual = text(fields.gstType);
    QCOMPARE(actual, expected);
}

void TestInvoiceReprint::totalsOfExactSumsPrintAsGiven_data()
{
    // thermal picks the receipt layout (true) or the slip (false). loaded picks whether the saved
    // details are applied over counter figures.
    QTest::addColumn<bool>("thermal");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("printed");
    // The slip shows the billed discount of 0.01 and a round-off of 0.00, since 0.80 − 0.01 = 0.79
    // matches the billed total.
    const QString slip = QStringLiteral("Total 0.80 GST Amount 0.00 Discount 0.01 Round Off 0.00");
    // The receipt works out as 0.80 − 0.01 + 0.00 GST = 0.79.
    const QString receipt =
        QStringLiteral("TOTAL: Rs 0.80 DISCOUNT: Rs 0.01 GST: Rs 0.00 GRAND TOTAL: Rs 0.79");
    QTest::newRow("slip, reprinted") << false << false << slip;
    QTest::newRow("slip, after the save") << false << true << slip;
    QTest::newRow("receipt, reprinted") << true << false << receipt;
    QTest::newRow("receipt, after the save") << true << true << receipt;
}

void TestInvoiceReprint::totalsOfExactSumsPrintAsGiven()
{
    QFETCH(bool, thermal);
    QFETCH(bool, loaded);
    // Two items of 0.40 at 1 % off: a discount of 0.004 each, which prints 0.00 on each
    // line. The server summed the exact figures and billed a discount of 0.01: the
    // lines' own sum once printed Discount 0.00 and a round-off of -0.01.
    const QJsonObject item{{"quantity", 1},        {"unitPrice", 0.4},        {"gstRate", 0},
                           {"discountPercent", 1}, {"discountAmount", 0.004}, {"lineTotal", 0.396}};
    // The line discounts are 0.004 each, while totalDiscount carries the 0.01 the server billed
    // for both lines together.
    const QJsonObject details{{"invoiceNumber", "INV-41"}, {"subtotalAmount", 0.8},
                              {"totalTaxAmount", 0},       {"totalDiscount", 0.01},
                              {"totalAmount", 0.79},       {"items", QJsonArray{item, item}}};
    // The expected value is the billed 0.01, not anything built from lines whose own discount
    // prints 0.00 each.
    QCOMPARE(invoiceItemDiscount(details), exact("0.01"));
    SalesReceiptPreviewFields fields = reprintPreviewFields(41, details, QStringLiteral("pharmacy"));
    if (loaded) {
        // The counter's own figures, then the saved invoice loaded over them.
        fields.itemDiscount.reset();
        fields.subtotal = exact("0.8");
    }
    // The state is built from the fields first, and the details are then applied over it.
    // Reversing the order would let the initial fields overwrite the loaded ones.
    sales_documents::SalesPreviewState state = sales_documents::SalesPreviewState::initial(fields);
    if (loaded)
        state.applyDetails(details, fields.businessType);
    // Setting thermalOverride chooses the layout printedText renders, whatever the loaded state
    // held.
    state.thermalOverride = thermal;
    const QString text = printedText(fields, state);
    QFETCH(QString, printed);
    // The check uses contains because the text also holds headers and lines. On failure, QVERIFY2
    // prints the whole text.
    QVERIFY2(text.contains(printed), qPrintable(text));
}

void TestInvoiceReprint::subtotalWithoutDiscountPrintsAsGiven_data()
{
    QTest::addColumn<bool>("thermal");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("slip, reprinted") << false << false;
    QTest::newRow("slip, after the save") << false << true;
    QTest::newRow("receipt, reprinted") << true << false;
    QTest::newRow("receipt, after the save") << true << true;
}

void TestInvoiceReprint::subtotalWithoutDiscountPrintsAsGiven()
{
    QFETCH(bool, thermal);
    QFETCH(bool, loaded);
    // Two items of 62.145 without discount, each printed at 62.15; the server summed the
    // exact figures and billed 124.29, with a total discount of 0. The slip once summed
    // its lines instead: Total 124.30 and a Round Off of -0.01.
    const QJsonObject item{{"quantity", 1},        {"unitPrice", 62.145}, {"gstRate", 0},
                           {"discountPercent", 0}, {"discountAmount", 0}, {"lineTotal", 62.15}};
    // 62.145 × 2 = 124.29 exactly, but each line prints at 62.15, and 62.15 × 2 = 124.30.
    const QJsonObject details{{"invoiceNumber", "INV-42"}, {"subtotalAmount", 124.29},
                              {"totalTaxAmount", 0},       {"totalDiscount", 0},
                              {"totalAmount", 124.29},     {"items", QJsonArray{item, item}}};
    SalesReceiptPreviewFields fields = reprintPreviewFields(42, details, QStringLiteral("pharmacy"));
    if (loaded) {
        // The counter's own figures, then the saved invoice loaded over them.
        fields.itemDiscount.reset();
        // The counter's subtotal already equals the billed 124.29, so the loaded runs check that
        // applyDetails keeps it rather than re-summing the lines.
        fields.subtotal = exact("124.29");
    }
    sales_documents::SalesPreviewState state = sales_documents::SalesPreviewState::initial(fields);
    if (loaded)
        state.applyDetails(details, fields.businessType);
    state.thermalOverride = thermal;
    const QString text = printedText(fields, state);
    // Both layouts must show 124.29 with a discount of 0.00. The slip also shows a 0.00 round-off
    // and asks for INR 124.29.
    const QString printed =
        thermal ? QStringLiteral("TOTAL: Rs 124.29 DISCOUNT: Rs 0.00 GST: Rs 0.00 GRAND TOTAL: Rs 124.29")
                : QStringLiteral(
                    "Total 124.29 GST Amount 0.00 Discount 0.00 Round Off 0.00 PLEASE PAY : INR 124.29");
    QVERIFY2(text.contains(printed), qPrintable(text));
}

TESSARO_TEST(TestInvoiceReprint)
#include "tst_invoice_reprint.moc"
