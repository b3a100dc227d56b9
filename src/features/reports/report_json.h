#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"

// How the four report replies are read: their shapes strictly (a misshapen reply fails
// the whole call), their figures leniently.
namespace tessaro::reportjson {

// One detail row of a report, kept as the server sent it; the views and the document
// read it by key.
using Row = QJsonObject;

// "summary" as an object; missing or null reads as an empty one (every figure 0).
QJsonObject summary(const QJsonObject &data);

// The list under `key`, every element an object, in the server's order; missing or
// null reads as an empty list.
QList<Row> rows(const QJsonObject &data, const QString &key);

// Checks the reply's "period" object (its "start", "end" and "groupBy" must be texts)
// and gives its grouping, "day" when none is named.
QString periodGrouping(const QJsonObject &data);

// A figure of a summary, a data point or a row: a number, or numeric text (a whole
// number reader cuts toward zero, so "12.0" and 12.9 give 12); anything else 0. Exactly
// the decimal the server wrote.
ExactAmount number(const QJsonObject &object, const QString &key);
qint64 wholeNumber(const QJsonObject &object, const QString &key);

} // namespace tessaro::reportjson
