/*
 * Answers which supplier is selected and which payments may be shown for it, reading only the
 * fields.
 */
#include "features/suppliers/suppliers_fields.h"

#include "features/parties/party_pick.h"

namespace tessaro {

std::optional<SupplierModel> SuppliersFields::selectedSupplier() const
{
    return pickParty(suppliers, selectedSupplierId);
}

QList<SupplierPaymentModel> SuppliersFields::selectedSupplierPayments() const
{
    // Payments loaded for a former selection stay hidden until a load for the new supplier lands.
    if (!selectedSupplierId || supplierPaymentsSupplierId != selectedSupplierId)
        return {};
    return supplierPayments;
}

} // namespace tessaro
