#pragma once

#include <optional>

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "base/exact_amount.h"

// The number and date texts of the reports page and the report document. Every text is
// built from fixed rules (English month names, "," grouping), never from the user's
// locale, so that a German or Hindi desktop shows the same figures as everyone else.
namespace tessaro::reportformat {

// Figures of a row as the server sent them: a number, or numeric text; anything else,
// and a value that is not finite, reads 0. A whole number is cut toward zero
// ("12.7" gives 12). safeExact() is the figure exactly, as the server wrote it, for
// every amount shown or printed; safeDouble() only places bars on a chart.
ExactAmount safeExact(const QJsonValue &value);
double safeDouble(const QJsonValue &value);
qint64 safeInt(const QJsonValue &value);

// The full rupee amount, rounded once to the paisa: "₹1,23,456.78".
QString fmt(const QJsonValue &value);
QString fmt(const ExactAmount &amount);
// The compact rupee amount of the tiles, rounded once: "₹1.25 Crore", "-₹2.50 Lakh",
// "₹99,999", "₹1,234.50".
QString fmtC(const ExactAmount &amount);
// A count with Indian grouping: "12,34,567".
QString fmtN(const QJsonValue &value);
QString fmtN(qint64 count);
// The short number of the bar chart's labels: "1.2Cr", "2.5L", "1.5K", "640"; no sign of
// currency.
QString fmtShort(const ExactAmount &value);
// A value axis level `value` (a place on the chart's scale, not a figure of the
// report), the levels `step` apart: fmtShort, with as many decimals
// below a thousand as keep the levels apart (max 3.5 gives 0.88, 1.75, 2.63, 3.50, not
// 1, 2, 3, 3).
QString fmtLevel(double value, double step);
// An amount as the document writes it, rounded once to the paisa: two decimals, no
// grouping ("1234567.50").
QString plainAmount(const ExactAmount &amount);

// A GST rate: up to two decimals, trailing zeros dropped, then "%" ("12%", "2.5%").
QString gstRateText(const QJsonValue &value);

// "Cash", "Card", "UPI", "Bank Transfer", "Credit"; any other mode as it is.
QString paymentModeName(const QString &mode);

// The text under `key`, or `fallback` when the row has none (a number shows as its
// text).
QString rowText(const QJsonObject &row, const QString &key, const QString &fallback);

// The day a period key names: a plain date ("2025-03-05") or a date-time whose local
// date it is.
std::optional<QDate> periodDay(const QString &period);

// The label of a sales trend point for the grouping in use: "Mar 2025" for "2025-03"
// by month, "W07" for "2025-07" by week, "5 Mar" for "2025-03-05" by day; a key that
// does not fit its grouping is shown as sent.
QString periodLabel(const QString &period, const QString &groupBy);

// A medicine name short enough for a chart label: up to 14 characters whole, else the
// first 12 and "…".
QString shortName(const QString &name);

// English month names: 1 gives "Jan" / "January".
QString shortMonthName(int month);
QString longMonthName(int month);

// "05-03-2025 – 12-03-2025".
QString headerPeriodText(QDate start, QDate end);
// The period line of the document: "05-03-2025 to 12-03-2025"; the stock report, which
// covers the stock as it is now, "As of 05-03-2025".
QString documentPeriodText(QDate start, QDate end, bool stock);

} // namespace tessaro::reportformat
