/*
 * Tests the customer form at two levels. The pure functions checkCustomerForm, checkEmail and
 * isValidEmail validate input for a given customer type. CustomerFormInput::from prefills the
 * input from a record, and customerFormBody turns input into the JSON bytes sent to the server.
 * AddCustomerDialog wires those into widgets found by object name, and the tests check its digit
 * filtering, per-field errors, result bytes and Enter-key behaviour. Data-driven cases pair a
 * _data slot with QFETCH. Expected errors compare as empty strings when there is none.
 */
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "features/customers/add_customer_dialog.h"
#include "features/parties/customer_form.h"
#include "features/parties/party_form_field.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// A wholesale record with every distributor field filled and non-zero credit terms, so tests can
// see which of them a retail body blanks and which it keeps.
CustomerModel wholesaleRecord()
{
    CustomerModel record;
    record.id = 41;
    record.name = "Asha Traders";
    record.shopName = "Asha Medicals";
    record.gstNumber = "29ABCDE1234F1ZW";
    record.panNumber = "ABCDE1234F";
    record.drugLicenseNumber = "KA-DL-9";
    record.fssaiNumber = "100200";
    record.customerType = "wholesale";
    record.creditLimit = 2000;
    record.openingBalance = test::exact("150.5");
    return record;
}

// The form's body as the server reads it.
QJsonObject customerFormMap(const CustomerFormInput &input, const QString &customerType,
                            const std::optional<CustomerModel> &editing)
{
    // Parsed so tests compare values by key; the amounts test reads the raw bytes instead, to see
    // how each number is written.
    return QJsonDocument::fromJson(customerFormBody(input, customerType, editing)).object();
}

} // namespace

class TestCustomerForm : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot builds the rows that QtTest runs its namesake with, one run per row.
    void untouchedDistributorForm();
    void retailFormSendsNoDistributorKeys_data();
    void retailFormSendsNoDistributorKeys();
    void nameIsSentAsTyped_data();
    void nameIsSentAsTyped();
    void phoneMustHaveTenDigits_data();
    void phoneMustHaveTenDigits();
    void amounts_data();
    void amounts();
    void idOnlyWhenEditing();
    void emailCheck_data();
    void emailCheck();
    void emailPatternIsValid();
    void dialogTakesDigitsOnly();
    void dialogReturnsItsMap();
    void dialogRefusesAMalformedGstin();
    void dialogOpensOnTheNameAndTakesEnter();
    void enterOnAFocusedButtonPressesIt();
};

void TestCustomerForm::untouchedDistributorForm()
{
    // A blank input sent as a new wholesale customer carries a 50000 credit limit and a zero
    // opening balance.
    const QJsonObject map = customerFormMap(CustomerFormInput::from(std::nullopt), "wholesale", std::nullopt);
    QCOMPARE(map.value("creditLimit"), QJsonValue(50000.0));
    QCOMPARE(map.value("openingBalance"), QJsonValue(0.0));
    QCOMPARE(map.value("customerType"), "wholesale");
}

void TestCustomerForm::retailFormSendsNoDistributorKeys_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<double>("creditLimit");
    QTest::addColumn<double>("openingBalance");
    // A new retail customer sends zero terms even though the input was prefilled from a record
    // holding 2000 and 150.5.
    QTest::newRow("added: no credit terms") << false << 0.0 << 0.0;
    // Terms set through "Update Credit Limit" survive an edit of the name or phone.
    QTest::newRow("edited: the record's own terms") << true << 2000.0 << 150.5;
}

void TestCustomerForm::retailFormSendsNoDistributorKeys()
{
    QFETCH(bool, editing);
    QFETCH(double, creditLimit);
    QFETCH(double, openingBalance);
    const CustomerModel record = wholesaleRecord();
    // Only the editing row passes the record as the one being edited; both rows prefill the input
    // from it.
    const std::optional<CustomerModel> edited = editing ? std::optional(record) : std::nullopt;
    CustomerFormInput input = CustomerFormInput::from(record);
    const QJsonObject map = customerFormMap(input, "retail", edited);
    // Each distributor key must be present and explicitly null; QVERIFY2 reports the failing key
    // by name.
    for (const char *key : {"shopName", "gstNumber", "panNumber", "drugLicenseNumber", "fssaiNumber"})
        QVERIFY2(map.value(key).isNull() && map.contains(key), key);
    QCOMPARE(map.value("creditLimit"), QJsonValue(creditLimit));
    QCOMPARE(map.value("openingBalance"), QJsonValue(openingBalance));
}

