/*
 * Checks the fromJson readers of the party and report records: customers, suppliers, doctors,
 * ledgers with summary and timeline, supplier payments, doctor commissions and the supplier items
 * report. Each test parses JSON text with parseRecord, then compares the record read with an
 * expected one or expects a TypeError. The rules pinned down are these: money reads as exact
 * amounts from numbers or numeric text, and ids only from exact whole numbers. camelCase keys are
 * tried before snake_case ones, and text fields refuse other JSON kinds. Nested parts of the wrong
 * shape are refused, and missing dates default to the moment of reading.
 */
#include <functional>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/app_error.h"
#include "features/billing/doctor_commissions_result.h"
#include "features/billing/doctor_model.h"
#include "features/parties/customer_model.h"
#include "features/parties/ledger_data.h"
#include "features/parties/supplier_items_report.h"
#include "features/parties/supplier_model.h"
#include "features/parties/supplier_payment_model.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using tessaro::test::exact;

namespace {

// QJsonDocument::object() gives an empty object for invalid text or a non-object top level, so a
// malformed literal would read as an all-default record rather than fail.
QJsonObject parseRecord(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// A defaulted date must be valid and lie between a time taken before the read and now; this is how
// "the moment of reading" is checked.
bool readsNow(const QDateTime &moment, const QDateTime &before)
{
    return moment.isValid() && moment >= before && moment <= QDateTime::currentDateTime();
}

} // namespace

class TestPartyRecords : public QObject
{
    Q_OBJECT

private slots:
    void customerWithOnlyAnIdTakesDefaults();
    void customerReadsEveryField();
    void amountsReadNumbersAndNumericText_data();
    void amountsReadNumbersAndNumericText();
    void snakeCaseKeyOnlyWhenCamelCaseMissingOrNull_data();
    void snakeCaseKeyOnlyWhenCamelCaseMissingOrNull();
    void idsAreExactNumbersOrRefused_data();
    void idsAreExactNumbersOrRefused();
    void textsOfAnotherKindAreRefused_data();
    void textsOfAnotherKindAreRefused();
    void supplierReadsEveryFieldAndHasAPlainConstructor();
    void doctorLabelFallsBackToName_data();
    void doctorLabelFallsBackToName();
    void ledgerReadsSummaryAndTimeline();
    void ledgerWithoutSummaryOrTimeline();
    void ledgerRefusesBadlyShapedParts_data();
    void ledgerRefusesBadlyShapedParts();
    void timelineDates_data();
    void timelineDates();
    void supplierPaymentReadsEveryField();
    void supplierPaymentDefaults();
    void commissionsReadEveryField();
    void commissionRecordDefaults();
    void commissionFlagAndCount_data();
    void commissionFlagAndCount();
    void itemsReportReadsEveryField();
    void itemsReportDefaults_data();
    void itemsReportDefaults();
    void reportsRefuseBadlyShapedParts_data();
    void reportsRefuseBadlyShapedParts();
};

void TestPartyRecords::customerWithOnlyAnIdTakesDefaults()
{
    const CustomerModel customer = CustomerModel::fromJson(parseRecord(R"({"id":7})"));
    // The default-constructed model is the reference, so only id may differ from the defaults.
    CustomerModel expected;
    expected.id = 7;
    QCOMPARE(customer, expected);
    QCOMPARE(customer.name, QString());
    // customerType defaults to "retail", not to an empty text.
    QCOMPARE(customer.customerType, "retail");
    QVERIFY(!customer.shopName && !customer.phone && !customer.email && !customer.gstNumber
            && !customer.address);
}

void TestPartyRecords::customerReadsEveryField()
{
    // Keys mix camelCase and snake_case; "label" matches no customer field and is ignored.
    const CustomerModel customer = CustomerModel::fromJson(parseRecord(R"({
        "id": 12, "name": "Sunrise Pharma", "shopName": "Sunrise", "phone": "+91 98450 12345",
        "email": "buy@sunrise.in", "gst_number": "29ABCDE1234F1Z5", "pan_number": "ABCDE1234F",
        "drug_license_number": "KA-DL-1", "fssai_number": "112233", "address": "MG Road",
        "customer_type": "wholesale", "creditLimit": "50000", "openingBalance": 1250.75, "label": "ignored"})"));
    QCOMPARE(customer.id, 12);
    QCOMPARE(customer.name, "Sunrise Pharma");
    QCOMPARE(customer.shopName, std::optional<QString>("Sunrise"));
    QCOMPARE(customer.phone, std::optional<QString>("+91 98450 12345"));
    QCOMPARE(customer.email, std::optional<QString>("buy@sunrise.in"));
    QCOMPARE(customer.gstNumber, std::optional<QString>("29ABCDE1234F1Z5"));
    QCOMPARE(customer.panNumber, std::optional<QString>("ABCDE1234F"));
    QCOMPARE(customer.drugLicenseNumber, std::optional<QString>("KA-DL-1"));
    QCOMPARE(customer.fssaiNumber, std::optional<QString>("112233"));
    QCOMPARE(customer.address, std::optional<QString>("MG Road"));
    QCOMPARE(customer.customerType, "wholesale");
    // creditLimit arrives as text and openingBalance as a number; both read as exact amounts.
    QCOMPARE(customer.creditLimit, exact("50000"));
    QCOMPARE(customer.openingBalance, exact("1250.75"));
}

void TestPartyRecords::amountsReadNumbersAndNumericText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<ExactAmount>("expected");
    // Each row's value goes under the amount key of four different readers, which must all read it
    // alike.
    QTest::newRow("number") << QByteArray("2500.5") << exact("2500.5");
    QTest::newRow("numeric text") << QByteArray(R"("2500.50")") << exact("2500.5");
    QTest::newRow("text with blanks") << QByteArray(R"(" 12.5 ")") << exact("12.5");
    // A double would hold it as 0.1000000000000000055511151231257827.
    QTest::newRow("a tenth") << QByteArray("0.1") << exact("0.1");
    // Values that are no number read as a default ExactAmount rather than throwing.
    QTest::newRow("text that is no number") << QByteArray(R"("abc")") << ExactAmount();
    QTest::newRow("boolean") << QByteArray("true") << ExactAmount();
    QTest::newRow("object") << QByteArray("{}") << ExactAmount();
    QTest::newRow("null") << QByteArray("null") << ExactAmount();
}

