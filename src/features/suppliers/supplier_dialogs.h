#pragma once

#include <memory>
#include <optional>

#include <QDialog>

#include <qcoro/qcorotask.h>

#include "features/suppliers/supplier_view.h"
#include "shared/widgets/line_icon.h"

class QPushButton;

namespace tessaro {

class SuppliersState;
class PartyFormField;
class PrimaryButton;

// The frame the supplier dialogs share: a title band, the form, and "Cancel" with the
// primary button, both disabled while saving. A failed save keeps everything typed and
// shows "Failed: " and the reason in a red notice.
class SupplierDialogBase : public QDialog
{
    Q_OBJECT

public:
    bool isSaving() const { return _saving; }
    // Checks and, when all passes, saves; a press while saving does nothing.
    QCoro::Task<void> submit();
    // Refused while saving: the outcome needs the dialog.
    void reject() override;

protected:
    SupplierDialogBase(std::shared_ptr<SuppliersState> suppliers, const QString &title, LineIcon icon,
                       const QString &primaryText, int width, QWidget *parent);

    // The form's own check, showing its messages; true when all pass.
    virtual bool validate() = 0;
    // The state operation of this dialog: true once done, false when the clerk chose not
    // to send it now; throws when it failed.
    virtual QCoro::Task<bool> save() = 0;

    QWidget *formArea() const { return _form; }
    // For each dialog once its fields exist: Tab walks the fields, then Cancel and the
    // main button; Enter moves on and sends the form from its last field; the dialog
    // opens with the focus in `first`, its text selected.
    void finishForm(QWidget *first);
    std::shared_ptr<SuppliersState> _suppliers;

private:
    void setSaving(bool saving);

    QWidget *_form;
    QPushButton *_cancel;
    PrimaryButton *_primary;
    bool _saving = false;
};

// "Register Supplier / Distributor" or, given a supplier, "Edit Supplier Details".
class SupplierFormDialog : public SupplierDialogBase
{
    Q_OBJECT

public:
    SupplierFormDialog(std::shared_ptr<SuppliersState> suppliers, std::optional<SupplierModel> supplier,
                       QWidget *parent = nullptr);

    SupplierFormInput input() const;
    QJsonObject payload() const;

protected:
    bool validate() override;
    QCoro::Task<bool> save() override;

private:
    std::optional<SupplierModel> _supplier;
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
