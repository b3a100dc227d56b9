#pragma once

#include <optional>

#include <QDate>
#include <QString>

namespace tessaro {

// The period a supplier report was asked for; an unset end is no bound on that side.
struct SupplierReportPeriod
{
    std::optional<QDate> from;
    std::optional<QDate> to;

    // The toolbar's buttons: "From: 1-3-2025" or "From Date", "To: 15-3-2025" or "To Date".
    QString fromButtonText() const;
    QString toButtonText() const;
    // The document's "Date Range": "01-03-2025 to 31-03-2025", "From 01-03-2025",
    // "Up to 31-03-2025", and "All Time" only when neither end was sent, so a report
    // for one open end never claims to cover everything.
    QString rangeText() const;

    bool operator==(const SupplierReportPeriod &) const = default;
};

} // namespace tessaro
