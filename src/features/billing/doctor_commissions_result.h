#pragma once

#include <QJsonObject>
#include <QList>

#include "features/billing/doctor_commission_record.h"
#include "features/billing/doctor_commission_summary.h"

namespace tessaro {

// The commissions of a period: their totals and the referred invoices in the server's order.
struct DoctorCommissionsResult
{
    DoctorCommissionSummary summary;
    QList<DoctorCommissionRecord> records;

    // A missing summary gives zero totals, missing records an empty list; a summary that
    // is not an object or a record of the wrong kind throws TypeError.
    static DoctorCommissionsResult fromJson(const QJsonObject &json);

    bool operator==(const DoctorCommissionsResult &) const = default;
};

} // namespace tessaro