void TestCustomerForm::nameIsSentAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("error");
    // Blanks around a name are kept in the body as typed; a name of blanks only, or none, is
    // refused with "Required".
    QTest::newRow("blanks around it") << "  Asha  " << QString();
    QTest::newRow("blanks only") << "   "
                                 << "Required";
    QTest::newRow("empty") << ""
                           << "Required";
}

void TestCustomerForm::nameIsSentAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, error);
    CustomerFormInput input;
    input.name = name;
    const CustomerFormErrors errors = checkCustomerForm(input, "retail");
    // value_or turns "no error" into an empty string so it compares against the error column.
    QCOMPARE(errors.name.value_or(QString()), error);
    // The body is checked only for rows the form accepts.
    if (error.isEmpty())
        QCOMPARE(customerFormMap(input, "retail", std::nullopt).value("name"), name);
}

void TestCustomerForm::phoneMustHaveTenDigits_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QJsonValue>("sent");
    QTest::newRow("9 digits") << "984501234"
                              << "Must be 10 digits" << QJsonValue();
    QTest::newRow("10 digits") << "9845012345" << QString() << QJsonValue("9845012345");
    // An empty phone is allowed and goes out as JSON null rather than an empty string.
    QTest::newRow("empty is null") << "" << QString() << QJsonValue(QJsonValue::Null);
}

void TestCustomerForm::phoneMustHaveTenDigits()
{
    QFETCH(QString, phone);
    QFETCH(QString, error);
    QFETCH(QJsonValue, sent);
    CustomerFormInput input;
    input.name = "Asha";
    input.phone = phone;
    QCOMPARE(checkCustomerForm(input, "retail").phone.value_or(QString()), error);
    if (error.isEmpty())
        QCOMPARE(customerFormMap(input, "retail", std::nullopt).value("phone"), sent);
}

// The same text goes into both amount fields; sent is the number text expected in the raw body,
// left empty for rows where the field is refused.
void TestCustomerForm::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("limitError");
    QTest::addColumn<QString>("openingError");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("thousands separator")
        << "1,000" << R"(Credit limit must be a number: "1,000" is not one.)"
        << R"(Opening balance must be a number: "1,000" is not one.)" << QByteArray();
    QTest::newRow("blanks around") << " 250 " << QString() << QString() << QByteArray("250");
    // An opening balance below 0 is an advance the buyer paid; a limit below 0 is none.
    QTest::newRow("negative: an advance, no limit")
        << "-75.5" << R"(Credit limit cannot be negative: "-75.5" is below 0.)" << QString() << QByteArray("-75.5");
    QTest::newRow("exponent refused") << "1e3" << R"(Credit limit must be a number: "1e3" is not one.)"
                                      << R"(Opening balance must be a number: "1e3" is not one.)" << QByteArray();
    QTest::newRow("inf is no number") << "inf" << R"(Credit limit must be a number: "inf" is not one.)"
                                      << R"(Opening balance must be a number: "inf" is not one.)" << QByteArray();
    QTest::newRow("nan is no number") << "nan" << R"(Credit limit must be a number: "nan" is not one.)"
                                      << R"(Opening balance must be a number: "nan" is not one.)" << QByteArray();
    // Blank-only text is refused in both fields with "Required".
    QTest::newRow("blanks only") << "  "
                                 << "Required"
                                 << "Required" << QByteArray();
}

void TestCustomerForm::amounts()
{
    QFETCH(QString, text);
    QFETCH(QString, limitError);
    QFETCH(QString, openingError);
    QFETCH(QByteArray, sent);
    CustomerFormInput input;
    input.name = "Asha";
    input.creditLimit = text;
    input.openingBalance = text;
    const CustomerFormErrors errors = checkCustomerForm(input, "wholesale");
    QCOMPARE(errors.creditLimit.value_or(QString()), limitError);
    QCOMPARE(errors.openingBalance.value_or(QString()), openingError);
    // The trailing comma pins where the number ends: the " 250 " row must produce
    // "openingBalance":250, trimmed and unquoted, and neither 2500 nor 250.0 would match.
    if (openingError.isEmpty())
        QVERIFY(customerFormBody(input, "wholesale", std::nullopt).contains("\"openingBalance\":" + sent + ","));
    if (limitError.isEmpty())
        QVERIFY(customerFormBody(input, "wholesale", std::nullopt).contains("\"creditLimit\":" + sent + ","));
    // The retail form has no amounts to check.
    QVERIFY(!checkCustomerForm(input, "retail").creditLimit);
}

