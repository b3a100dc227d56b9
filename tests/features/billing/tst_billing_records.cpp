/*
 * Checks how the billing records are built from server JSON: invoices, medicine search results,
 * customer and branch lookups, the invoice summary, and the names of the POS payment modes. Each
 * test turns a JSON literal into an object through the local parse helper, passes it to a fromJson
 * factory and compares the resulting fields. Each data-driven pair has a _data slot that adds the
 * rows and a slot that reads them back with QFETCH. A key of the wrong JSON type must throw
 * TypeError. Amounts are compared as exact decimals from test::exact or ExactAmount, never as
 * doubles.
 */
#include <QTest>

#include "base/app_error.h"
#include "features/billing/invoice_record.h"
#include "features/billing/invoice_summary.h"
#include "features/billing/lookup_item.h"
#include "features/billing/medicine_search_item.h"
#include "features/billing/pos_payment_mode.h"
#include "support/offline_queue_fixtures.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Every fixture in this file is a JSON object literal, so only the object form of parseJson's
// result is kept.
QJsonObject parse(const QByteArray &text)
{
    return parseJson(text).toObject();
}

} // namespace

class TestBillingRecords : public QObject
{
    Q_OBJECT

private slots:
    void invoiceRecordReadsEveryField();
    void invoiceRecordDefaults();
    void invoiceRecordAmounts_data();
    void invoiceRecordAmounts();
    void invoiceRecordCreatedAt_data();
    void invoiceRecordCreatedAt();
    void invoiceRecordRefusesBadlyTypedKeys_data();
    void invoiceRecordRefusesBadlyTypedKeys();
    void medicineSearchItemFallbacks_data();
    void medicineSearchItemFallbacks();
    void medicineSearchItemRefusesBadlyTypedKeys_data();
    void medicineSearchItemRefusesBadlyTypedKeys();
    void customerLookupLabels_data();
    void customerLookupLabels();
    void branchLookupLabels();
    void invoiceSummary();
    void paymentModesTravelByName();
};

void TestBillingRecords::invoiceRecordReadsEveryField()
{
    // The capitalised "Customer" key fills customerName, and the payment mode comes from the first
    // entry in payments, so "online" is expected rather than "cash". amountLabel prints two
    // decimals after the rupee sign, so 1250.5 becomes ₹1250.50.
    const InvoiceRecord record = InvoiceRecord::fromJson(parse(R"({
        "id": 91, "invoiceNumber": "INV-0091", "totalAmount": "1250.5", "paymentStatus": "paid",
        "status": "active", "ewayBillNumber": "EWB1", "createdAt": "2024-05-01T06:30:00.250Z",
        "Customer": {"name": "Walk-in Customer"}, "branch": {"name": "Main"},
        "payments": [{"paymentMode": "online"}, {"paymentMode": "cash"}]})"));
    QCOMPARE(record.id, 91);
    QCOMPARE(record.invoiceNumber, "INV-0091");
    QCOMPARE(record.totalAmount, test::exact("1250.5"));
    QCOMPARE(record.amountLabel(), "₹1250.50");
    QCOMPARE(record.paymentStatus, "paid");
    QCOMPARE(record.status, std::optional<QString>("active"));
    QVERIFY(!record.isCancelled());
    QCOMPARE(record.paymentMode, "online");
    QCOMPARE(record.createdAt, QDateTime(QDate(2024, 5, 1), QTime(6, 30, 0, 250), Qt::UTC));
    QCOMPARE(record.customerName, std::optional<QString>("Walk-in Customer"));
    QCOMPARE(record.branchName, std::optional<QString>("Main"));
}

void TestBillingRecords::invoiceRecordDefaults()
{
    // A record with no createdAt is stamped with the current time, so the test reads the clock
    // before and after the call and checks that the stamp falls between the two.
    const QDateTime before = QDateTime::currentDateTime();
    const InvoiceRecord record = InvoiceRecord::fromJson(parse(R"({"payments":[]})"));
    QCOMPARE(record.id, 0);
    QCOMPARE(record.invoiceNumber, "-");
    QCOMPARE(record.paymentStatus, "-");
    QVERIFY(!record.status && !record.isCancelled());
    QCOMPARE(record.paymentMode, "-");
    QCOMPARE(record.amountLabel(), "₹0.00");
    QVERIFY(record.createdAt >= before && record.createdAt <= QDateTime::currentDateTime());
    QVERIFY(!record.customerName && !record.branchName);
    // A first payment with no paymentMode key still leaves the "-" placeholder.
    QCOMPARE(InvoiceRecord::fromJson(parse(R"({"payments":[{"amount":5}]})")).paymentMode, "-");
}

