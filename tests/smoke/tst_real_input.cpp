#include <functional>
#include <tuple>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QFile>
#include <QTest>

#include "shared/theme/app_theme.h"
#include "core/state/provider_container.h"
#include "features/auth/login_screen.h"
#include "features/auth/register_screen.h"
#include "features/supplier_report/supplier_report_fixtures.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "features/shell/shell_nav_entry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/await_limit.h"
#include "support/fake_http_server.h"
#include "support/medicine_replies.h"
#include "support/real_client.h"
#include "support/screen_twin.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

const QString realLoginPath = QStringLiteral("/api/v1/auth/login");
const QString registerPath = QStringLiteral("/api/v1/auth/register");
constexpr int realReplyTimeoutMs = defaultAwaitMs;

template <typename Screen> using Twin = ScreenTwin<Screen>;

bool sawRequestOutsideSignIn(const FakeHttpServer &server)
{
    for (const RecordedRequest &request : server.requests()) {
        if (!request.path.startsWith(QLatin1String("/api/v1/auth/")))
            return true;
    }
    return false;
}

// The replies the pages ask for when they open, on top of the shell's own: empty lists,
// so that each page shows its search and its empty state.
using shell::scriptPageReplies;

// Whether the server saw, after the first `since` requests, one that carries `text` in
// its query or its body.
bool sawRequestCarrying(const FakeHttpServer &server, qsizetype since, const QString &text)
{
    const QList<RecordedRequest> requests = server.requests();
    for (qsizetype i = since; i < requests.size(); ++i) {
        for (const auto &[key, value] : requests.at(i).query) {
            if (value.contains(text, Qt::CaseInsensitive))
                return true;
        }
        if (QString::fromUtf8(requests.at(i).body).contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// How many pixels of `area` differ between two grabs of the window.
int changedPixels(const QImage &before, const QImage &after, const QRect &area)
{
    if (before.size() != after.size() || before.format() != after.format())
        return area.width() * area.height();
    const QRect inside = area.intersected(before.rect());
    int changed = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const auto *was = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *now = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = inside.left(); x <= inside.right(); ++x)
            changed += was[x] != now[x] ? 1 : 0;
    }
    return changed;
}

// More than a blinking caret changes when typed text shows.
constexpr int typedTextPixels = 120;

// One page of the main window, visited from the sidebar and typed into.
struct PageVisit
{
    int index;
    QString name;
    // A button clicked first, on the copy and in the client, to bring up the field.
    QString openWith;
    // Where to click on the page before typing, found on the offscreen copy of the shell;
    // null when the page has nothing to type into.
    std::function<QWidget *(QWidget &page)> target;
    QString text;
    // xdotool keys pressed after the text.
    QString keys;
    // Whether the typed text must reach the server (a search it runs there).
    bool searchesTheServer;
    // Whether the test waits to see the effect; false where it cannot be seen reliably
    // (said where the page is listed).
    bool effectChecked = true;
};

template <typename Widget> std::function<QWidget *(QWidget &)> named(const QString &objectName)
{
    return [objectName](QWidget &page) -> QWidget * {
        auto *widget = page.findChild<Widget *>(objectName);
        return widget && widget->isVisible() ? widget : nullptr;
    };
}

// The first field the user can type into, for pages whose fields carry no name.
QWidget *firstField(QWidget &page)
{
    QList<QLineEdit *> fields;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal())
            fields += window->findChildren<QLineEdit *>();
    }
    fields += page.findChildren<QLineEdit *>();
    for (QLineEdit *field : fields) {
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly() && field->width() > 60)
            return field;
    }
    return nullptr;
}

// Where `widget` is drawn in the window of `shell`.
QPoint centreIn(QWidget &shell, QWidget *widget, QPoint at = {})
{
    const QPoint local = at.isNull() ? widget->rect().center() : at;
    // Through the screen, for a dialog is a window of its own, placed over the shell.
    return widget->mapToGlobal(local) - shell.mapToGlobal(QPoint(0, 0));
}

bool visible(QWidget *widget)
{
    return widget && widget->isVisible();
}
} // namespace

// The real client under a virtual X server, typed into with real key and mouse events
// sent through the X server. Such a key takes the paths a user's key takes (shortcut
// override, the focus chain, the graphics view that draws the sign-in card), which
// keys sent straight to a widget skip.
class TestRealInput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void signsInFromTheKeyboardAndReachesTheShell();
    void typesIntoTheRegistrationScreen();
    void visitsEveryPageAndTypesIntoIt();
    void everyPageFitsTheCommonCounterScreen();
    void picturesAtTheCommonCounterScreen();
    void supplierItemsReportAnswersRealInput();

private:
    VirtualDisplay _display;
};

void TestRealInput::initTestCase()
{
    // The copies are laid out with the client's own theme.
    theme::apply(*qApp);
    QString error;
    QVERIFY2(_display.start(&error), qPrintable(error));
}

