/*
 * Tests the settings screen against the fake server held by SettingsFixture. It covers which
 * section entries each role sees, how the screen falls back when a new sign-in loses the open
 * section, when an open editor is kept or rebuilt, the manual update check, and that every control
 * carries an object name. Each test shows a fresh SettingsScreen at the company route, so the
 * company section is loaded once before the test acts. Request counts below start from that first
 * GET.
 */
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "features/settings/company_name_provider.h"
#include "features/settings/company_section.h"
#include "features/settings/invoice_section.h"
#include "features/settings/settings_screen.h"
#include "features/settings/users_section.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "tst_settings_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::settings;

// Each slot builds its own fixture, so server replies and the signed-in role never carry over from
// one test to the next.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

private slots:
    void sectionsByRole_data();
    void sectionsByRole();
    void fallsBackToTheFirstSection();
    void anotherSectionDropsTheEdits();
    void manualCheckWithoutUpdate();
    void everyControlIsNamed();
};

// Each row pairs a role string with the labels, in order, that both visibleSettingsSections and
// the screen's buttons must show. Only the two exact lower-case admin roles get all five sections.
// The mixed-case row shows that the role match is case-sensitive, and the empty row stands for a
// user with no role at all.
void TestSettingsScreen::sectionsByRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("labels");
    const QStringList everyone{"Company Profile", "Invoice Settings"};
    const QStringList all =
        everyone + QStringList{"Warehouse Layout", "Product Categories", "User Management"};
    QTest::newRow("super_admin") << "super_admin" << all;
    QTest::newRow("tenant_admin") << "tenant_admin" << all;
    QTest::newRow("supervisor") << "supervisor" << everyone;
    QTest::newRow("pharmacist") << "pharmacist" << everyone;
    QTest::newRow("staff") << "staff" << everyone;
    QTest::newRow("role in other case") << "Tenant_Admin" << everyone;
    QTest::newRow("no role") << "" << everyone;
}

void TestSettingsScreen::sectionsByRole()
{
    QFETCH(QString, role);
    QFETCH(QStringList, labels);
    QStringList shown;
    // An empty role is passed as std::nullopt rather than as an empty string, so the no-role row
    // tests the absent-role path.
    for (const SettingsSectionEntry &entry :
         visibleSettingsSections(role.isEmpty() ? std::nullopt : std::optional<QString>(role)))
        shown << entry.label;
    QCOMPARE(shown, labels);

    // The same role then drives the real screen. An entry the role may not see counts as absent
    // here whether it was never created or is only hidden.
    SettingsFixture fixture(role);
    auto *page = fixture.show(new SettingsScreen(fixture.container()), "/settings/company");
    QStringList buttons;
    // The names are walked in the order of the full section list, so the comparison also checks
    // the order of the visible buttons.
    for (const QString &name :
         {"companyEntry", "invoiceEntry", "warehouseEntry", "categoriesEntry", "usersEntry"}) {
        if (auto *button = page->findChild<QPushButton *>(name); button && !button->isHidden())
            buttons << button->text();
    }
    QCOMPARE(buttons, labels);
}

void TestSettingsScreen::fallsBackToTheFirstSection()
{
    SettingsFixture fixture;
    auto *page = fixture.show(new SettingsScreen(fixture.container()), "/settings/company");
    // Index 4 is User Management in the five-entry list, so the default fixture user must be
    // allowed to see it.
    page->selectEntry(4);
    QVERIFY(qobject_cast<UsersSection *>(page->sectionEditor()));
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/settings/users") == 1; }));

    // Signing in as a role without User Management makes the screen drop back to index 0, build a
    // new company editor and remove the users button outright rather than hide it.
    fixture.signInAs("pharmacist");
    QVERIFY(waitUntil([&] { return page->selectedIndex() == 0; }));
    QVERIFY(qobject_cast<CompanySection *>(page->sectionEditor()));
    QVERIFY(waitUntil([&] {
        auto *entry = page->findChild<QPushButton *>("companyEntry");
        return entry && entry->isChecked() && !page->findChild<QPushButton *>("usersEntry");
    }));
    // Two company GETs: the first from opening at /settings/company, the second from the fresh
    // editor built on fallback.
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/settings/company") == 2; }));
}

void TestSettingsScreen::anotherSectionDropsTheEdits()
{
    SettingsFixture fixture;
    auto *page = fixture.show(new SettingsScreen(fixture.container()), "/settings/company");
    auto *gst = page->findChild<QLineEdit *>("gstNumberField");
    QCOMPARE(gst->text(), "27AABCU9603R1ZN");
    gst->setText("EDITED");

    // The entry on show keeps the editor and its edits.
    click(page->findChild<QPushButton *>("companyEntry"));
    // A replaced editor would be gone by now and its successor asking the server.
    runPostedEvents();
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    // Still one GET, so clicking the entry already on show did not rebuild the editor.
    QCOMPARE(fixture.count("GET", "/settings/company"), 1);
    QCOMPARE(page->findChild<QLineEdit *>("gstNumberField")->text(), "EDITED");

    // Leaving for another section and coming back builds a new company editor, which reloads and
    // shows the stored value instead of the edit.
    click(page->findChild<QPushButton *>("invoiceEntry"));
    QVERIFY(qobject_cast<InvoiceSection *>(page->sectionEditor()));
    click(page->findChild<QPushButton *>("companyEntry"));
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/settings/company") == 2; }));
    QVERIFY(waitUntil([&] {
        auto *field = page->sectionEditor()->findChild<QLineEdit *>("gstNumberField");
        return field && field->text() == "27AABCU9603R1ZN";
    }));
}

void TestSettingsScreen::manualCheckWithoutUpdate()
{
    SettingsFixture fixture;
    // The fake server reports 1.0.1 as the latest version, and the test expects that to count as
    // current, so no update dialog appears.
    fixture.server.setReply("GET", api("/app-version"),
                            FakeReply::json(200, QJsonObject{{"success", true}, {"latestVersion", "1.0.1"}}));
    auto *page = fixture.show(new SettingsScreen(fixture.container()), "/settings/company");
    // Notices raised while the page loads are discarded first, so only those from the check are
    // compared.
    drainNotices(page);
    click(page->findChild<QPushButton *>("checkForUpdatesButton"));
    QVERIFY(waitUntil([&] { return fixture.count("GET", "/app-version") == 1; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    const auto notices = drainNotices(page);
    // Two notices in order: one when the check starts and one when the reply shows no newer
    // version.
    QCOMPARE(noticeTexts(notices), (QStringList{"Checking for updates...", "Morvane Zevo is up to date!"}));
    QCOMPARE(notices.last().kind, NoticeKind::Success);
    QCOMPARE(page->findChild<QWidget *>("updateDialog"), nullptr);
}

void TestSettingsScreen::everyControlIsNamed()
{
    SettingsFixture fixture;
    auto *page = fixture.show(new SettingsScreen(fixture.container()), "/settings/company");
    // Walks all five entries, indexes 0 to 4, and settles each editor's requests before looking
    // for controls without an object name.
    for (int index = 0; index < 5; ++index) {
        page->selectEntry(index);
        fixture.settle(page->sectionEditor());
        // unnamedControls runs twice, once as the condition and once to list the offenders in the
        // failure message.
        QVERIFY2(unnamedControls(page).isEmpty(), qPrintable(unnamedControls(page).join(", ")));
    }
}

TESSARO_TEST(TestSettingsScreen)
#include "tst_settings_screen.moc"