void TestBillingRecords::invoiceRecordAmounts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    QTest::newRow("number") << QByteArray(R"({"totalAmount":1234.5})") << "₹1234.50";
    // Text amounts are parsed as decimals and rounded to two places, so 99.999 becomes ₹100.00.
    // Text that does not parse gives ₹0.00, and large sums get no digit grouping.
    QTest::newRow("text") << QByteArray(R"({"totalAmount":"99.999"})") << "₹100.00";
    QTest::newRow("unparsable text") << QByteArray(R"({"totalAmount":"n/a"})") << "₹0.00";
    QTest::newRow("no grouping for lakhs") << QByteArray(R"({"totalAmount":1234567.8})") << "₹1234567.80";
}

void TestBillingRecords::invoiceRecordAmounts()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);
    QCOMPARE(InvoiceRecord::fromJson(parse(json)).amountLabel(), label);
}

void TestBillingRecords::invoiceRecordCreatedAt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // QDateTime equality compares instants only, so this column separately fixes the time spec the
    // parsed value must carry.
    QTest::addColumn<Qt::TimeSpec>("zone");
    // The same instant, held in local time so that its date is the store's day.
    QTest::newRow("zone Z") << "2024-05-01T06:30:00Z" << QDateTime(QDate(2024, 5, 1), QTime(6, 30), Qt::UTC)
                            << Qt::LocalTime;
    // Subtracting the +05:30 offset from 12:00 gives 06:30 UTC, which is the same instant as the
    // row above.
    QTest::newRow("offset") << "2024-05-01T12:00:00+05:30"
                            << QDateTime(QDate(2024, 5, 1), QTime(6, 30), Qt::UTC) << Qt::LocalTime;
    // Text with no zone is taken as local wall-clock time, not as UTC.
    QTest::newRow("no zone") << "2024-05-01T12:00:00"
                             << QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime) << Qt::LocalTime;
}

void TestBillingRecords::invoiceRecordCreatedAt()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QFETCH(Qt::TimeSpec, zone);
    const QDateTime createdAt = InvoiceRecord::fromJson(QJsonObject{{"createdAt", text}}).createdAt;
    QCOMPARE(createdAt, expected);
    QCOMPARE(createdAt.timeSpec(), zone);
}

void TestBillingRecords::invoiceRecordRefusesBadlyTypedKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each row holds exactly one mistyped key. Text such as "91" is refused rather than converted
    // to a number.
    QTest::newRow("id as text") << QByteArray(R"({"id":"91"})");
    QTest::newRow("invoice number as number") << QByteArray(R"({"invoiceNumber":91})");
    QTest::newRow("status as number") << QByteArray(R"({"status":1})");
    QTest::newRow("customer as text") << QByteArray(R"({"customer":"Ravi"})");
    QTest::newRow("payments as object") << QByteArray(R"({"payments":{}})");
    QTest::newRow("first payment as text") << QByteArray(R"({"payments":["cash"]})");
}

void TestBillingRecords::invoiceRecordRefusesBadlyTypedKeys()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, InvoiceRecord::fromJson(parse(json)));
}

void TestBillingRecords::medicineSearchItemFallbacks_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("packSize");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("hsn");
    QTest::addColumn<QString>("mrp");
    QTest::addColumn<std::optional<QString>>("maker");
    QTest::newRow("full") << QByteArray(
        R"({"id":4,"medicineName":"Dolo 650","packSize":"1×15","batchNumber":"B1",
                                           "hsnCode":"300410","mrp":32.5,"salePrice":30,"companyName":"Micro Labs"})")
                          << "Dolo 650"
                          << "1×15"
                          << "B1"
                          << "300410"
                          << "32.5" << std::optional<QString>("Micro Labs");
    // The snake_case spellings are accepted as well. With no pack information the pack size falls
    // back to "1×10", and with no mrp or salePrice the MRP is zero.
    QTest::newRow("snake case keys") << QByteArray(R"({"id":4,"medicine_name":"Pan 40","batch_number":"B2",
                                                      "hsn_code":"300420","stock_qty":5,"company_name":"Alkem"})")
                                     << "Pan 40"
                                     << "1×10"
                                     << "B2"
                                     << "300420"
                                     << "0" << std::optional<QString>("Alkem");
    // With no name, batch or HSN code, the item gets "Medicine <id>", "UNKNOWN" and "300490". The
    // pack size is built from unitsPerPack, and the MRP falls back to salePrice, which is 28 here.
    QTest::newRow("pack from units per pack")
        << QByteArray(R"({"id":4,"unitsPerPack":15,"salePrice":28})") << "Medicine 4"
        << "1×15"
        << "UNKNOWN"
        << "300490"
        << "28" << std::optional<QString>();
    // A price no double holds exactly, to its last paisa.
    QTest::newRow("MRP 99999999.99") << QByteArray(R"({"id":4,"mrp":99999999.99})") << "Medicine 4"
                                     << "1×10"
                                     << "UNKNOWN"
                                     << "300490"
                                     << "99999999.99" << std::optional<QString>();
}

