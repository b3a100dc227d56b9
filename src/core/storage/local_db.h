#pragma once

#include <exception>
#include <memory>
#include <type_traits>

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QSqlDatabase>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "core/storage/db_worker.h"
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

    LocalDb();
    ~LocalDb() override;

    // Opens "tessaro.db" in the Documents folder (created when missing).
    QCoro::Task<void> init();
    // Opens (or creates) the file at `path` and brings it to the schema version.
    QCoro::Task<void> openAt(QString path);

    // Finishes the jobs already posted and closes the file.
    void close() { _worker.reset(); }
    bool isOpen() const { return _worker != nullptr; }
    QString path() const { return _path; }

    // Runs `job(db)` on the worker thread, where the connection lives. Throws
    // "Database is not initialized." when the database is not open.
    template <typename Job> auto run(Job job) -> QCoro::Task<std::invoke_result_t<Job, QSqlDatabase &>>;

    // Empties the medicine cache in one transaction.
    QCoro::Task<void> clearAllCaches();

    static void throwNotInitialized();

signals:
    // A statement found the open file damaged (SQLite's own words in `detail`): what it
    // read cannot be trusted, and the user must be told, whatever the statement was for.
    void damaged(const QString &detail);

private:
    // Tells of a job's failure that shows the file damaged; called on the worker thread.
    void noticeFailure(std::exception_ptr failure);

    template <typename Job> auto post(Job job) -> QFuture<std::invoke_result_t<Job, QSqlDatabase &>>;
    template <typename Result> static QCoro::Task<Result> awaitJob(QFuture<Result> job);

    std::unique_ptr<DbWorker> _worker;
    QString _path;
};

extern const Provider<LocalDb> localDbProvider;

template <typename Job> auto LocalDb::post(Job job) -> QFuture<std::invoke_result_t<Job, QSqlDatabase &>>
{
    using Result = std::invoke_result_t<Job, QSqlDatabase &>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    const QString name = _worker->connectionName();
    _worker->post([this, promise, name, job = std::move(job)]() mutable {
        try {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if constexpr (std::is_void_v<Result>) {
                job(db);
            } else {
                promise->addResult(job(db));
            }
        } catch (...) {
            noticeFailure(std::current_exception());
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

// Deliberately not a coroutine itself: GCC 12 destroys a lambda that is passed by value
// to a coroutine twice, and every caller passes a lambda here.
template <typename Job> auto LocalDb::run(Job job) -> QCoro::Task<std::invoke_result_t<Job, QSqlDatabase &>>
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
    return awaitJob(post(std::move(job)));
}

template <typename Result> QCoro::Task<Result> LocalDb::awaitJob(QFuture<Result> job)
{
    co_return co_await job;
}

} // namespace tessaro
