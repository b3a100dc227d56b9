#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"

// The reading rules shared by the party records (customers, suppliers, doctors, ledgers,
// commissions, supplier payments and reports).
// A missing key and a null read alike; a value of the wrong kind throws TypeError, and
// with it the whole reply is refused.
namespace tessaro::party {

// A JSON number, a fraction cut off toward zero; 0 when missing.
qint64 wholeNumber(const QJsonObject &object, const QString &key);
// A record's id (see serverId); 0 when missing.
qint64 id(const QJsonObject &object, const QString &key);

// A JSON string or none. With a second key, that key is read only when the first is
// missing or null: an empty text under the first key wins.
std::optional<QString> optionalText(const QJsonObject &object, const QString &key,
                                    const QString &fallbackKey = QString());
QString text(const QJsonObject &object, const QString &key, const QString &fallback = QString());

// A JSON boolean; `fallback` when missing.
bool flag(const QJsonObject &object, const QString &key, bool fallback = false);

// The value's text read as a decimal number (12.5 and "12.5" alike); 0 otherwise.
double amount(const QJsonObject &object, const QString &key);
// The same, exactly: the decimal the server wrote (json::lenientExact()); 0 otherwise.
ExactAmount exactAmount(const QJsonObject &object, const QString &key);

// A JSON string read as an ISO-8601 date or date-time; missing or unreadable text gives
// the moment of reading.
QDateTime dateTime(const QJsonObject &object, const QString &key);

// A nested record: missing reads as an empty object.
QJsonObject nestedObject(const QJsonObject &object, const QString &key);

// A list of records, each of which must be an object; missing reads as empty.
QList<QJsonObject> objectList(const QJsonObject &object, const QString &key);

} // namespace tessaro::party