void TestCustomerForm::idOnlyWhenEditing()
{
    const CustomerModel record = wholesaleRecord();
    const CustomerFormInput input = CustomerFormInput::from(record);
    // from() writes amounts with two decimals: 2000 becomes "2000.00" and 150.5 becomes "150.50".
    QCOMPARE(input.creditLimit, "2000.00");
    QCOMPARE(input.openingBalance, "150.50");
    // The id travels in the path alone, never in the body.
    QVERIFY(!customerFormMap(input, "wholesale", record).contains("__id"));
    QVERIFY(!customerFormMap(input, "wholesale", std::nullopt).contains("__id"));
}

void TestCustomerForm::emailCheck_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("passes");
    // Rows cover the domain rules: a dot must follow the @, and the last label must be 2 to 4
    // characters, so "c" and "museum" fail. Blank-only text and a leading blank fail, while an
    // empty address passes.
    QTest::newRow("a@b.co") << "a@b.co" << true;
    QTest::newRow("dots and hyphens") << "asha.k-r@mail.asha-traders.in" << true;
    QTest::newRow("no dot after the at") << "a@b" << false;
    QTest::newRow("one-letter ending") << "a@x.c" << false;
    QTest::newRow("five-letter ending") << "x@y.museum" << false;
    QTest::newRow("blanks") << "   " << false;
    QTest::newRow("leading blank") << " a@b.co" << false;
    QTest::newRow("empty passes") << "" << true;
}

void TestCustomerForm::emailCheck()
{
    QFETCH(QString, email);
    QFETCH(bool, passes);
    // A check with no value means the address passed.
    QCOMPARE(!checkEmail(email).has_value(), passes);
    if (!passes)
        QCOMPARE(*checkEmail(email), "Invalid email format");
    CustomerFormInput input;
    input.name = "Asha";
    input.email = email;
    // An empty address is sent as null.
    if (email.isEmpty())
        QVERIFY(customerFormMap(input, "retail", std::nullopt).value("email").isNull());
}

void TestCustomerForm::emailPatternIsValid()
{
    // The pattern as first written ("[\w-\.]") is refused by PCRE2, and every address
    // with it: the check must accept a plain address.
    QVERIFY(isValidEmail("name@example.com"));
    // The local part takes word characters, dots and hyphens; each domain label is followed by a
    // dot, and a 2-to-4 character label ends the address.
    QVERIFY(QRegularExpression(R"(^[\w.\-]+@([\w\-]+\.)+[\w\-]{2,4}$)").isValid());
}

void TestCustomerForm::dialogTakesDigitsOnly()
{
    AddCustomerDialog dialog("retail", std::nullopt);
    // Widgets are found by object name, so renaming them in the dialog breaks these lookups.
    auto *phone = dialog.findChild<QLineEdit *>("customerPhoneInput");
    QVERIFY(phone);
    // Letters and hyphens are dropped and input stops at ten digits: the digits 9845012345678 are
    // cut to "9845012345".
    QTest::keyClicks(phone, "98a45-012345678");
    QCOMPARE(phone->text(), "9845012345");
}

void TestCustomerForm::dialogReturnsItsMap()
{
    // An edit dialog prefilled from the wholesale record.
    AddCustomerDialog dialog("wholesale", wholesaleRecord());
    // An email ending in a one-letter label blocks submit: result() stays empty and the error
    // shows on the field wrapper, named after its input plus "Field".
    dialog.findChild<QLineEdit *>("customerEmailInput")->setText("a@x.c");
    dialog.submit();
    QVERIFY(!dialog.result());
    QCOMPARE(dialog.findChild<PartyFormField *>("customerEmailInputField")->errorText(),
             "Invalid email format");
    dialog.findChild<QLineEdit *>("customerEmailInput")->setText("a@b.co");
    dialog.submit();
    // Once the email is fixed, result() holds the body bytes, which must equal customerFormBody
    // applied to the dialog's current input and the edited record.
    QVERIFY(dialog.result());
    const QJsonObject sent = QJsonDocument::fromJson(*dialog.result()).object();
    QCOMPARE(sent.value("shopName"), "Asha Medicals");
    QCOMPARE(sent.value("email"), "a@b.co");
    QCOMPARE(*dialog.result(), customerFormBody(dialog.input(), "wholesale", wholesaleRecord()));
}

