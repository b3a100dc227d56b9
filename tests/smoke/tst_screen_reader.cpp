#include <memory>
#include <optional>

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include "features/auth/login_screen.h"
#include "features/session/page_registry.h"
#include "features/shell/counter_shell.h"
#include "shared/session/page_index.h"
#include "support/await_limit.h"
#include "support/fake_http_server.h"
#include "support/medicine_replies.h"
#include "support/real_client.h"
#include "support/screen_reader.h"
#include "support/screen_twin.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using shell::api;
using Node = ScreenReader::Node;

namespace {

// The most common screen of a counter PC.
const QSize readerCounterScreen(1366, 768);
const QString readerShots = QStringLiteral("/tmp/screen-reader-readerShots");
const QString comboBoxRole = QStringLiteral("combo box");
const QString checkBoxRole = QStringLiteral("check box");
const QString textRole = QStringLiteral("text");
const QString tableRole = QStringLiteral("table");
// The shell shows one page at a time in this pane.
const QString pagesRole = QStringLiteral("layered pane");
const QString dialogRole = QStringLiteral("dialog");
// The controls whose value is their point, by AT-SPI's role names, and the tables.
const QStringList walkedRoles{comboBoxRole, QStringLiteral("spin button"), checkBoxRole, textRole, tableRole,
                              pagesRole};
// A page still loading shows one of these.
const QStringList busyRoles{QStringLiteral("progress bar")};
// No page needs more Tabs than this to reach a control from the sidebar, or the sidebar
// from a control.
constexpr int mostTabs = 80;

// The real client signed in by keys, on a screen reader's session, against its own
// fake server.
class ReadClient
{
public:
    bool start(VirtualDisplay &display, const QString &businessType, QString *error)
    {
        if (!reader.start(error, display.name()))
            return false;
        AuthSession session = TestEnvironment::sampleSession();
        session.businessType = businessType;
        server.setReply("POST", QStringLiteral("/api/v1/auth/login"),
                        FakeReply::json(200, TestEnvironment::signInReply(session)));
        // A row in every table, so that a reader meets cells under the headers.
        shell::scriptWalkReplies(server);
        // The counter's search finds one medicine it can sell.
        server.setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
            if (request.queryValue("search").isEmpty())
                return FakeReply::json(200, medicinePageReply({"Azee", "Dolo 650"}));
            return shell::dataReply(QJsonArray{sellableMedicineRow(1, "Paracetamol 500")});
        });
        client = std::make_unique<RealClient>(display, server.baseUrl());
        client->useSessionBus(reader.sessionBusAddress());
        if (!client->start(error) || !client->resizeWindow(readerCounterScreen)) {
            *error += QStringLiteral(" (the client did not start at the counter's size)");
            return false;
        }
        if (!reader.findApplication(client->pid(), error))
            return false;
        // The sign-in card leans toward the pointer: the one click of the test puts the
        // keys in its first field.
        ScreenTwin<LoginScreen> login(readerCounterScreen);
        if (!client->click(login.centre(QStringLiteral("loginEmail")))
            || !client->type(QStringLiteral("clerk@example.com")) || !client->keys(QStringLiteral("Tab"))
            || !client->type(QStringLiteral("Secret 1!")) || !client->keys(QStringLiteral("Tab Return"))) {
            *error = QStringLiteral("the sign-in could not be typed");
            return false;
        }
        if (!QTest::qWaitFor([&] { return !server.requestsTo("GET", api("/settings/company")).isEmpty(); },
                             defaultAwaitMs)) {
            *error = QStringLiteral("the shell did not come up: ") + client->output();
            return false;
        }
        return true;
    }

    // Presses `key` (Tab or shift+Tab) until the screen reader hears the keys land on
    // an object that `wanted` takes, each press awaited by its focus event; the objects
    // passed on the way in `walked`.
    template <typename Wanted> bool tabUntil(const QString &key, Wanted wanted, QStringList *walked)
    {
        for (int presses = 0; presses < mostTabs; ++presses) {
            const qsizetype before = reader.eventCount();
            if (!client->keys(key))
                return false;
            if (!QTest::qWaitFor([&] { return focusEventSince(before); }, defaultAwaitMs)) {
                walked->append(QStringLiteral("<%1 told no screen reader where the keys went>").arg(key));
                return false;
            }
            const Node now = reader.focused();
            walked->append(reader.name(now));
            if (wanted(now))
                return true;
        }
        return false;
    }

    bool tabTo(const QString &key, const QString &target, QStringList *walked)
    {
        return tabUntil(
            key, [&](const Node &node) { return reader.name(node) == target; }, walked);
    }

    // The first text change `node` announced after the first `since` events.
    std::optional<ScreenReader::Event> textChangeSince(const Node &node, qsizetype since) const
    {
        for (qsizetype i = since; i < reader.eventCount(); ++i) {
            const ScreenReader::Event &event = reader.events().at(i);
            if (event.node == node && event.member == QLatin1String("TextChanged")
                && event.kind == QLatin1String("insert"))
                return event;
        }
        return std::nullopt;
    }

    void keepPicture(const QString &name)
    {
        QDir().mkpath(readerShots);
        client->grab(QStringLiteral("%1/%2.png").arg(readerShots, name));
    }

    // First, so that it goes last: the client leaves before its session does.
    ScreenReader reader;

