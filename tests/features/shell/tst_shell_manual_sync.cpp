/*
 * Tests the sidebar's manual sync: the last-sync label, the Force Sync question, the progress
 * dialog, and what a forced sync clears, reloads, records and leaves alone. Tests start a sync
 * either by clicking the sync box button and answering the modal question through forceSync or
 * runForceSync, or by calling ShellState::forceSync directly. They read the outcome from
 * ShellState's sync fields, the medicines_cache table, the medicine list provider, QSettings and
 * the notices shown. init removes the stored last sync time before each test, so a time recorded
 * by one test cannot show up in the next.
 */
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/dashboard/dashboard_summary_loader.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/shell_sync_box.h"
#include "support/replies_settled.h"
#include "support/offline_queue_fixtures.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// Counts the rows in medicines_cache through the local database's run call and waits for the
// result, which comes back as a variant converted with toLongLong.
qint64 cachedMedicines(LocalDb &db)
{
    return await(db.run([](QSqlDatabase &connection) {
               return sql::scalar(connection, QStringLiteral("SELECT COUNT(*) FROM medicines_cache"));
           }))
        .toLongLong();
}

ShellSyncBox *syncBox(ShellScreen &shell)
{
    return shell.sidebar()->syncBox();
}

// Presses "Force Sync" and answers the question with the button named `answer`.
void forceSync(ShellScreen &shell, const QString &answer)
{
    QTest::mouseClick(syncBox(shell)->forceSyncButton(), Qt::LeftButton);
    QDialog *question = waitForDialog(&shell, QStringLiteral("forceSyncConfirmDialog"));
    // A failed QVERIFY returns only from this helper; the calling test goes on and fails at its
    // own later checks.
    QVERIFY(question);
    QCOMPARE(question->windowTitle(), "Force Sync Data?");
    press(question, answer);
}

// Presses "Force Sync", confirms, and waits until the sync has run to its end.
bool runForceSync(ShellScreen &shell)
{
    ShellState &state = shell.state();
    // started records that isForceSyncing was once seen true. Without it, the wait below would
    // pass at once, because the flag is also false before the sync begins.
    bool started = false;
    const QMetaObject::Connection watch = QObject::connect(
        &state, &ShellState::changed, [&] { started = started || state.sync().isForceSyncing; });
    forceSync(shell, QStringLiteral("forceSyncConfirmButton"));
    const bool ended = waitUntil([&] { return started && !state.sync().isForceSyncing; });
    // The lambda captures locals by reference, so the connection is removed before those locals go
    // out of scope.
    QObject::disconnect(watch);
    return ended;
}

} // namespace

class TestShellManualSync : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void neverSyncedShowsNever();
    void offlineShowsOnlyConnectionRequired();
    void theQuestionNamesWhatStays();
    void noAnswerButForceSyncStops_data();
    void noAnswerButForceSyncStops();
    void forceSyncReloadsTheCacheAndRecordsTheTime();
    void theProgressDialogCannotBeDismissed();
    void aFailedReloadIsReportedInRed_data();
    void aFailedReloadIsReportedInRed();
    void aClosedDatabaseFailsTheSync();
    void theLastSyncTimeSurvivesARestart();
    void theBillQueueIsLeftAlone();
};

void TestShellManualSync::init()
{
    // Without this, a time stored by an earlier test would make the shell show it instead of
    // Never.
    QSettings().remove(ShellState::lastSyncTimeKey());
}

void TestShellManualSync::neverSyncedShowsNever()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QCOMPARE(syncBox(*shell)->lastSyncText(), "Last Sync: Never");
    QCOMPARE(shell->state().sync().lastSyncTime, std::nullopt);
    // The format is a zero-padded day, month and four-digit year, then 24-hour hours and minutes,
    // as the second case shows with its single-digit day, month and minute.
    QCOMPARE(ShellState::formatSyncTime(QDateTime(QDate(2026, 12, 13), QTime(19, 21))), "13-12-2026 19:21");
    QCOMPARE(ShellState::formatSyncTime(QDateTime(QDate(2026, 1, 5), QTime(0, 7))), "05-01-2026 00:07");
}

