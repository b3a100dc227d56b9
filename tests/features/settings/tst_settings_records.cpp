/*
 * Checks how the settings records CompanyProfile, InvoiceSettings, WarehouseLayout and StaffUser
 * read JSON and write it back. The tests cover which keys each record reads, the defaults for
 * absent or null values, and the camelCase-then-snake_case reading of bank keys. They also cover
 * how an id of any JSON type becomes text, and that a value of the wrong type throws TypeError
 * naming its key. Records are built from literal JSON through parseRecord. Round trips pass toJson
 * output back through fromJson and compare.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "base/app_error.h"
#include "features/settings/company_profile.h"
#include "features/settings/invoice_settings.h"
#include "features/settings/staff_user.h"
#include "features/settings/warehouse_layout.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Turns literal test JSON into an object. It stops the whole run with qFatal when the text is
// malformed or not an object, so a typo in test data cannot pass as an empty record.
QJsonObject parseRecord(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("bad test JSON: %s", text.constData());
    return document.object();
}

// "A:4,B:2" for comparing rack lists in one line.
QString racksText(const WarehouseLayout &layout)
{
    QStringList parts;
    for (const WarehouseRack &rack : layout.racks)
        parts.append(QStringLiteral("%1:%2").arg(rack.name).arg(rack.shelves));
    return parts.join(QLatin1Char(','));
}

} // namespace

class TestSettingsRecords : public QObject
{
    Q_OBJECT

private slots:
    void companyReadsEveryKey();
    void companyBankKeys_data();
    void companyBankKeys();
    void companyIdInTextForm_data();
    void companyIdInTextForm();
    void companyDefaults();
    void companyToJson();
    void invoiceSettingsDefaults_data();
    void invoiceSettingsDefaults();
    void invoiceSettingsRoundTrip();
    void warehouseLayout_data();
    void warehouseLayout();
    void warehouseLayoutToJson();
    void staffUser_data();
    void staffUser();
    void mistypedValuesFailTheRecord_data();
    void mistypedValuesFailTheRecord();
};

void TestSettingsRecords::companyReadsEveryKey()
{
    // The unknown "extra" key is ignored and raises no error.
    const CompanyProfile profile = CompanyProfile::fromJson(parseRecord(R"({
        "id": "c-1", "name": "Sai Medicals", "businessType": "both", "code": "SAI-42",
        "gstNumber": "29ABCDE1234F1Z5", "panNumber": "ABCDE1234F", "address": "12 MG Road",
        "city": "Bengaluru", "state": "Karnataka", "pincode": "560001", "phone": "+91 98450 00000",
        "email": "sai@example.com", "website": "sai.example.com", "drugLicenseNumber": "KA-DL-1",
        "fssaiNumber": "FS-9", "bankName": "SBI", "bankBranch": "MG Road", "bankIfsc": "SBIN0000001",
        "bankAccountNo": "0001112223", "extra": 5})"));
    // An id given as text is kept as it is.
    QCOMPARE(profile.id, "c-1");
    QCOMPARE(profile.name, "Sai Medicals");
    QCOMPARE(profile.businessType, "both");
    QCOMPARE(profile.code, "SAI-42");
    QCOMPARE(profile.gstNumber, "29ABCDE1234F1Z5");
    QCOMPARE(profile.panNumber, "ABCDE1234F");
    QCOMPARE(profile.address, "12 MG Road");
    QCOMPARE(profile.city, "Bengaluru");
    QCOMPARE(profile.state, "Karnataka");
    QCOMPARE(profile.pincode, "560001");
    QCOMPARE(profile.phone, "+91 98450 00000");
    QCOMPARE(profile.email, "sai@example.com");
    QCOMPARE(profile.website, "sai.example.com");
    QCOMPARE(profile.drugLicenseNumber, "KA-DL-1");
    QCOMPARE(profile.fssaiNumber, "FS-9");
    QCOMPARE(profile.bankName, "SBI");
    QCOMPARE(profile.bankBranch, "MG Road");
    QCOMPARE(profile.bankIfsc, "SBIN0000001");
    QCOMPARE(profile.bankAccountNo, "0001112223");
}

// The rows show the rules for bank keys. The camelCase key is used whenever it is present and not
// null, even if it is empty. snake_case is read only when camelCase is absent or null. When both
// are missing or null, the field is empty.
void TestSettingsRecords::companyBankKeys_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("bankName");
    QTest::addColumn<QString>("bankAccountNo");
    QTest::newRow("camelCase only") << QByteArray(R"({"bankName":"SBI","bankAccountNo":"11"})") << "SBI"
                                    << "11";
    QTest::newRow("snake_case only") << QByteArray(R"({"bank_name":"HDFC","bank_account_no":"22"})") << "HDFC"
                                     << "22";
    QTest::newRow("camelCase null falls back")
        << QByteArray(R"({"bankName":null,"bank_name":"HDFC","bankAccountNo":null,"bank_account_no":"22"})")
        << "HDFC"
        << "22";
    QTest::newRow("camelCase wins over snake_case")
        << QByteArray(R"({"bankName":"SBI","bank_name":"HDFC","bankAccountNo":"11","bank_account_no":"22"})")
        << "SBI"
        << "11";
    // An empty camelCase value still wins over snake_case; bankAccountNo is absent in both forms,
    // so it is empty.
    QTest::newRow("empty camelCase still wins") << QByteArray(R"({"bankName":"","bank_name":"HDFC"})") << ""
                                                << "";
    // The number 7 would raise TypeError if read, so this row shows that snake_case is skipped
    // entirely.
    QTest::newRow("snake_case not read when camelCase holds text")
        << QByteArray(R"({"bankName":"SBI","bank_name":7})") << "SBI"
        << "";
    QTest::newRow("both absent") << QByteArray("{}") << ""
                                 << "";
    QTest::newRow("both null") << QByteArray(R"({"bankName":null,"bank_name":null})") << ""
                               << "";
}

void TestSettingsRecords::companyBankKeys()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, bankName);
    QFETCH(QString, bankAccountNo);
    const CompanyProfile profile = CompanyProfile::fromJson(parseRecord(json));
    QCOMPARE(profile.bankName, bankName);
    QCOMPARE(profile.bankAccountNo, bankAccountNo);
}

// The id becomes text whatever its JSON type: 3 gives "3", 3.5 gives "3.5", true gives "true", and
// null or absent gives "".
void TestSettingsRecords::companyIdInTextForm_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::newRow("text") << QByteArray(R"({"id":"abc"})") << "abc";
    QTest::newRow("whole number") << QByteArray(R"({"id":3})") << "3";
    QTest::newRow("fraction") << QByteArray(R"({"id":3.5})") << "3.5";
    QTest::newRow("bool") << QByteArray(R"({"id":true})") << "true";
    QTest::newRow("null") << QByteArray(R"({"id":null})") << "";
    QTest::newRow("absent") << QByteArray("{}") << "";
}

void TestSettingsRecords::companyIdInTextForm()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QCOMPARE(CompanyProfile::fromJson(parseRecord(json)).id, id);
    // StaffUser reads its id by the same rule.
    QCOMPARE(StaffUser::fromJson(parseRecord(json)).id, id);
}

void TestSettingsRecords::companyDefaults()
{
    // An empty object gives a profile equal to the default-constructed one, whose type is pharmacy
    // and whose name is empty.
    const CompanyProfile fromEmpty = CompanyProfile::fromJson(QJsonObject());
    QCOMPARE(fromEmpty.businessType, "pharmacy");
    QCOMPARE(fromEmpty, CompanyProfile());
    QVERIFY(fromEmpty.name.isEmpty());

    // Null values are treated like absent ones, so the defaults apply.
    const CompanyProfile fromNulls =
        CompanyProfile::fromJson(parseRecord(R"({"name":null,"businessType":null})"));
    QCOMPARE(fromNulls.businessType, "pharmacy");
    QCOMPARE(fromNulls.name, "");
}

void TestSettingsRecords::companyToJson()
{
    CompanyProfile profile;
    profile.id = QStringLiteral("c-1");
    profile.name = QStringLiteral("Sai Medicals");
    profile.code = QStringLiteral("SAI-42");
    profile.bankName = QStringLiteral("SBI");
    profile.bankAccountNo = QStringLiteral("0001");
    const QJsonObject json = profile.toJson();

    // toJson writes eighteen keys, every field except id. The list is sorted because
    // QJsonObject::keys() returns keys in sorted order.
    QStringList expectedKeys{
        "name",        "businessType", "code",     "gstNumber",  "panNumber", "drugLicenseNumber",
        "fssaiNumber", "address",      "city",     "state",      "pincode",   "phone",
        "email",       "website",      "bankName", "bankBranch", "bankIfsc",  "bankAccountNo"};
    expectedKeys.sort();
    QCOMPARE(json.keys(), expectedKeys);
    // businessType was never set, so its default is written.
    QCOMPARE(json.value("businessType").toString(), "pharmacy");
    QCOMPARE(json.value("bankName").toString(), "SBI");

    // id is copied back because toJson leaves it out; every other field must survive the round
    // trip.
    CompanyProfile readBack = CompanyProfile::fromJson(json);
    readBack.id = profile.id;
    QCOMPARE(readBack, profile);
}

void TestSettingsRecords::invoiceSettingsDefaults_data()
{
    QTest::addColumn<QByteArray>("json");
    // Absent keys and null keys must give the same defaults.
    QTest::newRow("empty object") << QByteArray("{}");
    QTest::newRow("every key null") << QByteArray(
        R"({"prefix":null,"termsAndConditions":null,"footerNote":null,"showDoctorName":null,
                          "showBatchNumber":null,"showExpiry":null,"showGst":null,"autoPrintOnSave":null,
                          "retailPrintFormat":null})");
}

void TestSettingsRecords::invoiceSettingsDefaults()
{
    QFETCH(QByteArray, json);
    const InvoiceSettings settings = InvoiceSettings::fromJson(parseRecord(json));
    QCOMPARE(settings.prefix, "INV");
    QCOMPARE(settings.termsAndConditions, "");
    QCOMPARE(settings.footerNote, "");
    QVERIFY(settings.showDoctorName);
    QVERIFY(settings.showBatchNumber);
    QVERIFY(settings.showExpiry);
    QVERIFY(settings.showGst);
    QVERIFY(settings.autoPrintOnSave);
    QCOMPARE(settings.retailPrintFormat, "80mm");
}

void TestSettingsRecords::invoiceSettingsRoundTrip()
{
    const QJsonObject json =
        parseRecord(R"({"prefix":"SAI","termsAndConditions":"No returns","footerNote":"Thanks",
        "showDoctorName":false,"showBatchNumber":true,"showExpiry":false,"showGst":false,
        "autoPrintOnSave":false,"retailPrintFormat":"A4"})");
    const InvoiceSettings settings = InvoiceSettings::fromJson(json);
    QCOMPARE(settings.prefix, "SAI");
    QCOMPARE(settings.termsAndConditions, "No returns");
    QCOMPARE(settings.footerNote, "Thanks");
    QVERIFY(!settings.showDoctorName);
    QVERIFY(settings.showBatchNumber);
    QVERIFY(!settings.showExpiry);
    QVERIFY(!settings.showGst);
    QVERIFY(!settings.autoPrintOnSave);
    QCOMPARE(settings.retailPrintFormat, "A4");
    // toJson writes exactly the nine keys read, with the same values.
    QCOMPARE(settings.toJson(), json);
}

void TestSettingsRecords::warehouseLayout_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("racks");
    // Absent, null and empty racks all give the default layout of three racks with four shelves
    // each. A given list replaces the default as it stands, in server order.
    QTest::newRow("racks absent") << QByteArray("{}") << "A:4,B:4,C:4";
    QTest::newRow("racks null") << QByteArray(R"({"racks":null})") << "A:4,B:4,C:4";
    QTest::newRow("racks empty") << QByteArray(R"({"racks":[]})") << "A:4,B:4,C:4";
    QTest::newRow("one rack is exactly that rack")
        << QByteArray(R"({"racks":[{"name":"Cold","shelves":2}]})") << "Cold:2";
    QTest::newRow("server order kept")
        << QByteArray(R"({"racks":[{"name":"Z","shelves":1},{"name":"A","shelves":6}]})") << "Z:1,A:6";
    // A rack without shelves, or with null shelves, gets one shelf; a null name becomes empty.
    QTest::newRow("rack without shelves has one") << QByteArray(R"({"racks":[{"name":"D"}]})") << "D:1";
    QTest::newRow("null shelves and name")
        << QByteArray(R"({"racks":[{"name":null,"shelves":null}]})") << ":1";
}

void TestSettingsRecords::warehouseLayout()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, racks);
    QCOMPARE(racksText(WarehouseLayout::fromJson(parseRecord(json))), racks);
}

void TestSettingsRecords::warehouseLayoutToJson()
{
    const WarehouseLayout layout({WarehouseRack("Cold", 2), WarehouseRack("A", 5)});
    const QJsonObject json = layout.toJson();
    // Racks are written as a list of name and shelves objects, in order, and read back equal.
    QCOMPARE(json, parseRecord(R"({"racks":[{"name":"Cold","shelves":2},{"name":"A","shelves":5}]})"));
    QCOMPARE(WarehouseLayout::fromJson(json), layout);
}

void TestSettingsRecords::staffUser_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("role");
    QTest::addColumn<bool>("isActive");
    // When role and isActive are absent or null, the user is an active "staff" member.
    QTest::newRow("without role and isActive is an active staff user")
        << QByteArray(R"({"id":9,"fullName":"Ravi","email":"ravi@example.com"})") << "Ravi"
        << "ravi@example.com"
        << "staff" << true;
    QTest::newRow("nulls give the defaults")
        << QByteArray(R"({"fullName":null,"email":null,"role":null,"isActive":null})") << ""
        << ""
        << "staff" << true;
    QTest::newRow("every key given") << QByteArray(
        R"({"fullName":"Meera","email":"m@example.com","role":"pharmacist","isActive":false})")
                                     << "Meera"
                                     << "m@example.com"
                                     << "pharmacist" << false;
}

void TestSettingsRecords::staffUser()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, fullName);
    QFETCH(QString, email);
    QFETCH(QString, role);
    QFETCH(bool, isActive);
    const StaffUser user = StaffUser::fromJson(parseRecord(json));
    QCOMPARE(user.fullName, fullName);
    QCOMPARE(user.email, email);
    QCOMPARE(user.role, role);
    QCOMPARE(user.isActive, isActive);
}

void TestSettingsRecords::mistypedValuesFailTheRecord_data()
{
    // Each row names the record kind, JSON holding one value of the wrong type, and the key that
    // the error message must quote.
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("key");
    QTest::newRow("company name as number") << "company" << QByteArray(R"({"name":12})") << "name";
    QTest::newRow("company businessType as bool")
        << "company" << QByteArray(R"({"businessType":true})") << "businessType";
    QTest::newRow("company pincode as number")
        << "company" << QByteArray(R"({"pincode":560001})") << "pincode";
    QTest::newRow("company bankName as number") << "company" << QByteArray(R"({"bankName":5})") << "bankName";
    // bankIfsc is absent, so bank_ifsc is read, and its number fails the record.
    QTest::newRow("company snake_case bank key as number")
        << "company" << QByteArray(R"({"bankName":null,"bank_ifsc":5})") << "bank_ifsc";
    QTest::newRow("invoice prefix as number") << "invoice" << QByteArray(R"({"prefix":1})") << "prefix";
    QTest::newRow("invoice switch as text") << "invoice" << QByteArray(R"({"showGst":"true"})") << "showGst";
    QTest::newRow("invoice switch as number")
        << "invoice" << QByteArray(R"({"autoPrintOnSave":1})") << "autoPrintOnSave";
    QTest::newRow("invoice format as object")
        << "invoice" << QByteArray(R"({"retailPrintFormat":{}})") << "retailPrintFormat";
    // One bad rack fails the whole layout, even though the rack before it is well formed.
    QTest::newRow("shelves as text fails the layout")
        << "warehouse" << QByteArray(R"({"racks":[{"name":"A","shelves":2},{"name":"B","shelves":"4"}]})")
        << "shelves";
    // A fractional shelf count is refused rather than rounded.
    QTest::newRow("shelves as fraction")
        << "warehouse" << QByteArray(R"({"racks":[{"name":"A","shelves":2.5}]})") << "shelves";
    QTest::newRow("rack name as number") << "warehouse" << QByteArray(R"({"racks":[{"name":1}]})") << "name";
    // A rack entry that is not an object is reported by its index, as racks[0].
    QTest::newRow("rack not an object") << "warehouse" << QByteArray(R"({"racks":["A"]})") << "racks[0]";
    QTest::newRow("racks not a list") << "warehouse" << QByteArray(R"({"racks":{"name":"A"}})") << "racks";
    QTest::newRow("user role as number") << "user" << QByteArray(R"({"role":3})") << "role";
    QTest::newRow("user isActive as text") << "user" << QByteArray(R"({"isActive":"yes"})") << "isActive";
    QTest::newRow("user email as list") << "user" << QByteArray(R"({"email":[]})") << "email";
}

void TestSettingsRecords::mistypedValuesFailTheRecord()
{
    QFETCH(QString, record);
    QFETCH(QByteArray, json);
    QFETCH(QString, key);
    const QJsonObject object = parseRecord(json);
    // Only TypeError is caught; any other exception escapes and fails the test. A call that
    // returns normally leaves failure empty.
    std::optional<QString> failure;
    try {
        if (record == "company")
            CompanyProfile::fromJson(object);
        else if (record == "invoice")
            InvoiceSettings::fromJson(object);
        else if (record == "warehouse")
            WarehouseLayout::fromJson(object);
        else
            StaffUser::fromJson(object);
    } catch (const TypeError &error) {
        failure = error.message();
    }
    QVERIFY2(failure.has_value(), "no TypeError");
    // The message must quote the key in double quotes.
    QVERIFY2(failure->contains(QLatin1Char('"') + key + QLatin1Char('"')), qPrintable(*failure));
}

TESSARO_TEST(TestSettingsRecords)
#include "tst_settings_records.moc"
