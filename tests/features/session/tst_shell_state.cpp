#include <QSignalSpy>
#include <QTest>

#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

class TestShellState : public QObject
{
    Q_OBJECT

private slots:
    void showingThePageOnShowChangesNothing();
    void theSyncBoxTellsOnlyOfAChange();
    void aRefreshWithoutAReloadTellsNothing();
};

// A tap on the entry of the page on show starts its loads again; the frame and the
// sidebar have nothing new to draw.
void TestShellState::showingThePageOnShowChangesNothing()
{
    ShellFixture fixture;
    SignedInSession session(fixture.container());
    ShellState &state = session.shellState();
    QSignalSpy changes(&state, &ShellState::changed);
    QSignalSpy taps(&state, &ShellState::pageTapped);

    state.showPage(shellpage::reports);
    QCOMPARE(state.pageOnShow(), shellpage::reports);
    QCOMPARE(changes.size(), 1);
    state.onNavItemTapped(shellpage::reports);
    state.showPage(shellpage::reports);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(taps.size(), 3);
    QCOMPARE(taps.last().first().toInt(), int(shellpage::reports));
}

void TestShellState::theSyncBoxTellsOnlyOfAChange()
{
    ShellFixture fixture;
    SignedInSession session(fixture.container());
    ShellState &state = session.shellState();
    QSignalSpy changes(&state, &ShellState::changed);

    state.setLastSyncTime(QStringLiteral("15-Dec-2026 07:21 PM"));
    state.setLastSyncTime(QStringLiteral("15-Dec-2026 07:21 PM"));
    QCOMPARE(changes.size(), 1);
    QCOMPARE(state.sync().lastSyncTime, QStringLiteral("15-Dec-2026 07:21 PM"));
    state.setLastSyncTime(std::nullopt);
    state.setLastSyncTime(std::nullopt);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(state.sync().lastSyncTime, std::nullopt);
}

// "Refresh Screen" on a page that keeps what it loaded reloads nothing and so redraws
// nothing: neither the window nor the page hears of it.
void TestShellState::aRefreshWithoutAReloadTellsNothing()
{
    ShellFixture fixture;
    SignedInSession session(fixture.container());
    ShellState &state = session.shellState();
    state.showPage(shellpage::customers);
    fixture.server.clearRequests();
    QSignalSpy changes(&state, &ShellState::changed);

    await(session.refreshPage(shellpage::customers));
    QCOMPARE(changes.size(), 0);
    QVERIFY(fixture.server.requests().isEmpty());
}

TESSARO_TEST(TestShellState)

#include "tst_shell_state.moc"