void TestShellManualSync::offlineShowsOnlyConnectionRequired()
{
    ShellFixture fixture;
    // An empty set of connection kinds makes the shell treat itself as offline.
    fixture.network->kinds = {ConnectionKind::none};
    auto shell = fixture.openShell();
    // The request log is cleared after the first lookup load, so the empty-log check below covers
    // only the sync attempt.
    QVERIFY(fixture.lookupLoadsDone(1));
    fixture.server.clearRequests();

    // The sync is started on the state rather than through the button, and it is awaited only
    // after the alert has been dismissed.
    auto sync = shell->state().forceSync();
    QDialog *dialog = waitForDialog(shell.get(), QStringLiteral("connectionRequiredDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), "Connection Required");
    QCOMPARE(
        dialog->findChild<QLabel *>("alertMessage")->text(),
        "An active internet connection is required to sync data with the server. Please check your network "
        "connection and try again.");
    // Offline, the alert replaces the question: no confirmation is shown and the sync never
    // starts.
    QVERIFY(!shell->findChild<QDialog *>("forceSyncConfirmDialog"));
    QVERIFY(!shell->state().sync().isForceSyncing);
    press(dialog, "connectionRequiredOkButton");
    await(std::move(sync));

    QVERIFY(fixture.server.requests().isEmpty());
    QCOMPARE(shell->state().sync().lastSyncTime, std::nullopt);
    QVERIFY(drainNotices(shell.get()).isEmpty());
}

void TestShellManualSync::theQuestionNamesWhatStays()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QTest::mouseClick(syncBox(*shell)->forceSyncButton(), Qt::LeftButton);
    QDialog *question = waitForDialog(shell.get(), QStringLiteral("forceSyncConfirmDialog"));
    QVERIFY(question);
    QVERIFY(question->isModal());
    QCOMPARE(question->findChild<QLabel *>("alertMessage")->text(),
             "This operation clears only locally cached data and downloads fresh data from the server.\n"
             "\n"
             "The following data will NOT be deleted:\n"
             "• Sales invoices & billing history\n"
             "• Purchase invoices & return notes\n"
             "• Customer & supplier records\n"
             "• Stock transactions & warehouse layouts\n"
             "• User sessions & configuration settings\n"
             "\n"
             "Continue?");
    QCOMPARE(question->findChild<QPushButton *>("forceSyncCancelButton")->text(), "Cancel");
    QCOMPARE(question->findChild<QPushButton *>("forceSyncConfirmButton")->text(), "Force Sync");
    press(question, "forceSyncCancelButton");
}

void TestShellManualSync::noAnswerButForceSyncStops_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "close";
}

void TestShellManualSync::noAnswerButForceSyncStops()
{
    QFETCH(QString, how);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    auto &list = fixture.container().read(medicineListProvider);
    // The list and the cache both hold the usual two medicines before the question is answered, so
    // any clearing would show below.
    QVERIFY(waitUntil([&] { return list.state().items.size() == 2; }));
    QVERIFY(waitUntil([&] { return cachedMedicines(fixture.env.db()) == 2; }));
    QVERIFY(fixture.lookupLoadsDone(1));
    fixture.server.clearRequests();

    bool everDisabled = false;
    // The flag is checked on every state change, so it catches a button that is disabled and then
    // re-enabled between the test's own checks.
    connect(&shell->state(), &ShellState::changed, this,
            [&] { everDisabled = everDisabled || !syncBox(*shell)->forceSyncButton()->isEnabled(); });
    QTest::mouseClick(syncBox(*shell)->forceSyncButton(), Qt::LeftButton);
    QDialog *question = waitForDialog(shell.get(), QStringLiteral("forceSyncConfirmDialog"));
    QVERIFY(question);
    if (how == "cancel")
        press(question, "forceSyncCancelButton");
    else if (how == "escape")
        QTest::keyClick(question, Qt::Key_Escape);
    else
        question->close();
    // Settled replies mean a sync that had started anyway would have had time to send its
    // requests.
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));

    QVERIFY(!everDisabled);
    QVERIFY(syncBox(*shell)->refreshButton()->isEnabled());
    QCOMPARE(cachedMedicines(fixture.env.db()), 2);
    QCOMPARE(list.state().items.size(), 2);
    QVERIFY(fixture.server.requests().isEmpty());
    QCOMPARE(syncBox(*shell)->lastSyncText(), "Last Sync: Never");
    QVERIFY(!shell->findChild<QDialog *>("syncProgressDialog"));
}

