/*
 * Turns commission data into the texts the doctors screen shows, and converts days to and from the
 * "yyyy-MM-dd" strings the server uses. serverDate writes those strings, and daysOfPeriod reads
 * them back with Qt's ISO parser, so a loaded period round-trips to the same days.
 */
#include "features/doctors/commission_view.h"

#include "base/iso_date_time.h"
#include "base/rupee_format.h"

namespace tessaro {

QString serverDate(QDate day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString periodLabel(const std::optional<CommissionDays> &picked, QDate today)
{
    // Without a picked range the label names only the day passed in, which the caller chooses.
    if (!picked)
        return QStringLiteral("Today (") + dayText(today) + QLatin1Char(')');
    return dayRangeText(picked->start, picked->end);
}

QString rateText(const ExactAmount &rate)
{
    // A rate the server wrote has at most a few decimals; one no decimal writes shows six.
    const QString text = rate.decimalText(6);
    // Text that already has a point is kept as it is, so "2.5" stays "2.5", while a whole "10"
    // gains ".0" and becomes "10.0".
    return text.contains(QLatin1Char('.')) ? text : text + QStringLiteral(".0");
}

QString recordRateText(const ExactAmount &rate)
{
    return rateText(rate) + QStringLiteral("% COMM");
}

QString doctorRateText(const ExactAmount &rate)
{
    return rateText(rate) + QStringLiteral("% Comm");
}

CommissionFigures commissionFigures(const std::optional<DoctorCommissionsResult> &report)
{
    // Without a report, a default-constructed summary stands in, so all four figures come from its
    // empty values.
    const DoctorCommissionSummary summary = report ? report->summary : DoctorCommissionSummary{};
    return CommissionFigures{
        formatRupeeUngrouped(summary.totalSales), formatRupeeUngrouped(summary.outstandingCommissions),
        formatRupeeUngrouped(summary.settledCommissions), QString::number(summary.recordCount)};
}

QString settlementQuestion(const ExactAmount &outstanding, const QString &doctorName, QDate start, QDate end)
{
    return QStringLiteral(
               "Are you sure you want to settle the outstanding commission of %1 for %2?\n\n"
               "This will mark all unpaid referred bills in the current period (%3 to %4) as settled.")
        .arg(formatRupeeUngrouped(outstanding), doctorName, dayText(start), dayText(end));
}

CommissionDays pickerBounds(QDate today)
{
    return CommissionDays{QDate(today.year() - 1, 1, 1), QDate(today.year() + 1, 1, 1)};
}

CommissionDays daysOfPeriod(const QString &startDate, const QString &endDate)
{
    // QDate::fromString gives an invalid QDate, not an error, for text it cannot parse.
    return CommissionDays{QDate::fromString(startDate, Qt::ISODate), QDate::fromString(endDate, Qt::ISODate)};
}

} // namespace tessaro