void TestPartyRecords::amountsReadNumbersAndNumericText()
{
    QFETCH(QByteArray, value);
    QFETCH(ExactAmount, expected);
    // The bytes are spliced raw into the JSON text, so the numeric-text rows carry their own
    // quotes.
    const QJsonObject json = parseRecord(R"({"creditLimit":)" + value + "}");
    QCOMPARE(CustomerModel::fromJson(json).creditLimit, expected);
    QCOMPARE(
        SupplierModel::fromJson(parseRecord(R"({"outstandingBalance":)" + value + "}")).outstandingBalance,
        expected);
    QCOMPARE(DoctorModel::fromJson(parseRecord(R"({"commissionRate":)" + value + "}")).commissionRate,
             expected);
    QCOMPARE(LedgerSummary::fromJson(parseRecord(R"({"availableCredit":)" + value + "}")).availableCredit,
             expected);
}

void TestPartyRecords::snakeCaseKeyOnlyWhenCamelCaseMissingOrNull_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("expected");
    // For the GST number, snake_case is used only when camelCase is absent or null; an empty
    // camelCase string still wins.
    QTest::newRow("only snake case") << QByteArray(R"({"gst_number":"S"})") << std::optional<QString>("S");
    QTest::newRow("camel case null") << QByteArray(R"({"gstNumber":null,"gst_number":"S"})")
                                     << std::optional<QString>("S");
    QTest::newRow("camel case wins") << QByteArray(R"({"gstNumber":"C","gst_number":"S"})")
                                     << std::optional<QString>("C");
    QTest::newRow("empty camel case wins")
        << QByteArray(R"({"gstNumber":"","gst_number":"S"})") << std::optional<QString>("");
    QTest::newRow("neither") << QByteArray("{}") << std::optional<QString>();
}