void TestShellManualSync::forceSyncReloadsTheCacheAndRecordsTheTime()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    auto &list = fixture.container().read(medicineListProvider);
    QVERIFY(waitUntil([&] { return cachedMedicines(fixture.env.db()) == 2; }));
    auto &summary = fixture.container().read(dashboardSummaryProvider);
    // Visiting the reports page loads the dashboard summary, so the test can later see the sync
    // mark it stale.
    shell->state().onNavItemTapped(shellpage::reports);
    QVERIFY(waitUntil([&] { return !summary.state().loading; }));
    QVERIFY(!summary.isStale());
    drainNotices(shell.get());

    // The server has one medicine now; the cache must hold exactly that afterwards. It
    // answers once the sync's progress has been looked at.
    const auto fresh = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("GET", api("/medicines"),
                            FakeReply::json(200, medicinePageReply({"Fresh"})).heldBy(fresh));
    // The time is taken before the sync, because the stored minute may be the one at the start or
    // the one at the end.
    const QDateTime before = QDateTime::currentDateTime();
    forceSync(*shell, "forceSyncConfirmButton");

    QDialog *progress = waitForDialog(shell.get(), QStringLiteral("syncProgressDialog"));
    QVERIFY(progress);
    QVERIFY(progress->isModal());
    QVERIFY(shell->state().sync().isForceSyncing);
    QVERIFY(!syncBox(*shell)->refreshButton()->isEnabled());
    QVERIFY(!syncBox(*shell)->forceSyncButton()->isEnabled());
    // The cache is already empty while the held medicines reply waits, so clearing comes before
    // the fetch.
    QCOMPARE(cachedMedicines(fixture.env.db()), 0);

    fresh->open();
    QVERIFY(waitUntil([&] { return !shell->state().sync().isForceSyncing; }));
    QVERIFY(waitUntil([&] { return !shell->findChild<QDialog *>("syncProgressDialog"); }));
    QCOMPARE(list.state().items.size(), 1);
    QCOMPARE(list.state().items.first().medicineName, "Fresh");
    QCOMPARE(cachedMedicines(fixture.env.db()), 1);
    // The sync marks the loaded dashboard summary stale.
    QVERIFY(summary.isStale());
    QVERIFY(syncBox(*shell)->forceSyncButton()->isEnabled());

    const QList<ShownNotice> notices = drainNotices(shell.get());
    QCOMPARE(noticeTexts(notices), QStringList{"Force sync completed successfully!"});
    QCOMPARE(notices.first().kind, NoticeKind::Success);

    const QString stored = QSettings().value("last_sync_time").toString();
    // The stored text has minute precision and a minute can roll over during the sync, so either
    // the start minute or the end minute is accepted.
    const QStringList around{ShellState::formatSyncTime(before),
                             ShellState::formatSyncTime(QDateTime::currentDateTime())};
    QVERIFY2(around.contains(stored), qPrintable(stored));
    QCOMPARE(shell->state().sync().lastSyncTime, stored);
    QCOMPARE(syncBox(*shell)->lastSyncText(), "Last Sync: " + stored);
}

void TestShellManualSync::theProgressDialogCannotBeDismissed()
{
    ShellFixture fixture;
    // The medicines come once the dialog has been tried.
    const auto fresh = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("GET", api("/medicines"),
                            FakeReply::json(200, medicinePageReply({"Fresh"})).heldBy(fresh));
    auto shell = fixture.openShell();
    forceSync(*shell, "forceSyncConfirmButton");
    QDialog *progress = waitForDialog(shell.get(), QStringLiteral("syncProgressDialog"));
    QVERIFY(progress);
    // The dialog has no close button, and Escape, close() and reject() each leave it visible while
    // the sync runs.
    QVERIFY(!(progress->windowFlags() & Qt::WindowCloseButtonHint));
    QTest::keyClick(progress, Qt::Key_Escape);
    progress->close();
    progress->reject();
    QVERIFY(progress->isVisible());
    QVERIFY(!syncBox(*shell)->forceSyncButton()->isEnabled());
    // Opening the gate lets the sync finish, so the test ends with no sync still running.
    fresh->open();
    QVERIFY(waitUntil([&] { return !shell->state().sync().isForceSyncing; }));
}

