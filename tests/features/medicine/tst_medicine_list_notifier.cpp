/*
 * Tests of MedicineListNotifier against a fake server and the real local cache. Before each test,
 * init builds a fresh served fixture, signs in with a sample session and drops the setup requests;
 * cleanup destroys the fixture. Each test sets replies per method and path, reads the notifier
 * through the container (the first read starts a load), waits for loading to end, then checks
 * state(), the requests sent and the cached rows. recordStates keeps every published state so a
 * test can check what was shown along the way. The fsync defined here feeds DiskWaits, which
 * records which threads waited for the disk on the error log's folder.
 */
#include <atomic>
#include <climits>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include "core/network/api_error.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "features/auth/auth_state_notifier.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/medicine/medicine_local_repository.h"
#include "features/medicine/medicine_remote_repository.h"
#include "support/async.h"
#include "support/medicine_replies.h"
#include "support/log_capture.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace std::chrono_literals;

namespace {

// Path of every list load; an update of one medicine goes to this path followed by "/<id>".
const QString medicinesPath = QStringLiteral("/api/v1/medicines");

// Keeps the list's order, so a comparison checks both which medicines are shown and their order.
QStringList names(const QList<MedicineItem> &items)
{
    QStringList list;
    for (const MedicineItem &item : items)
        list << item.medicineName;
    return list;
}

// The error log the tests expect: error_log.txt in the app-local data folder. Tests remove it
// first, so they read only what their own load wrote.
QString errorLogPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("error_log.txt"));
}

// The threads that waited for the disk on a file or folder at or below one folder: every
// wait of this process for the disk goes through fsync() below.
class DiskWaits
{
public:
    // Stores the folder as an absolute, file-system-encoded path, the form readlink reports. The
    // flag is set only after the path is stored under the lock.
    explicit DiskWaits(const QString &folder)
    {
        const std::lock_guard guard(lock());
        watched() = QFile::encodeName(QDir(folder).absolutePath()).toStdString();
        watching() = true;
    }
    // The flag goes off first, so later waits return before taking the lock. Then the path and the
    // noted threads are emptied, leaving nothing for the next watcher.
    ~DiskWaits()
    {
        watching() = false;
        const std::lock_guard guard(lock());
        watched().clear();
        waiting().clear();
    }
    Q_DISABLE_COPY_MOVE(DiskWaits)

    QList<QThread *> threads() const
    {
        // Returns a copy taken under the lock, so threads still calling note cannot change the
        // list while the caller reads it.
        const std::lock_guard guard(lock());
        return waiting();
    }

    // Called for each wait: notes the thread when `fd` is open on what is watched.
    static void note(int fd)
    {
        // Most waits come while nothing is watched, some as the program ends.
        if (!watching())
            return;
        const std::lock_guard guard(lock());
        // Checked again under the lock: the destructor may have cleared the folder between the
        // flag test and taking the lock.
        if (watched().empty())
            return;
        char path[PATH_MAX];
        // /proc/self/fd/<fd> is a link to the path the descriptor was opened on. readlink writes
        // no terminating zero, so the string below is built from the returned length.
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
        // A failed read, or a descriptor with nothing to name, gives no path to match.
        if (length <= 0)
            return;
        const std::string opened(path, size_t(length));
        // Matches the folder itself or anything below it. The added '/' keeps ".../data2" from
        // matching a watched ".../data".
        if (opened == watched() || opened.starts_with(watched() + '/'))
            waiting().append(QThread::currentThread());
    }

private:
    // All four pieces of state are function-local statics, so they exist on the first fsync of the
    // process, whatever the order of static initialisation. The flag is atomic so note can test it
    // without the lock.
    static std::atomic_bool &watching()
    {
        static std::atomic_bool on = false;
        return on;
    }
    static std::mutex &lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::string &watched()
    {
        static std::string folder;
        return folder;
    }
    static QList<QThread *> &waiting()
    {
        static QList<QThread *> threads;
        return threads;
    }
};

} // namespace

// The system's own call, seen on its way to the kernel: the thread that waits there for
// the disk is the one the client chose for it.
extern "C" int fsync(int fd)
{
    // Notes the caller first. syscall(SYS_fsync) goes straight to the kernel, so the real wait
    // still happens and does not come back through this function.
    DiskWaits::note(fd);
    return int(::syscall(SYS_fsync, fd));
}

