#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSqlDatabase>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "core/storage/db_worker.h"
#include "core/storage/disk_reserve.h"
#include "core/storage/sql.h"

namespace tessaro {

// The one local database "tessaro.db": the signed-in session, the medicine cache and
// the queue of bills that did not reach the server. Statements run on the database
// worker thread; callers co_await run() and get the result or the job's exception.
class LocalDb : public QObject
{
    Q_OBJECT

public:
    static constexpr int schemaVersion = 10;

    // The program's database; tests build their own LocalDb objects instead.
    static LocalDb &instance();

    // How a job stands to the room kept on the disk for the writes that settle a bill.
    enum class Room {
        // Neither needs nor uses it.
        any,
        // Writes a bill (or a booking) ahead of its request: runs only while the room to
        // settle it is kept, and never uses that room. Without it the job fails as a
        // full disk, and nothing is sent.
        ahead,
        // Settles a bill: a full disk gives up the room for it, and the job runs again.
        settling,
    };

    LocalDb();
    ~LocalDb() override;

    // Opens "tessaro.db" in the Documents folder (created when missing).
    QCoro::Task<void> init();
    // Opens (or creates) the file at `path` and brings it to the schema version.
    QCoro::Task<void> openAt(QString path);

    // Finishes the jobs already posted and closes the file.
    void close()
    {
        _worker.reset();
        _reserve.reset();
    }
    bool isOpen() const { return _worker != nullptr; }
    QString path() const { return _path; }

    // Runs `job(db)` on the worker thread, where the connection lives. Throws
    // "Database is not initialized." when the database is not open.
    template <typename Job>
    auto run(Job job, Room room = Room::any) -> QCoro::Task<std::invoke_result_t<Job, QSqlDatabase &>>;
    // The same for a write whose caller goes on without it: `then` runs on this
    // object's thread once the job has run, with why it failed, if it did. Jobs run in
    // the order they were posted, so whatever is run after this call sees its write.
    template <typename Job>
    void runWithoutWaiting(Job job, Room room, std::function<void(std::optional<QString> failure)> then);
    // The room kept beside the open file, with its notes of what the file could not
    // hold; none while no file is open. For jobs, on the worker thread alone.
    std::shared_ptr<DiskReserve> reserve() const { return _reserve; }
    // The size of the room kept beside the next file opened.
    void setReserveBytes(qint64 bytes) { _reserveBytes = bytes; }

    // Empties the medicine cache in one transaction.
    QCoro::Task<void> clearAllCaches();

    static void throwNotInitialized();
    // A bill written ahead of its request while no room to settle it is left.
    [[noreturn]] static void throwNoRoomToSettle();

signals:
    // A statement found the open file damaged (SQLite's own words in `detail`): what it
    // read cannot be trusted, and the user must be told, whatever the statement was for.
    void damaged(const QString &detail);

private:
    // Tells of a job's failure that shows the file damaged; called on the worker thread.
    void noticeFailure(std::exception_ptr failure);

    template <typename Job>
    auto post(Job job, Room room = Room::any) -> QFuture<std::invoke_result_t<Job, QSqlDatabase &>>;
    // Runs `job` on the worker thread's connection, within the room `room` asks for.
    template <typename Job>
    static auto inRoom(Job &job, const QString &connection, Room room,
                       const std::shared_ptr<DiskReserve> &reserve)
        -> std::invoke_result_t<Job, QSqlDatabase &>;
    template <typename Result> static QCoro::Task<Result> awaitJob(QFuture<Result> job);

    std::unique_ptr<DbWorker> _worker;
    QString _path;
    std::shared_ptr<DiskReserve> _reserve;
    qint64 _reserveBytes = DiskReserve::defaultBytes;
};

extern const Provider<LocalDb> localDbProvider;

template <typename Job>
auto LocalDb::post(Job job, Room room) -> QFuture<std::invoke_result_t<Job, QSqlDatabase &>>
{
    using Result = std::invoke_result_t<Job, QSqlDatabase &>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    const QString name = _worker->connectionName();
    _worker->post([this, promise, name, room, reserve = _reserve, job = std::move(job)]() mutable {
        try {
            if constexpr (std::is_void_v<Result>) {
                inRoom(job, name, room, reserve);
            } else {
                promise->addResult(inRoom(job, name, room, reserve));
            }
        } catch (...) {
            noticeFailure(std::current_exception());
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

template <typename Job>
auto LocalDb::inRoom(Job &job, const QString &connection, Room room,
                     const std::shared_ptr<DiskReserve> &reserve) -> std::invoke_result_t<Job, QSqlDatabase &>
{
    using Result = std::invoke_result_t<Job, QSqlDatabase &>;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!reserve || room == Room::any)
        return job(db);
    if (room == Room::settling)
        return reserve->settle([&]() -> Result { return job(db); });
    // Whatever kept the room from being taken, a bill written now could not be settled
    // on this disk: it is not written, so it is not sent.
    if (!reserve->makeWhole())
        throwNoRoomToSettle();
    return job(db);
}

template <typename Job>
void LocalDb::runWithoutWaiting(Job job, Room room, std::function<void(std::optional<QString> failure)> then)
{
    if (!isOpen()) {
        try {
            throwNotInitialized();
        } catch (...) {
            then(currentExceptionText(std::current_exception()));
        }
        return;
    }
    const QString name = _worker->connectionName();
    _worker->post(
        [this, name, room, reserve = _reserve, job = std::move(job), then = std::move(then)]() mutable {
            std::optional<QString> failure;
            try {
                inRoom(job, name, room, reserve);
            } catch (...) {
                noticeFailure(std::current_exception());
                failure = currentExceptionText(std::current_exception());
            }
            // Told through the event loop: the worker closes before this object goes, and a
            // word posted to an object gone is dropped with it.
            QMetaObject::invokeMethod(
                this, [then = std::move(then), failure] { then(failure); }, Qt::QueuedConnection);
        });
}

// Deliberately not a coroutine itself: GCC 12 destroys a lambda that is passed by value
// to a coroutine twice, and every caller passes a lambda here.
template <typename Job>
auto LocalDb::run(Job job, Room room) -> QCoro::Task<std::invoke_result_t<Job, QSqlDatabase &>>
{
    using Result = std::invoke_result_t<Job, QSqlDatabase &>;
    if (!isOpen()) {
        QPromise<Result> failed;
        failed.start();
        try {
            throwNotInitialized();
        } catch (...) {
            failed.setException(std::current_exception());
        }
        failed.finish();
        return awaitJob(failed.future());
    }
    return awaitJob(post(std::move(job), room));
}

template <typename Result> QCoro::Task<Result> LocalDb::awaitJob(QFuture<Result> job)
{
    co_return co_await job;
}

} // namespace tessaro