void TestRealInput::signsInFromTheKeyboardAndReachesTheShell()
{
    // The served fixture answers the real client; its own client in this process idles.
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", realLoginPath,
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    Twin<LoginScreen> twin(client.windowSize());

    QVERIFY(client.click(twin.centre(QStringLiteral("loginEmail"))));
    QVERIFY(client.type(QStringLiteral("clerk@example.com")));
    // Enter in a field does nothing (and once brought the client down).
    QVERIFY(client.keys(QStringLiteral("Return Escape Up")));
    QTest::qWait(200);
    QVERIFY2(client.isRunning(), qPrintable(QStringLiteral("the client died: ") + client.output()));
    QVERIFY(client.click(twin.centre(QStringLiteral("loginPassword"))));
    QVERIFY(client.type(QStringLiteral("Secret 1!")));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    QVERIFY(server.requestsTo("POST", realLoginPath).isEmpty());

    // From the password field on to the button, and Enter on it.
    QVERIFY(client.keys(QStringLiteral("Tab Return")));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo("POST", realLoginPath).isEmpty() || !client.isRunning(),
                             realReplyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    const QJsonObject sent = server.requestsTo("POST", realLoginPath).first().json().toObject();
    QCOMPARE(sent.value("email").toString(), QStringLiteral("clerk@example.com"));
    QCOMPARE(sent.value("password").toString(), QStringLiteral("Secret 1!"));

    // The shell is up once it loads its figures.
    QTRY_VERIFY_WITH_TIMEOUT(sawRequestOutsideSignIn(server) || !client.isRunning(), realReplyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));

    // Keys in the shell: into whatever has the focus, then along the focus chain.
    QVERIFY(client.click(QPoint(client.windowSize().width() / 2, client.windowSize().height() / 2)));
    QVERIFY(client.type(QStringLiteral("paracetamol")));
    QVERIFY(client.keys(QStringLiteral("Tab Tab Escape Up Down BackSpace")));
    QTest::qWait(300);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
}

void TestRealInput::typesIntoTheRegistrationScreen()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    server.setReply("POST", registerPath,
                    FakeReply::json(409, QJsonObject{{"message", "Email already registered"}}));
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    // Tall enough for the whole registration card, as on a maximised window.
    const QSize size(1280, 1120);
    QVERIFY(client.resizeWindow(size));
    {
        Twin<LoginScreen> login(size);
        QVERIFY(client.click(login.centre(QStringLiteral("registerLink"))));
    }
    Twin<RegisterScreen> twin(size);
    const QList<QPair<QString, QString>> typed{
        {QStringLiteral("registerCompany"), QStringLiteral("Asha Medicals")},
        {QStringLiteral("registerFullName"), QStringLiteral("Asha Rao")},
        {QStringLiteral("registerEmail"), QStringLiteral("asha@example.com")},
        {QStringLiteral("registerPassword"), QStringLiteral("long enough")},
        {QStringLiteral("registerConfirmPassword"), QStringLiteral("long enough")},
    };
    for (const auto &[field, text] : typed) {
        QVERIFY(client.click(twin.centre(field)));
        QVERIFY(client.type(text));
        QVERIFY(client.keys(QStringLiteral("Return")));
        QTest::qWait(100);
        QVERIFY2(client.isRunning(), qPrintable(QStringLiteral("the client died: ") + client.output()));
    }
    QVERIFY(client.click(twin.centre(QStringLiteral("businessType_distributor"))));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    QVERIFY(server.requestsTo("POST", registerPath).isEmpty());

    QVERIFY(client.click(twin.centre(QStringLiteral("registerButton"))));
    QTRY_VERIFY_WITH_TIMEOUT(!server.requestsTo("POST", registerPath).isEmpty() || !client.isRunning(),
                             realReplyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
    const QJsonObject sent = server.requestsTo("POST", registerPath).first().json().toObject();
    QCOMPARE(sent.value("companyName").toString(), QStringLiteral("Asha Medicals"));
    QCOMPARE(sent.value("fullName").toString(), QStringLiteral("Asha Rao"));
    QCOMPARE(sent.value("email").toString(), QStringLiteral("asha@example.com"));
    QCOMPARE(sent.value("password").toString(), QStringLiteral("long enough"));
    QCOMPARE(sent.value("businessType").toString(), QStringLiteral("distributor"));
}