class TestMedicineListNotifier : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsAndCachesTheFirstPage();
    void searchesOnceTypingPauses_data();
    void searchesOnceTypingPauses();
    void searchesAtOnceWhenAsked();
    void signsOutWhenTheSessionIsRejected();
    void fallsBackToTheCache_data();
    void fallsBackToTheCache();
    void endsLoadingWhenTheCacheFailsToo();
    void theLatestLoadWins();
    void signOutClearsTheList();
    void updatesAMedicineAndReloads();
    void clearsTheCacheAndReloads();
    void refusesToClearAClosedCache();
    void logsFailuresWithoutSecrets();
    void reportsAnErrorLogItCannotWrite();
    void writesTheErrorLogForItsOwnerOnly();
    void errorLogWaitsForTheDiskOffTheUiThread();

private:
    // Reads the notifier from the fixture's container. The first read creates it and starts its
    // first load, which is why loadsAndCachesTheFirstPage sees isLoading at once.
    MedicineListNotifier &list() { return _fixture->env.container().read(medicineListProvider); }
    // Reads the list (its first load starts then) and waits for that load to finish.
    MedicineListNotifier &loadedList();
    // True once loading has ended within the timeout; false when the timeout passes first.
    bool settles(int timeoutMs = 5000)
    {
        return waitUntil([&] { return !list().state().isLoading; }, timeoutMs);
    }
    void recordStates();
    // Reads the cache as tenant 7, the tenant the tests' cached rows carry, to show what a load
    // wrote there.
    QList<MedicineItem> cachedRows(const QString &query = {})
    {
        return await(_fixture->env.container().read(medicineLocalRepositoryProvider).queryCached(query, 7));
    }

    // Emplaced in init and reset in cleanup, so no server, database or notifier outlives one test.
    std::optional<Served<ServedFixture>> _fixture;
    // States published since recordStates was called, oldest first; emptied in init.
    QList<MedicineListState> _published;
};

void TestMedicineListNotifier::init()
{
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession(7));
    // Requests made while setting up are dropped, so counts cover only the test's own requests.
    _fixture->server.clearRequests();
    _published.clear();
}

void TestMedicineListNotifier::cleanup()
{
    _fixture.reset();
}

MedicineListNotifier &TestMedicineListNotifier::loadedList()
{
    MedicineListNotifier &notifier = list();
    // QVERIFY returns from the function it is in, and that function must return void; the lambda
    // gives it one. A timeout then records a failure, and the notifier is still returned.
    [&] { QVERIFY(settles()); }();
    return notifier;
}

void TestMedicineListNotifier::recordStates()
{
    // Appends a copy of the state at each changed signal. That copy is what lets tests see
    // short-lived states, such as the empty list a search shows before its reply.
    connect(&list(), &MedicineListNotifier::changed, this, [this] { _published << list().state(); });
}

void TestMedicineListNotifier::loadsAndCachesTheFirstPage()
{
    // The total comes from the reply (57), not from the two rows sent.
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(200, medicinePageReply({"Azee", "Dolo"}, 57)));

    MedicineListNotifier &notifier = list();
    QVERIFY(notifier.state().isLoading);
    QVERIFY(settles());

    QCOMPARE(names(notifier.state().items), QStringList({"Azee", "Dolo"}));
    QCOMPARE(notifier.state().total, 57);
    QCOMPARE(notifier.state().error, std::nullopt);
    QCOMPARE(names(cachedRows()), QStringList({"Azee", "Dolo"}));
    // Reading the notifier once sends exactly one load.
    QCOMPARE(_fixture->server.requestsTo("GET", medicinesPath).size(), 1);
}

void TestMedicineListNotifier::searchesOnceTypingPauses_data()
{
    QTest::addColumn<QStringList>("keystrokes");
    QTest::addColumn<QString>("query");
    // Text is trimmed, so "  pan " searches for "pan". Only blanks give an empty query, which
    // sends no search parameter at all.
    QTest::newRow("three keystrokes") << QStringList{"p", "pa", "  pan "} << "pan";
    QTest::newRow("only blanks search everything") << QStringList{" ", "  "} << "";
}

