/*
 * Checks how customer, supplier, doctor and ledger records are read from JSON. It covers defaults
 * for missing keys, which spelling of a key wins, how loosely amounts and texts are accepted, and
 * when a read throws TypeError. Each test builds a QJsonObject with the parse helper and calls a
 * record's fromJson. The data-driven slots give the same input to several record types, so one
 * rule is checked across all of them. Timeline dates that are absent or unreadable fall back to
 * the moment of reading, and readsNow checks them against the clock.
 */
#include <functional>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "features/customer/customer_model.h"
#include "features/customer/doctor_model.h"
#include "features/customer/ledger_data.h"
#include "features/customer/supplier_model.h"
#include "shared/utils/app_error.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Returns the top-level object. Malformed text or a non-object document gives an empty object, so
// a typo in a test's JSON would quietly test the empty case.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// True only for a valid moment between before and the current time, both ends included. This
// recognises a reader that falls back to now without having to fix the clock.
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
    void wholeNumbersAreCutAndOtherKindsRefused_data();
    void wholeNumbersAreCutAndOtherKindsRefused();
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
};

// With only an id present, every other field must match a default-constructed CustomerModel: an
// empty name, retail as the type and no optional texts.
void TestPartyRecords::customerWithOnlyAnIdTakesDefaults()
{
    const CustomerModel customer = CustomerModel::fromJson(parse(R"({"id":7})"));
    CustomerModel expected;
    expected.id = 7;
    QCOMPARE(customer, expected);
    QCOMPARE(customer.name, QString());
    QCOMPARE(customer.customerType, "retail");
    QVERIFY(!customer.shopName && !customer.phone && !customer.email && !customer.gstNumber
            && !customer.address);
}

// Mixes camelCase and snake_case keys in one object, passes the credit limit as text, and adds a
// key the model has no field for; reading must still succeed.
void TestPartyRecords::customerReadsEveryField()
{
    const CustomerModel customer = CustomerModel::fromJson(parse(R"({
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
    // The text "50000" is read as the number 50000.0.
    QCOMPARE(customer.creditLimit, 50000.0);
    QCOMPARE(customer.openingBalance, 1250.75);
}

void TestPartyRecords::amountsReadNumbersAndNumericText_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("number") << QByteArray("2500.5") << 2500.5;
    QTest::newRow("numeric text") << QByteArray(R"("2500.50")") << 2500.5;
    QTest::newRow("text with blanks") << QByteArray(R"(" 12.5 ")") << 12.5;
    QTest::newRow("text that is no number") << QByteArray(R"("abc")") << 0.0;
    QTest::newRow("boolean") << QByteArray("true") << 0.0;
    QTest::newRow("object") << QByteArray("{}") << 0.0;
    QTest::newRow("null") << QByteArray("null") << 0.0;
}

// The same value is put under a different amount key for each of four readers, so one row checks
// all of them at once.
void TestPartyRecords::amountsReadNumbersAndNumericText()
{
    QFETCH(QByteArray, value);
    QFETCH(double, expected);
    // For the number row this builds {"creditLimit":2500.5}; for the text row the value keeps its
    // quotes.
    const QJsonObject json = parse(R"({"creditLimit":)" + value + "}");
    QCOMPARE(CustomerModel::fromJson(json).creditLimit, expected);
    QCOMPARE(SupplierModel::fromJson(parse(R"({"outstandingBalance":)" + value + "}")).outstandingBalance,
             expected);
    QCOMPARE(DoctorModel::fromJson(parse(R"({"commissionRate":)" + value + "}")).commissionRate, expected);
    QCOMPARE(LedgerSummary::fromJson(parse(R"({"availableCredit":)" + value + "}")).availableCredit,
             expected);
}

// The camelCase key wins whenever it holds a value, even an empty string; the snake_case key is
// read only when the camel key is missing or null.
void TestPartyRecords::snakeCaseKeyOnlyWhenCamelCaseMissingOrNull_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<QString>>("expected");
    QTest::newRow("only snake case") << QByteArray(R"({"gst_number":"S"})") << std::optional<QString>("S");
    QTest::newRow("camel case null") << QByteArray(R"({"gstNumber":null,"gst_number":"S"})")
                                     << std::optional<QString>("S");
    QTest::newRow("camel case wins") << QByteArray(R"({"gstNumber":"C","gst_number":"S"})")
                                     << std::optional<QString>("C");
    QTest::newRow("empty camel case wins")
        << QByteArray(R"({"gstNumber":"","gst_number":"S"})") << std::optional<QString>("");
    QTest::newRow("neither") << QByteArray("{}") << std::optional<QString>();
}

