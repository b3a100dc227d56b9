/*
 * Answers which party is selected and whether data loaded for a party still belongs to the current
 * selection. Three views pick the selected customer, doctor or supplier from its list. Three hand
 * out the ledger, the supplier payments or the commissions report only when the id they were
 * loaded for equals the selected id.
 */
#include "features/parties/customer_state.h"

namespace tessaro {

namespace {

// A linear scan that returns a copy. For ids [4, 9] and selection 7, the result is party 4, the
// first of the list.
template <typename Party>
std::optional<Party> pick(const QList<Party> &parties, const std::optional<qint64> &selectedId)
{
    if (!selectedId || parties.isEmpty())
        return std::nullopt;
    for (const Party &party : parties) {
        if (party.id == *selectedId)
            return party;
    }
    return parties.first();
}

} // namespace

std::optional<CustomerModel> CustomerState::selectedCustomer() const
{
    return pick(customers, selectedCustomerId);
}

std::optional<DoctorModel> CustomerState::selectedDoctor() const
{
    return pick(doctors, selectedDoctorId);
}

std::optional<SupplierModel> CustomerState::selectedSupplier() const
{
    return pick(suppliers, selectedSupplierId);
}

std::optional<LedgerData> CustomerState::selectedLedger() const
{
    // Both ids must be set and equal. A ledger loaded for customer 3 gives none while customer 5
    // is selected.
    if (!ledger || !selectedCustomerId || ledgerCustomerId != selectedCustomerId)
        return std::nullopt;
    return ledger;
}

QList<SupplierPaymentModel> CustomerState::selectedSupplierPayments() const
{
    // Returns an empty list, not none, when the payments belong to another supplier.
    if (!selectedSupplierId || supplierPaymentsSupplierId != selectedSupplierId)
        return {};
    return supplierPayments;
}

std::optional<DoctorCommissionsResult> CustomerState::selectedCommissions() const
{
    // The two optional ids are compared directly. Two empty ids are equal, so a report for all
    // doctors shows only while no doctor is selected.
    if (!commissionsReport || !commissionsPeriod || commissionsPeriod->doctorId != selectedDoctorId)
        return std::nullopt;
    return commissionsReport;
}

} // namespace tessaro