void TestRealInput::visitsEveryPageAndTypesIntoIt()
{
    // The offscreen copy of the shell answers from a server of its own, so that the
    // requests recorded here are the real client's alone. The copy's fixture stops both.
    shell::ShellFixture twin;
    scriptPageReplies(twin.server);
    FakeHttpServer &server = twin.otherServer();
    server.setReply("POST", realLoginPath,
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    scriptPageReplies(server);
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    const QSize size(1400, 1000);
    QVERIFY(client.resizeWindow(size));

    {
        Twin<LoginScreen> login(size);
        QVERIFY(client.click(login.centre(QStringLiteral("loginEmail"))));
        QVERIFY(client.type(QStringLiteral("clerk@example.com")));
        QVERIFY(client.click(login.centre(QStringLiteral("loginPassword"))));
        QVERIFY(client.type(QStringLiteral("Secret 1!")));
        QVERIFY(client.keys(QStringLiteral("Tab Return")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(sawRequestOutsideSignIn(server) || !client.isRunning(), realReplyTimeoutMs);
    QVERIFY2(client.isRunning(), qPrintable(client.output()));

    ShellScreen *shellTwin = twin.hold<std::unique_ptr<ShellScreen>>(twin.openShell()).get();
    shellTwin->resize(size);
    QVERIFY(QTest::qWaitForWindowExposed(shellTwin));

    const QString shots = QStringLiteral("/tmp/real-keys-shots");
    QDir().mkpath(shots);
    // The page area, right of the sidebar: the sidebar's header is always moving.
    const QRect pageArea(ShellSidebar::fixedWidth + 4, 0, size.width() - ShellSidebar::fixedWidth - 4,
                         size.height());

    const QList<PageVisit> visits{
        {shellpage::dashboard, "dashboard", {}, nullptr, {}, QStringLiteral("Tab Tab"), false},
        {shellpage::medicineStock,
         "medicine-stock",
         {},
         named<QLineEdit>(QStringLiteral("stockSearchField")),
         QStringLiteral("Dolo"),
         {},
         true},
        {shellpage::purchaseEntry,
         "purchase-entry",
         {},
         [](QWidget &page) -> QWidget * {
             auto *grid = page.findChild<QAbstractItemView *>(QStringLiteral("purchaseLineGrid"));
             return visible(grid) ? grid->viewport() : nullptr;
         },
         QStringLiteral("Azee"),
         QStringLiteral("Tab"),
         false},
        {shellpage::billing,
         "billing",
         {},
         named<QLineEdit>(QStringLiteral("posSearchField")),
         QStringLiteral("Dolo"),
         {},
         true},
        {shellpage::invoices,
         "invoices",
         {},
         named<QLineEdit>(QStringLiteral("invoiceHistorySearch")),
         QStringLiteral("INV-0042"),
         {},
         true},
        {shellpage::printers,
         "printers",
         QStringLiteral("addFirstPrinter"),
         firstField,
         QStringLiteral("Counter printer"),
         {},
         false},
        {shellpage::reports, "reports", {}, nullptr, {}, QStringLiteral("Tab Tab"), false},
        {shellpage::purchaseReturns,
         "purchase-returns",
         {},
         named<QComboBox>(QStringLiteral("statusFilter")),
         {},
         QStringLiteral("Down Return"),
         false},
        {shellpage::onlineOrders,
         "online-orders",
         {},
         named<QTabBar>(QStringLiteral("onlineOrdersTabs")),
         {},
         QStringLiteral("Right"),
         false},
        {shellpage::settings, "settings", {}, firstField, QStringLiteral(" Plus"), {}, false},
        // Last: on these two a window opens that the client never paints (black under
        // Xvfb) and that keeps the input from the page, so neither the typed text nor a
        // later page can be seen; they are visited and typed into, and the client must
        // still run afterwards.
        {shellpage::b2bOrders, "b2b-orders", QStringLiteral("newRequestButton"), firstField,
         QStringLiteral("Dolo"), QStringLiteral("Escape"), false, false},
        {shellpage::customers,
         "customers",
         {},
         named<QLineEdit>(QStringLiteral("customerSearch")),
         QStringLiteral("Ravi"),
         {},
         false,
         false},
    };

    // What the client showed last: each grab takes a while on a loaded machine.
    QImage shown = client.grab();
    // Every check below compares grabs: one that cannot be read says so here, rather
    // than as a page that did not change.
    QVERIFY2(!shown.isNull(), "the client's screen cannot be read from the X server");
    for (const PageVisit &visit : visits) {
        const QString where = QStringLiteral("page %1: ").arg(visit.name);
        QElapsedTimer took;
        took.start();
        ShellNavEntry *entry = shellTwin->sidebar()->entry(visit.index);
        QVERIFY(entry);
        const QImage left = shown;
        QVERIFY(client.click(centreIn(*shellTwin, entry)));
        QTest::mouseClick(entry, Qt::LeftButton);

        // The client shows the page once the page area is drawn anew (the dashboard is on
        // show already); the field is then looked for on the copy, and the typing waits
        // for its own effect.
        if (visit.index != shellpage::dashboard) {
            const bool changed =
                QTest::qWaitFor([&] { return changedPixels(left, client.grab(), pageArea) > 0; },
                                visit.effectChecked ? defaultAwaitMs : 5000);
            QVERIFY2(changed || !visit.effectChecked,
                     qPrintable(where + QStringLiteral("the page did not change")));
        }
        QTest::qWait(300);

        if (!visit.openWith.isEmpty()) {
            QWidget *button = nullptr;
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             button = named<QPushButton>(visit.openWith)(*shellTwin->currentPage());
                             return button != nullptr;
                         },
                         defaultAwaitMs),
                     qPrintable(where + QStringLiteral("no ") + visit.openWith));
            QVERIFY(client.click(centreIn(*shellTwin, button)));
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::qWait(500);
        }
        QWidget *target = nullptr;
        if (visit.target) {
            QVERIFY2(
                QTest::qWaitFor([&] { return (target = visit.target(*shellTwin->currentPage())); }, defaultAwaitMs),
                qPrintable(where + QStringLiteral("no field on the offscreen copy")));
            // A field in its middle; the purchase grid in the name cell of its first line.
            QPoint at;
            if (auto *grid = qobject_cast<QAbstractItemView *>(target->parentWidget())) {
                const QModelIndex cell = grid->model()->index(0, 1);
                QVERIFY2(cell.isValid(), qPrintable(where + QStringLiteral("the grid has no line")));
                at = grid->visualRect(cell).center();
            } else if (auto *tabs = qobject_cast<QTabBar *>(target)) {
                at = tabs->tabRect(0).center();
            }
            QVERIFY(client.click(centreIn(*shellTwin, target, at)));
            QTest::qWait(200);
        }
        const QImage before = client.grab();
        const qsizetype sent = server.requests().size();
        if (!visit.text.isEmpty())
            QVERIFY(client.type(visit.text));
        if (!visit.keys.isEmpty())
            QVERIFY(client.keys(visit.keys));

        if (visit.searchesTheServer) {
            QTRY_VERIFY2_WITH_TIMEOUT(
                sawRequestCarrying(server, sent, visit.text.trimmed()) || !client.isRunning(),
                qPrintable(where + QStringLiteral("the typed search did not reach the server")),
                realReplyTimeoutMs);
        } else if (target && visit.effectChecked) {
            // A field shows the text; other controls change the page.
            const bool field = qobject_cast<QLineEdit *>(target)
                               || qobject_cast<QAbstractItemView *>(target->parentWidget());
            const QRect area =
                field ? QRect(target->mapToGlobal(QPoint(0, 0)) - shellTwin->mapToGlobal(QPoint(0, 0)),
                              target->size())
                            .adjusted(-4, -4, 4, 4)
                      : pageArea;
            const bool typed = QTest::qWaitFor(
                [&] { return changedPixels(before, client.grab(), area) > typedTextPixels; }, defaultAwaitMs);
            if (!typed)
                client.grab(QStringLiteral("%1/failed-%2.png").arg(shots, visit.name));
            QVERIFY2(typed, qPrintable(where + QStringLiteral("the typed text did not show")));
        }
        // The copy follows the client, whose Escape put its dialog away.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
        QTest::qWait(200);
        QVERIFY2(client.isRunning(),
                 qPrintable(where + QStringLiteral("the client died: ") + client.output()));
        shown = client.grab(QStringLiteral("%1/%2-%3.png")
                                .arg(shots)
                                .arg(visit.index, 2, 10, QLatin1Char('0'))
                                .arg(visit.name));
        qDebug("%s visited in %lld ms", qPrintable(visit.name), took.elapsed());
    }
}

namespace {

// The most common screen of a counter PC.
const QSize realCounterScreen(1366, 768);

// Signs in from the sign-in screen of a client whose window has `size`.
bool signIn(RealClient &client, const FakeHttpServer &server, const QSize &size)
{
    {
        Twin<LoginScreen> login(size);
        if (!client.click(login.centre(QStringLiteral("loginEmail")))
            || !client.type(QStringLiteral("clerk@example.com"))
            || !client.click(login.centre(QStringLiteral("loginPassword")))
            || !client.type(QStringLiteral("Secret 1!")) || !client.keys(QStringLiteral("Tab Return")))
            return false;
    }
    return QTest::qWaitFor([&] { return sawRequestOutsideSignIn(server) || !client.isRunning(); },
                           realReplyTimeoutMs)
           && client.isRunning();
}

// Whether `area` of a grab holds a drawn control rather than one flat colour.
bool drawnIn(const QImage &shown, const QRect &area)
{
    const QRect inside = area.intersected(shown.rect());
    if (inside.isEmpty())
        return false;
    const QRgb first = shown.pixel(inside.topLeft());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shown.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

// The first of `names` on show in `page` (the billing page shows one counter or the other).
QWidget *shownControl(QWidget &page, const QStringList &names)
{
    for (const QString &name : names) {
        for (QWidget *widget : page.findChildren<QWidget *>(name)) {
            if (widget->isVisible())
                return widget;
        }
    }
    return nullptr;
}

} // namespace

// At 1366x768 every page shows its main action and the sidebar its "Sign out" without
// any scrolling, and no page grows the window. The window opened over the whole screen.
void TestRealInput::everyPageFitsTheCommonCounterScreen()
{
    shell::ShellFixture twin;
    scriptPageReplies(twin.server);
    FakeHttpServer &server = twin.otherServer();
    server.setReply("POST", realLoginPath,
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    scriptPageReplies(server);
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    // A first start takes the screen's whole available area (this one has no task bar).
    QTRY_COMPARE_WITH_TIMEOUT(client.windowSize(), QSize(1600, 1200), defaultAwaitMs);
    QVERIFY(client.resizeWindow(realCounterScreen));
    QVERIFY2(signIn(client, server, realCounterScreen), qPrintable(client.output()));

    ShellScreen *shellTwin = twin.hold<std::unique_ptr<ShellScreen>>(twin.openShell()).get();
    shellTwin->resize(realCounterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shellTwin));
    const QRect window(QPoint(0, 0), realCounterScreen);
    const QRect pageArea(ShellSidebar::fixedWidth + 4, 0,
                         realCounterScreen.width() - ShellSidebar::fixedWidth - 4,
                         realCounterScreen.height());
    const QString shots = QStringLiteral("/tmp/real-keys-shots");
    QDir().mkpath(shots);

    const QList<std::pair<int, QStringList>> pages{
        {shellpage::dashboard, {QStringLiteral("dashboardRefreshAll")}},
        {shellpage::medicineStock, {QStringLiteral("stockAddProductButton")}},
        {shellpage::purchaseEntry, {QStringLiteral("purchaseSubmitButton")}},
        {shellpage::billing, {QStringLiteral("posBillButton"), QStringLiteral("b2bSaveButton")}},
        {shellpage::invoices, {QStringLiteral("invoiceHistorySearch")}},
        {shellpage::printers, {QStringLiteral("addFirstPrinter")}},
        {shellpage::reports, {QStringLiteral("exportPdf")}},
        {shellpage::purchaseReturns, {QStringLiteral("statusFilter")}},
        {shellpage::onlineOrders, {QStringLiteral("refreshQueueButton")}},
        {shellpage::settings, {QStringLiteral("saveButton"), QStringLiteral("sectionActionButton")}},
        {shellpage::customers, {QStringLiteral("addCustomerButton")}},
        // B2B Smart Orders is left out: under Xvfb the client does not draw it as the
        // offscreen copy does (see visitsEveryPageAndTypesIntoIt).
    };
    QImage shown = client.grab();
    for (const auto &page : pages) {
        const int index = page.first;
        const QStringList &actions = page.second;
        const QString where = QStringLiteral("page %1: ").arg(index);
        ShellNavEntry *entry = shellTwin->sidebar()->entry(index);
        QVERIFY(entry);
        const QRect entryArea(centreIn(*shellTwin, entry) - QPoint(entry->width() / 2, entry->height() / 2),
                              entry->size());
        QVERIFY2(window.contains(entryArea),
                 qPrintable(where + QStringLiteral("the menu entry is off screen")));
        const QImage left = shown;
        QVERIFY(client.click(centreIn(*shellTwin, entry)));
        QTest::mouseClick(entry, Qt::LeftButton);
        // No page grows the window: a grown one stays grown, and the check below sees it.
        // The client shows the page once the page area is drawn anew.
        if (index != shellpage::dashboard) {
            const bool changed =
                QTest::qWaitFor([&] { return changedPixels(left, client.grab(), pageArea) > 0; }, defaultAwaitMs);
            QVERIFY2(changed, qPrintable(where + QStringLiteral("the page did not change")));
        }

        QWidget *action = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (action = shownControl(*shellTwin->currentPage(), actions)); },
                                 defaultAwaitMs),
                 qPrintable(where + QStringLiteral("no main action on the offscreen copy")));
        QTest::qWait(300);
        const QRect actionArea(action->mapTo(shellTwin, QPoint(0, 0)), action->size());
        QVERIFY2(window.contains(actionArea),
                 qPrintable(where + action->objectName() + QStringLiteral(" lies outside the window")));
        // Nothing on the page scrolls sideways, and the page asks for no more room.
        for (auto *area : shellTwin->currentPage()->findChildren<QAbstractScrollArea *>()) {
            // The stock table is made 1,395 wide to scroll sideways inside its card.
            if (area->objectName() == QLatin1String("stockTable"))
                continue;
            QVERIFY2(!area->isVisibleTo(shellTwin) || !area->horizontalScrollBar()->isVisible(),
                     qPrintable(where + area->objectName() + QStringLiteral(" scrolls sideways")));
        }
        // The client's window never grows.
        QCOMPARE(client.windowSize(), realCounterScreen);
        shown = client.grab(QStringLiteral("%1/small-%2.png").arg(shots).arg(index, 2, 10, QLatin1Char('0')));
        QVERIFY2(drawnIn(shown, actionArea),
                 qPrintable(where + QStringLiteral("the main action is not drawn")));
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
        QVERIFY2(client.isRunning(),
                 qPrintable(where + QStringLiteral("the client died: ") + client.output()));
    }

    // "Sign out" and the user card above it are on show, drawn, on the last page too.
    auto *signOut = shellTwin->findChild<QPushButton *>(QStringLiteral("signOutButton"));
    auto *userCard = shellTwin->findChild<QWidget *>(QStringLiteral("shellUserCard"));
    QVERIFY(signOut && userCard);
    const QRect signOutArea(signOut->mapTo(shellTwin, QPoint(0, 0)), signOut->size());
    QVERIFY(window.contains(signOutArea));
    QVERIFY(window.contains(QRect(userCard->mapTo(shellTwin, QPoint(0, 0)), userCard->size())));
    QVERIFY(drawnIn(shown, signOutArea));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
}

