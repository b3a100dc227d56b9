#include "core/storage/local_db.h"

#include <atomic>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QStandardPaths>

#include "base/debug_log.h"
#include "base/owner_only.h"
#include "core/storage/database_problem.h"
#include "core/storage/schema.h"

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

constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The database file and the companions SQLite keeps beside it.
QStringList databaseFiles(const QString &path)
{
    return {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm"),
            path + QStringLiteral("-journal")};
}

// The file holds the user's name, role and tenant, the queued bills and the medicine
// cache: readable by its owner only, whatever the umask. SQLite gives the "-wal" and
// "-shm" files the mode of the database file. A file that exists loses any access of
// others, and is never made writable.
void makeOwnerOnly(const QString &path)
{
    QFile file(path);
    if (!file.exists()) {
        // Created empty, exclusively: SQLite writes a new database into an empty file.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.close();
        // Where it cannot be created, SQLite's own open says why.
        if (!file.exists())
            return;
        file.setPermissions(ownerOnly);
        return;
    }
    constexpr QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Only the owner's bits are kept: the "user" flags say what the running user may do
    // (root may write anything), and setting them would add write access.
    const QFile::Permissions now = file.permissions();
    if (now & others)
        file.setPermissions(now & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// What an older client left beside the database (its "-wal" and "-shm" with the mode it
// gave them, files it moved aside with their companions) holds the same bills and
// names: its owner's alone as well.
void keepCompanionsToOwner(const QString &path)
{
    QStringList files = databaseFiles(path).mid(1);
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString &name : DatabaseProblem::asideNames(path))
        files << databaseFiles(folder.filePath(name));
    for (const QString &file : files) {
        if (QFileInfo::exists(file))
            keepToOwner(file);
    }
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

void LocalDb::throwNoRoomToSettle()
{
    constexpr int sqliteFull = 13;
    throw DbError(QStringLiteral("database or disk is full: no room is left to settle it"), sqliteFull);
}

QCoro::Task<void> LocalDb::init()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        throw DbError(QStringLiteral("The Documents folder cannot be found."));
    if (!makeOwnerOnlyFolder(QFileInfo(folder).absoluteFilePath()))
        throw DbError(QStringLiteral("The Documents folder \"%1\" cannot be created.").arg(folder));
    co_await openAt(QDir(folder).filePath(QStringLiteral("tessaro.db")));
}

void LocalDb::noticeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseProblemError &) {
        // A failed open: the start-up tells of it itself.
    } catch (const DbError &error) {
        if (DatabaseProblem::isDamage(error)) {
            const QString detail = error.message();
            QMetaObject::invokeMethod(
                this, [this, detail] { emit damaged(detail); }, Qt::QueuedConnection);
        }
    } catch (...) {
    }
}

QCoro::Task<void> LocalDb::openAt(QString path)
{
    _reserve.reset();
    auto worker = std::make_unique<DbWorker>(nextConnectionName());
    const QString name = worker->connectionName();
    std::swap(_worker, worker);
    auto reserve = std::make_shared<DiskReserve>(path, _reserveBytes);
    auto opened = post([name, path, reserve](QSqlDatabase &) {
        // What the open finds already there is the user's; what it creates and cannot
        // finish (a full disk, a read-only folder) it takes away again, so that a failed
        // start leaves no empty database behind to be mistaken for one.
        QStringList foundBefore;
        for (const QString &file : databaseFiles(path)) {
            if (QFileInfo::exists(file))
                foundBefore << file;
        }
        const auto removeWhatWasCreated = [&] {
            for (const QString &file : databaseFiles(path)) {
                if (!foundBefore.contains(file))
                    QFile::remove(file);
            }
        };
        makeOwnerOnly(path);
        keepCompanionsToOwner(path);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        try {
            if (!db.open())
                throw DbError(db.lastError().text(), db.lastError().nativeErrorCode().toInt() & 0xff);
            schema::openAtCurrentVersion(db);
            // Beside a file it could open: a full disk leaves the file of use, and the
            // room is taken before the first bill goes.
            reserve->open();
        } catch (const DbError &error) {
            debugLine(QStringLiteral("error ") + errorText(error)
                      + QStringLiteral(" during open, closing..."));
            db.close();
            removeWhatWasCreated();
            // What the user can do about it depends on what is wrong with the file.
            DatabaseProblem problem = DatabaseProblem::of(error, path);
            problem.fileExisted = foundBefore.contains(path);
            throw DatabaseProblemError(problem);
        } catch (const std::exception &error) {
            debugLine(QStringLiteral("error ") + errorText(error)
                      + QStringLiteral(" during open, closing..."));
            db.close();
            removeWhatWasCreated();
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
    _reserve = std::move(reserve);
}

QCoro::Task<void> LocalDb::clearAllCaches()
{
    co_await run([](QSqlDatabase &db) {
        sql::inTransaction(db, [&] {
            debugLine(QStringLiteral("DEBUG DB: Clearing local cache table [medicines_cache]..."));
            sql::exec(db, QStringLiteral("DELETE FROM medicines_cache"));
            // The search table is no part of the file's shape and may be missing (an
            // older client dropped it); the cache rows must still go.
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
