/*
 * Tests the reports screen against a fake HTTP server. Each test builds a Fixture that signs in
 * with a chosen role and stubs the four report endpoints. The fixture also puts a FakePicker and a
 * RecordingOpener into the container in place of the date range picker and the preview opener.
 * open() must run before any widget lookup: it builds the screen with a clock fixed on 12 March
 * 2025 and waits for the first load. Tests then click widgets found by object name and wait on the
 * notifier's loading flag and the server's request log. They cover tabs per role, accessible
 * names, Tab focus, grouping, period changes, export, error retry, token renewal, a role change
 * and the low stock switch.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "features/auth/auth_state_notifier.h"
#include "features/reports/report_preview_opener.h"
#include "features/reports/sales_report_view.h"
#include "features/reports/reports_screen.h"
#include "shared/widgets/date_range_dialog.h"
#include "support/focus_mark.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/replies_settled.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The screen's fixed "today", so dates are stable: the default period is 12-03-2025 to 12-03-2025,
// and the weekly period the tests expect is 06-03-2025 to 12-03-2025.
const QDate today(2025, 3, 12);

// Stands in for the period dialog: it logs the initial range of each call and hands back the
// preset answer without showing anything.
class FakePicker : public DateRangePicker
{
public:
    // Left unset, pick returns no range, which the screen must treat as a closed dialog (see
    // closingThePickerChangesNothing).
    std::optional<DateRange> answer;
    QList<DateRange> asked;

    // The widget and options are ignored; co_return finishes the task with answer as soon as it
    // runs.
    QCoro::Task<std::optional<DateRange>> pick(QWidget *, DateRange initial, DateRangeDialogOptions) override
    {
        asked.append(initial);
        co_return answer;
    }
};

// Keeps each export it is given instead of showing a preview, so tests can count and inspect what
// the Export button sent.
class RecordingOpener : public ReportPreviewOpener
{
public:
    QList<ReportExport> opened;
    void open(QWidget *, const ReportExport &report) override { opened.append(report); }
};

// Sales payload used on every open: 40 invoices INV-0 to INV-39 with gross totals 100 to 139,
// total revenue 1250000 (checked by the export test), two daily revenue groups and one payment
// mode.
QJsonObject salesData()
{
    QJsonArray invoices;
    for (int i = 0; i < 40; ++i)
        invoices.append(
            QJsonObject{{"invoice_number", QStringLiteral("INV-%1").arg(i)}, {"gross_total", 100 + i}});
    return QJsonObject{{"summary", QJsonObject{{"total_revenue", 1250000}, {"retail_count", 4}}},
                       {"grouped", QJsonArray{QJsonObject{{"period", "2025-03-11"}, {"revenue", 400}},
                                              QJsonObject{{"period", "2025-03-12"}, {"revenue", 900}}}},
                       {"paymentModes", QJsonArray{QJsonObject{{"payment_mode", "cash"}, {"total", 900}}}},
                       {"invoices", invoices}};
}

// The overrides are made in the constructor, before open() builds the screen from the same
// container, so the screen reads the fakes.
struct FixtureParts : ServedFixture
{
    // Shared with the container, so the test reads through this member whatever the screen asked
    // of the picker.
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    // Shared with the container; opened holds every export the screen passed on.
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    // Null until open() is called.
    std::unique_ptr<ReportsScreen> screen;

    // role is nullopt for the "no role" row; any other value is copied into the sample session
    // before signing in.
    explicit FixtureParts(const std::optional<QString> &role)
    {
        env.container().overrideValue<DateRangePicker>(dateRangePickerProvider, picker);
        env.container().overrideValue<ReportPreviewOpener>(reportPreviewOpenerProvider, opener);
        AuthSession session = TestEnvironment::sampleSession();
        session.role = role;
        env.signIn(session);
        // Drops requests logged up to and including sign-in, so request counts in the tests start
        // at the screen's first report load.
        server.clearRequests();
        // Only sales returns real data; GST, stock and top medicines answer 200 with an empty data
        // object, which is enough for a successful load.
        server.setReply("GET", "/api/v1/reports/sales",
                        FakeReply::json(200, QJsonObject{{"data", salesData()}}));
        for (const char *path :
             {"/api/v1/reports/gst", "/api/v1/reports/stock", "/api/v1/reports/top-medicines"})
            server.setReply("GET", path, FakeReply::json(200, QJsonObject{{"data", QJsonObject()}}));
    }

    // Builds and shows the screen at 1280×800, then waits for the first report load.
    void open()
    {
        screen = std::make_unique<ReportsScreen>(env.container());
        // Every date the screen derives (labels, startDate/endDate queries, the picker's initial
        // range) comes from this clock.
        screen->setClock([] { return today; });
        screen->resize(1280, 800);
        screen->show();
        // Both conditions are needed: a logged request alone may still be loading, and loading
        // false alone may hold before the first request starts.
        QVERIFY(
            waitUntil([&] { return server.requests().size() >= 1 && !screen->notifier().state().loading; }));
    }

    // Texts of the tool buttons named reportTab_*, in findChildren order; the role test compares
    // the whole list, order included.
    QStringList tabLabels() const
    {
        QStringList labels;
        for (QToolButton *button : screen->findChildren<QToolButton *>()) {
            if (button->objectName().startsWith("reportTab_"))
                labels << button->text();
        }
        return labels;
    }

    // The page shown in the reportBody stack; its object name tells which panel is up, e.g.
    // reportError or stockReportView.
    QWidget *bodyPage() const { return screen->findChild<QStackedWidget *>("reportBody")->currentWidget(); }
};
using Fixture = Served<FixtureParts>;

} // namespace

// Qt Test runs each private slot as one case; showsTheTabsOfTheRole_data feeds rows to
// showsTheTabsOfTheRole.
class TestReportsScreen : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTabsOfTheRole_data();
    void showsTheTabsOfTheRole();
    void everyControlHasAName();
    void tabLeavesEveryTable();
    void exportShowsWhenFocused();
    void groupingShowsOnSalesOnly();
    void changePeriodAppliesThePickedRange();
    void closingThePickerChangesNothing();
    void exportOpensThePreviewOfTheReportOnShow();
    void aFailedLoadShowsTheErrorPanel();
    void aRenewedTokenKeepsTheState();
    void anotherRoleStartsAfreshAndLoads();
    void stockSwitchReloads();
    void screenshots();
};

// Each row gives a role, its tab labels in order and the one path loaded on open, which is the
// path of the first tab listed.
void TestReportsScreen::showsTheTabsOfTheRole_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QStringList>("tabs");
    QTest::addColumn<QString>("loaded");
    QTest::newRow("supervisor") << "supervisor" << QStringList{"Sales", "GST", "Stock", "Top Medicines"}
                                << "/api/v1/reports/sales";
    QTest::newRow("pharmacist") << "pharmacist" << QStringList{"GST", "Stock", "Top Medicines"}
                                << "/api/v1/reports/gst";
    QTest::newRow("staff") << "staff" << QStringList{"Stock"} << "/api/v1/reports/stock";
    // A null QString marks the session with no role; it sees only Stock, like staff.
    QTest::newRow("no role") << QString() << QStringList{"Stock"} << "/api/v1/reports/stock";
}

// Exactly one request is expected: opening loads only the first tab of the role.
void TestReportsScreen::showsTheTabsOfTheRole()
{
    QFETCH(QString, role);
    QFETCH(QStringList, tabs);
    QFETCH(QString, loaded);
    // isNull, not isEmpty, picks out the "no role" row and turns it into nullopt.
    Fixture f(role.isNull() ? std::nullopt : std::optional<QString>(role));
    f.open();
    QCOMPARE(f.tabLabels(), tabs);
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.server.requests().first().path, loaded);
}

// tenant_admin gets all four tabs. Each tab is checked after its load finishes, so widgets built
// for that tab's data are included; a failure names the widget class and the tab.
void TestReportsScreen::everyControlHasAName()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    for (const QString &tab : {"sales", "gst", "stock", "topMedicines"}) {
        f.screen->findChild<QToolButton *>("reportTab_" + tab)->click();
        QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
        for (QAbstractButton *button : f.screen->findChildren<QAbstractButton *>())
            QVERIFY2(!button->accessibleName().isEmpty(),
                     qPrintable(QString::fromLatin1(button->metaObject()->className()) + " on " + tab));
        for (QTableView *table : f.screen->findChildren<QTableView *>())
            QVERIFY(!table->accessibleName().isEmpty());
    }
}

// A table is one stop: Tab and Shift+Tab go past it, the arrows walk its cells.
void TestReportsScreen::tabLeavesEveryTable()
{
    // tenant_admin, so all four tabs and their tables can be visited.
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    // Key clicks only move focus in an active window, so the test waits for activation first.
    f.screen->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.screen->window()));
    int tables = 0;
    for (const QString &tab : {"sales", "gst", "stock", "topMedicines"}) {
        f.screen->findChild<QToolButton *>("reportTab_" + tab)->click();
        QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
        for (QTableView *table : f.screen->findChildren<QTableView *>()) {
            // Hidden tables and tables without Tab focus are not stops, so they are skipped.
            if (!table->isVisible() || !(table->focusPolicy() & Qt::TabFocus))
                continue;
            ++tables;
            // Focus is put back on the table before each key, so Tab and Shift+Tab (Backtab) are
            // each checked from the table itself.
            for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                table->setFocus(Qt::TabFocusReason);
                QTest::keyClick(table, key);
                QVERIFY2(QApplication::focusWidget() != table,
                         qPrintable(tab + ": " + table->accessibleName()));
            }
        }
    }
    // Keeps the test from passing with no table checked at all.
    QVERIFY(tables > 0);
}

// Sales is the first tab for tenant_admin, so grouping starts visible. Choosing week reloads with
// groupBy=week, and the grouping row hides once GST is chosen.
void TestReportsScreen::groupingShowsOnSalesOnly()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    auto *grouping = f.screen->findChild<QWidget *>("reportGrouping");
    QVERIFY(grouping->isVisible());
    auto *weekly = f.screen->findChild<QToolButton *>("grouping_week");
    weekly->click();
    QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
    QVERIFY(weekly->isChecked());
    // Seven days counting both ends: 6 to 12 March with today on 12 March.
    QCOMPARE(f.screen->findChild<QLabel *>("reportPeriod")->text(), "06-03-2025 – 12-03-2025");
    QCOMPARE(f.server.requests().last().queryValue("groupBy"), "week");
    f.screen->findChild<QToolButton *>("reportTab_gst")->click();
    QVERIFY(!grouping->isVisible());
}

// The picker is first asked with the current range {today, today}. The picked 5 to 8 March is sent
// as ISO startDate/endDate and shown as dd-MM-yyyy.
void TestReportsScreen::changePeriodAppliesThePickedRange()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    f.picker->answer = DateRange{QDate(2025, 3, 5), QDate(2025, 3, 8)};
    f.screen->findChild<QPushButton *>("changePeriod")->click();
    // Two requests: the load made by open() and the reload for the new period.
    QVERIFY(
        waitUntil([&] { return f.server.requests().size() == 2 && !f.screen->notifier().state().loading; }));
    QCOMPARE(f.picker->asked, (QList<DateRange>{{today, today}}));
    QCOMPARE(f.server.requests().last().queryValue("startDate"), "2025-03-05");
    QCOMPARE(f.server.requests().last().queryValue("endDate"), "2025-03-08");
    QCOMPARE(f.screen->findChild<QLabel *>("reportPeriod")->text(), "05-03-2025 – 08-03-2025");
}

// answer stays unset, so the picker returns no range. After all replies settle there is still only
// the first request and the range is still today to today.
void TestReportsScreen::closingThePickerChangesNothing()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    f.screen->findChild<QPushButton *>("changePeriod")->click();
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QCOMPARE(f.picker->asked.size(), 1);
    QCOMPARE(f.server.requests().size(), 1);
    QCOMPARE(f.screen->notifier().state().dateRange, (DateRange{today, today}));
}

// The export button must show a visible mark when it has focus, as checked by showsFocusMark.
void TestReportsScreen::exportShowsWhenFocused()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    QVERIFY(showsFocusMark(f.screen->findChild<QPushButton *>("exportPdf")));
}

// Export on the loaded sales tab passes the report to the opener right away. The period text uses
// "to" where the on-screen label uses a dash.
void TestReportsScreen::exportOpensThePreviewOfTheReportOnShow()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    auto *exportPdf = f.screen->findChild<QPushButton *>("exportPdf");
    QVERIFY(exportPdf->isEnabled());
    exportPdf->click();
    // Checked straight after click with no wait: the opener is called during the click.
    QCOMPARE(f.opener->opened.size(), 1);
    QCOMPARE(f.opener->opened.first().reportType, "sales");
    QCOMPARE(f.opener->opened.first().periodText, "12-03-2025 to 12-03-2025");
    QCOMPARE(f.opener->opened.first().sales->summary.totalRevenue, ExactAmount(1250000));
    // The view shows the report: compact tiles, a register that scrolls inside 300 px.
    auto *view = f.screen->findChild<SalesReportView *>();
    QVERIFY(view);
    // The last table found is taken as the invoice register; it must stay within 300 px tall while
    // holding the 40 invoices.
    QVERIFY(f.screen->findChildren<QTableView *>().last()->height() <= 300);
    // GST has no report yet: nothing to export while it loads or after it failed.
    f.server.setReply("GET", "/api/v1/reports/gst", FakeReply::json(500, QJsonObject{{"message", "down"}}));
    f.screen->findChild<QToolButton *>("reportTab_gst")->click();
    // Already disabled while GST is loading, before any reply arrives.
    QVERIFY(!exportPdf->isEnabled());
    QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
    QVERIFY(!exportPdf->isEnabled());
}

// staff sees only Stock, so the reply set before open() makes the first load fail. Retry after the
// reply turns to 200 shows the stock view.
void TestReportsScreen::aFailedLoadShowsTheErrorPanel()
{
    Fixture f(QStringLiteral("staff"));
    f.server.setReply("GET", "/api/v1/reports/stock",
                      FakeReply::json(500, QJsonObject{{"message", "Stock down"}}));
    f.open();
    QCOMPARE(f.bodyPage()->objectName(), "reportError");
    QVERIFY(!f.screen->findChild<QLabel *>("reportErrorMessage")->text().isEmpty());
    f.server.setReply("GET", "/api/v1/reports/stock",
                      FakeReply::json(200, QJsonObject{{"data", QJsonObject()}}));
    f.screen->findChild<QPushButton *>("reportRetry")->click();
    // Two requests: the failed load and the retry.
    QVERIFY(
        waitUntil([&] { return f.server.requests().size() == 2 && !f.screen->notifier().state().loading; }));
    QCOMPARE(f.bodyPage()->objectName(), "stockReportView");
}

// Renewing the access token keeps the same notifier, tab and loaded sales data, and sends no
// report request.
void TestReportsScreen::aRenewedTokenKeepsTheState()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    f.screen->findChild<QToolButton *>("reportTab_gst")->click();
    QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
    // Address kept so identity, not just equal state, can be checked after the refresh.
    ReportsNotifier *before = &f.screen->notifier();
    // Queued reply for the one refresh call that follows.
    f.server.enqueue(
        "POST", "/api/v1/auth/refresh",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"accessToken", "access-token-2"}}}}));
    // Counted before the refresh, so the check below counts only what the refresh caused.
    const int requests = int(f.server.requests().size());
    await(f.env.container().read(authStateProvider).refreshAccessToken());
    QCOMPARE(&f.screen->notifier(), before);
    QCOMPARE(f.screen->notifier().state().tab, ReportTab::gst);
    // Sales data loaded on open is still held after switching to GST and refreshing.
    QVERIFY(f.screen->notifier().state().sales);
    QCOMPARE(f.server.requests().size(), requests + 1); // the refresh alone
}

// Signing in as pharmacist while the screen is open resets it: GST becomes the tab, sales data is
// dropped, the tab row matches the new role and GST loads.
void TestReportsScreen::anotherRoleStartsAfreshAndLoads()
{
    Fixture f(QStringLiteral("tenant_admin"));
    f.open();
    AuthSession pharmacist = TestEnvironment::sampleSession();
    pharmacist.role = QStringLiteral("pharmacist");
    // Cleared first so requestsTo finds only loads made after the role change.
    f.server.clearRequests();
    f.env.signIn(pharmacist);
    QVERIFY(waitUntil([&] { return !f.server.requestsTo("GET", "/api/v1/reports/gst").isEmpty(); }));
    QCOMPARE(f.screen->notifier().state().tab, ReportTab::gst);
    QVERIFY(!f.screen->notifier().state().sales);
    QCOMPARE(f.tabLabels(), (QStringList{"GST", "Stock", "Top Medicines"}));
}

// staff opens on Stock. The low stock checkbox carries an accessible name, and checking it reloads
// with lowStockOnly=true.
void TestReportsScreen::stockSwitchReloads()
{
    Fixture f(QStringLiteral("staff"));
    f.open();
    auto *lowStock = f.screen->findChild<QCheckBox *>("lowStockSwitch");
    QVERIFY(lowStock);
    QCOMPARE(lowStock->accessibleName(), "Low stock only");
    lowStock->click();
    // Two requests: the load on open and the reload after the switch.
    QVERIFY(
        waitUntil([&] { return f.server.requests().size() == 2 && !f.screen->notifier().state().loading; }));
    QCOMPARE(f.server.requests().last().queryValue("lowStockOnly"), "true");
    QVERIFY(f.screen->findChild<QCheckBox *>("lowStockSwitch")->isChecked());
}

// Pictures of the four views, the error panel and the period dialog for review; only
// when TESSARO_SCREENSHOT_DIR names a folder (run under a real display).
void TestReportsScreen::screenshots()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("TESSARO_SCREENSHOT_DIR not set");
    Fixture f(QStringLiteral("tenant_admin"));
    // The slabs give gst_rate as text ("5.00"), a whole number and a fraction.
    QJsonArray slabs{
        QJsonObject{
            {"gst_rate", "5.00"}, {"taxable_value", 42000}, {"tax_amount", 2100}, {"gross_value", 44100}},
        QJsonObject{
            {"gst_rate", 12}, {"taxable_value", 98000.5}, {"tax_amount", 11760}, {"gross_value", 109760.5}},
        QJsonObject{{"gst_rate", 2.5}, {"taxable_value", 1000}, {"tax_amount", 25}, {"gross_value", 1025}}};
    QJsonArray monthly, gstInvoices, medicinesRows, categories, topSelling, doctors;
    // Six months 2025-01 to 2025-06; total_gst rises by 1700 a month, from 10700 for January to
    // 19200 for June.
    for (int m = 1; m <= 6; ++m)
        monthly.append(QJsonObject{{"month", QStringLiteral("2025-%1").arg(m, 2, 10, QLatin1Char('0'))},
                                   {"total_gst", 9000 + m * 1700}});
    // 25 invoices; where i % 3 is zero (i = 0, 3, …, 24, nine rows) customer name and GSTIN are
    // empty strings.
    for (int i = 0; i < 25; ++i)
        gstInvoices.append(QJsonObject{{"invoice_number", QStringLiteral("INV-%1").arg(1200 + i)},
                                       {"date", "2025-03-05"},
                                       {"customer_name", i % 3 ? "Sai Medicals" : ""},
                                       {"customer_gstin", i % 3 ? "27AAAPL1234C1Z5" : ""},
                                       {"taxable_value", 1000 + i * 10},
                                       {"cgst_amount", 60},
                                       {"sgst_amount", 60},
                                       {"igst_amount", 0},
                                       {"total_gst", 120},
                                       {"gross_total", 1120 + i * 10}});
    const char *cats[] = {"Tablets",    "Syrups",  "Capsules", "Drops",  "Ointments",
                          "Injections", "Powders", "Gels",     "Sprays", "Other"};
    // Ten categories, values falling by 21000 from 250000 down to 61000.
    for (int i = 0; i < 10; ++i)
        categories.append(QJsonObject{{"category", cats[i]}, {"value", 250000 - i * 21000}});
    // 60 stock rows. Rows with i % 4 == 0 (15 of them) have quantity 6, matching lowStockCount 15
    // in the summary; the rest hold 40 + i.
    for (int i = 0; i < 60; ++i)
        medicinesRows.append(QJsonObject{{"medicine_name", QStringLiteral("Medicine %1 500mg").arg(i + 1)},
                                         {"category", cats[i % 10]},
                                         {"stock_qty", i % 4 == 0 ? 6 : 40 + i},
                                         {"earliest_expiry", "2025-06-30T00:00:00.000Z"},
                                         {"stock_value_cost", 1200 + i * 13.5},
                                         {"stock_value_mrp", 1500 + i * 16}});
    const char *names[] = {"Azithromycin 500", "Paracetamol 650", "Amoxicillin 250", "Cetirizine 10",
                           "Pantoprazole 40",  "Metformin 500",   "Atorvastatin 10", "Dolo 650",
                           "Montelukast 10",   "Vitamin D3 60K",  "Omeprazole 20",   "Ibuprofen 400"};
    // Twelve top sellers: units from 900 down to 240, revenue from 52000 down to 9100, invoice
    // counts from 120 down to 43.
    for (int i = 0; i < 12; ++i)
        topSelling.append(QJsonObject{{"medicine_name", names[i]},
                                      {"category", cats[i % 10]},
                                      {"units_sold", 900 - i * 60},
                                      {"revenue", 52000 - i * 3900},
                                      {"invoice_count", 120 - i * 7}});
    doctors.append(QJsonObject{{"doctor_name", "Dr. Mehta"},
                               {"invoice_count", 42},
                               {"total_sales", 86000},
                               {"commission_earned", 4300}});
    doctors.append(QJsonObject{{"doctor_name", "Dr. Iyer"},
                               {"invoice_count", 17},
                               {"total_sales", 23000},
                               {"commission_earned", 1150}});
    // Keeps salesData's 40 invoices and replaces grouped, summary and payment modes, adding top
    // customers.
    QJsonObject sales = salesData();
    QJsonArray grouped;
    // Seven days from 6 March, matching the weekly period. Revenue is 18000 + (d × 7919) mod
    // 26000: d = 1 gives 25919, d = 4 gives 31676 mod 26000 = 5676, so 23676.
    for (int d = 0; d < 7; ++d)
        grouped.append(QJsonObject{{"period", QDate(2025, 3, 6).addDays(d).toString(Qt::ISODate)},
                                   {"revenue", 18000 + (d * 7919) % 26000}});
    sales["grouped"] = grouped;
    sales["summary"] = QJsonObject{{"total_invoices", 412},       {"total_revenue", 1834500.75},
                                   {"total_tax", 96300},          {"avg_invoice_value", 4452.67},
                                   {"retail_revenue", 734500.75}, {"retail_count", 356},
                                   {"b2b_revenue", 1100000},      {"b2b_count", 56}};
    sales["paymentModes"] = QJsonArray{QJsonObject{{"payment_mode", "cash"}, {"total", 820000}},
                                       QJsonObject{{"payment_mode", "upi"}, {"total", 610000}},
                                       QJsonObject{{"payment_mode", "card"}, {"total", 204500.75}},
                                       QJsonObject{{"payment_mode", "credit"}, {"total", 200000}}};
    sales["topCustomers"] =
        QJsonArray{QJsonObject{{"name", "Sai Medicals"},
                               {"phone", "9876543210"},
                               {"invoice_count", 32},
                               {"total_spent", 412000}},
                   QJsonObject{{"name", "City Care"}, {"invoice_count", 12}, {"total_spent", 98000}}};
    f.server.setReply("GET", "/api/v1/reports/sales", FakeReply::json(200, QJsonObject{{"data", sales}}));
    f.server.setReply(
        "GET", "/api/v1/reports/gst",
        FakeReply::json(200,
                        QJsonObject{{"data", QJsonObject{{"summary", QJsonObject{{"invoice_count", 25},
                                                                                 {"taxable_value", 141000.5},
                                                                                 {"cgst_total", 6942.5},
                                                                                 {"sgst_total", 6942.5},
                                                                                 {"igst_total", 0},
                                                                                 {"total_gst", 13885},
                                                                                 {"gross_total", 154513.77}}},
                                                         {"slabs", slabs},
                                                         {"monthly", monthly},
                                                         {"invoices", gstInvoices}}}}));
    f.server.setReply(
        "GET", "/api/v1/reports/stock",
        FakeReply::json(
            200, QJsonObject{{"data", QJsonObject{{"summary", QJsonObject{{"totalProducts", 60},
                                                                          {"totalStockValueCost", 1785000},
                                                                          {"totalStockValueMrp", 2240000},
                                                                          {"lowStockCount", 15},
                                                                          {"expiringIn30Days", 4}}},
                                                  {"medicines", medicinesRows},
                                                  {"categoryBreakdown", categories}}}}));
    f.server.setReply("GET", "/api/v1/reports/top-medicines",
                      FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"topSelling", topSelling},
                                                                            {"doctorSales", doctors}}}}));
    // Opened only after every reply is set, so the first sales load already gets the fuller data.
    f.open();
    // Weekly grouping is chosen first, so the sales picture shows the seven-day period.
    f.screen->findChild<QToolButton *>("grouping_week")->click();
    for (const QString &tab : {"sales", "gst", "stock", "topMedicines"}) {
        f.screen->findChild<QToolButton *>("reportTab_" + tab)->click();
        QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
        // Each picture is taken after the load ends and a short pause, and save must succeed.
        QTest::qWait(200); // for a picture only (never run in CI): the motion comes to rest
        QVERIFY(f.screen->grab().save(folder + "/reports_" + tab + ".png"));
    }
    // GST now answers 500, so the next GST load shows the error panel for reports_error.png.
    f.server.setReply("GET", "/api/v1/reports/gst",
                      FakeReply::json(500, QJsonObject{{"message", "Report service unavailable"}}));
    f.screen->findChild<QToolButton *>("reportTab_gst")->click();
    QVERIFY(waitUntil([&] { return !f.screen->notifier().state().loading; }));
    QTest::qWait(200); // for a picture only
    QVERIFY(f.screen->grab().save(folder + "/reports_error.png"));
    // The period dialog is built directly, since the picker in the container is faked; it opens on
    // 6 to 12 March with today as its option.
    CustomDateRangePickerDialog dialog({QDate(2025, 3, 6), QDate(2025, 3, 12)},
                                       DateRangeDialogOptions{today});
    dialog.show();
    QTest::qWait(200); // for a picture only
    QVERIFY(dialog.grab().save(folder + "/reports_period_dialog.png"));
}

TESSARO_TEST(TestReportsScreen)
#include "tst_reports_screen.moc"
