#pragma once

#include <memory>

#include <QDialog>

#include <qcoro/qcorotask.h>

#include "shared/widgets/line_icon.h"

class QPushButton;

namespace tessaro {

class PrimaryButton;
class SuppliersState;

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

} // namespace tessaro
