/*
 * Turns report rows into chart lines. Each chart first sums one column over all rows, then makes a
 * Line per row with a display name, a formatted amount, its exact share of that sum and a palette
 * color chosen by the row's index.
 */
#include "features/reports/report_share_lines.h"

#include "features/reports/report_format.h"

namespace tessaro::reportshares {

namespace {

using reportformat::safeExact;

// Each value goes through safeExact before it is added; no rows gives a zero sum.
ExactAmount total(const QList<reportjson::Row> &rows, const QString &key)
{
    ExactAmount sum;
    for (const reportjson::Row &row : rows)
        sum += safeExact(row.value(key));
    return sum;
}

// The share as exact as the figures: the percent printed is rounded from it once.
ExactAmount shareOf(const ExactAmount &value, const ExactAmount &sum)
{
    // A sum of zero or below gives every line a share of 0 instead of dividing by it.
    return sum.sign() > 0 ? value / sum : ExactAmount();
}

} // namespace

QList<Line> paymentModes(const QList<reportjson::Row> &rows)
{
    static const QColor colors[] = {QColor(0x0f, 0x76, 0x6e), QColor(0x0e, 0xa5, 0xe9),
                                    QColor(0x10, 0xb9, 0x81), QColor(0xf5, 0x9e, 0x0b),
                                    QColor(0xef, 0x44, 0x44)};
    const QString key = QStringLiteral("total");
    const ExactAmount sum = total(rows, key);
    QList<Line> lines;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const reportjson::Row &row = rows.at(i);
        const ExactAmount value = safeExact(row.value(key));
        Line line;
        line.name = reportformat::paymentModeName(
            reportformat::rowText(row, QStringLiteral("payment_mode"), QString()));
        line.amount = reportformat::fmt(value);
        line.share = shareOf(value, sum).toDouble();
        // Colors cycle by index: the sixth payment mode reuses the first color.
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
    const ExactAmount sum = total(rows, key);
    QList<Line> lines;
    // At most categoryLimit (8) rows become lines, but `sum` covers every row, so with 10
    // categories of 100 each the 8 lines show 0.1 and "10%" apiece and their shares add up to 0.8.
    const qsizetype shown = std::min<qsizetype>(rows.size(), categoryLimit);
    for (qsizetype i = 0; i < shown; ++i) {
        const reportjson::Row &row = rows.at(i);
        const ExactAmount value = safeExact(row.value(key));
        Line line;
        line.name = reportformat::rowText(row, QStringLiteral("category"), QStringLiteral("-"));
        line.amount = reportformat::fmtC(value);
        const ExactAmount share = shareOf(value, sum);
        line.share = share.toDouble();
        // The percent is rounded once from the exact share: a share of one third gives "33%".
        line.percent = (share * ExactAmount(100)).fixedText(0) + QLatin1Char('%');
        line.color = colors[i % 6];
        lines.append(line);
    }
    return lines;
}

} // namespace tessaro::reportshares
