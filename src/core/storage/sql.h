#pragma once

#include <memory>

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "base/app_error.h"

class QSqlQuery;

namespace tessaro {

// A statement that SQLite refused; the database is left as it was before it.
class DbError : public AppError
{
public:
    explicit DbError(QString message, int sqliteCode = 0)
        : AppError(std::move(message))
        , _sqliteCode(sqliteCode)
    {}

    // SQLite's primary result code (SQLITE_CORRUPT, SQLITE_FULL, ...), 0 when unknown.
    int sqliteCode() const { return _sqliteCode; }

private:
    int _sqliteCode = 0;
};

// Plain statements with bound values, for jobs that run on the database worker.
// Values are always bound, never pasted into the statement text.
namespace sql {

using Row = QVariantMap;
using Rows = QList<Row>;

void exec(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
Rows select(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
QVariant scalar(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
// The first column of every row.
QVariantList column(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
// INSERT (or INSERT OR REPLACE) of one row given as column -> value; returns the rowid.
qint64 insert(QSqlDatabase &db, const QString &table, const Row &row, bool replace = false);
// UPDATE table SET the given columns WHERE `where`; an empty set is an error.
int update(QSqlDatabase &db, const QString &table, const Row &columns, const QString &where,
           const QVariantList &whereValues);

// A statement prepared once for its connection and kept until dropKept() or the
// connection's close, for the statements a search runs on every key: preparing them
// costs more than running them. For the connection's own thread only, like the
// connection. While a Kept lives it has the statement to itself (a second Kept of the
// same text prepares its own); when it ends the statement is reset, so that no read
// transaction stays open to hold back writers and checkpoints.
class Kept
{
public:
    // Binds `values` in order and runs the statement.
    Kept(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
    ~Kept();
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

    // Steps to the next row; false after the last. Throws when SQLite stopped on a row
    // it could not read.
    bool next();
    QVariant value(int column) const;
    // The row id an INSERT run by this statement gave its row.
    qint64 lastInsertId() const;
    // The rows an UPDATE or DELETE run by this statement changed.
    int rowsAffected() const;

private:
    QSqlQuery *_query = nullptr;
    bool *_inUse = nullptr;
    std::unique_ptr<QSqlQuery> _ownQuery;
};

QVariant keptScalar(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
QVariantList keptColumn(QSqlDatabase &db, const QString &statement, const QVariantList &values = {});
// Drops every statement kept for `db`'s connection. Before the connection closes (a
// kept statement would outlive it), and when a session ends (they keep the last values
// bound to them, the text searched included). Never while a Kept of it lives.
void dropKept(const QSqlDatabase &db);
// How many statements are kept for `db`'s connection.
int keptCount(const QSqlDatabase &db);

// Runs `body` inside one transaction: all of it commits, or nothing does.
template <typename Body>
auto inTransaction(QSqlDatabase &db, Body body, bool exclusive = false) -> decltype(body())
{
    exec(db, exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE"));
    try {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            exec(db, QStringLiteral("COMMIT"));
        } else {
            auto result = body();
            exec(db, QStringLiteral("COMMIT"));
            return result;
        }
    } catch (...) {
        try {
            exec(db, QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

// Runs `body`, whose commit need not wait for the disk: with the file in WAL mode, its
// commit is durable at the next synced commit or checkpoint, and a power cut before then
// loses it. Only for a change whose loss is safe, such as taking out the row of a
// booking the server has answered (lost, the booking goes again under its first key and
// the server gives back what it booked). Every other commit stays fully synced.
template <typename Body> auto withoutWaitingForDisk(QSqlDatabase &db, Body body) -> decltype(body())
{
    exec(db, QStringLiteral("PRAGMA synchronous=NORMAL"));
    struct Restore
    {
        QSqlDatabase &db;
        ~Restore()
        {
            try {
                exec(db, QStringLiteral("PRAGMA synchronous=FULL"));
            } catch (...) {
            }
        }
    } restore{db};
    return body();
}

} // namespace sql
} // namespace tessaro