private:
    Served<ServedFixture> _served;

public:
    FakeHttpServer &server = _served.server;
    std::unique_ptr<RealClient> client;

private:
    bool focusEventSince(qsizetype since) const
    {
        for (qsizetype i = since; i < reader.eventCount(); ++i) {
            const ScreenReader::Event &event = reader.events().at(i);
            if (event.member == QLatin1String("StateChanged") && event.kind == QLatin1String("focused")
                && event.detail == 1)
                return true;
        }
        return false;
    }
};

// The buttons that switch `page` to those of its views that hold controls of their own
// beyond what the page shows first. Views are the same for every business: one
// business walks them.
QStringList viewsOf(int page, const QString &businessType)
{
    if (businessType != QLatin1String("distributor"))
        return {};
    switch (page) {
    case shellpage::reports:
        return {QStringLiteral("GST"), QStringLiteral("Stock"), QStringLiteral("Top Medicines")};
    case shellpage::settings:
        // The signed-in user is an administrator, who sees every section.
        return {QStringLiteral("Invoice Settings"), QStringLiteral("Warehouse Layout"),
                QStringLiteral("Product Categories"), QStringLiteral("User Management")};
    default:
        return {};
    }
}

// One page as the screen reader found it: its objects by role, in the order of the walk.
struct ReadPage
{
    Node page;
    QList<Node> controls;
    QList<Node> tables;
};

// Files a shown object of a page or dialog under its tables or its controls; false,
// with `why` set, when it is a busy indicator: what it stands over is still loading.
bool takeShown(ScreenReader &reader, const Node &node, ReadPage &read, QString *why)
{
    const QString role = reader.roleName(node);
    if (busyRoles.contains(role)) {
        if (!reader.isBusyIndicator(node))
            return true;
        *why = QStringLiteral("it still shows ") + reader.described(node);
        return false;
    }
    if (role == tableRole)
        read.tables.append(node);
    else if (role != pagesRole)
        read.controls.append(node);
    return true;
}

// Each fault on a line of its own, since a failure's message is cut short; the count
// and the first, for that message.
QString toldFaults(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning("%s", qPrintable(fault));
    return QStringLiteral("%1 faults, the first: %2").arg(QString::number(faults.size()), faults.value(0));
}

} // namespace

// What a clerk who cannot see the screen hears from Orca: the real client under a
// virtual X server, read over AT-SPI through Qt's own bridge, driven by real keys.
class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyPageIsHeardAsItIsShown_data();
    void everyPageIsHeardAsItIsShown();
    void everyDialogIsHeardAsItIsShown_data();
    void everyDialogIsHeardAsItIsShown();