void TestPartyRecords::snakeCaseKeyOnlyWhenCamelCaseMissingOrNull()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(CustomerModel::fromJson(parseRecord(json)).gstNumber, expected);
    // The supplier reader follows the same fallback rule as the customer reader.
    QCOMPARE(SupplierModel::fromJson(parseRecord(json)).gstNumber, expected);
}

void TestPartyRecords::idsAreExactNumbersOrRefused_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<std::optional<qint64>>("expected"); // none: the read is refused
    QTest::newRow("whole number") << QByteArray("7") << std::optional<qint64>(7);
    // A fraction names no record: cut to 7, an edit or payment would reach record 7.
    QTest::newRow("fraction") << QByteArray("7.9") << std::optional<qint64>();
    QTest::newRow("negative fraction") << QByteArray("-7.9") << std::optional<qint64>();
    // null reads as 0, while the other refused kinds throw.
    QTest::newRow("null") << QByteArray("null") << std::optional<qint64>(0);
    QTest::newRow("text") << QByteArray(R"("7")") << std::optional<qint64>();
    // Above 2^53 a double no longer holds every integer; 9007199254740993 parses to exactly 2^53,
    // so its text named another number and it is refused too.
    QTest::newRow("number past 2^53") << QByteArray("9007199254740994") << std::optional<qint64>();
    QTest::newRow("number rounded to 2^53") << QByteArray("9007199254740993") << std::optional<qint64>();
    QTest::newRow("boolean") << QByteArray("true") << std::optional<qint64>();
}

void TestPartyRecords::idsAreExactNumbersOrRefused()
{
    QFETCH(QByteArray, id);
    QFETCH(std::optional<qint64>, expected);
    const QJsonObject json = parseRecord(R"({"id":)" + id + "}");
    // The customer, supplier, doctor and ledger timeline readers all share the id rule; each is
    // tried in turn.
    const std::function<qint64(const QJsonObject &)> readers[] = {
        [](const QJsonObject &o) { return CustomerModel::fromJson(o).id; },
        [](const QJsonObject &o) { return SupplierModel::fromJson(o).id; },
        [](const QJsonObject &o) { return DoctorModel::fromJson(o).id; },
        [](const QJsonObject &o) { return LedgerTimelineItem::fromJson(o).id; },
    };
    for (const auto &reader : readers) {
        // Rows without an expected id must make every reader throw TypeError.
        if (expected)
            QCOMPARE(reader(json), *expected);
        else
            QVERIFY_THROWS_EXCEPTION(TypeError, reader(json));
    }
}

void TestPartyRecords::textsOfAnotherKindAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    // A text field holding a number, boolean or object throws rather than being converted.
    QTest::newRow("name a number") << QByteArray(R"({"name":5})");
    QTest::newRow("phone a boolean") << QByteArray(R"({"phone":true})");
    // The snake_case fallback is type-checked as strictly as the camelCase key.
    QTest::newRow("snake-case gst a number") << QByteArray(R"({"gst_number":29})");
    QTest::newRow("customer type an object") << QByteArray(R"({"customerType":{}})");
}

void TestPartyRecords::textsOfAnotherKindAreRefused()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, CustomerModel::fromJson(parseRecord(json)));
}

void TestPartyRecords::supplierReadsEveryFieldAndHasAPlainConstructor()
{
    // contact_person is read through its snake_case key; isActive matches no field.
    const SupplierModel supplier = SupplierModel::fromJson(parseRecord(R"({
        "id": 3, "name": "Medline", "phone": "080-1", "gstNumber": "G", "email": "m@x.in", "panNumber": "P",
        "drugLicenseNumber": "D", "fssaiNumber": "F", "address": "A", "contact_person": "Ravi",
        "outstandingBalance": "1500.25", "isActive": "yes"})"));
    // Positional order follows the JSON: id, name, phone, GST, email, PAN, drug licence, FSSAI,
    // address, contact person, outstanding balance.
    const SupplierModel expected{3,   "Medline", "080-1", "G",    "m@x.in",
                                 "P", "D",       "F",     "A",    "Ravi", exact("1500.25")};
    QCOMPARE(supplier, expected);

    // Designated initializers leave the rest at defaults: balance 0 and no optional texts.
    const SupplierModel typed{.id = -1, .name = "Typed by hand"};
    QCOMPARE(typed.id, -1);
    QCOMPARE(typed.outstandingBalance, exact("0"));
    QVERIFY(!typed.phone && !typed.contactPerson);
}