// Customers and suppliers must apply the same fallback rule to the GST number.
void TestPartyRecords::snakeCaseKeyOnlyWhenCamelCaseMissingOrNull()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(CustomerModel::fromJson(parse(json)).gstNumber, expected);
    QCOMPARE(SupplierModel::fromJson(parse(json)).gstNumber, expected);
}

// Ids must be JSON numbers. Fractions are cut toward zero, so 7.9 gives 7 and -7.9 gives -7, and
// null reads as 0. Text throws even when it holds digits, and so do booleans.
void TestPartyRecords::wholeNumbersAreCutAndOtherKindsRefused_data()
{
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<std::optional<qint64>>("expected"); // none: the read is refused
    QTest::newRow("fraction cut") << QByteArray("7.9") << std::optional<qint64>(7);
    QTest::newRow("negative fraction cut toward zero") << QByteArray("-7.9") << std::optional<qint64>(-7);
    QTest::newRow("null") << QByteArray("null") << std::optional<qint64>(0);
    QTest::newRow("text") << QByteArray(R"("7")") << std::optional<qint64>();
    QTest::newRow("boolean") << QByteArray("true") << std::optional<qint64>();
}

void TestPartyRecords::wholeNumbersAreCutAndOtherKindsRefused()
{
    QFETCH(QByteArray, id);
    QFETCH(std::optional<qint64>, expected);
    const QJsonObject json = parse(R"({"id":)" + id + "}");
    // Wraps each record's id read in one function type, so a single loop applies the row to all
    // four, a ledger timeline entry included.
    const std::function<qint64(const QJsonObject &)> readers[] = {
        [](const QJsonObject &o) { return CustomerModel::fromJson(o).id; },
        [](const QJsonObject &o) { return SupplierModel::fromJson(o).id; },
        [](const QJsonObject &o) { return DoctorModel::fromJson(o).id; },
        [](const QJsonObject &o) { return LedgerTimelineItem::fromJson(o).id; },
    };
    for (const auto &reader : readers) {
        // A failed QCOMPARE or throw check returns from the slot, so the first reader that
        // disagrees ends the row.
        if (expected)
            QCOMPARE(reader(json), *expected);
        else
            QVERIFY_THROWS_EXCEPTION(TypeError, reader(json));
    }
}

// Unlike amounts, which fall back to 0, text fields refuse any other JSON kind with TypeError. The
// snake_case row shows that fallback keys are checked just as strictly.
void TestPartyRecords::textsOfAnotherKindAreRefused_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("name a number") << QByteArray(R"({"name":5})");
    QTest::newRow("phone a boolean") << QByteArray(R"({"phone":true})");
    QTest::newRow("snake-case gst a number") << QByteArray(R"({"gst_number":29})");
    QTest::newRow("customer type an object") << QByteArray(R"({"customerType":{}})");
}

void TestPartyRecords::textsOfAnotherKindAreRefused()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, CustomerModel::fromJson(parse(json)));
}

// Reads contact_person in snake_case and the balance from text, then compares against the
// positional constructor. Its arguments follow the order id, name, phone, GST, email, PAN, drug
// licence, FSSAI, address, contact person, balance.
void TestPartyRecords::supplierReadsEveryFieldAndHasAPlainConstructor()
{
    const SupplierModel supplier = SupplierModel::fromJson(parse(R"({
        "id": 3, "name": "Medline", "phone": "080-1", "gstNumber": "G", "email": "m@x.in", "panNumber": "P",
        "drugLicenseNumber": "D", "fssaiNumber": "F", "address": "A", "contact_person": "Ravi",
        "outstandingBalance": "1500.25", "isActive": "yes"})"));
    const SupplierModel expected{3, "Medline", "080-1", "G", "m@x.in", "P", "D", "F", "A", "Ravi", 1500.25};
    QCOMPARE(supplier, expected);

    // Designated initialisers leave the other fields at their defaults: a zero balance and empty
    // optionals.
    const SupplierModel typed{.id = -1, .name = "Typed by hand"};
    QCOMPARE(typed.id, -1);
    QCOMPARE(typed.outstandingBalance, 0.0);
    QVERIFY(!typed.phone && !typed.contactPerson);
}

// The label is used when present and not null; otherwise the name is used; with neither, the label
// is an empty string.
void TestPartyRecords::doctorLabelFallsBackToName_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("label");
    // The j delimiter is needed because the label text contains a closing parenthesis followed by
    // a quote, which would end a plain raw string.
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
    QCOMPARE(DoctorModel::fromJson(parse(json)).label, label);
}