private:
    // The page the shell shows now, once it is another than `left` and holds nothing
    // still loading; a null page when none comes.
    std::optional<ReadPage> readShownPage(ScreenReader &reader, const Node &left, QString *why);
    // The dialog the client shows now, once it shows one; a null dialog when none comes.
    std::optional<ReadPage> readShownDialog(ScreenReader &reader, QString *why);
    // What a screen reader misses of the page's controls and tables.
    QStringList pageFaults(ScreenReader &reader, const ReadPage &read);
    // What a screen reader misses of what the page shows, a box changed by keys
    // included; `movedIn` is set when the keys went into the page to change one.
    QStringList shownFaults(ReadClient &read, const ReadPage &shown, bool *movedIn);
    // Changes the first box that Tab reaches by keys, and what the reader missed of it.
    QStringList boxChangeFaults(ReadClient &read, const ReadPage &shown);
    // Types into a cell of the retail counter's grid, and what the reader missed of it.
    QStringList counterCellFaults(ReadClient &read);
    // Types into a cell of the purchase lines, and what the reader missed of it.
    QStringList purchaseCellFaults(ReadClient &read);
    // Types `typed` where the keys are, into a cell of `column`, and what the reader
    // missed of it.
    QStringList typingFaults(ReadClient &read, const QString &typed, const QString &column);

    VirtualDisplay _display;
};

void TestScreenReader::initTestCase()
{
    QString error;
    QVERIFY2(_display.start(&error), qPrintable(error));
}

std::optional<ReadPage> TestScreenReader::readShownPage(ScreenReader &reader, const Node &left, QString *why)
{
    ReadPage read;
    const bool shown = QTest::qWaitFor(
        [&] {
            read = {};
            int panes = 0;
            bool inPage = false;
            for (const Node &node : reader.shown(walkedRoles + busyRoles)) {
                const QString role = reader.roleName(node);
                // The window's pane shows the shell; the shell's, inside it, the page.
                if (role == pagesRole && ++panes == 2) {
                    for (const Node &child : reader.children(node)) {
                        if (reader.hasState(child, ScreenReader::stateShowing))
                            read.page = child;
                    }
                    inPage = true;
                } else if (inPage && !takeShown(reader, node, read, why)) {
                    return false;
                }
            }
            *why = read.page.isNull()
                       ? QStringLiteral("the shell shows no page")
                       : QStringLiteral("the shell still shows ") + reader.described(read.page);
            return !read.page.isNull() && read.page != left;
        },
        defaultAwaitMs);
    if (!shown)
        return std::nullopt;
    return read;
}

std::optional<ReadPage> TestScreenReader::readShownDialog(ScreenReader &reader, QString *why)
{
    ReadPage read;
    const bool shown = QTest::qWaitFor(
        [&] {
            read = {};
            const QList<Node> dialogs = reader.shown({dialogRole});
            if (dialogs.isEmpty()) {
                *why = QStringLiteral("no dialog came");
                return false;
            }
            read.page = dialogs.last();
            for (const Node &node : reader.shownIn(read.page, walkedRoles + busyRoles)) {
                if (!takeShown(reader, node, read, why))
                    return false;
            }
            *why = QStringLiteral("it shows no control: ") + reader.described(read.page);
            return !read.controls.isEmpty();
        },
        defaultAwaitMs);
    if (!shown)
        return std::nullopt;
    return read;
}

