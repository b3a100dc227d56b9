/*
 * Declares the supplier register and edit dialog, which fills SupplierDialogBase's form area with
 * ten fields and supplies its validate and save.
 */
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>

#include "features/suppliers/supplier_dialog_base.h"
#include "features/suppliers/supplier_view.h"

namespace tessaro {

class PartyFormField;

// "Register Supplier / Distributor" or, given a supplier, "Edit Supplier Details".
class SupplierFormDialog : public SupplierDialogBase
{
    Q_OBJECT

public:
    SupplierFormDialog(std::shared_ptr<SuppliersState> suppliers, std::optional<SupplierModel> supplier,
                       QWidget *parent = nullptr);

    // The fields' current text, as typed and unchecked.
    SupplierFormInput input() const;
    QByteArray payload() const;

protected:
    bool validate() override;
    QCoro::Task<bool> save() override;

private:
    std::optional<SupplierModel> _supplier;
    // The outstanding balance as shown when the dialog opened, which payload passes along only for
    // an edit.
    QString _openedBalance;
    PartyFormField *_name;
    PartyFormField *_phone;
    PartyFormField *_email;
    PartyFormField *_gst;
    PartyFormField *_contact;
    PartyFormField *_pan;
    PartyFormField *_dl;
    PartyFormField *_fssai;
    PartyFormField *_balance;
    PartyFormField *_address;
};

} // namespace tessaro
