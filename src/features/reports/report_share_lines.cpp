#include "features/reports/report_share_lines.h"

#include <cmath>

#include "features/reports/report_format.h"

namespace tessaro::reportshares {

namespace {

using reportformat::safeDouble;

double total(const QList<reportjson::Row> &rows, const QString &key)
{
    double sum = 0;
    for (const reportjson::Row &row : rows)
        sum += safeDouble(row.value(key));
    return sum;
}

double shareOf(double value, double sum)
{
    return sum > 0 ? value / sum : 0;
}

} // namespace

QList<Line> paymentModes(const QList<reportjson::Row> &rows)
{
    static const QColor colors[] = {QColor(0x0f, 0x76, 0x6e), QColor(0x0e, 0xa5, 0xe9),
                                    QColor(0x10, 0xb9, 0x81), QColor(0xf5, 0x9e, 0x0b),
                                    QColor(0xef, 0x44, 0x44)};
    const QString key = QStringLiteral("total");
    const double sum = total(rows, key);
    QList<Line> lines;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const reportjson::Row &row = rows.at(i);
        const double value = safeDouble(row.value(key));
        Line line;
        line.name = reportformat::paymentModeName(
            reportformat::rowText(row, QStringLiteral("payment_mode"), QString()));
        line.amount = reportformat::fmt(value);
        line.share = shareOf(value, sum);
        line.color = colors[i % 5];
        lines.append(line);
    }
    return lines;
}

QList<Line> categories(const QList<reportjson::Row> &rows)
{
    static const QColor colors[] = {QColor(0x0f, 0x76, 0x6e), QColor(0x0e, 0xa5, 0xe9),
                                    QColor(0x10, 0xb9, 0x81), QColor(0xf5, 0x9e, 0x0b),
                                    QColor(0xef, 0x44, 0x44), QColor(0x0d, 0x94, 0x88)};
    const QString key = QStringLiteral("value");
    const double sum = total(rows, key);
    QList<Line> lines;
    const qsizetype shown = std::min<qsizetype>(rows.size(), categoryLimit);
    for (qsizetype i = 0; i < shown; ++i) {
        const reportjson::Row &row = rows.at(i);
        const double value = safeDouble(row.value(key));
        Line line;
        line.name = reportformat::rowText(row, QStringLiteral("category"), QStringLiteral("-"));
        line.amount = reportformat::fmtC(value);
        line.share = shareOf(value, sum);
        line.percent = QString::number(std::round(line.share * 100), 'f', 0) + QLatin1Char('%');
        line.color = colors[i % 6];
        lines.append(line);
    }
    return lines;
}

} // namespace tessaro::reportshares