QStringList TestScreenReader::pageFaults(ScreenReader &reader, const ReadPage &read)
{
    QStringList faults;
    for (const Node &control : read.controls) {
        const QString role = reader.roleName(control);
        const QString named = reader.label(control);
        if (named.isEmpty()) {
            faults << QStringLiteral("a control without a label: ") + reader.described(control);
            continue;
        }
        // A check box's value is its checked state, which the bridge always passes on; a
        // field's is its text, empty or not, which it passes on as text.
        if (role == checkBoxRole || role == textRole)
            continue;
        const QString shown = reader.shownValue(control);
        if (shown.isEmpty() || shown == named) {
            faults << QStringLiteral("a control whose value is not heard: ") + reader.described(control);
            continue;
        }
        // A box that cannot be typed in shows one of its items once one is chosen.
        const QStringList items =
            role == comboBoxRole && !reader.hasState(control, ScreenReader::stateEditable)
                ? reader.listItems(control)
                : QStringList();
        if (!items.isEmpty() && !items.contains(shown))
            faults << QStringLiteral("a box heard showing none of its items (%1): ")
                              .arg(items.join(QStringLiteral(" | ")))
                          + reader.described(control);
    }
    for (const Node &table : read.tables) {
        const int columns = reader.columnCount(table);
        if (columns <= 0) {
            faults << QStringLiteral("the table \"%1\" has no columns").arg(reader.name(table));
            continue;
        }
        const QStringList headers = reader.headerChildren(table);
        for (int column = 0; column < columns; ++column) {
            // From a cell, as a reader moving along a row asks; a table of no rows has
            // only its headers to meet.
            QString header = reader.columnHeader(table, column);
            if (header.isEmpty())
                header = headers.value(column);
            if (header.isEmpty())
                faults << QStringLiteral("column %1 of the table \"%2\" has no header to move to")
                              .arg(QString::number(column), reader.name(table));
        }
    }
    return faults;
}

QStringList TestScreenReader::shownFaults(ReadClient &read, const ReadPage &shown, bool *movedIn)
{
    ScreenReader &reader = read.reader;
    QStringList faults = pageFaults(reader, shown);
    const bool hasBox = std::any_of(shown.controls.cbegin(), shown.controls.cend(),
                                    [&](const Node &node) { return reader.roleName(node) == comboBoxRole; });
    if (hasBox) {
        faults += boxChangeFaults(read, shown);
        *movedIn = true;
    }
    return faults;
}

QStringList TestScreenReader::boxChangeFaults(ReadClient &read, const ReadPage &shown)
{
    ScreenReader &reader = read.reader;
    QStringList walked;
    if (!read.tabUntil(
            QStringLiteral("Tab"),
            [&](const Node &node) {
                return reader.roleName(node) == comboBoxRole && shown.controls.contains(node);
            },
            &walked))
        return {QStringLiteral("no Tab reached a box of the page: ") + walked.join(QStringLiteral(", "))};
    const Node box = reader.focused();
    const QString label = reader.label(box);
    const QString before = reader.shownValue(box);
    // The keys move to the next item, or back from the last one.
    const QStringList items = reader.listItems(box);
    const qsizetype at = items.indexOf(before);
    const bool last = at >= 0 && at == items.size() - 1;
    const QString keys = last ? QStringLiteral("Up") : QStringLiteral("Down");
    const QString expected = at >= 0 ? items.value(last ? at - 1 : at + 1) : QString();
    const qsizetype since = reader.eventCount();
    if (!read.client->keys(keys))
        return {QStringLiteral("the keys could not be sent")};
    std::optional<ScreenReader::Event> told;
    const QString heard = QStringLiteral("the box \"%1\" showing \"%2\" (items %3), changed by %4, ")
                              .arg(label, before, items.join(QStringLiteral(" | ")), keys);
    if (!QTest::qWaitFor(
            [&] {
                told = read.textChangeSince(box, since);
                return told.has_value();
            },
            defaultAwaitMs))
        return {heard + QStringLiteral("told a screen reader nothing")};
    QStringList faults;
    const QString after = reader.shownValue(box);
    if (after == before || (!expected.isEmpty() && after != expected))
        faults << heard + QStringLiteral("is heard showing \"%1\"").arg(after);
    if (told->text != after)
        faults << heard + QStringLiteral("told \"%1\" as its change").arg(told->text);
    if (reader.label(box) != label)
        faults << heard + QStringLiteral("lost its label: ") + reader.described(box);
    return faults;
}