void TestShellManualSync::aFailedReloadIsReportedInRed_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("server error") << FakeReply::json(500, QJsonObject{{"message", "database unavailable"}});
    // drop gives no answer at all, a failure distinct from the 500 reply in the other row.
    QTest::newRow("no answer") << FakeReply::drop();
}

void TestShellManualSync::aFailedReloadIsReportedInRed()
{
    QFETCH(FakeReply, reply);
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(waitUntil([&] { return cachedMedicines(fixture.env.db()) == 2; }));
    drainNotices(shell.get());

    fixture.server.setReply("GET", api("/medicines"), reply);
    // runForceSync returns true once the sync has ended, whether it succeeded or failed.
    QVERIFY(runForceSync(*shell));

    const QList<ShownNotice> notices = drainNotices(shell.get());
    // The failure is the list's own account of it.
    const MedicineListState &list = fixture.container().read(medicineListProvider).state();
    QVERIFY(list.error.has_value());
    QCOMPARE(noticeTexts(notices), QStringList{"Sync failed: " + *list.error});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    // The list that the counters sell from is empty: the time is not recorded.
    QVERIFY(list.items.isEmpty());
    QCOMPARE(shell->state().sync().lastSyncTime, std::nullopt);
    // init removed the key, so a failed sync must leave it absent rather than write a time.
    QVERIFY(!QSettings().contains("last_sync_time"));
    QVERIFY(!shell->findChild<QDialog *>("syncProgressDialog"));
    QVERIFY(syncBox(*shell)->refreshButton()->isEnabled());
}

void TestShellManualSync::aClosedDatabaseFailsTheSync()
{
    ShellFixture fixture;
    auto shell = fixture.openShell();
    QVERIFY(waitUntil([&] { return cachedMedicines(fixture.env.db()) == 2; }));
    drainNotices(shell.get());
    // With the local database closed, the sync fails, and the notice carries the database's own
    // message.
    fixture.env.db().close();

    QVERIFY(runForceSync(*shell));
    const QList<ShownNotice> notices = drainNotices(shell.get());
    QCOMPARE(noticeTexts(notices), QStringList{"Sync failed: Database is not initialized."});
    QCOMPARE(notices.first().kind, NoticeKind::Error);
    QCOMPARE(shell->state().sync().lastSyncTime, std::nullopt);
    QVERIFY(!shell->findChild<QDialog *>("syncProgressDialog"));
}

void TestShellManualSync::theLastSyncTimeSurvivesARestart()
{
    QString shown;
    {
        ShellFixture fixture;
        auto shell = fixture.openShell();
        QVERIFY(runForceSync(*shell));
        shown = syncBox(*shell)->lastSyncText();
    }
    ShellFixture restarted;
    auto shell = restarted.openShell();
    QCOMPARE(syncBox(*shell)->lastSyncText(), shown);
    // This check rules out both shells showing Never, which would also make the comparison above
    // pass.
    QVERIFY(shown != "Last Sync: Never");
}

void TestShellManualSync::theBillQueueIsLeftAlone()
{
    ShellFixture fixture;
    auto &queue = fixture.container().read(offlineSyncQueueServiceProvider);
    // One offline invoice is queued before the shell opens, so the queue has a row for the sync to
    // leave alone.
    await(queue.enqueue(QJsonObject{{"clientRef", "ref-1"}, {"invoice", samplePayload()}}, "ref-1"));
    const sql::Rows before = queueRows(fixture.env.db());
    auto shell = fixture.openShell();

    QVERIFY(runForceSync(*shell));
    QVERIFY(shell->state().sync().lastSyncTime.has_value());
    // The queue rows are unchanged and nothing is pushed to the offline-invoice endpoint, so a
    // forced sync neither clears nor sends the queue.
    QCOMPARE(queueRows(fixture.env.db()), before);
    QVERIFY(fixture.server.requestsTo("POST", api("/sync/push/offline-invoices")).isEmpty());
}

TESSARO_TEST(TestShellManualSync)
#include "tst_shell_manual_sync.moc"
