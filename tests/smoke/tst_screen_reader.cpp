#include <memory>
#include <optional>

#include <QDir>
#include <QTest>

#include "features/auth/login_screen.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/await_limit.h"
#include "support/fake_http_server.h"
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
const QSize counterScreen(1366, 768);
const QString shots = QStringLiteral("/tmp/screen-reader-shots");
const QString comboBoxRole = QStringLiteral("combo box");
// The controls whose value is their point, by AT-SPI's role names.
const QStringList valueRoles{comboBoxRole, QStringLiteral("spin button"), QStringLiteral("check box")};
// No page needs more Tabs than this to reach a control from the sidebar.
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
        shell::scriptPageReplies(server);
        client = std::make_unique<RealClient>(display, server.baseUrl());
        client->useSessionBus(reader.sessionBusAddress());
        if (!client->start(error) || !client->resizeWindow(counterScreen)) {
            *error += QStringLiteral(" (the client did not start at the counter's size)");
            return false;
        }
        if (!reader.findApplication(client->pid(), error))
            return false;
        // The sign-in card leans toward the pointer: the one click of the test puts the
        // keys in its first field.
        ScreenTwin<LoginScreen> login(counterScreen);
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

    // Presses Tab until the screen reader hears the keys land on `name`, each press
    // awaited by its focus event; the names passed on the way in `walked`.
    bool tabTo(const QString &target, QStringList *walked)
    {
        for (int presses = 0; presses < mostTabs; ++presses) {
            const qsizetype before = reader.eventCount();
            if (!client->keys(QStringLiteral("Tab")))
                return false;
            if (!QTest::qWaitFor([&] { return focusEventSince(before); }, defaultAwaitMs)) {
                walked->append(QStringLiteral("<Tab told no screen reader where the keys went>"));
                return false;
            }
            const QString now = reader.name(reader.focused());
            walked->append(now);
            if (now == target)
                return true;
        }
        return false;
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
        QDir().mkpath(shots);
        client->grab(QStringLiteral("%1/%2.png").arg(shots, name));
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

} // namespace

// What a clerk who cannot see the screen hears from Orca: the real client under a
// virtual X server, read over AT-SPI through Qt's own bridge, driven by real keys.
class TestScreenReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aPageIsHeardAsItIsShown_data();
    void aPageIsHeardAsItIsShown();

private:
    VirtualDisplay _display;
};

void TestScreenReader::initTestCase()
{
    QString error;
    QVERIFY2(_display.start(&error), qPrintable(error));
}

void TestScreenReader::aPageIsHeardAsItIsShown_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("before");
    // The keys that change the box, and what it shows after them.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::newRow("stock filter") << QStringLiteral("pharmacy") << QStringLiteral("Medicine Stock")
                                  << QStringLiteral("Stock filter") << QStringLiteral("Stock filter")
                                  << QStringLiteral("In Stock Only") << QStringLiteral("Down")
                                  << QStringLiteral("Out of Stock Only");
    QTest::newRow("wholesale GST type")
        << QStringLiteral("distributor") << QStringLiteral("Wholesale Billing") << QStringLiteral("GST Type")
        << QStringLiteral("GST Type:") << QStringLiteral("Intrastate (CGST + SGST)") << QStringLiteral("Down")
        << QStringLiteral("Interstate (IGST)");
    QTest::newRow("return status") << QStringLiteral("pharmacy") << QStringLiteral("Purchase Returns")
                                   << QStringLiteral("Status") << QStringLiteral("Status")
                                   << QStringLiteral("All Statuses") << QStringLiteral("Down")
                                   << QStringLiteral("Completed");
}

// Every control whose value is its point is heard with its label and what it shows;
// a box keeps both after the clerk changes it by keys, and says so when it changes;
// every table's columns are heard by their headers.
void TestScreenReader::aPageIsHeardAsItIsShown()
{
    QFETCH(QString, businessType);
    QFETCH(QString, page);
    QFETCH(QString, box);
    QFETCH(QString, label);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    ReadClient read;
    QString error;
    QVERIFY2(read.start(_display, businessType, &error), qPrintable(error));
    ScreenReader &reader = read.reader;

    QStringList walked;
    QVERIFY2(read.tabTo(page, &walked),
             qPrintable(QStringLiteral("no Tab reached the page's entry \"%1\": %2")
                            .arg(page, walked.join(QStringLiteral(", ")))));
    QVERIFY(read.client->keys(QStringLiteral("Return")));
    Node shownBox;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     shownBox = reader.shownNamed(comboBoxRole, box);
                     return !shownBox.isNull();
                 },
                 defaultAwaitMs),
             qPrintable(QStringLiteral("no box named \"%1\" is shown on %2").arg(box, page)));
    read.keepPicture(QTest::currentDataTag());

    const QList<Node> controls = reader.shown(valueRoles);
    QVERIFY(!controls.isEmpty());
    for (const Node &control : controls) {
        const QString role = reader.roleName(control);
        const QString named = reader.label(control);
        // A check box's value is its checked state, which the bridge always passes on.
        const QString shown =
            role == QLatin1String("check box") ? QStringLiteral("-") : reader.shownValue(control);
        QVERIFY2(
            !named.isEmpty() && !shown.isEmpty() && shown != named,
            qPrintable(
                QStringLiteral("on %1 a screen reader hears only: %2").arg(page, reader.described(control))));
    }
    QCOMPARE(reader.label(shownBox), label);
    QCOMPARE(reader.shownValue(shownBox), before);

    walked.clear();
    QVERIFY2(
        read.tabTo(box, &walked),
        qPrintable(
            QStringLiteral("no Tab reached the box \"%1\": %2").arg(box, walked.join(QStringLiteral(", ")))));
    QCOMPARE(reader.focused(), shownBox);
    const qsizetype since = reader.eventCount();
    QVERIFY(read.client->keys(keys));
    std::optional<ScreenReader::Event> told;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     told = read.textChangeSince(shownBox, since);
                     return told.has_value();
                 },
                 defaultAwaitMs),
             qPrintable(
                 QStringLiteral("the box \"%1\" changed by %2 told a screen reader nothing").arg(box, keys)));
    QCOMPARE(told->text, after);
    QCOMPARE(reader.label(shownBox), label);
    QCOMPARE(reader.shownValue(shownBox), after);

    for (const Node &table : reader.shown({QStringLiteral("table")})) {
        const int columns = reader.columnCount(table);
        QVERIFY(columns > 0);
        const QStringList headers = reader.headerChildren(table);
        for (int column = 0; column < columns; ++column) {
            // From a cell, as a reader moving along a row asks; a table of no rows has
            // only its headers to meet.
            QString header = reader.columnHeader(table, column);
            if (header.isEmpty())
                header = headers.value(column);
            QVERIFY2(!header.isEmpty(),
                     qPrintable(QStringLiteral("column %1 of the table \"%2\" on %3 has no header to move to")
                                    .arg(QString::number(column), reader.name(table), page)));
        }
    }
    QVERIFY2(read.client->isRunning(), qPrintable(read.client->output()));
}

TESSARO_TEST(TestScreenReader)
#include "tst_screen_reader.moc"
