#pragma once

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/doctor_commissions_result.h"

namespace tessaro {

// The days of a commission period; a tab without a picked period means today.
struct CommissionDays
{
    QDate start;
    QDate end;

    bool operator==(const CommissionDays &) const = default;
};

// "yyyy-MM-dd" of the day itself, as the server takes it.
QString serverDate(QDate day);

// "Today (05-03-2025)" without a picked period, else "01-03-2025 – 31-03-2025".
QString periodLabel(const std::optional<CommissionDays> &picked, QDate today);

// "5.0% COMM" on a record, "5.0% Comm" in the doctor list.
QString recordRateText(const ExactAmount &rate);
QString doctorRateText(const ExactAmount &rate);
// A commission rate as plain number text, exactly, with at least one decimal ("10.0",
// "2.5", "7.125").
QString rateText(const ExactAmount &rate);

// The four figures of the summary row; zeros without a report.
struct CommissionFigures
{
    QString totalSales;
    QString outstanding;
    QString settled;
    QString count;
};
CommissionFigures commissionFigures(const std::optional<DoctorCommissionsResult> &report);

// The text of "Confirm Settlement".
QString settlementQuestion(const ExactAmount &outstanding, const QString &doctorName, QDate start, QDate end);

// The picker's bounds: 1 January of last year to 1 January of next year.
CommissionDays pickerBounds(QDate today);

// The days a commissions report names, read back from its "yyyy-MM-dd" texts.
CommissionDays daysOfPeriod(const QString &startDate, const QString &endDate);

} // namespace tessaro