void TestMedicineListNotifier::searchesOnceTypingPauses()
{
    QFETCH(QStringList, keystrokes);
    QFETCH(QString, query);
    // Checks the default delay before shortening it to 40 ms to keep the test quick.
    QCOMPARE(MedicineListNotifier::defaultSearchDelay, 350ms);
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Panadol"}, 1)));
    MedicineListNotifier &notifier = loadedList();
    // The first load's request is dropped, so only requests from the typing count.
    _fixture->server.clearRequests();
    notifier.setSearchDelay(40ms);
    // Recording starts after the first load, so the first state recorded is the search's.
    recordStates();

    for (const QString &text : keystrokes)
        notifier.onSearchChanged(text);
    // Three keystrokes within the delay must give one request, not three.
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(settles());
    // No search is left waiting to go out, and none is on its way.
    QVERIFY(waitUntil([&] { return !notifier.searchPending(); }));
    // Waits for replies still on their way, so a late second request would show in the count
    // below.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));

    const RecordedRequests requests = _fixture->server.requestsTo("GET", medicinesPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().queryValue("search"), query);
    // An empty query leaves the parameter out, rather than sending "search=".
    QCOMPARE(std::count_if(requests.first().query.begin(), requests.first().query.end(),
                           [](const auto &pair) { return pair.first == "search"; }),
             query.isEmpty() ? 0 : 1);
    QCOMPARE(notifier.state().query, query);
    // The old rows go the moment the search starts, before the server answers.
    QVERIFY(!_published.isEmpty());
    QCOMPARE(_published.first().query, query);
    QVERIFY(_published.first().items.isEmpty());
    QCOMPARE(names(notifier.state().items), QStringList{"Panadol"});
}

// A page whose own search must decide the list skips the typing delay, and a search
// still waiting for it is dropped.
void TestMedicineListNotifier::searchesAtOnceWhenAsked()
{
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Dolo 650"}, 1)));
    MedicineListNotifier &notifier = loadedList();
    _fixture->server.clearRequests();
    notifier.setSearchDelay(60ms);
    // A delayed search left waiting; searchNow must cancel it.
    notifier.onSearchChanged(QStringLiteral("azee"));
    recordStates();

    notifier.searchNow(QStringLiteral("  dolo "));
    // searchNow trims and starts loading before returning: the state changes before any event is
    // processed.
    QCOMPARE(notifier.state().query, QStringLiteral("dolo"));
    QVERIFY(notifier.state().isLoading);
    QVERIFY(notifier.state().items.isEmpty());
    QVERIFY(!notifier.searchPending());
    QVERIFY(!_published.isEmpty());
    QVERIFY(_published.first().items.isEmpty());
    QVERIFY(settles());
    // No search is left waiting to go out, and none is on its way.
    QVERIFY(waitUntil([&] { return !notifier.searchPending(); }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));

    const RecordedRequests requests = _fixture->server.requestsTo("GET", medicinesPath);
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().queryValue("search"), QStringLiteral("dolo"));
    QCOMPARE(names(notifier.state().items), QStringList{"Dolo 650"});
}

void TestMedicineListNotifier::signsOutWhenTheSessionIsRejected()
{
    // Rows the cache would offer if it were asked.
    await(_fixture->env.container().read(medicineLocalRepositoryProvider).saveBatch({[] {
        MedicineItem item;
        item.id = 1;
        item.tenantId = 7;
        item.medicineName = "Cached";
        return item;
    }()}));
    // The server rejects the session with 401.
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(401, QJsonObject{{"message", "jwt expired"}}));
    LogCapture log;

    MedicineListNotifier &notifier = list();
    // The test waits for an error to appear rather than for loading to end.
    QVERIFY(waitUntil([&] { return notifier.state().error.has_value(); }));

    // A rejected session signs the user out.
    QVERIFY(!_fixture->env.container().read(authStateProvider).state().isLoggedIn());
    // The cached row is not shown: this failure does not fall back to the cache.
    QVERIFY(notifier.state().items.isEmpty());
    QCOMPARE(notifier.state().error, std::optional<QString>("Session expired. Please login again."));
    QVERIFY(!notifier.state().isLoading);
    QVERIFY(log.hasLineStartingWith("DEBUG: medicine_list_state refresh failed: "));
}

