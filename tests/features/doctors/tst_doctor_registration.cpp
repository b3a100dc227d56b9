/*
 * Tests doctor registration at three levels. The first level is the checks on the typed form and
 * the JSON body built from it. The second sends the rate through the billing repository to a fake
 * server and compares the request bytes. The third is the RegisterDoctorDialog save flow. The
 * data-driven tests pair each `_data` slot, which adds columns and rows, with a slot of the same
 * stem that fetches one row per run. The dialog test watches the `saveRequested` signal and the
 * dialog's saving state to see when a save is asked for.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "features/billing/billing_repository.h"
#include "features/doctors/doctor_registration.h"
#include "features/doctors/register_doctor_dialog.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro::test;

using namespace tessaro;

class TestDoctorRegistration : public QObject
{
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void bodyHasTrimmedTextsAndANumber();
    void rateIsSentAsTyped_data();
    void rateIsSentAsTyped();
    void dialogAsksForTheSaveOnceAndShowsMessages();
};

// Each row gives the typed name and commission and the message expected for each field. An empty
// expected message means that field must pass.
void TestDoctorRegistration::checks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("nameError");
    QTest::addColumn<QString>("commissionError");
    QTest::newRow("fine") << "Dr. Rao"
                          << "5"
                          << ""
                          << "";
    QTest::newRow("empty name") << "   "
                                << "0.0"
                                << "Enter name"
                                << "";
    QTest::newRow("not a number") << "Dr. Rao"
                                  << "five"
                                  << ""
                                  << "Enter a valid number";
    // A blank commission passes; bodyHasTrimmedTextsAndANumber shows it is then sent as 0.
    QTest::newRow("empty commission is 0") << "Dr. Rao"
                                           << " "
                                           << ""
                                           << "";
    // 100 passes and 100.5 fails, so the upper bound is inclusive at exactly 100.
    QTest::newRow("100 allowed") << "Dr. Rao"
                                 << "100"
                                 << ""
                                 << "";
    QTest::newRow("above 100") << "Dr. Rao"
                               << "100.5"
                               << ""
                               << "Enter a rate between 0 and 100";
    QTest::newRow("negative") << "Dr. Rao"
                              << "-1"
                              << ""
                              << "Enter a rate between 0 and 100";
    // "inf" gets the number message, not the range message, so it is refused before the 0–100
    // check is reached.
    QTest::newRow("infinite") << "Dr. Rao"
                              << "inf"
                              << ""
                              << "Enter a valid number";
    // A clerk who types these meant no number: none is guessed.
    QTest::newRow("an exponent") << "Dr. Rao"
                                 << "1E1"
                                 << ""
                                 << "Enter a valid number";
    QTest::newRow("hexadecimal") << "Dr. Rao"
                                 << "0x10"
                                 << ""
                                 << "Enter a valid number";
    QTest::newRow("a decimal comma") << "Dr. Rao"
                                     << "12,5"
                                     << ""
                                     << "Enter a valid number";
}

void TestDoctorRegistration::checks()
{
    QFETCH(QString, name);
    QFETCH(QString, commission);
    QFETCH(QString, nameError);
    QFETCH(QString, commissionError);
    DoctorRegistrationForm form;
    form.name = name;
    form.commissionRate = commission;
    const DoctorRegistrationErrors errors = checkDoctorRegistration(form);
    // `value_or(QString())` turns "no error" into an empty string, so it can be compared with the
    // rows' empty columns.
    QCOMPARE(errors.name.value_or(QString()), nameError);
    QCOMPARE(errors.commissionRate.value_or(QString()), commissionError);
}

void TestDoctorRegistration::bodyHasTrimmedTextsAndANumber()
{
    // Text fields are trimmed. Those that end up empty or whitespace-only are sent as JSON null,
    // not as empty strings, and the rate " 7.5 " goes out as the number 7.5.
    const DoctorRegistrationForm form{QStringLiteral(" Dr. Rao "), QStringLiteral(""),
                                      QStringLiteral(" KA-123 "), QStringLiteral("  "),
                                      QStringLiteral(" 7.5 ")};
    const QJsonObject expected{
        {QStringLiteral("name"), QStringLiteral("Dr. Rao")},
        {QStringLiteral("phone"), QJsonValue::Null},
        {QStringLiteral("hospitalName"), QJsonValue::Null},
        {QStringLiteral("licenseId"), QStringLiteral("KA-123")},
        {QStringLiteral("commissionRate"), 7.5},
    };
    QCOMPARE(QJsonDocument::fromJson(doctorRegistrationBody(form)).object(), expected);
    DoctorRegistrationForm emptyCommission = form;
    // An emptied rate is sent as 0.0, matching the "empty commission is 0" row in checks.
    emptyCommission.commissionRate.clear();
    QCOMPARE(QJsonDocument::fromJson(doctorRegistrationBody(emptyCommission)).object().value("commissionRate"),
             QJsonValue(0.0));
}

// Each row pairs the typed rate with the exact bytes expected in the body. Spaces are trimmed and
// a trailing zero is dropped: "0.30" goes out as 0.3.
void TestDoctorRegistration::rateIsSentAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent");
    QTest::newRow("a half") << " 7.5 " << QByteArray("7.5");
    QTest::newRow("trailing zero") << "0.30" << QByteArray("0.3");
    QTest::newRow("three decimals") << "12.125" << QByteArray("12.125");
    QTest::newRow("a tenth") << "0.1" << QByteArray("0.1");
    QTest::newRow("the whole sale") << "100" << QByteArray("100");
    // The nearest double would go as 33.333333333333336.
    QTest::newRow("seventeen digits") << "33.333333333333333" << QByteArray("33.333333333333333");
}

void TestDoctorRegistration::rateIsSentAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    Served<ServedFixture> fixture;
    fixture.env.signIn(TestEnvironment::sampleSession());
    fixture.server.setReply("POST", "/api/v1/doctors",
                            FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"id", 4}}}}));
    // Only the save should be counted below, so requests made while signing in are cleared first.
    fixture.server.clearRequests();
    DoctorRegistrationForm form;
    form.name = QStringLiteral("Dr. Rao");
    form.commissionRate = typed;
    // Only rates the form accepts are tested, so a failure here means the row is wrong, not the
    // sending.
    QVERIFY(checkDoctorRegistration(form).isEmpty());
    await(fixture.env.container().read(billingRepositoryProvider).saveDoctor(doctorRegistrationBody(form)));
    QCOMPARE(fixture.server.requests().size(), 1);
    // Raw bytes are compared, so both the rate's digits and the key order in this text must match
    // exactly.
    QCOMPARE(fixture.server.requests().first().body,
             R"({"commissionRate":)" + sent + R"(,"hospitalName":null,"licenseId":null,"name":"Dr. Rao","phone":null})");
}

void TestDoctorRegistration::dialogAsksForTheSaveOnceAndShowsMessages()
{
    RegisterDoctorDialog dialog;
    QSignalSpy asked(&dialog, &RegisterDoctorDialog::saveRequested);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *nameError = dialog.findChild<QLabel *>(QStringLiteral("doctorNameInputError"));

    // With an empty name, save shows the name error and emits nothing.
    dialog.save();
    QCOMPARE(asked.size(), 0);
    QVERIFY(nameError->isVisible());
    QCOMPARE(nameError->text(), QStringLiteral("Enter name"));

    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("doctorNameInput"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Dr. Mehta"));
    // Return in the name field saves. That emits once, hides the name error and puts the dialog
    // into saving.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(asked.size(), 1);
    QVERIFY(!nameError->isVisible());
    QVERIFY(dialog.isSaving());
    // A second press while saving is ignored.
    dialog.save();
    QCOMPARE(asked.size(), 1);
    // The signal's first argument is the body bytes; its name field carries the typed text.
    QCOMPARE(QJsonDocument::fromJson(asked.first().first().toByteArray()).object().value(QStringLiteral("name")),
             QJsonValue("Dr. Mehta"));
    // A failed save leaves the typed text for another try.
    dialog.setSaving(false);
    QCOMPARE(name->text(), QStringLiteral("Dr. Mehta"));
    // Once saving is cleared, save emits again, making two in all.
    dialog.save();
    QCOMPARE(asked.size(), 2);
}

TESSARO_TEST(TestDoctorRegistration)
#include "tst_doctor_registration.moc"