// Summary amounts may be numbers or text. Each timeline entry keeps the fields of its own type:
// invoices have number and status, and payments have mode, reference and notes.
void TestPartyRecords::ledgerReadsSummaryAndTimeline()
{
    const LedgerData ledger = LedgerData::fromJson(parse(R"({
        "summary": {"openingBalance": 100, "totalSales": "2500.5", "totalPaid": 1000, "outstandingBalance": 1600.5,
                    "creditLimit": 5000, "availableCredit": "3399.5"},
        "timeline": [
            {"id": 41, "type": "invoice", "amount": "1250.5", "date": "2024-03-01T10:00:00Z", "number": "INV-41",
             "status": "paid"},
            {"id": 9, "type": "payment", "amount": 500, "date": "2024-03-02T09:30:00+05:30", "mode": "cash",
             "referenceNo": "R-9", "notes": "counter"}]})"));
    QCOMPARE(ledger.summary, (LedgerSummary{100, 2500.5, 1000, 1600.5, 5000, 3399.5}));
    QCOMPARE(ledger.timeline.size(), 2);
    const LedgerTimelineItem &invoice = ledger.timeline.at(0);
    QCOMPARE(invoice.id, 41);
    QVERIFY(invoice.isInvoice());
    QCOMPARE(invoice.amount, 1250.5);
    // A date ending in Z is read as UTC.
    QCOMPARE(invoice.date, QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC));
    QCOMPARE(invoice.number, std::optional<QString>("INV-41"));
    QCOMPARE(invoice.status, std::optional<QString>("paid"));
    QVERIFY(!invoice.mode);
    const LedgerTimelineItem &payment = ledger.timeline.at(1);
    QVERIFY(!payment.isInvoice());
    // 09:30 at +05:30 is 04:00 UTC. QDateTime compares instants, so the offset reading equals this
    // UTC value.
    QCOMPARE(payment.date, QDateTime(QDate(2024, 3, 2), QTime(4, 0), Qt::UTC));
    QCOMPARE(payment.mode, std::optional<QString>("cash"));
    QCOMPARE(payment.referenceNo, std::optional<QString>("R-9"));
    QCOMPARE(payment.notes, std::optional<QString>("counter"));
}

// A missing summary or timeline is optional, not an error: both an empty object and explicit nulls
// give a default LedgerData.
void TestPartyRecords::ledgerWithoutSummaryOrTimeline()
{
    QCOMPARE(LedgerData::fromJson({}), LedgerData());
    QCOMPARE(LedgerData::fromJson(parse(R"({"summary":null,"timeline":null})")), LedgerData());
}

// Parts that are present must have the right shape: the summary an object, the timeline an array
// of objects, an entry id a number and a date a string. Any other shape throws TypeError.
void TestPartyRecords::ledgerRefusesBadlyShapedParts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("summary a list") << QByteArray(R"({"summary":[]})");
    QTest::newRow("timeline an object") << QByteArray(R"({"timeline":{}})");
    QTest::newRow("timeline element a number") << QByteArray(R"({"timeline":[1]})");
    QTest::newRow("entry id as text") << QByteArray(R"({"timeline":[{"id":"4"}]})");
    QTest::newRow("entry date a number") << QByteArray(R"({"timeline":[{"date":20240301}]})");
}

void TestPartyRecords::ledgerRefusesBadlyShapedParts()
{
    QFETCH(QByteArray, json);
    QVERIFY_THROWS_EXCEPTION(TypeError, LedgerData::fromJson(parse(json)));
}

// Absent or unreadable dates fall back to the moment of reading. Strings without a zone, including
// a bare date read as midnight, are taken as local time.
void TestPartyRecords::timelineDates_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QDateTime>("expected"); // invalid: the moment of reading
    QTest::newRow("no date") << QByteArray("{}") << QDateTime();
    QTest::newRow("unreadable date") << QByteArray(R"({"date":"yesterday"})") << QDateTime();
    QTest::newRow("date only, local")
        << QByteArray(R"({"date":"2024-03-01"})") << QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::LocalTime);
    QTest::newRow("no zone, local") << QByteArray(R"({"date":"2024-03-01T08:15:00"})")
                                    << QDateTime(QDate(2024, 3, 1), QTime(8, 15), Qt::LocalTime);
}

void TestPartyRecords::timelineDates()
{
    QFETCH(QByteArray, json);
    QFETCH(QDateTime, expected);
    // Taken before the read, so a fallback moment must fall between this value and the time of the
    // check.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime date = LedgerTimelineItem::fromJson(parse(json)).date;
    if (expected.isValid()) {
        QCOMPARE(date, expected);
        // On a machine whose zone is UTC, a value read as UTC would pass the comparison above, so
        // the time spec is checked on its own.
        QCOMPARE(date.timeSpec(), Qt::LocalTime);
    } else {
        QVERIFY(readsNow(date, before));
    }
}

TESSARO_TEST(TestPartyRecords)
#include "tst_party_records.moc"