void TestMedicineListNotifier::fallsBackToTheCache_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("cacheHasRows");
    QTest::addColumn<QString>("error");
    // "drop" closes the connection, "500" and "503" send those statuses, and anything else sends a
    // 200 page whose data holds no medicine objects. An empty error means none is expected;
    // "connection" is replaced below by the client's own text.
    QTest::newRow("server down, rows cached") << "drop" << true << "";
    QTest::newRow("server down, nothing cached") << "drop" << false << "connection";
    QTest::newRow("server error with a message")
        << "500" << false << "Unable to load medicines. API 500: database unavailable";
    QTest::newRow("server error without JSON") << "503" << false << "Unable to load medicines. API 503";
    QTest::newRow("malformed page") << "malformed" << false
                                    << "Unable to load medicines from server or cache.";
    QTest::newRow("malformed page, rows cached") << "malformed" << true << "";
}

void TestMedicineListNotifier::fallsBackToTheCache()
{
    QFETCH(QString, failure);
    QFETCH(bool, cacheHasRows);
    QFETCH(QString, error);
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(200, medicinePageReply({"Azee", "Dolo"}, 57)));
    // The first load caches Azee and Dolo and sets the total to 57.
    MedicineListNotifier &notifier = loadedList();
    // Emptying the cache table leaves the fallback nothing to show.
    if (!cacheHasRows)
        await(_fixture->env.db().run([](QSqlDatabase &db) { sql::exec(db, "DELETE FROM medicines_cache"); }));

    if (failure == "drop")
        _fixture->server.setReply("GET", medicinesPath, FakeReply::drop());
    else if (failure == "500")
        _fixture->server.setReply("GET", medicinesPath,
                                  FakeReply::json(500, QJsonObject{{"message", "database unavailable"}}));
    else if (failure == "503")
        _fixture->server.setReply("GET", medicinesPath, FakeReply::text(503, "Service Unavailable"));
    else
        _fixture->server.setReply("GET", medicinesPath,
                                  FakeReply::json(200, QJsonObject{{"data", QJsonArray{1}}}));
    if (error == "connection") {
        // The client's own account of the failure follows the fixed words.
        const auto expected = awaitFailure<ApiException>(
            _fixture->env.container().read(medicineRemoteRepositoryProvider).fetchPage(QString()));
        QVERIFY(expected && expected->description() && !expected->description()->isEmpty());
        error = QStringLiteral("Unable to load medicines. ") + *expected->description();
    }

    await(notifier.refresh());

    QVERIFY(!notifier.state().isLoading);
    // With rows cached, the fallback shows them and no error is set. With none cached, the list is
    // empty and the error stays.
    QCOMPARE(names(notifier.state().items), cacheHasRows ? QStringList({"Azee", "Dolo"}) : QStringList());
    QCOMPARE(notifier.state().error, error.isEmpty() ? std::nullopt : std::optional<QString>(error));
    // The total of the last successful load stays.
    QCOMPARE(notifier.state().total, 57);
}

void TestMedicineListNotifier::endsLoadingWhenTheCacheFailsToo()
{
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Azee"}, 1)));
    MedicineListNotifier &notifier = loadedList();
    // Dropping the table makes the cache read fail as well as the server.
    await(_fixture->env.db().run([](QSqlDatabase &db) { sql::exec(db, "DROP TABLE medicines_cache"); }));
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    LogCapture log;

    await(notifier.refresh());

    QVERIFY(!notifier.state().isLoading);
    QVERIFY(notifier.state().items.isEmpty());
    QCOMPARE(notifier.state().error,
             std::optional<QString>("Unable to load medicines from server or cache."));
    QVERIFY(log.hasLineStartingWith("DEBUG: medicine_list_state cache fallback failed: "));
}

void TestMedicineListNotifier::theLatestLoadWins()
{
    // The slow search is answered only once the fast one's list is shown.
    const auto slow = std::make_shared<FakeReplyGate>();
    // Every request passes through the handler. Only the "slow" search is held, until the gate
    // opens.
    _fixture->server.setHandler("GET", medicinesPath, [slow](const RecordedRequest &request) {
        if (request.queryValue("search") == "slow")
            return FakeReply::json(200, medicinePageReply({"Slow"}, 1)).heldBy(slow);
        return FakeReply::json(200, medicinePageReply({"Fast"}, 1));
    });
    MedicineListNotifier &notifier = loadedList();
    // A 1 ms delay sends each search almost at once.
    notifier.setSearchDelay(1ms);
    _fixture->server.clearRequests();
    recordStates();

    notifier.onSearchChanged("slow");
    QVERIFY(_fixture->server.waitForRequests(1));
    // The slow request has reached the server before the fast search is typed.
    notifier.onSearchChanged("fast");
    QVERIFY(_fixture->server.waitForRequests(2));
    QVERIFY(settles());
    // The slow answer arrives and is dropped.
    slow->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));

    QCOMPARE(notifier.state().query, "fast");
    QCOMPARE(names(notifier.state().items), QStringList{"Fast"});
    QVERIFY(!notifier.state().isLoading);
    // No published state, however brief, shows the slow rows.
    for (const MedicineListState &state : _published)
        QVERIFY(!names(state.items).contains("Slow"));
}

