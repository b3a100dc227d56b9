#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "features/doctors/doctor_registration.h"
#include "features/doctors/register_doctor_dialog.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestDoctorRegistration : public QObject
{
    Q_OBJECT

private slots:
    void checks_data();
    void checks();
    void bodyHasTrimmedTextsAndANumber();
    void dialogAsksForTheSaveOnceAndShowsMessages();
};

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
    QTest::newRow("empty commission is 0") << "Dr. Rao"
                                           << " "
                                           << ""
                                           << "";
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
    QTest::newRow("infinite") << "Dr. Rao"
                              << "inf"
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
    QCOMPARE(errors.name.value_or(QString()), nameError);
    QCOMPARE(errors.commissionRate.value_or(QString()), commissionError);
}

void TestDoctorRegistration::bodyHasTrimmedTextsAndANumber()
{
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
    QCOMPARE(doctorRegistrationBody(form), expected);
    DoctorRegistrationForm emptyCommission = form;
    emptyCommission.commissionRate.clear();
    QCOMPARE(doctorRegistrationBody(emptyCommission).value(QStringLiteral("commissionRate")),
             QJsonValue(0.0));
}

void TestDoctorRegistration::dialogAsksForTheSaveOnceAndShowsMessages()
{
    RegisterDoctorDialog dialog;
    QSignalSpy asked(&dialog, &RegisterDoctorDialog::saveRequested);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *nameError = dialog.findChild<QLabel *>(QStringLiteral("doctorNameInputError"));

    dialog.save();
    QCOMPARE(asked.size(), 0);
    QVERIFY(nameError->isVisible());
    QCOMPARE(nameError->text(), QStringLiteral("Enter name"));

    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("doctorNameInput"));
    name->setFocus();
    QTest::keyClicks(name, QStringLiteral("Dr. Mehta"));
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(asked.size(), 1);
    QVERIFY(!nameError->isVisible());
    QVERIFY(dialog.isSaving());
    // A second press while saving is ignored.
    dialog.save();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().toJsonObject().value(QStringLiteral("name")), QJsonValue("Dr. Mehta"));
    // A failed save leaves the typed text for another try.
    dialog.setSaving(false);
    QCOMPARE(name->text(), QStringLiteral("Dr. Mehta"));
    dialog.save();
    QCOMPARE(asked.size(), 2);
}

TESSARO_TEST(TestDoctorRegistration)
#include "tst_doctor_registration.moc"
