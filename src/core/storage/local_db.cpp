#include "core/storage/local_db.h"

#include <atomic>

#include <QDir>
#include <QSqlError>
#include <QStandardPaths>

#include "core/storage/schema.h"
#include "shared/utils/debug_log.h"

namespace tessaro {

const Provider<LocalDb> localDbProvider("localDbProvider", [](ProviderContainer &) {
    // The program's one database lives for the whole run; the container only borrows it.
    return std::shared_ptr<LocalDb>(&LocalDb::instance(), [](LocalDb *) {});
});

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("tessaro-db-%1").arg(++counter);
}

} // namespace

LocalDb &LocalDb::instance()
{
    static LocalDb db;
    return db;
}

LocalDb::LocalDb() = default;

LocalDb::~LocalDb() = default;

void LocalDb::throwNotInitialized()
{
    throw DbError(QStringLiteral("Database is not initialized."));
}

QCoro::Task<void> LocalDb::init()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw DbError(QStringLiteral("The Documents folder cannot be found."));
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("The Documents folder \"%1\" cannot be created.").arg(folder));
    co_await openAt(QDir(folder).filePath(QStringLiteral("tessaro.db")));
}

QCoro::Task<void> LocalDb::openAt(QString path)
{
    auto worker = std::make_unique<DbWorker>(nextConnectionName());
    const QString name = worker->connectionName();
    std::swap(_worker, worker);
    auto opened = post([name, path](QSqlDatabase &) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw DbError(db.lastError().text());
        try {
            schema::openAtCurrentVersion(db);
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("error ") + errorText(error)
                      + QStringLiteral(" during open, closing..."));
            db.close();
            throw;
        }
    });
    try {
        co_await opened;
    } catch (...) {
        _worker.reset();
        throw;
    }
    _path = path;
}

QCoro::Task<void> LocalDb::clearAllCaches()
{
    co_await run([](QSqlDatabase &db) {
        sql::inTransaction(db, [&] {
            debugLine(QStringLiteral("DEBUG DB: Clearing local cache table [medicines_cache]..."));
            sql::exec(db, QStringLiteral("DELETE FROM medicines_cache"));
            // A file left by a newer client is opened as it is, and may lack the search
            // table; its cache rows must still go.
            const bool hasSearchTable =
                sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                               "AND name = 'medicines_cache_search'"))
                    .toInt()
                > 0;
            if (hasSearchTable)
                sql::exec(db, QStringLiteral("DELETE FROM medicines_cache_search"));
        });
    });
}

} // namespace tessaro