// Pictures of the real client at 1366x768 for a review, written to the folder that
// TESSARO_SCREENSHOT_DIR names: the "Invoice Loaded" dialog over the purchase entry,
// the purchase entry with the imported bill, the wholesale counter with five lines and
// the sidebar beside it.
void TestRealInput::picturesAtTheCommonCounterScreen()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        QSKIP("TESSARO_SCREENSHOT_DIR is not set");
    QDir().mkpath(folder);
    AuthSession session = TestEnvironment::sampleSession();
    session.businessType = QStringLiteral("distributor");
    shell::ShellFixture twin(QStringLiteral("distributor"));
    scriptPageReplies(twin.server);
    FakeHttpServer &server = twin.otherServer();
    server.setReply("POST", realLoginPath, FakeReply::json(200, TestEnvironment::signInReply(session)));
    scriptPageReplies(server);
    const QStringList products{"Azee 500", "Dolo 650", "Pan 40", "Zincovit", "Limcee 500"};
    server.setHandler("GET", shell::api("/medicines"), [products](const RecordedRequest &request) {
        const QString wanted = request.queryValue("search");
        if (wanted.isEmpty())
            return FakeReply::json(200, medicinePageReply(products));
        QJsonArray rows;
        for (int i = 0; i < products.size(); ++i) {
            if (!products[i].contains(wanted, Qt::CaseInsensitive))
                continue;
            rows.append(QJsonObject{{"id", 5 + i},
                                    {"batchId", 51 + i},
                                    {"medicineName", products[i]},
                                    {"stockQty", 120 - 7 * i},
                                    {"mrp", 80 + 11 * i},
                                    {"batchNumber", QStringLiteral("B%1-0912").arg(i + 1)},
                                    {"expiryDate", "2030-06-30"},
                                    {"gstPercent", 12},
                                    {"salePrice", 55.5 + 9 * i},
                                    {"unitsPerPack", 10},
                                    {"packSize", "1x10"},
                                    {"hsnCode", "300420"}});
        }
        return shell::dataReply(rows);
    });
    server.setReply(
        "GET", shell::api("/purchases/b2b-lookup/APX-2231"),
        FakeReply::json(
            200, QJsonObject{{"supplierName", "Apex Distributors"},
                             {"purchaseInvoiceNo", "APX-2231"},
                             {"invoiceTotal", 5200},
                             {"items", QJsonArray{
                                           QJsonObject{{"medicineName", "Azee 500"},
                                                       {"quantity", 10},
                                                       {"purchasePrice", 45.5},
                                                       {"mrp", 71.2},
                                                       {"gstPercent", 12},
                                                       {"batchNumber", "AZ-0912"},
                                                       {"expiryDate", "2027-08"},
                                                       {"unitsPerPack", 10}},
                                           QJsonObject{{"medicineName", "Dolo 650"},
                                                       {"quantity", 250},
                                                       {"purchasePrice", 18},
                                                       {"mrp", 30.9},
                                                       {"gstPercent", 12},
                                                       {"batchNumber", "D65-11"},
                                                       {"expiryDate", "2026-12"},
                                                       {"unitsPerPack", 15},
                                                       {"quantityConfidence", 45},
                                                       {"suspiciousQty", true},
                                                       {"warningMessage", "Quantity is 10x the usual order"}},
                                           QJsonObject{{"medicineName", "Pan 40"},
                                                       {"quantity", 20},
                                                       {"purchasePrice", 96},
                                                       {"mrp", 155},
                                                       {"gstPercent", 12},
                                                       {"batchNumber", "PN-77"},
                                                       {"expiryDate", "2027-02"},
                                                       {"unitsPerPack", 15},
                                                       {"mrpConfidence", 72}},
                                       }}}));

    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    QVERIFY(client.resizeWindow(realCounterScreen));
    QVERIFY2(signIn(client, server, realCounterScreen), qPrintable(client.output()));
    ShellScreen *shellTwin = twin.hold<std::unique_ptr<ShellScreen>>(twin.openShell()).get();
    shellTwin->resize(realCounterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shellTwin));
    // What the client shows once nothing changes on it any more.
    const auto settledGrab = [&] {
        QImage last = client.grab();
        // A screen that never settles is grabbed as it is; the caller's checks judge it.
        std::ignore = QTest::qWaitFor(
            [&] {
                const QImage now = client.grab();
                const bool same = changedPixels(last, now, QRect(QPoint(0, 0), realCounterScreen)) == 0;
                last = now;
                return same;
            },
            defaultAwaitMs);
        return last;
    };
    const QRect pageArea(ShellSidebar::fixedWidth + 4, 0,
                         realCounterScreen.width() - ShellSidebar::fixedWidth - 4,
                         realCounterScreen.height());
    // The shell is on show once its menu stops changing (the sign-in screen's backdrop
    // moves all the time; the sidebar's header does too, so it is left out).
    const QRect menu(0, 90, ShellSidebar::fixedWidth - 10, 520);
    QImage lastMenu = client.grab();
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     const QImage now = client.grab();
                     const bool same = changedPixels(lastMenu, now, menu) == 0;
                     lastMenu = now;
                     return same;
                 },
                 20000),
             "the shell did not come up");
    const auto show = [&](int index) {
        ShellNavEntry *entry = shellTwin->sidebar()->entry(index);
        QVERIFY(entry);
        QTest::mouseClick(entry, Qt::LeftButton);
        const QImage before = client.grab();
        QVERIFY(client.click(centreIn(*shellTwin, entry)));
        QVERIFY(QTest::qWaitFor([&] { return changedPixels(before, client.grab(), pageArea) > 0; }, defaultAwaitMs));
    };

    // The purchase entry with a distributor's bill imported by its number.
    show(shellpage::purchaseEntry);
    auto *invoice = shellTwin->currentPage()->findChild<QWidget *>(QStringLiteral("purchaseInvoiceField"));
    auto *fetch = shellTwin->currentPage()->findChild<QWidget *>(QStringLiteral("purchaseFetchB2BButton"));
    QVERIFY(invoice && fetch);
    QVERIFY(client.click(centreIn(*shellTwin, invoice)));
    QVERIFY(client.type(QStringLiteral("APX-2231")));
    QVERIFY(client.click(centreIn(*shellTwin, fetch)));
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return !server.requestsTo("GET", shell::api("/purchases/b2b-lookup/APX-2231")).isEmpty(); },
            defaultAwaitMs),
        "the bill's number did not reach the server");
    // "Invoice Loaded", drawn over the page, then put away with Enter on its button.
    const QString loaded = QStringLiteral("Invoice Loaded");
    QRect dialog;
    QVERIFY2(QTest::qWaitFor([&] { return (dialog = client.windowTitled(loaded)).isValid(); }, defaultAwaitMs),
             "the Invoice Loaded dialog did not open");
    // Without a window manager the keys stay where they were (the busy dialog before it
    // had them): a click on its title gives them to it, as a clerk would.
    QVERIFY(client.click(dialog.topLeft() + QPoint(dialog.width() / 2, 24)));
    QVERIFY2(QTest::qWaitFor([&] { return client.focusIsOn(loaded); }, defaultAwaitMs),
             "the Invoice Loaded dialog did not take the keys");
    settledGrab().save(folder + QStringLiteral("/invoice-loaded-1366x768.png"));
    QVERIFY(client.keys(QStringLiteral("Return")));
    QVERIFY2(QTest::qWaitFor([&] { return !client.windowTitled(loaded).isValid(); }, defaultAwaitMs),
             "Enter did not put the dialog away");
    settledGrab().save(folder + QStringLiteral("/purchase-imported-1366x768.png"));

    // The wholesale counter with five lines, each found by its product search and taken
    // with Enter once the server has answered it.
    show(shellpage::billing);
    for (int line = 0; line < products.size(); ++line) {
        const qsizetype asked = server.requestsTo("GET", shell::api("/medicines")).size();
        QVERIFY(client.keys(line == 0 ? QStringLiteral("F3") : QStringLiteral("F6")));
        const QString typed = products[line].left(4);
        QVERIFY(client.type(typed));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         const QList<RecordedRequest> requests =
                             server.requestsTo("GET", shell::api("/medicines"));
                         for (qsizetype i = asked; i < requests.size(); ++i) {
                             if (requests.at(i).queryValue("search") == typed.trimmed())
                                 return true;
                         }
                         return false;
                     },
                     defaultAwaitMs),
                 qPrintable(typed + QStringLiteral(" was not searched for")));
        // The suggestions show what the server answered before Enter takes the first.
        settledGrab();
        QVERIFY(client.keys(QStringLiteral("Return")));
    }
    const QImage counter = settledGrab();
    QVERIFY(!counter.isNull());
    counter.save(folder + QStringLiteral("/wholesale-five-lines-1366x768.png"));
    // The sidebar beside it, from the store's name down to "Sign out".
    counter.copy(0, 0, ShellSidebar::fixedWidth, realCounterScreen.height())
        .save(folder + QStringLiteral("/sidebar-1366x768.png"));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
}

