/*
 * Turns report figures and period keys into display text by fixed rules. The lenient JSON readers
 * and the rupee formatter from base do most of the work. The compact forms pick crore, lakh or
 * thousand by checking the largest threshold first and put the sign in front of the unit. Date
 * texts use built-in English month names rather than the locale.
 */
#include "features/reports/report_format.h"

#include <cmath>

#include <QStringList>

#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/rupee_format.h"

namespace tessaro::reportformat {

namespace {

const QString rupeeSign = QStringLiteral("₹");

QString sign(double value)
{
    return value < 0 ? QStringLiteral("-") : QString();
}

} // namespace

ExactAmount safeExact(const QJsonValue &value)
{
    return json::lenientExact(value, 0);
}

double safeDouble(const QJsonValue &value)
{
    return json::lenientDouble(value);
}

qint64 safeInt(const QJsonValue &value)
{
    return json::lenientInt(value);
}

QString fmt(const QJsonValue &value)
{
    return fmt(safeExact(value));
}

QString fmt(const ExactAmount &amount)
{
    return formatRupee(amount);
}

// The sign is split off and placed before "₹". For example, -2,50,000 has magnitude 250000, which
// is at least 100000, giving 2.5 through amountText plus " Lakh". Because crore is tested before
// lakh, 1,00,00,000 reads in crore.
QString fmtC(const ExactAmount &amount)
{
    const ExactAmount magnitude = amount.abs();
    const QString sign = amount.sign() < 0 ? QStringLiteral("-") : QString();
    if (magnitude >= ExactAmount(10'000'000))
        return sign + rupeeSign + amountText(magnitude / ExactAmount(10'000'000)) + QStringLiteral(" Crore");
    if (magnitude >= ExactAmount(100'000))
        return sign + rupeeSign + amountText(magnitude / ExactAmount(100'000)) + QStringLiteral(" Lakh");
    // Whole amounts below a lakh get grouped digits and no decimals, so 99999 gives "₹99,999".
    // Fractional ones go through formatRupee.
    if (magnitude.isWhole())
        return sign + rupeeSign + indianGrouping(magnitude.fixedText(0));
    return sign + formatRupee(magnitude);
}

QString fmtN(const QJsonValue &value)
{
    return fmtN(safeInt(value));
}

QString fmtN(qint64 count)
{
    // The digits are grouped without the minus, which is added afterwards so it never sits among
    // the groups.
    const QString digits = indianGrouping(QString::number(count < 0 ? -count : count));
    return count < 0 ? QLatin1Char('-') + digits : digits;
}

// Each unit keeps one decimal and plain numbers below a thousand keep none: 250000 gives "2.5L",
// 1500 gives "1.5K" and 640 gives "640".
QString fmtShort(const ExactAmount &value)
{
    const ExactAmount magnitude = value.abs();
    QString text;
    if (magnitude >= ExactAmount(10'000'000))
        text = (magnitude / ExactAmount(10'000'000)).fixedText(1) + QStringLiteral("Cr");
    else if (magnitude >= ExactAmount(100'000))
        text = (magnitude / ExactAmount(100'000)).fixedText(1) + QStringLiteral("L");
    else if (magnitude >= ExactAmount(1'000))
        text = (magnitude / ExactAmount(1'000)).fixedText(1) + QStringLiteral("K");
    else
        text = magnitude.fixedText(0);
    // The sign comes from the original value, so -1500 gives "-1.5K".
    return (value.sign() < 0 ? QStringLiteral("-") : QString()) + text;
}

QString fmtLevel(double value, double step)
{
    if (std::abs(value) >= 1'000)
        return fmtShort(ExactAmount::fromNumber(value));
    const auto whole = [](double x) { return std::abs(x - std::round(x)) < 1e-9; };
    // The decimals follow the step, with 1e-9 absorbing floating error. A step of 2 gives 0
    // decimals and goes to fmtShort. A step of 0.5 gives 1 decimal, since 5 is whole. A step of
    // 0.25 gives 2 decimals, since 2.5 is not whole.
    const int decimals = whole(step) ? 0 : whole(step * 10) ? 1 : 2;
    if (decimals == 0)
        return fmtShort(ExactAmount::fromNumber(value));
    return sign(value) + QString::number(std::abs(value), 'f', decimals);
}

QString plainAmount(const ExactAmount &amount)
{
    return amountText(amount);
}

QString gstRateText(const QJsonValue &value)
{
    // Two decimals are written, then trailing zeros and a bare point are dropped: "12.00" becomes
    // "12" and "2.50" becomes "2.5". A "-0" left after stripping becomes "0".
    QString text = safeExact(value).fixedText(2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text + QLatin1Char('%');
}

QString paymentModeName(const QString &mode)
{
    // Only exact lowercase matches are renamed. Any other mode, including a different casing, is
    // shown as sent.
    if (mode == QStringLiteral("cash"))
        return QStringLiteral("Cash");
    if (mode == QStringLiteral("card"))
        return QStringLiteral("Card");
    if (mode == QStringLiteral("upi"))
        return QStringLiteral("UPI");
    if (mode == QStringLiteral("bank_transfer"))
        return QStringLiteral("Bank Transfer");
    if (mode == QStringLiteral("credit"))
        return QStringLiteral("Credit");
    return mode;
}

QString rowText(const QJsonObject &row, const QString &key, const QString &fallback)
{
    return json::scalarText(row.value(key)).value_or(fallback);
}

std::optional<QDate> periodDay(const QString &period)
{
    // A plain date is tried first. An ISO date-time is converted to local time before its date is
    // taken, so the day can differ from the date written in the key.
    const QDate plain = QDate::fromString(period, QStringLiteral("yyyy-MM-dd"));
    if (plain.isValid())
        return plain;
    if (const auto moment = parseIsoDateTime(period))
        return moment->toLocalTime().date();
    return std::nullopt;
}

QString periodLabel(const QString &period, const QString &groupBy)
{
    // "2025-03" splits into two parts and month 3 gives "Mar 2025". A three-part day key under
    // month grouping fails the two-part test and is shown as sent.
    const QStringList parts = period.split(QLatin1Char('-'));
    if (groupBy == QStringLiteral("month")) {
        bool ok = false;
        const int month = parts.size() == 2 ? parts.at(1).toInt(&ok) : 0;
        if (ok && month >= 1 && month <= 12)
            return shortMonthName(month) + QLatin1Char(' ') + parts.at(0);
        return period;
    }
    if (groupBy == QStringLiteral("week"))
        return parts.size() == 2 ? QStringLiteral("W") + parts.at(1) : period;
    if (const auto day = periodDay(period))
        return QString::number(day->day()) + QLatin1Char(' ') + shortMonthName(day->month());
    return period;
}

QString shortName(const QString &name)
{
    // Names of up to 14 characters stay whole. Longer ones become 12 characters plus "…", 13 in
    // all.
    if (name.size() <= 14)
        return name;
    return name.left(12) + QStringLiteral("…");
}

QString shortMonthName(int month)
{
    static const char *const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A month outside 1–12 gives an empty text.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString longMonthName(int month)
{
    static const char *const names[] = {"January",   "February", "March",    "April",
                                        "May",       "June",     "July",     "August",
                                        "September", "October",  "November", "December"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString headerPeriodText(QDate start, QDate end)
{
    return dayRangeText(start, end);
}

QString documentPeriodText(QDate start, QDate end, bool stock)
{
    // The stock document names only the start day and ignores the end.
    if (stock)
        return QStringLiteral("As of ") + dayText(start);
    return dayText(start) + QStringLiteral(" to ") + dayText(end);
}

} // namespace tessaro::reportformat
