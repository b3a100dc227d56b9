#include "core/storage/sql.h"

#include <unordered_map>

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace tessaro::sql {

namespace {

[[noreturn]] void fail(const QSqlError &error)
{
    // Only the primary code: the low byte of an extended one.
    throw DbError(error.text(), error.nativeErrorCode().toInt() & 0xff);
}

QSqlQuery run(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        fail(query.lastError());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        fail(query.lastError());
    return query;
}

// next() answers false both at the end of the rows and when SQLite stopped on one it
// could not read: without this a bad row would quietly cut the result short.
void failIfStopped(const QSqlQuery &query)
{
    if (query.lastError().isValid())
        fail(query.lastError());
}

// Table and column names come from our own code, never from input; this only guards
// against a slip that would turn a name into SQL.
const QString &checkedName(const QString &name)
{
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            throw DbError(QStringLiteral("Invalid SQL name: %1").arg(name));
    }
    return name;
}

struct KeptStatement
{
    std::unique_ptr<QSqlQuery> query;
    bool inUse = false;
};

struct KeptStatements
{
    // A connection removed and added again under its name has a new driver: what was
    // kept for the old one is dropped rather than run on a closed handle. A guarded
    // pointer, so that a new driver at the old one's address still counts as new.
    QPointer<QSqlDriver> driver;
    std::unordered_map<QString, KeptStatement> byText;
};

// By connection name, per thread: a connection and its statements are only ever used
// on the thread that opened it, so this needs no lock.
thread_local std::unordered_map<QString, KeptStatements> keptByConnection;

} // namespace

Kept::Kept(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    KeptStatements &kept = keptByConnection[db.connectionName()];
    if (kept.driver != db.driver()) {
        kept.byText.clear();
        kept.driver = db.driver();
    }
    KeptStatement &entry = kept.byText[statement];
    const bool fresh = entry.inUse || !entry.query;
    if (entry.inUse) {
        _ownQuery = std::make_unique<QSqlQuery>(db);
        _query = _ownQuery.get();
    } else {
        if (!entry.query)
            entry.query = std::make_unique<QSqlQuery>(db);
        _query = entry.query.get();
    }
    if (fresh) {
        _query->setForwardOnly(true);
        if (!_query->prepare(statement)) {
            const QSqlError error = _query->lastError();
            // Only statements that prepared are kept.
            if (!_ownQuery)
                kept.byText.erase(statement);
            fail(error);
        }
    }
    if (!_ownQuery) {
        entry.inUse = true;
        _inUse = &entry.inUse;
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        _query->bindValue(int(i), values.at(i));
    if (!_query->exec()) {
        const QSqlError error = _query->lastError();
        _query->finish();
        if (_inUse)
            *_inUse = false;
        fail(error);
    }
}

Kept::~Kept()
{
    // Resets the statement: a statement stopped before its last row holds a read
    // transaction, which would keep a checkpoint from finishing.
    _query->finish();
    if (_inUse)
        *_inUse = false;
}

bool Kept::next()
{
    if (_query->next())
        return true;
    failIfStopped(*_query);
    return false;
}

QVariant Kept::value(int column) const
{
    return _query->value(column);
}

qint64 Kept::lastInsertId() const
{
    return _query->lastInsertId().toLongLong();
}

int Kept::rowsAffected() const
{
    return _query->numRowsAffected();
}

QVariant keptScalar(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    Kept kept(db, statement, values);
    return kept.next() ? kept.value(0) : QVariant();
}

QVariantList keptColumn(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    Kept kept(db, statement, values);
    QVariantList column;
    while (kept.next())
        column.append(kept.value(0));
    return column;
}

void dropKept(const QSqlDatabase &db)
{
    keptByConnection.erase(db.connectionName());
}

int keptCount(const QSqlDatabase &db)
{
    const auto found = keptByConnection.find(db.connectionName());
    return found == keptByConnection.end() ? 0 : int(found->second.byText.size());
}

void exec(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    run(db, statement, values);
}

Rows select(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run(db, statement, values);
    // The column names once: reading the record of every row costs more than its values.
    QStringList names;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    Rows rows;
    while (query.next()) {
        Row row;
        for (int i = 0; i < names.size(); ++i)
            row.insert(names.at(i), query.value(i));
        rows.append(row);
    }
    failIfStopped(query);
    return rows;
}

QVariantList column(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run(db, statement, values);
    QVariantList column;
    while (query.next())
        column.append(query.value(0));
    failIfStopped(query);
    return column;
}

QVariant scalar(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    QSqlQuery query = run(db, statement, values);
    if (query.next())
        return query.value(0);
    failIfStopped(query);
    return QVariant();
}

qint64 insert(QSqlDatabase &db, const QString &table, const Row &row, bool replace)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        columns << checkedName(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    const QString statement =
        QStringLiteral("%1 INTO %2 (%3) VALUES (%4)")
            .arg(replace ? QStringLiteral("INSERT OR REPLACE") : QStringLiteral("INSERT"), checkedName(table),
                 columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query = run(db, statement, values);
    return query.lastInsertId().toLongLong();
}

int update(QSqlDatabase &db, const QString &table, const Row &columns, const QString &where,
           const QVariantList &whereValues)
{
    if (columns.isEmpty())
        throw DbError(QStringLiteral("Empty values"));
    QStringList assignments;
    QVariantList values;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        assignments << checkedName(it.key()) + QStringLiteral(" = ?");
        values << it.value();
    }
    values << whereValues;
    const QString statement = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                  .arg(checkedName(table), assignments.join(QStringLiteral(", ")), where);
    QSqlQuery query = run(db, statement, values);
    return query.numRowsAffected();
}

} // namespace tessaro::sql
