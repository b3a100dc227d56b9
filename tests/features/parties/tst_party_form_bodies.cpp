/*
 * Checks the customer form's money fields from typed text to request body. Rows from
 * addSentMoneyRows plus two local ones are typed into credit limit and opening balance, passed
 * through checkCustomerForm and sent with customerFormBody through the CustomerRepository. The
 * test then looks for the same digits in the JSON the fake server recorded. Bad figures typed into
 * AddCustomerDialog must leave a field error and no result, while a negative opening balance still
 * passes.
 */
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>

#include "features/customers/add_customer_dialog.h"
#include "features/parties/customer_form.h"
#include "features/parties/customer_repository.h"
#include "features/parties/party_form_field.h"
#include "support/async.h"
#include "support/sent_money_rows.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

// The customer form's figures reach the server as the exact rupees and paise typed:
// plain decimal text, never a binary neighbour or an exponent.
class TestPartyFormBodies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void customerFiguresAreSentAsTyped_data();
    void customerFiguresAreSentAsTyped();
    void typedFiguresThatAreNoMoneyAreRefused_data();
    void typedFiguresThatAreNoMoneyAreRefused();
    void aNegativeOpeningBalanceIsAnAdvance();

private:
    // Built fresh in init and dropped in cleanup, so sign-in, replies and recorded requests never
    // carry over between tests.
    std::optional<Served<ServedFixture>> _fixture;
    // Reads from the fixture's container, so it is usable only between init and cleanup.
    CustomerRepository &repository() { return _fixture->env.container().read(customerRepositoryProvider); }
};

void TestPartyFormBodies::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // A 201 reply with an id lets createCustomer complete.
    _fixture->server.setReply("POST", "/api/v1/customers",
                              FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"id", 7}}}}));
    // Cleared so each test counts only its own requests.
    _fixture->server.clearRequests();
}

void TestPartyFormBodies::cleanup()
{
    _fixture.reset();
}

void TestPartyFormBodies::customerFiguresAreSentAsTyped_data()
{
    addSentMoneyRows();
    // Surrounding blanks are trimmed; the digits go out unchanged.
    QTest::newRow("blanks around") << " 250.5 " << QByteArray("250.5");
    QTest::newRow("zero") << "0" << QByteArray("0");
}

void TestPartyFormBodies::customerFiguresAreSentAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    CustomerFormInput input;
    input.name = "Asha Traders";
    input.creditLimit = typed;
    input.openingBalance = typed;
    // An empty result means the check found no errors.
    QVERIFY(checkCustomerForm(input, "wholesale").isEmpty());
    await(repository().createCustomer(customerFormBody(input, "wholesale", std::nullopt)));
    QCOMPARE(_fixture->server.requests().size(), 1);
    const QByteArray body = _fixture->server.requests().first().body;
    // Matching with the trailing comma proves the value ends there, so "250.50" or an exponent
    // tail would fail the check.
    QVERIFY2(body.contains("\"creditLimit\":" + sent + ","), body.constData());
    QVERIFY2(body.contains("\"openingBalance\":" + sent + ","), body.constData());
}

void TestPartyFormBodies::typedFiguresThatAreNoMoneyAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");
    // Object names of the two line edits; each field's error widget is found under the same name
    // plus "Field".
    const QString limit = "customerCreditLimitInput";
    const QString opening = "customerOpeningBalanceInput";
    QTest::newRow("an exponent") << limit << "1E2" << R"(Credit limit must be a number: "1E2" is not one.)";
    QTest::newRow("hexadecimal") << opening << "0x10"
                                 << R"(Opening balance must be a number: "0x10" is not one.)";
    QTest::newRow("a decimal comma") << limit << "12,5" << R"(Credit limit must be a number: "12,5" is not one.)";
    // A third decimal is refused rather than rounded to the paisa.
    QTest::newRow("below the paisa")
        << opening << "0.005" << R"(Opening balance must be in rupees and paise: "0.005" has more than two decimals.)";
    // A negative credit limit is refused, unlike a negative opening balance.
    QTest::newRow("a negative limit") << limit << "-5" << R"(Credit limit cannot be negative: "-5" is below 0.)";
}

void TestPartyFormBodies::typedFiguresThatAreNoMoneyAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, error);
    AddCustomerDialog dialog("wholesale", std::nullopt);
    dialog.findChild<QLineEdit *>("customerNameInput")->setText("Asha Traders");
    auto *input = dialog.findChild<QLineEdit *>(field);
    QVERIFY(input);
    input->setText(typed);
    dialog.submit();
    // Nothing to send: the page sends only what the form hands back.
    QVERIFY(!dialog.result());
    // The message sits on the PartyFormField wrapping the edited input.
    QCOMPARE(dialog.findChild<PartyFormField *>(field + "Field")->errorText(), error);
}

void TestPartyFormBodies::aNegativeOpeningBalanceIsAnAdvance()
{
    // A buyer who paid ahead opens the form with a balance below 0; an edit of the phone
    // must still save.
    CustomerFormInput input;
    input.name = "Asha Traders";
    input.openingBalance = "-75.50";
    QVERIFY(checkCustomerForm(input, "wholesale").isEmpty());
    // "-75.50" is sent as -75.5: the sign is kept and the trailing zero dropped.
    QVERIFY(customerFormBody(input, "wholesale", std::nullopt).contains("\"openingBalance\":-75.5,"));
}

TESSARO_TEST(TestPartyFormBodies)
#include "tst_party_form_bodies.moc"