namespace {

QString requestedPaths(const FakeHttpServer &server)
{
    QStringList paths;
    for (const RecordedRequest &request : server.requests())
        paths << request.path;
    return paths.join(QLatin1Char(' '));
}

// A supplier with a report of its own, as the Parties page loads it.
void scriptSupplierReplies(FakeHttpServer &server)
{
    using shell::api;
    using shell::dataReply;
    server.setReply(
        "GET", api("/suppliers"),
        dataReply(QJsonArray{QJsonObject{
            {"id", 3}, {"name", "City Pharma Ltd"}, {"phone", "9845012345"}, {"outstandingBalance", 560}}}));
    server.setReply("GET", api("/suppliers/3/payments"), dataReply(QJsonArray()));
    server.setReply("GET", api("/customers"), dataReply(QJsonArray()));
    server.setReply("GET", api("/doctors"), dataReply(QJsonArray()));
    server.setReply("GET", api("/suppliers/3/items-report"), dataReply(supplier_report::reportJson()));
}

// The first visible widget named `name` under `root`, once there is one.
template <typename Widget = QWidget> Widget *waitForShown(QWidget &root, const QString &name)
{
    Widget *found = nullptr;
    // None shown in time leaves `found` empty, which the caller checks.
    std::ignore = QTest::qWaitFor(
        [&] {
            for (Widget *widget : root.findChildren<Widget *>(name)) {
                if (widget->isVisible())
                    return (found = widget) != nullptr;
            }
            return false;
        },
        defaultAwaitMs);
    return found;
}

} // namespace

