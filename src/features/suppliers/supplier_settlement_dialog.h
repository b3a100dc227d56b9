#pragma once

#include <memory>

#include "features/suppliers/supplier_view.h"
#include "features/suppliers/supplier_dialog_base.h"

namespace tessaro {

class PartyFormField;

// "Record Payment / Settlement": a manual payment against the supplier's dues. Its key
// is the session's for this supplier's payment: one whose reply was lost is booked
// once, whichever dialog sends it again.
class SupplierSettlementDialog : public SupplierDialogBase
{
    Q_OBJECT

public:
    SupplierSettlementDialog(std::shared_ptr<SuppliersState> suppliers, SupplierModel supplier,
                             QWidget *parent = nullptr);

protected:
    bool validate() override;
    QCoro::Task<bool> save() override;

private:
    SupplierModel _supplier;
    PartyFormField *_amount;
};

} // namespace tessaro