void TestPartyRecords::doctorLabelFallsBackToName_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    // The label falls back to the name when absent or null, and to an empty text when neither is
    // given.
    QTest::newRow("label") << QByteArray(R"j({"name":"Dr. Rao","label":"Dr. Rao (Apollo)"})j")
                           << "Dr. Rao (Apollo)";
    QTest::newRow("no label") << QByteArray(R"({"name":"Dr. Rao"})") << "Dr. Rao";
    QTest::newRow("null label") << QByteArray(R"({"name":"Dr. Rao","label":null})") << "Dr. Rao";
    QTest::newRow("neither") << QByteArray("{}") << "";
}

void TestPartyRecords::doctorLabelFallsBackToName()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, label);
    QCOMPARE(DoctorModel::fromJson(parseRecord(json)).label, label);
}

void TestPartyRecords::ledgerReadsSummaryAndTimeline()
{
    const LedgerData ledger = LedgerData::fromJson(parseRecord(R"({
        "summary": {"openingBalance": 100, "totalSales": "2500.5", "totalPaid": 1000, "outstandingBalance": 1600.5,
                    "creditLimit": 5000, "availableCredit": "3399.5"},
        "timeline": [
            {"id": 41, "type": "invoice", "amount": "1250.5", "date": "2024-03-01T10:00:00Z", "number": "INV-41",
             "status": "paid"},
            {"id": 9, "type": "payment", "amount": 500, "date": "2024-03-02T09:30:00+05:30", "mode": "cash",
             "referenceNo": "R-9", "notes": "counter"}]})"));
    // Summary fields in JSON order; plain integers stand for exact amounts.
    QCOMPARE(ledger.summary,
             (LedgerSummary{100, exact("2500.5"), 1000, exact("1600.5"), 5000, exact("3399.5")}));
    QCOMPARE(ledger.timeline.size(), 2);
    const LedgerTimelineItem &invoice = ledger.timeline.at(0);
    QCOMPARE(invoice.id, 41);
    // isInvoice goes by the entry's type; the "payment" entry is not an invoice.
    QVERIFY(invoice.isInvoice());
    QCOMPARE(invoice.amount, exact("1250.5"));
    QCOMPARE(invoice.date, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    QCOMPARE(invoice.number, std::optional<QString>("INV-41"));
    QCOMPARE(invoice.status, std::optional<QString>("paid"));
    QVERIFY(!invoice.mode);
    const LedgerTimelineItem &payment = ledger.timeline.at(1);
    QVERIFY(!payment.isInvoice());
    // The +05:30 offset is applied: 09:30 there is 04:00 UTC.
    QCOMPARE(payment.date, QDateTime(QDate(2024, 3, 2), QTime(4, 0), Qt::UTC));
    QCOMPARE(payment.mode, std::optional<QString>("cash"));
    QCOMPARE(payment.referenceNo, std::optional<QString>("R-9"));
    QCOMPARE(payment.notes, std::optional<QString>("counter"));
}

void TestPartyRecords::ledgerWithoutSummaryOrTimeline()
{
    // A missing or null summary and timeline both give the default ledger.
    QCOMPARE(LedgerData::fromJson({}), LedgerData());
    QCOMPARE(LedgerData::fromJson(parseRecord(R"({"summary":null,"timeline":null})")), LedgerData());
}

void TestPartyRecords::ledgerRefusesBadlyShapedParts_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each row breaks one nested shape; any one of them makes the whole read throw.
    QTest::newRow("summary a list") << QByteArray(R"({"summary":[]})");
    QTest::newRow("timeline an object") << QByteArray(R"({"timeline":{}})");
    QTest::newRow("timeline element a number") << QByteArray(R"({"timeline":[1]})");
    // Timeline ids follow the exact-number rule, so an id as text is refused.
    QTest::newRow("entry id as text") << QByteArray(R"({"timeline":[{"id":"4"}]})");
    QTest::newRow("entry date a number") << QByteArray(R"({"timeline":[{"date":20240301}]})");
}