QStringList TestScreenReader::counterCellFaults(ReadClient &read)
{
    ScreenReader &reader = read.reader;
    QStringList walked;
    if (!read.tabUntil(
            QStringLiteral("Tab"),
            [&](const Node &node) {
                return reader.roleName(node) == textRole
                       && reader.name(node) == QLatin1String("Medicine search");
            },
            &walked))
        return {QStringLiteral("no Tab reached the medicine search: ") + walked.join(QStringLiteral(", "))};
    if (!read.client->type(QStringLiteral("Para")))
        return {QStringLiteral("the search could not be typed")};
    if (!QTest::qWaitFor(
            [&] {
                for (const RecordedRequest &request : read.server.requestsTo("GET", api("/medicines"))) {
                    if (request.queryValue("search") == QLatin1String("Para"))
                        return true;
                }
                return false;
            },
            defaultAwaitMs))
        return {QStringLiteral("the counter searched for no medicine")};
    // Enter takes the first option; the keys go on to its strips cell.
    // The keys pass through the list of options on their way: the cell is known by the
    // column it is heard under.
    if (!read.client->keys(QStringLiteral("Return")))
        return {QStringLiteral("the keys could not be sent")};
    if (!QTest::qWaitFor(
            [&] {
                const Node cell = reader.focused();
                return reader.roleName(cell) == textRole
                       && reader.name(cell).startsWith(QLatin1String("Strips"));
            },
            defaultAwaitMs))
        return {QStringLiteral("the keys went to no cell heard as a strips cell, the last: ")
                + reader.described(reader.focused())};
    const QStringList faults = typingFaults(read, QStringLiteral("3"), QStringLiteral("Strips"));
    read.keepPicture(QStringLiteral("pharmacy-counter-cell"));
    return faults;
}

QStringList TestScreenReader::purchaseCellFaults(ReadClient &read)
{
    ScreenReader &reader = read.reader;
    QStringList walked;
    const QString grid = QStringLiteral("Purchase lines");
    if (!read.tabUntil(
            QStringLiteral("Tab"),
            [&](const Node &node) {
                return reader.name(node) == grid
                       || reader.name(node).startsWith(QLatin1String("Medicine Name"));
            },
            &walked))
        return {QStringLiteral("no Tab reached the purchase lines: ") + walked.join(QStringLiteral(", "))};
    QStringList faults = typingFaults(read, QStringLiteral("Azee"), QStringLiteral("Medicine Name"));
    read.keepPicture(QStringLiteral("purchase-cell"));
    // The cell's editor closes without keeping the text.
    if (!read.client->keys(QStringLiteral("Escape")))
        faults << QStringLiteral("the keys could not be sent");
    return faults;
}

QStringList TestScreenReader::typingFaults(ReadClient &read, const QString &typed, const QString &column)
{
    ScreenReader &reader = read.reader;
    const qsizetype since = reader.eventCount();
    if (!read.client->type(typed))
        return {QStringLiteral("the cell could not be typed")};
    // Whichever object takes the keys (the cell itself, or the editor a table opens over
    // it) tells of the text as it comes, under the column's name.
    const auto heard = [&](const Node &node) {
        return reader.text(node) == typed && reader.name(node).startsWith(column);
    };
    std::optional<ScreenReader::Event> told;
    const bool whole = QTest::qWaitFor(
        [&] {
            for (qsizetype i = since; i < reader.eventCount(); ++i) {
                const ScreenReader::Event &event = reader.events().at(i);
                if (event.member == QLatin1String("TextChanged") && event.kind == QLatin1String("insert"))
                    told = event;
            }
            return told && heard(told->node);
        },
        defaultAwaitMs);
    if (whole)
        return {};
    if (!told)
        return {QStringLiteral("typing \"%1\" into a cell of %2 told a screen reader nothing")
                    .arg(typed, column)};
    return {QStringLiteral("typing \"%1\" into a cell of %2 is heard as: ").arg(typed, column)
            + reader.described(told->node)};
}

