/*
 * Derives what the tab shows from the raw fields: the doctor for the selected id, and the report
 * only when its period names that id.
 */
#include "features/doctors/doctors_fields.h"

#include "features/parties/party_pick.h"

namespace tessaro {

std::optional<DoctorModel> DoctorsFields::selectedDoctor() const
{
    return pickParty(doctors, selectedDoctorId);
}

std::optional<DoctorCommissionsResult> DoctorsFields::selectedCommissions() const
{
    // Comparing the two optionals means that when no doctor is selected, only a report whose
    // period also names no doctor passes.
    if (!commissionsReport || !commissionsPeriod || commissionsPeriod->doctorId != selectedDoctorId)
        return std::nullopt;
    return commissionsReport;
}

} // namespace tessaro