void TestPartyRecords::ledgerRefusesBadlyShapedParts()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, LedgerData::fromJson(parseRecord(json)));
}

void TestPartyRecords::timelineDates_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QDateTime>("expected"); // invalid: the moment of reading
    QTest::newRow("no date") << QByteArray("{}") << QDateTime();
    QTest::newRow("unreadable date") << QByteArray(R"({"date":"yesterday"})") << QDateTime();
    // A date-only text reads as local midnight, and a time without a zone as local time.
    QTest::newRow("date only, local")
        << QByteArray(R"({"date":"2024-03-01"})") << QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime);
    QTest::newRow("no zone, local") << QByteArray(R"({"date":"2024-03-01T08:15:00"})")
                                    << QDateTime(QDate(2024, 3, 1), QTime(8, 15), Qt::LocalTime);
}

void TestPartyRecords::timelineDates()
{
    QFETCH(QByteArray, json);
    QFETCH(QDateTime, expected);
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime date = LedgerTimelineItem::fromJson(parseRecord(json)).date;
    if (expected.isValid()) {
        QCOMPARE(date, expected);
        // timeSpec is checked separately because QDateTime equality compares instants and would
        // accept a UTC value naming the same moment.
        QCOMPARE(date.timeSpec(), Qt::LocalTime);
    } else {
        // Missing or unreadable dates default to the moment of reading.
        QVERIFY(readsNow(date, before));
    }
}

void TestPartyRecords::supplierPaymentReadsEveryField()
{
    const SupplierPaymentModel payment = SupplierPaymentModel::fromJson(parseRecord(R"({
        "id": 9, "amount": "1500.50", "paymentMode": "upi", "notes": "March dues",
        "createdAt": "2026-03-05T10:30:00Z", "referenceNo": 42})"));
    // The text "1500.50" equals the exact 1500.5: trailing zeros do not matter.
    const SupplierPaymentModel expected{9, exact("1500.5"), "upi", "March dues",
                                        QDateTime(QDate(2026, 3, 5), QTime(10, 30), Qt::UTC)};
    QCOMPARE(payment, expected);
}

void TestPartyRecords::supplierPaymentDefaults()
{
    const QDateTime before = QDateTime::currentDateTime();
    const SupplierPaymentModel payment = SupplierPaymentModel::fromJson({});
    QCOMPARE(payment.id, 0);
    QCOMPARE(payment.amount, exact("0"));
    // The mode defaults to "cash", and a mode that is not text throws.
    QCOMPARE(payment.paymentMode, "cash");
    QVERIFY(!payment.notes);
    QVERIFY(readsNow(payment.createdAt, before));
    QVERIFY_THROWS_EXCEPTION(TypeError, SupplierPaymentModel::fromJson(parseRecord(R"({"paymentMode":1})")));
}

void TestPartyRecords::commissionsReadEveryField()
{
    const DoctorCommissionsResult result = DoctorCommissionsResult::fromJson(parseRecord(R"({
        "summary": {"totalSales": "12500.5", "outstandingCommissions": 625, "settledCommissions": "100.25",
                    "recordCount": 2, "totalCommissions": 725.25},
        "records": [
            {"invoiceNumber": "INV-7", "date": "2026-04-02T09:00:00Z", "totalAmount": "2500", "doctorName": "Dr. Rao",
             "hospitalName": "Apollo", "commissionRate": 5, "commissionAmount": "125", "commissionSettled": true,
             "invoiceId": 7},
            {"invoiceNumber": "INV-8", "date": "2026-04-03", "totalAmount": 10000.5, "doctorName": "Dr. Rao",
             "commissionRate": "5", "commissionAmount": 500.03}]})"));
    // Summary fields in JSON order: total sales, outstanding, settled, record count.
    QCOMPARE(result.summary, (DoctorCommissionSummary{exact("12500.5"), 625, exact("100.25"), 2}));
    QCOMPARE(result.records.size(), 2);
    const DoctorCommissionRecord expected{
        "INV-7", QDateTime(QDate(2026, 4, 2), QTime(9, 0), Qt::UTC), 2500, "Dr. Rao", "Apollo", 5, 125, true};
    QCOMPARE(result.records.at(0), expected);
    const DoctorCommissionRecord &second = result.records.at(1);
    // A date-only text reads as local midnight, as in the ledger timeline.
    QCOMPARE(second.date, QDateTime(QDate(2026, 4, 3), QTime(0, 0), Qt::LocalTime));
    QCOMPARE(second.totalAmount, exact("10000.5"));
    QVERIFY(!second.hospitalName);
    // A missing settled flag reads false and a missing hospital reads none.
    QCOMPARE(second.commissionSettled, false);
}

