/*
 * Exercises the company-profile and invoice-settings sections of the settings screen against a
 * fake server, through SettingsFixture. Each test builds a section and shows it in the fixture's
 * window, which waits until the section's first GET has been answered and taken in. The test then
 * drives widgets found by object name and checks the requests the fake server recorded. The
 * company tests cover how a loaded profile fills the form, the seventeen-key PUT body and its
 * trimming, failed loads and saves, GSTIN checks made before any request, and Tab order. The
 * invoice tests cover the financial-year label, the live number preview and the nine-key PUT body.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "features/settings/company_name_provider.h"
#include "features/settings/company_section.h"
#include "features/settings/invoice_numbering.h"
#include "features/settings/invoice_section.h"
#include "support/test_registry.h"
#include "tst_settings_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::settings;

namespace {

// The fifteen keys a user can edit, each in a QLineEdit named key + "Field". Together with the
// read-only name and businessType they make up the seventeen keys of the company PUT body.
const QStringList editableKeys{"gstNumber", "panNumber", "drugLicenseNumber", "fssaiNumber", "address",
                               "city",      "state",     "pincode",           "phone",       "email",
                               "website",   "bankName",  "bankBranch",        "bankIfsc",    "bankAccountNo"};

} // namespace

class TestCompanyInvoiceSections : public QObject
{
    Q_OBJECT

private slots:
    void companyLoadShowsTheProfile_data();
    void companyLoadShowsTheProfile();
    void companySaveSendsSeventeenTrimmedKeys();
    void companyFailedSaveKeepsTheName();
    void companyFailedLoadRetries();
    void companyTabsFromTheNameDown();
    void companyRefusesAMalformedGstin();
    void financialYear_data();
    void financialYear();
    void invoicePreview_data();
    void invoicePreview();
    void invoiceSaveSendsNineKeys();
};

// Each row pairs the businessType the server sends with the text the read-only type field shows
// and the value a save sends back. The "empty" row shows that a blank type from the server is read
// as pharmacy.
void TestCompanyInvoiceSections::companyLoadShowsTheProfile_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("sent");
    QTest::newRow("both") << "both"
                          << "Both (Pharmacy & Distributor)"
                          << "both";
    QTest::newRow("distributor") << "distributor"
                                 << "Distributor"
                                 << "distributor";
    QTest::newRow("empty") << ""
                           << "Pharmacy"
                           << "pharmacy";
}

void TestCompanyInvoiceSections::companyLoadShowsTheProfile()
{
    QFETCH(QString, type);
    QFETCH(QString, shown);
    QFETCH(QString, sent);
    SettingsFixture fixture;
    QJsonObject company = sampleCompany();
    // Only businessType is changed; the rest of the sample profile is kept.
    company["businessType"] = type;
    // Replaces the fixture's standing answer to the company GET, so the section loads the altered
    // profile.
    fixture.server.setReply("GET", api("/settings/company"), dataReply(company));
    auto *section =
        fixture.show(new CompanySection(fixture.container(), fixture.repository()), "/settings/company");

    // The name is shown untrimmed, with its surrounding blanks as the server sent them; trimming
    // happens only when saving.
    QCOMPARE(section->findChild<QLineEdit *>("businessNameField")->text(), "  Sunrise Pharma ");
    QCOMPARE(section->findChild<QLineEdit *>("businessTypeField")->text(), shown);
    // The partner code field shows the profile's "code" key, which a save never sends back.
    QCOMPARE(section->findChild<QLineEdit *>("partnerCodeField")->text(), "SUN-4821");
    QVERIFY(section->findChild<QLineEdit *>("businessNameField")->isReadOnly());
    QVERIFY(section->findChild<QLineEdit *>("partnerCodeField")->isReadOnly());
    QCOMPARE(section->findChild<QLineEdit *>("cityField")->text(), "Pune");
    // The loaded name goes to the window title as received.
    QCOMPARE(fixture.container().read(companyNameProvider).state(), "  Sunrise Pharma ");

    // Saving with no edits sends the type back in server form, so a blank type from the server is
    // saved as "pharmacy".
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/company") == 1; }));
    QCOMPARE(fixture.lastBody("PUT", "/settings/company").value("businessType").toString(), sent);
}

void TestCompanyInvoiceSections::companySaveSendsSeventeenTrimmedKeys()
{
    SettingsFixture fixture;
    auto *section =
        fixture.show(new CompanySection(fixture.container(), fixture.repository()), "/settings/company");
    // Blanks every editable field, so the body can be checked for empty strings rather than for
    // missing keys.
    for (const QString &key : editableKeys)
        section->findChild<QLineEdit *>(key + "Field")->setText(QString());
    section->findChild<QLineEdit *>("phoneField")->setText("  +91 98765 43210 ");
    // Clears notices raised while loading, so that the later drain holds only the save's notice.
    drainNotices(section);

    click(section->actionButton());
    // While the PUT is in flight the button reads "Saving…" and is disabled; the button being
    // enabled again is the test's sign that the reply has been handled.
    QCOMPARE(section->actionButton()->text(), "Saving…");
    QVERIFY(!section->actionButton()->isEnabled());
    QVERIFY(waitUntil([&] { return section->actionButton()->isEnabled(); }));

    const QJsonObject body = fixture.lastBody("PUT", "/settings/company");
    // 17 is the fifteen editable keys plus name and businessType; the loaded "id" and "code" are
    // left out.
    QCOMPARE(body.size(), 17);
    QVERIFY(!body.contains("code"));
    QVERIFY(!body.contains("id"));
    // Name and businessType come from the loaded profile, because their fields cannot be edited;
    // the name loses the blanks it was loaded with.
    QCOMPARE(body.value("name").toString(), "Sunrise Pharma");
    QCOMPARE(body.value("businessType").toString(), "both");
    QCOMPARE(body.value("phone").toString(), "+91 98765 43210");
    for (const QString &key : editableKeys) {
        if (key != "phone")
            QCOMPARE(body.value(key), QJsonValue(""));
    }
    // The field keeps what was typed; the window title takes the trimmed name.
    QCOMPARE(section->findChild<QLineEdit *>("phoneField")->text(), "  +91 98765 43210 ");
    // Only after a successful save does the shared name take the trimmed value.
    QCOMPARE(fixture.container().read(companyNameProvider).state(), "Sunrise Pharma");
    const auto notices = drainNotices(section);
    QCOMPARE(noticeTexts(notices), QStringList{"Company profile saved!"});
    QCOMPARE(notices.first().kind, NoticeKind::Success);
}

void TestCompanyInvoiceSections::companyFailedSaveKeepsTheName()
{
    SettingsFixture fixture;
    // Every PUT is answered with 400 and a message, so the save fails.
    fixture.server.setReply("PUT", api("/settings/company"),
                            FakeReply::json(400, QJsonObject{{"success", false}, {"message", "Disk full"}}));
    auto *section =
        fixture.show(new CompanySection(fixture.container(), fixture.repository()), "/settings/company");
    // Set after show(), because loading also writes the shared name; a reset caused by the failed
    // save would therefore be visible.
    fixture.container().read(companyNameProvider).setState("Before");
    drainNotices(section);
    section->findChild<QLineEdit *>("cityField")->setText("Nashik");
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return section->actionButton()->isEnabled(); }));
    const auto notices = drainNotices(section);
    QCOMPARE(notices.size(), 1);
    // Only the "Failed: " prefix is fixed; the rest of the text is not checked.
    QVERIFY2(notices.first().text.startsWith("Failed: "), qPrintable(notices.first().text));
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    QCOMPARE(fixture.container().read(companyNameProvider).state(), "Before");
    // The edit the user typed survives the failure, so the user can save again.
    QCOMPARE(section->findChild<QLineEdit *>("cityField")->text(), "Nashik");
}

void TestCompanyInvoiceSections::companyFailedLoadRetries()
{
    SettingsFixture fixture;
    // enqueue answers only the next GET with 500. The retry then gets the fixture's standing
    // sample reply, which is why the form appears and the server counts two GETs.
    fixture.server.enqueue("GET", api("/settings/company"),
                           FakeReply::json(500, QJsonObject{{"message", "Down"}}));
    auto *section =
        fixture.show(new CompanySection(fixture.container(), fixture.repository()), "/settings/company");
    // While the load has failed, the section shows an error card with a retry button instead of
    // the form.
    auto *retry = section->findChild<QPushButton *>("errorCardRetryButton");
    QVERIFY(retry->isVisible());
    click(retry);
    QVERIFY(waitUntil([&] { return section->findChild<QLineEdit *>("gstNumberField")->isVisible(); }));
    QCOMPARE(fixture.count("GET", "/settings/company"), 2);
}

void TestCompanyInvoiceSections::companyRefusesAMalformedGstin()
{
    SettingsFixture fixture;
    auto *section =
        fixture.show(new CompanySection(fixture.container(), fixture.repository()), "/settings/company");
    drainNotices(section);
    auto *gst = section->findChild<QLineEdit *>("gstNumberField");
    // Five characters where fifteen are needed; the length check runs first.
    gst->setText("29ABC");
    click(section->actionButton());
    const auto notices = drainNotices(section);
    QCOMPARE(noticeTexts(notices), QStringList{"GSTIN must be 15 characters (e.g. 29ABCDE1234F1ZW)"});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    // Both rejections happen before any request, and the typed text is left for the user to
    // correct.
    QCOMPARE(fixture.count("PUT", "/settings/company"), 0);
    QCOMPARE(gst->text(), "29ABC");

    // Right length, but the check character does not match the other fourteen characters.
    gst->setText("29ABCDE1234F1Z5");
    click(section->actionButton());
    QCOMPARE(noticeTexts(drainNotices(section)),
             QStringList{"The GSTIN's check character does not match: please check it for a typing error."});
    QCOMPARE(fixture.count("PUT", "/settings/company"), 0);

    // Differs from the rejected value only in the last character, which now matches, so the save
    // goes through and the value is sent unchanged.
    gst->setText("29ABCDE1234F1ZW");
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/company") == 1; }));
    QCOMPARE(fixture.lastBody("PUT", "/settings/company").value("gstNumber").toString(), "29ABCDE1234F1ZW");
}

// The name and type stand first on the card and come first in the Tab order, though
// they are made again once the profile is in.
void TestCompanyInvoiceSections::companyTabsFromTheNameDown()
{
    SettingsFixture fixture;
    fixture.server.setReply("GET", api("/settings/company"), dataReply(sampleCompany()));
    auto *section =
        fixture.show(new CompanySection(fixture.container(), fixture.repository()), "/settings/company");
    QStringList order;
    // Walks the focus chain from the name field, keeping visible line edits that take Tab focus,
    // until four are found. The 200-step cap ends the walk if the chain loops with fewer than four
    // such fields.
    QWidget *stop = section->findChild<QLineEdit *>("businessNameField");
    for (int steps = 0; stop && steps < 200 && order.size() < 4; ++steps, stop = stop->nextInFocusChain()) {
        if ((stop->focusPolicy() & Qt::TabFocus) && qobject_cast<QLineEdit *>(stop) && stop->isVisible())
            order << stop->objectName();
    }
    QCOMPARE(order,
             (QStringList{"businessNameField", "businessTypeField", "partnerCodeField", "gstNumberField"}));
}

// The financial year runs from 1 April to 31 March. A January-to-March date belongs to the year
// that began the previous April, so 31 March 2026 is "2025-26" and 1 April 2026 is "2026-27". The
// second part is the next year's last two digits, so 2099 gives "2099-00".
void TestCompanyInvoiceSections::financialYear_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("year");
    QTest::newRow("15 March") << QDate(2026, 3, 15) << "2025-26";
    QTest::newRow("31 March") << QDate(2026, 3, 31) << "2025-26";
    QTest::newRow("1 April") << QDate(2026, 4, 1) << "2026-27";
    QTest::newRow("1 January") << QDate(2026, 1, 1) << "2025-26";
    QTest::newRow("31 December") << QDate(2026, 12, 31) << "2026-27";
    QTest::newRow("century turn") << QDate(2099, 6, 1) << "2099-00";
}

void TestCompanyInvoiceSections::financialYear()
{
    QFETCH(QDate, date);
    QFETCH(QString, year);
    QCOMPARE(tessaro::financialYear(date), year);
}

// Rows give the text typed into the prefix field, the date the section treats as today, the
// preview expected and the prefix expected in the PUT.
void TestCompanyInvoiceSections::invoicePreview_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("sent");
    const QDate july(2026, 7, 10);
    // The preview trims and upper-cases the prefix, but the body sends it trimmed only, keeping
    // lower case.
    QTest::newRow("blanks around") << "  inv-a " << july << "INV-A/2026-27/00001"
                                   << "inv-a";
    // An empty field previews with the default INV, yet sends an empty prefix.
    QTest::newRow("empty") << "" << july << "INV/2026-27/00001"
                           << "";
    // A field of blanks does not fall back to INV: it trims to nothing, so the preview starts with
    // the slash.
    QTest::newRow("blanks only") << "   " << july << "/2026-27/00001"
                                 << "";
    QTest::newRow("31 March") << "INV" << QDate(2026, 3, 31) << "INV/2025-26/00001"
                              << "INV";
    QTest::newRow("1 April") << "INV" << QDate(2026, 4, 1) << "INV/2026-27/00001"
                             << "INV";
}

void TestCompanyInvoiceSections::invoicePreview()
{
    QFETCH(QString, typed);
    QFETCH(QDate, today);
    QFETCH(QString, preview);
    QFETCH(QString, sent);
    SettingsFixture fixture;
    // The section takes a function that returns today, so each row fixes the date behind the
    // preview and the financial year.
    auto *section = fixture.show(new InvoiceSection(fixture.repository(), [today] { return today; }),
                                 "/settings/invoice");
    // The fixture answers the invoice GET with an empty object, so the field holds the default
    // prefix.
    QCOMPARE(section->findChild<QLineEdit *>("prefixField")->text(), "INV");
    QCOMPARE(section->getFinancialYear(), tessaro::financialYear(today));

    auto *prefix = section->findChild<QLineEdit *>("prefixField");
    // Clears the field, then types key by key so the preview updates from user edits. The empty
    // row types nothing and leaves the field cleared.
    prefix->clear();
    if (!typed.isEmpty()) {
        prefix->setFocus();
        QTest::keyClicks(prefix, typed);
    }
    QCOMPARE(section->findChild<QLineEdit *>("formatPreviewField")->text(), preview);
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/invoice") == 1; }));
    QCOMPARE(fixture.lastBody("PUT", "/settings/invoice").value("prefix").toString(), sent);
}

void TestCompanyInvoiceSections::invoiceSaveSendsNineKeys()
{
    SettingsFixture fixture;
    // Only three keys are loaded; the other six take their record defaults.
    fixture.server.setReply(
        "GET", api("/settings/invoice"),
        dataReply(QJsonObject{{"retailPrintFormat", "58mm"}, {"showGst", false}, {"footerNote", "Bye"}}));
    auto *section = fixture.show(new InvoiceSection(fixture.repository()), "/settings/invoice");
    QVERIFY(!section->findChild<QCheckBox *>("showGstSwitch")->isChecked());
    QCOMPARE(section->findChild<QPlainTextEdit *>("footerField")->toPlainText(), "Bye");
    // showExpiry defaults to on, so this click turns it off.
    click(section->findChild<QCheckBox *>("showExpirySwitch"));
    section->findChild<QPlainTextEdit *>("termsField")->setPlainText("  No returns.  ");

    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/invoice") == 1; }));
    QJsonObject body = fixture.lastBody("PUT", "/settings/invoice");
    // Nine keys, one for each invoice setting, including those the user never touched.
    QCOMPARE(body.size(), 9);
    QCOMPARE(body.value("showExpiry"), QJsonValue(false));
    QCOMPARE(body.value("showGst"), QJsonValue(false));
    QCOMPARE(body.value("showDoctorName"), QJsonValue(true));
    // Terms are trimmed on save.
    QCOMPARE(body.value("termsAndConditions").toString(), "No returns.");
    // A format the list does not know goes back unchanged until the user picks one.
    QCOMPARE(body.value("retailPrintFormat").toString(), "58mm");

    auto *format = section->findChild<QComboBox *>("retailPrintFormatBox");
    format->setFocus();
    QTest::keyClick(format, Qt::Key_Down);
    // Waits for the first save to finish and re-enable the button before clicking it again.
    QVERIFY(waitUntil([&] { return section->actionButton()->isEnabled(); }));
    click(section->actionButton());
    QVERIFY(waitUntil([&] { return fixture.count("PUT", "/settings/invoice") == 2; }));
    body = fixture.lastBody("PUT", "/settings/invoice");
    // Which entry Down selects from an unknown format is not fixed here, so either listed format
    // is accepted.
    QVERIFY2(QStringList({"80mm", "A4"}).contains(body.value("retailPrintFormat").toString()),
             qPrintable(body.value("retailPrintFormat").toString()));
}

TESSARO_TEST(TestCompanyInvoiceSections)
#include "tst_company_invoice_sections.moc"