void TestMedicineListNotifier::signOutClearsTheList()
{
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Azee"}, 9)));
    MedicineListNotifier &notifier = loadedList();
    QCOMPARE(names(notifier.state().items), QStringList{"Azee"});

    // A load still on its way when the user signs out.
    const auto signedOut = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(200, medicinePageReply({"Late"}, 1)).heldBy(signedOut));
    // Not awaited: the load stays on its way, held by the gate, while the user signs out.
    notifier.refresh();
    QVERIFY(_fixture->server.waitForRequests(1));
    await(_fixture->env.container().read(authStateProvider).logout());

    // Logout resets the state to its default at once, even with a load in flight.
    QCOMPARE(notifier.state(), MedicineListState{});
    signedOut->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // The late reply changes nothing once it arrives.
    QCOMPARE(notifier.state(), MedicineListState{});

    // The next user's list loads as soon as they sign in.
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Next"}, 1)));
    // Signing in with another session starts a load without reading the notifier again.
    _fixture->env.signIn(TestEnvironment::sampleSession(8));
    QVERIFY(waitUntil([&] { return names(notifier.state().items) == QStringList{"Next"}; }));
    QVERIFY(!notifier.state().isLoading);
}

void TestMedicineListNotifier::updatesAMedicineAndReloads()
{
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Azee"}, 1)));
    MedicineListNotifier &notifier = loadedList();
    _fixture->server.clearRequests();
    const QString path = medicinesPath + "/1";
    const QJsonObject body{{"rackLocation", "R2-S3"}};

    _fixture->server.setReply("PUT", path, FakeReply::json(400, QJsonObject{{"message", "invalid rack"}}));
    const MedicineListState before = notifier.state();
    // A rejected update returns an error value. The state is untouched and no reload is sent.
    QVERIFY(await(notifier.updateMedicine(1, body)).has_value());
    QCOMPARE(notifier.state(), before);
    QCOMPARE(_fixture->server.requestsTo("GET", medicinesPath).size(), 0);

    _fixture->server.setReply("PUT", path, FakeReply::json(200, QJsonObject{{"success", true}}));
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(200, medicinePageReply({"Azee moved"}, 1)));
    // On success the result is empty and the notifier reloads, picking up the new GET reply.
    QVERIFY(!await(notifier.updateMedicine(1, body)).has_value());
    // The body reaches the server as given.
    QCOMPARE(_fixture->server.requestsTo("PUT", path).last().json().toObject(), body);
    QCOMPARE(names(notifier.state().items), QStringList{"Azee moved"});
}

void TestMedicineListNotifier::clearsTheCacheAndReloads()
{
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(200, medicinePageReply({"Azee", "Dolo"}, 40)));
    MedicineListNotifier &notifier = loadedList();
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(200, medicinePageReply({"Fresh"}, 1)).after(100));
    recordStates();

    await(notifier.clearLocalCache());
    QVERIFY(settles());

    QVERIFY(!_published.isEmpty());
    // The first published state after clearing has no rows and a total of 0.
    QVERIFY(_published.first().items.isEmpty());
    QCOMPARE(_published.first().total, 0);
    QCOMPARE(names(notifier.state().items), QStringList{"Fresh"});
    // "Dolo" went with the cleared rows; the reload wrote the new page.
    QCOMPARE(names(cachedRows()), QStringList{"Fresh"});
}

void TestMedicineListNotifier::refusesToClearAClosedCache()
{
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Azee"}, 3)));
    MedicineListNotifier &notifier = loadedList();
    const MedicineListState before = notifier.state();
    // With the database closed, clearing fails with a DbError and the shown list is kept.
    _fixture->env.db().close();

    const auto error = awaitFailure<DbError>(notifier.clearLocalCache());

    QVERIFY(error.has_value());
    QCOMPARE(error->message(), "Database is not initialized.");
    QCOMPARE(notifier.state(), before);
}

