#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "features/billing/doctor_commissions_result.h"
#include "features/billing/doctor_model.h"
#include "features/doctors/commission_period.h"

namespace tessaro {

// What "Doctors & Commissions" shows. The commissions report names the doctor it was
// loaded for and is handed out only with that doctor selected.
struct DoctorsFields
{
    QList<DoctorModel> doctors;
    std::optional<qint64> selectedDoctorId;
    std::optional<DoctorCommissionsResult> commissionsReport;
    std::optional<CommissionPeriod> commissionsPeriod;
    bool isDoctorsLoading = false;
    bool isCommissionsLoading = false;
    // A doctor is being saved or deleted, or commissions settled.
    bool isSubmitting = false;
    std::optional<QString> message;
    std::optional<QString> error;

    // With an id that matches nobody the first of the list, none when nothing is
    // selected or the list is empty.
    std::optional<DoctorModel> selectedDoctor() const;
    // The report when it was loaded for the selected doctor (for all doctors when none is
    // selected), else none.
    std::optional<DoctorCommissionsResult> selectedCommissions() const;

    bool operator==(const DoctorsFields &) const = default;
};

} // namespace tessaro
