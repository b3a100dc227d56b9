#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include "features/reports/report_json.h"

// The lines of the two share charts: the payment modes of the sales report and the
// stock value by category. Each line is a name, an amount and its share of the total of
// all rows (also rows not shown).
namespace tessaro::reportshares {

struct Line
{
    QString name;
    QString amount;
    // 0..1 of the total; 0 when the total is not above 0.
    double share = 0;
    // "42%"; only the category chart shows it.
    QString percent;
    QColor color;

    bool operator==(const Line &) const = default;
};

inline constexpr int categoryLimit = 8;

QList<Line> paymentModes(const QList<reportjson::Row> &rows);
QList<Line> categories(const QList<reportjson::Row> &rows);

} // namespace tessaro::reportshares