// A supplier's "Detailed Items Report" in the real client: once spun for ever inside
// the window system's layout (the preview's fit-to-width zoom and its scroll bar undid
// each other), leaving a blank preview and buttons that did nothing. Opened here with
// real clicks, scrolled and typed into, it exports its CSV and Esc closes it.
void TestRealInput::supplierItemsReportAnswersRealInput()
{
    shell::ShellFixture twin;
    scriptPageReplies(twin.server);
    scriptSupplierReplies(twin.server);
    FakeHttpServer &server = twin.otherServer();
    server.setReply("POST", realLoginPath,
                    FakeReply::json(200, TestEnvironment::signInReply(TestEnvironment::sampleSession())));
    scriptPageReplies(server);
    scriptSupplierReplies(server);
    RealClient client(_display, server.baseUrl());
    QString error;
    QVERIFY2(client.start(&error), qPrintable(error));
    QVERIFY(client.resizeWindow(realCounterScreen));
    QVERIFY2(signIn(client, server, realCounterScreen), qPrintable(client.output()));
    ShellScreen *shellTwin = twin.hold<std::unique_ptr<ShellScreen>>(twin.openShell()).get();
    shellTwin->resize(realCounterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shellTwin));

    // The Parties page, its suppliers, and the first supplier's report button, each
    // clicked on the copy and in the client.
    const auto press = [&](QWidget *control) {
        QVERIFY(control);
        QVERIFY(client.click(centreIn(*shellTwin, control)));
        QTest::mouseClick(control, Qt::LeftButton);
    };
    // The shell may still be settling after the sign-in: the page is pressed again until
    // the client shows it.
    const QRect pageArea(ShellSidebar::fixedWidth + 4, 0,
                         realCounterScreen.width() - ShellSidebar::fixedWidth - 4,
                         realCounterScreen.height());
    ShellNavEntry *parties = shellTwin->sidebar()->entry(shellpage::customers);
    QVERIFY(parties);
    QTest::mouseClick(parties, Qt::LeftButton);
    // The dashboard first shows all it loads: a change seen after the press is the page's.
    QImage settled = client.grab();
    // A page that keeps changing is pressed on anyway; the attempts below judge it.
    std::ignore = QTest::qWaitFor(
        [&] {
            const QImage now = client.grab();
            const bool same = changedPixels(settled, now, pageArea) == 0;
            settled = now;
            return same;
        },
        defaultAwaitMs);
    bool changed = false;
    for (int attempt = 0; attempt < 3 && !changed; ++attempt) {
        const QImage before = client.grab();
        QVERIFY(client.click(centreIn(*shellTwin, parties)));
        changed = QTest::qWaitFor([&] { return changedPixels(before, client.grab(), pageArea) > 0; },
                                    defaultAwaitMs / 3);
    }
    QVERIFY2(changed, "the Parties page did not open");
    // Each press is made again until the client shows its effect: under load the client
    // may still be drawing the page the press lands on.
    const auto pressUntil = [&](QWidget *control, const std::function<bool()> &done) {
        if (!control)
            return false;
        QTest::mouseClick(control, Qt::LeftButton);
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!client.click(centreIn(*shellTwin, control)))
                return false;
            if (QTest::qWaitFor(done, defaultAwaitMs / 3))
                return true;
        }
        return false;
    };
    // The first supplier is chosen once the list is in: its payments are asked for.
    QVERIFY2(
        pressUntil(waitForShown<QPushButton>(*shellTwin, QStringLiteral("suppliersTab")),
                   [&] { return !server.requestsTo("GET", shell::api("/suppliers/3/payments")).isEmpty(); }),
        qPrintable(QStringLiteral("the suppliers did not open; the client asked for ")
                   + requestedPaths(server)));
    QVERIFY2(
        pressUntil(
            waitForShown<QPushButton>(*shellTwin, QStringLiteral("itemsReportButton")),
            [&] { return !server.requestsTo("GET", shell::api("/suppliers/3/items-report")).isEmpty(); }),
        "the report was not asked for");
    const QString title = QStringLiteral("Supplier Detailed Report: City Pharma Ltd");
    QRect shown;
    QVERIFY2(QTest::qWaitFor([&] { return (shown = client.windowTitled(title)).isValid(); }, defaultAwaitMs),
             "the report did not open in the client");

    // Every height the preview once spun at lies in this range: the dialog is made each
    // of them in turn, the way a clerk's screen or a dragged edge would make it. A client
    // caught in such a loop handles no X event again, so the export below cannot happen.
    for (int height = 560; height <= realCounterScreen.height(); height += 2)
        QVERIFY(client.resizeWindowTitled(title, QSize(shown.width(), height)));
    QVERIFY(client.resizeWindowTitled(title, shown.size()));
    QVERIFY(QTest::qWaitFor([&] { return client.windowTitled(title) == shown; }, defaultAwaitMs));

    // Where the copy draws the report's controls, taken to the client's dialog.
    auto *copy = shellTwin->findChild<SupplierReportPreviewDialog *>();
    QVERIFY(copy);
    QTRY_VERIFY_WITH_TIMEOUT(copy->report().has_value(), realReplyTimeoutMs);
    // The client's window system may give the dialog another size: the copy takes it.
    copy->resize(shown.size());
    QCoreApplication::sendPostedEvents();
    const auto inDialog = [&](const QString &name) {
        auto *control = copy->findChild<QWidget *>(name);
        return control ? shown.topLeft() + control->mapTo(copy, control->rect().center()) : QPoint();
    };
    const QPoint preview = inDialog(QStringLiteral("reportPreview"));
    const QPoint exportButton = inDialog(QStringLiteral("exportCsvButton"));
    QVERIFY(!preview.isNull() && !exportButton.isNull());

    // Clicks and keys in the preview, where the client once spun.
    QVERIFY(client.click(preview));
    QVERIFY(client.keys(QStringLiteral("Down Down Next Prior Home")));
    QVERIFY(client.moveTo(preview + QPoint(0, 40)));
    QVERIFY2(client.isRunning(), qPrintable(client.output()));

    // The CSV export asks where to save, in the Documents folder, and writes there.
    QVERIFY(client.click(exportButton));
    QRect saving;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return (saving = client.windowTitled(QStringLiteral("Export Supplier Items Report")))
                         .isValid();
                 },
                 defaultAwaitMs),
             "the CSV export did not ask where to save: the client does not answer");
    // Return, once the dialog holds the keys, saves under the name it offers.
    QVERIFY2(QTest::qWaitFor([&] { return client.focusIsOn(QStringLiteral("Export Supplier Items Report")); },
                             defaultAwaitMs),
             "the save dialog did not take the keys");
    QVERIFY(client.keys(QStringLiteral("Return")));
    const QDir documents(client.homePath() + QStringLiteral("/Documents"));
    QStringList written;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     written = documents.entryList({QStringLiteral("*.csv")}, QDir::Files);
                     return !written.isEmpty();
                 },
                 defaultAwaitMs),
             "the CSV was not written");
    QFile csv(documents.filePath(written.first()));
    QVERIFY(QTest::qWaitFor([&] { return csv.size() > 0; }, defaultAwaitMs));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(csv.readAll()).contains(QStringLiteral("Paracetamol 500")));

    // Esc reaches the report and closes it. Without a window manager nobody gives the
    // report the keys back once the save dialog has gone: a click in it does.
    QVERIFY(client.click(preview));
    QVERIFY2(QTest::qWaitFor([&] { return client.focusIsOn(title); }, defaultAwaitMs),
             "the report did not take the keys back");
    QVERIFY(client.keys(QStringLiteral("Escape")));
    QVERIFY2(QTest::qWaitFor([&] { return !client.windowTitled(title).isValid(); }, defaultAwaitMs),
             "Esc did not close the report");
    QVERIFY2(client.isRunning(), qPrintable(client.output()));
}

TESSARO_TEST(TestRealInput)
#include "tst_real_input.moc"
