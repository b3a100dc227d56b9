/*
 * Helpers for offline sync queue tests: a sample sale payload, a parser for any JSON value, and
 * readers that run a SELECT on the local database and wait for its rows.
 */
#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "support/async.h"

namespace tessaro::test {

inline QJsonValue parseJson(const QByteArray &text)
{
    // QJsonDocument parses only an object or an array at the top level, so wrapping the text in
    // brackets lets it read a bare number or string; text that does not parse gives an undefined
    // value.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

// A retail sale as the counter builds it, with text that must survive as typed.
inline QJsonObject samplePayload(const QString &note = QStringLiteral("Dolo 650 — ₹ 30.50"))
{
    return QJsonObject{
        {QStringLiteral("customerId"), 12},
        {QStringLiteral("paymentMode"), QStringLiteral("cash")},
        {QStringLiteral("notes"), note},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("batchId"), 301},
                                                         {QStringLiteral("quantity"), 15},
                                                         {QStringLiteral("unitPrice"), 2.05}}}},
    };
}

inline sql::Rows queueRows(LocalDb &db)
{
    // await() blocks until the query run on the database connection finishes, and the rows come
    // ordered by id.
    return await(db.run([](QSqlDatabase &connection) {
        return sql::select(connection, QStringLiteral("SELECT * FROM offline_sync_queue ORDER BY id"));
    }));
}

inline QStringList queueStatuses(LocalDb &db)
{
    QStringList statuses;
    for (const sql::Row &row : queueRows(db))
        statuses << row.value(QStringLiteral("status")).toString();
    return statuses;
}

} // namespace tessaro::test