void TestScreenReader::everyPageIsHeardAsItIsShown_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::newRow("pharmacy") << QStringLiteral("pharmacy");
    QTest::newRow("distributor") << QStringLiteral("distributor");
}

// On every page of the sidebar, and every view of one that holds controls of its own,
// every control whose value is its point is heard with its label and what it shows; a
// box keeps both after the clerk changes it by keys, and says so when it changes; every
// table's columns are heard by their headers; and a cell of the counter's grid and of
// the purchase lines is heard under its column with what is typed into it.
void TestScreenReader::everyPageIsHeardAsItIsShown()
{
    QFETCH(QString, businessType);
    QElapsedTimer took;
    took.start();
    ReadClient read;
    QString error;
    QVERIFY2(read.start(_display, businessType, &error), qPrintable(error));
    ScreenReader &reader = read.reader;

    QStringList faults;
    Node left;
    QString key = QStringLiteral("Tab");
    for (const PageEntry &entry : PageRegistry::pages()) {
        const QString page = entry.navItem(businessType).label;
        QStringList walked;
        QVERIFY2(read.tabTo(key, page, &walked),
                 qPrintable(QStringLiteral("no %1 reached the page's entry \"%2\": %3")
                                .arg(key, page, walked.join(QStringLiteral(", ")))));
        QVERIFY(read.client->keys(QStringLiteral("Return")));
        QString why;
        const std::optional<ReadPage> shown = readShownPage(reader, left, &why);
        QVERIFY2(shown, qPrintable(QStringLiteral("the page \"%1\" never showed whole: %2").arg(page, why)));
        read.keepPicture(businessType + QLatin1Char('-') + page);
        // From the sidebar the keys go on into the page; back from it, the next entry is
        // nearer backwards.
        bool inPage = false;
        QStringList found = shownFaults(read, *shown, &inPage);
        if (entry.index == shellpage::billing && businessType == QLatin1String("pharmacy")) {
            found += counterCellFaults(read);
            inPage = true;
        }
        if (entry.index == shellpage::purchaseEntry && businessType == QLatin1String("distributor")) {
            found += purchaseCellFaults(read);
            inPage = true;
        }
        for (const QString &view : viewsOf(entry.index, businessType)) {
            const QString where = view + QStringLiteral(" view: ");
            walked.clear();
            if (!read.tabTo(QStringLiteral("Tab"), view, &walked)) {
                found << where + QStringLiteral("no Tab reached its button: ")
                             + walked.join(QStringLiteral(", "));
                continue;
            }
            inPage = true;
            QVERIFY(read.client->keys(QStringLiteral("space")));
            std::optional<ReadPage> viewed;
            why = QStringLiteral("its button was never heard chosen");
            // A page may draw its buttons anew for the view: the one on show is asked.
            if (QTest::qWaitFor(
                    [&] {
                        return reader.hasState(reader.shownNamed(checkBoxRole, view),
                                               ScreenReader::stateChecked);
                    },
                    defaultAwaitMs))
                viewed = readShownPage(reader, {}, &why);
            if (!viewed) {
                found << where + QStringLiteral("it never showed whole: ") + why;
                continue;
            }
            read.keepPicture(businessType + QLatin1Char('-') + page + QLatin1Char('-') + view);
            for (const QString &fault : shownFaults(read, *viewed, &inPage))
                found << where + fault;
        }
        key = inPage ? QStringLiteral("shift+Tab") : QStringLiteral("Tab");
        for (const QString &fault : std::as_const(found))
            faults << page + QStringLiteral(": ") + fault;
        left = shown->page;
    }
    qInfo("%s: %d pages heard in %lld ms", qPrintable(businessType), int(PageRegistry::count()),
          took.elapsed());
    QVERIFY2(faults.isEmpty(), qPrintable(toldFaults(faults)));
    QVERIFY2(read.client->isRunning(), qPrintable(read.client->output()));
}