void TestCustomerForm::dialogRefusesAMalformedGstin()
{
    AddCustomerDialog dialog("wholesale", wholesaleRecord());
    // A GSTIN of the wrong length gets the length message first.
    dialog.findChild<QLineEdit *>("customerGstInput")->setText("29ABC");
    dialog.submit();
    QVERIFY(!dialog.result());
    QCOMPARE(dialog.findChild<PartyFormField *>("customerGstInputField")->errorText(),
             "GSTIN must be 15 characters (e.g. 29ABCDE1234F1ZW)");
    // A state code typed wrong would switch the buyer's tax between IGST and CGST + SGST.
    dialog.findChild<QLineEdit *>("customerGstInput")->setText("27ABCDE1234F1ZW");
    // Right length but a mismatched check character is refused with its own message.
    dialog.submit();
    QVERIFY(!dialog.result());
    QCOMPARE(dialog.findChild<PartyFormField *>("customerGstInputField")->errorText(),
             "The GSTIN's check character does not match: please check it for a typing error.");
    // The record's own GSTIN passes, so submit yields a result.
    dialog.findChild<QLineEdit *>("customerGstInput")->setText("29ABCDE1234F1ZW");
    dialog.submit();
    QVERIFY(dialog.result());
    // A retail customer has no GST number to check.
    QVERIFY(!checkCustomerForm(CustomerFormInput{.name = "Ravi", .gstNumber = "29ABC"}, "retail").gstNumber);
}

void TestCustomerForm::dialogOpensOnTheNameAndTakesEnter()
{
    AddCustomerDialog dialog("wholesale", std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *name = dialog.findChild<QLineEdit *>("customerNameInput");
    // The dialog opens with focus on the name field.
    QCOMPARE(QApplication::focusWidget(), name);
    QTest::keyClicks(name, "Asha Traders");
    // Enter moves on to the next field; in the last one it sends the form.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return in the name field moves focus to the shop field and leaves the dialog open.
    QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit *>("customerShopInput"));
    QVERIFY(dialog.isVisible());
    // The address editor is multi-line. Shift+Return adds a line break and keeps the dialog open,
    // and a plain Return there submits and closes it. The address is then sent as "12 MG
    // Road\nPune".
    QWidget *address = dialog.findChild<PartyFormField *>("customerAddressInputField")->editor();
    address->setFocus();
    QTest::keyClicks(address, "12 MG Road");
    QTest::keyClick(address, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(address, "Pune");
    QVERIFY(dialog.isVisible());
    QTest::keyClick(address, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    // result() stays readable after the dialog hides.
    QCOMPARE(QJsonDocument::fromJson(*dialog.result()).object().value("name"), "Asha Traders");
    QCOMPARE(QJsonDocument::fromJson(*dialog.result()).object().value("address"), "12 MG Road\nPune");
}

void TestCustomerForm::enterOnAFocusedButtonPressesIt()
{
    AddCustomerDialog dialog("retail", std::nullopt);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QLineEdit *>("customerNameInput")->setText("Ravi");
    // Return on a focused Save button submits the form instead of moving focus on.
    auto *save = dialog.findChild<QPushButton *>("customerFormSubmit");
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    QVERIFY(dialog.result());
    QCOMPARE(QJsonDocument::fromJson(*dialog.result()).object().value("name"), "Ravi");

    AddCustomerDialog other("retail", std::nullopt);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    other.findChild<QLineEdit *>("customerNameInput")->setText("Ravi");
    // Keypad Enter on a focused Cancel button closes the dialog with no result, even though the
    // name is filled in.
    auto *cancel = other.findChild<QPushButton *>("customerFormCancel");
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(!other.isVisible());
    QVERIFY(!other.result());
}

TESSARO_TEST(TestCustomerForm)
#include "tst_customer_form.moc"