void TestBillingRecords::medicineSearchItemFallbacks()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(QString, packSize);
    QFETCH(QString, batch);
    QFETCH(QString, hsn);
    QFETCH(QString, mrp);
    const MedicineSearchItem item = MedicineSearchItem::fromJson(parse(json));
    QCOMPARE(item.id, 4);
    QCOMPARE(item.medicineName, name);
    QCOMPARE(item.packSize, packSize);
    QCOMPARE(item.batchNumber, batch);
    QCOMPARE(item.hsnCode, hsn);
    // The expected MRP is built from its decimal text, so the comparison is exact to the paisa.
    // value() assumes the text in the row always parses.
    QCOMPARE(item.mrp, ExactAmount::fromDecimalText(mrp.toStdString()).value());
    // QTEST reads the optional maker column directly and compares it with the item's field.
    QTEST(item.companyName, "maker");
}

void TestBillingRecords::medicineSearchItemRefusesBadlyTypedKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each row has a valid id and a single key of the wrong type, so the TypeError can only come
    // from that key.
    QTest::newRow("stock as text") << QByteArray(R"({"id":1,"stockQty":"5"})");
    QTest::newRow("name as number") << QByteArray(R"({"id":1,"medicineName":5})");
    QTest::newRow("schedule as number") << QByteArray(R"({"id":1,"drugSchedule":1})");
    QTest::newRow("batch id as text") << QByteArray(R"({"id":1,"batchId":"9"})");
    QTest::newRow("maker as number") << QByteArray(R"({"id":1,"companyName":7})");
}

void TestBillingRecords::medicineSearchItemRefusesBadlyTypedKeys()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, MedicineSearchItem::fromJson(parse(json)));
}

void TestBillingRecords::customerLookupLabels_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("type");
    // An empty phone adds nothing to the label, and a missing customer type defaults to "retail".
    QTest::newRow("empty phone") << QByteArray(R"({"id":7,"name":"Ravi","phone":""})") << "Ravi"
                                 << "retail";
    // A non-empty phone is appended in parentheses after the name.
    QTest::newRow("phone") << QByteArray(
        R"({"id":7,"name":"Ravi","phone":"98450","customerType":"wholesale"})")
                           << "Ravi (98450)"
                           << "wholesale";
    // With no name, the label is built from the id, and the snake_case customer_type key is read.
    QTest::newRow("no name") << QByteArray(R"({"id":7,"customer_type":"b2b"})") << "Customer 7"
                             << "b2b";
}

void TestBillingRecords::customerLookupLabels()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);
    QFETCH(QString, type);
    const LookupItem item = LookupItem::customerFromJson(parse(json));
    QCOMPARE(item.id, 7);
    QCOMPARE(item.name, label);
    QCOMPARE(item.customerType, std::optional<QString>(type));
}

void TestBillingRecords::branchLookupLabels()
{
    // A branch never carries a customer type, and a missing name becomes "Branch <id>".
    QCOMPARE(LookupItem::branchFromJson(parse(R"({"id":2,"name":"Main"})")),
             (LookupItem{2, "Main", std::nullopt}));
    QCOMPARE(LookupItem::branchFromJson(parse(R"({"id":3})")).name, "Branch 3");
}

void TestBillingRecords::invoiceSummary()
{
    QCOMPARE(InvoiceSummary::fromJson(
                 parse(R"({"totalSales":"15230.5","invoiceCount":12,"nextInvoiceNumber":"INV-13"})")),
             (InvoiceSummary{test::exact("15230.5"), 12, "INV-13"}));
    // An empty object gives a default-constructed summary rather than throwing. Only a mistyped
    // key throws, as the next line shows.
    QCOMPARE(InvoiceSummary::fromJson({}), InvoiceSummary());
    QVERIFY_THROWS_EXCEPTION(TypeError, InvoiceSummary::fromJson(parse(R"({"invoiceCount":"12"})")));
}

void TestBillingRecords::paymentModesTravelByName()
{
    // Each mode maps to its lowercase name. Reading an unknown name such as "credit" gives an
    // empty optional, not an exception.
    QCOMPARE(posPaymentModeName(PosPaymentMode::cash), "cash");
    QCOMPARE(posPaymentModeName(PosPaymentMode::online), "online");
    QCOMPARE(posPaymentModeName(PosPaymentMode::account), "account");
    QCOMPARE(posPaymentModeFromName("account"), std::optional<PosPaymentMode>(PosPaymentMode::account));
    QVERIFY(!posPaymentModeFromName("credit"));
}

TESSARO_TEST(TestBillingRecords)
#include "tst_billing_records.moc"