void TestMedicineListNotifier::logsFailuresWithoutSecrets()
{
    // Removed first so the file holds only this test's failure.
    QFile::remove(errorLogPath());
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(500, QJsonObject{{"message", "database unavailable"}}));
    LogCapture log;

    loadedList();

    QFile file(errorLogPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // The expected layout: a header naming refresh, the message, a blank line, a STACKTRACE
    // section, and a final newline.
    QVERIFY2(content.startsWith("ERROR in refresh:\n"), qPrintable(content));
    QVERIFY2(content.contains("500") && content.contains("database unavailable"), qPrintable(content));
    QVERIFY(content.contains("\n\nSTACKTRACE:\n"));
    QVERIFY(content.endsWith('\n'));
    // No token, auth header name or scheme appears, in any letter case.
    for (const char *secret : {"access-token-1", "refresh-token-1", "Bearer", "authorization", "x-tenant-id"})
        QVERIFY2(!content.contains(QLatin1String(secret), Qt::CaseInsensitive), secret);
    // One failed refresh gives exactly one debug line.
    const QStringList lines = log.lines().filter("DEBUG: medicine_list_state refresh failed: ");
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains("database unavailable"));
    QVERIFY(!lines.first().contains("access-token-1"));
}

// The log names requests and the server's messages: whatever the umask, the folder the
// client makes for it and the file are its owner's alone.
void TestMedicineListNotifier::writesTheErrorLogForItsOwnerOnly()
{
    const QString folder = QFileInfo(errorLogPath()).absolutePath();
    // The folder is removed so the client must create it, and its mode is then the client's
    // choice.
    QVERIFY(QDir(folder).removeRecursively());
    _fixture->server.setReply("GET", medicinesPath,
                              FakeReply::json(500, QJsonObject{{"message", "unavailable"}}));
    // With umask 0, a file or folder made with a wide default mode would stay open to group and
    // others. The checks below pass only if the client sets modes itself. The old mask is restored
    // right after the load.
    const mode_t oldMask = ::umask(0);
    loadedList();
    ::umask(oldMask);
    QVERIFY(QFile::exists(errorLogPath()));
    // Owner bits (0x7000) and those of group and others (0x0077); the "user" bits say
    // what the running user may do.
    constexpr int shown = 0x7077;
    // The folder is read, write and enter for its owner, nothing for anyone else; the file is read
    // and write for its owner only.
    QCOMPARE(int(QFileInfo(folder).permissions()) & shown,
             int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(int(QFileInfo(errorLogPath()).permissions()) & shown, int(QFile::ReadOwner | QFile::WriteOwner));
}

// Writing the log waits for the disk, on its file and then on its folder: the window
// goes on answering meanwhile.
void TestMedicineListNotifier::errorLogWaitsForTheDiskOffTheUiThread()
{
    QFile::remove(errorLogPath());
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    // Watching starts before the load so the log write's fsyncs are seen; the destructor ends it
    // when the test returns.
    const DiskWaits waits(QFileInfo(errorLogPath()).absolutePath());

    loadedList();

    QVERIFY(QFile::exists(errorLogPath()));
    const QList<QThread *> threads = waits.threads();
    // Seen at all: the log's file reached the disk through the call watched.
    QVERIFY(!threads.isEmpty());
    // No wait happened on the application's main thread.
    QVERIFY(!threads.contains(QCoreApplication::instance()->thread()));
}

void TestMedicineListNotifier::reportsAnErrorLogItCannotWrite()
{
    // A folder where the file should be makes the write fail.
    QFile::remove(errorLogPath());
    // A folder named error_log.txt stands where the file should go.
    QVERIFY(QDir().mkpath(errorLogPath()));
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    LogCapture log;

    MedicineListNotifier &notifier = loadedList();

    QVERIFY(log.hasLineStartingWith("DEBUG: failed to write to error_log.txt: "));
    // The failed write does not change the error the user sees.
    QCOMPARE(notifier.state().error, std::optional<QString>("Unable to load medicines. API 500: down"));
    // Removes the folder so later tests can create the file.
    QVERIFY(QDir(errorLogPath()).removeRecursively());
}

TESSARO_TEST(TestMedicineListNotifier)
#include "tst_medicine_list_notifier.moc"