void TestPartyRecords::commissionRecordDefaults()
{
    const QDateTime before = QDateTime::currentDateTime();
    const DoctorCommissionRecord record = DoctorCommissionRecord::fromJson({});
    QCOMPARE(record.invoiceNumber, "");
    QVERIFY(readsNow(record.date, before));
    // The doctor name defaults to a fixed placeholder, also when null.
    QCOMPARE(record.doctorName, "Unknown Doctor");
    QVERIFY(!record.hospitalName);
    QCOMPARE(record.totalAmount, exact("0"));
    QCOMPARE(record.commissionRate, exact("0"));
    QCOMPARE(record.commissionAmount, exact("0"));
    QCOMPARE(record.commissionSettled, false);
    QCOMPARE(DoctorCommissionRecord::fromJson(parseRecord(R"({"doctorName":null})")).doctorName,
             "Unknown Doctor");
    QCOMPARE(DoctorCommissionsResult::fromJson({}), DoctorCommissionsResult());
}

void TestPartyRecords::commissionFlagAndCount_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<bool>("refused");
    // The settled flag must be a real boolean: null reads false, text or a number throws. The
    // record count takes a fractional number truncated (3.7 gives 3) but refuses text.
    QTest::newRow("neither") << QByteArray(R"({"records":[{}]})") << false << qint64(0) << false;
    QTest::newRow("settled") << QByteArray(R"({"records":[{"commissionSettled":true}]})") << true << qint64(0)
                             << false;
    QTest::newRow("settled null") << QByteArray(R"({"records":[{"commissionSettled":null}]})") << false
                                  << qint64(0) << false;
    QTest::newRow("settled as text") << QByteArray(R"({"records":[{"commissionSettled":"true"}]})") << false
                                     << qint64(0) << true;
    QTest::newRow("settled as a number")
        << QByteArray(R"({"records":[{"commissionSettled":1}]})") << false << qint64(0) << true;
    QTest::newRow("count cut") << QByteArray(R"({"summary":{"recordCount":3.7},"records":[{}]})") << false
                               << qint64(3) << false;
    QTest::newRow("count as text") << QByteArray(R"({"summary":{"recordCount":"3"}})") << false << qint64(0)
                                   << true;
}

void TestPartyRecords::commissionFlagAndCount()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, settled);
    QFETCH(qint64, count);
    QFETCH(bool, refused);
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(TypeError, DoctorCommissionsResult::fromJson(parseRecord(json)));
        return;
    }
    const DoctorCommissionsResult result = DoctorCommissionsResult::fromJson(parseRecord(json));
    // Every row that is not refused lists one record, so first() has an element.
    QCOMPARE(result.records.first().commissionSettled, settled);
    QCOMPARE(result.summary.recordCount, count);
}