void TestScreenReader::everyDialogIsHeardAsItIsShown_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<QString>("page");
    // The buttons pressed in turn, from the page, to open the dialog.
    QTest::addColumn<QStringList>("buttons");
    // Whether what opens is a form on the page itself rather than a dialog.
    QTest::addColumn<bool>("onThePage");
    QTest::newRow("record a buyer's payment")
        << QStringLiteral("distributor") << QStringLiteral("Customers")
        << QStringList{"Distributor Customers", "City Pharma", "Record Payment"} << false;
    QTest::newRow("add a customer") << QStringLiteral("pharmacy") << QStringLiteral("Customers")
                                    << QStringList{"Add Customer"} << false;
    QTest::newRow("add a staff user") << QStringLiteral("distributor") << QStringLiteral("Settings")
                                      << QStringList{"User Management", "Add User"} << false;
    QTest::newRow("add a printer") << QStringLiteral("pharmacy") << QStringLiteral("Printers")
                                   << QStringList{"Add Printer"} << true;
}

// A dialog, or a form a page opens, reached by keys is heard as a page is: each control
// with its label and what it shows, and a box after the clerk changes it by keys.
void TestScreenReader::everyDialogIsHeardAsItIsShown()
{
    QFETCH(QString, businessType);
    QFETCH(QString, page);
    QFETCH(QStringList, buttons);
    QFETCH(bool, onThePage);
    ReadClient read;
    QString error;
    QVERIFY2(read.start(_display, businessType, &error), qPrintable(error));
    ScreenReader &reader = read.reader;
    // Every customer owes an invoice, so that a payment has one to settle.
    shell::scriptOwedLedgers(read.server);
    QStringList walked;
    QVERIFY2(read.tabTo(QStringLiteral("Tab"), page, &walked), qPrintable(walked.join(QStringLiteral(", "))));
    QVERIFY(read.client->keys(QStringLiteral("Return")));
    QString why;
    QVERIFY2(readShownPage(reader, {}, &why), qPrintable(why));
    for (const QString &button : std::as_const(buttons)) {
        walked.clear();
        QVERIFY2(read.tabTo(QStringLiteral("Tab"), button, &walked),
                 qPrintable(QStringLiteral("no Tab reached \"%1\": %2").arg(button, walked.join(", "))));
        QVERIFY(read.client->keys(QStringLiteral("space")));
        if (button == buttons.last())
            break;
        // What the button opens (a view, a customer's details) is shown whole before
        // the keys go on: a view drawn anew takes the buttons it had with it.
        if (!reader.shownNamed(checkBoxRole, button).isNull())
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             return reader.hasState(reader.shownNamed(checkBoxRole, button),
                                                    ScreenReader::stateChecked);
                         },
                         defaultAwaitMs),
                     qPrintable(button + QStringLiteral(" was never heard chosen")));
        QVERIFY2(readShownPage(reader, {}, &why), qPrintable(why));
    }
    const std::optional<ReadPage> dialog =
        onThePage ? readShownPage(reader, {}, &why) : readShownDialog(reader, &why);
    read.keepPicture(businessType + QStringLiteral("-dialog-") + QTest::currentDataTag());
    QVERIFY2(dialog, qPrintable(why));
    bool movedIn = false;
    const QStringList faults = shownFaults(read, *dialog, &movedIn);
    QVERIFY2(faults.isEmpty(), qPrintable(toldFaults(faults)));
    QVERIFY2(read.client->isRunning(), qPrintable(read.client->output()));
}

TESSARO_TEST(TestScreenReader)
#include "tst_screen_reader.moc"