void TestPartyRecords::itemsReportReadsEveryField()
{
    const SupplierItemsReport report = SupplierItemsReport::fromJson(parseRecord(R"({
        "summary": {"supplierName": "Medline", "phone": "080-1", "gstNumber": "29X", "email": "m@x.in",
                    "address": "Peenya", "totalPurchaseValue": "15000.5", "totalReturnValue": 500,
                    "netPurchaseValue": "14500.5", "outstandingBalance": 3000},
        "transactions": [
            {"id": 1, "txnType": "purchase_return", "quantity": "2.5", "unitCost": 40, "amount": "100",
             "invoiceNo": "RET-1", "createdAt": "2026-04-01T12:00:00Z", "medicineName": "Dolo 650",
             "batchNumber": "DL1", "expiryDate": "2027-01", "remarks": "damaged"}]})"));
    // Summary fields in JSON order: name, phone, GST, email, address, then purchase, return, net
    // and outstanding values.
    QCOMPARE(report.summary, (SupplierReportSummary{"Medline", "080-1", "29X", "m@x.in", "Peenya",
                                                    exact("15000.5"), 500, exact("14500.5"), 3000}));
    QCOMPARE(report.transactions.size(), 1);
    // Quantity reads exactly as 2.5 from text; unitCost arrives as a number and amount as text.
    const SupplierTransactionItem expected{1,
                                           "purchase_return",
                                           exact("2.5"),
                                           40,
                                           100,
                                           "RET-1",
                                           QDateTime(QDate(2026, 4, 1), QTime(12, 0), Qt::UTC),
                                           "Dolo 650",
                                           "DL1",
                                           "2027-01"};
    QCOMPARE(report.transactions.first(), expected);
}

void TestPartyRecords::itemsReportDefaults_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no summary") << QByteArray(R"({"transactions":[{}]})");
    QTest::newRow("summary null") << QByteArray(R"({"summary":null,"transactions":[{}]})");
    // A null supplierName and a snake_case-only gst_number fall to defaults; nulls in a
    // transaction take defaults too.
    QTest::newRow("empty summary, nulls")
        << QByteArray(R"({"summary":{"supplierName":null,"gst_number":"29X"},
        "transactions":[{"txnType":null,"invoiceNo":null,"medicineName":null,"batchNumber":null}]})");
}

void TestPartyRecords::itemsReportDefaults()
{
    QFETCH(QByteArray, json);
    const QDateTime before = QDateTime::currentDateTime();
    const SupplierItemsReport report = SupplierItemsReport::fromJson(parseRecord(json));
    // Also: the report's GST number has no snake_case spelling.
    QCOMPARE(report.summary, (SupplierReportSummary{"Unknown", "N/A", "N/A", "N/A", "N/A", 0, 0, 0, 0}));
    const SupplierTransactionItem &line = report.transactions.first();
    QCOMPARE(line.id, 0);
    // The transaction type defaults to "purchase_in".
    QCOMPARE(line.txnType, "purchase_in");
    QCOMPARE(line.quantity, ExactAmount(0));
    QCOMPARE(line.invoiceNo, "N/A");
    QCOMPARE(line.medicineName, "Unknown");
    QCOMPARE(line.batchNumber, "Unknown");
    QVERIFY(!line.expiryDate);
    QVERIFY(readsNow(line.createdAt, before));
    // A missing transactions key gives an empty list, not an error.
    QVERIFY(SupplierItemsReport::fromJson({}).transactions.isEmpty());
}

void TestPartyRecords::reportsRefuseBadlyShapedParts_data()
{
    QTest::addColumn<QByteArray>("json");
    // Wrong shapes at either level throw TypeError, as with the ledger.
    QTest::newRow("report summary a list") << QByteArray(R"({"summary":[]})");
    QTest::newRow("transactions an object") << QByteArray(R"({"transactions":{}})");
    QTest::newRow("transaction a text") << QByteArray(R"({"transactions":["x"]})");
    QTest::newRow("transaction id as text") << QByteArray(R"({"transactions":[{"id":"1"}]})");
    QTest::newRow("txnType a number") << QByteArray(R"({"transactions":[{"txnType":1}]})");
    QTest::newRow("supplier name a number") << QByteArray(R"({"summary":{"supplierName":5}})");
    // The expiry must be text; a number is refused.
    QTest::newRow("expiry a number") << QByteArray(R"({"transactions":[{"expiryDate":202701}]})");
}

void TestPartyRecords::reportsRefuseBadlyShapedParts()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, SupplierItemsReport::fromJson(parseRecord(json)));
}

// Registers the class with the project's test runner; the moc include serves the Q_OBJECT class
// declared in this .cpp.
TESSARO_TEST(TestPartyRecords)
#include "tst_party_records.moc"
