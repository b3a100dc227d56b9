#pragma once

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "features/medicine/medicine_item.h"
#include "features/medicine_stock/stock_pane_rules.h"
#include "shared/widgets/line_icon.h"

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tessaro {

class MedicineStockState;

// "Edit Medicine Details": a medicine's master data. Save checks the reorder level,
// holds the rack location against the layout (offering to create or expand a rack),
// and sends the update. The dialog closes only after a successful save; a failed one
// keeps everything typed for another try.
class MedicineEditDialog : public QDialog
{
    Q_OBJECT

public:
    MedicineEditDialog(MedicineStockState &state, MedicineItem medicine, QWidget *parent = nullptr);

    static constexpr int dialogWidth = 520;

    QLineEdit *field(const QString &label) const;
    QComboBox *categoryChoice() const { return _category; }
    QComboBox *scheduleChoice() const { return _schedule; }
    QPushButton *saveButton() const { return _save; }
    QPushButton *cancelButton() const { return _cancel; }
    bool isSaving() const { return _saving; }

private:
    // The field under its caption, as one block for the form.
    QWidget *editField(const QString &label, const QString &text, LineIcon icon, bool numeric = false);
    QCoro::Task<void> save();
    QCoro::Task<bool> askAboutRack(stock::RackDecision decision, QString question);
    void setSaving(bool saving);

    QPointer<MedicineStockState> _state;
    MedicineItem _medicine;
    // Notices go to the window behind the dialog.
    QPointer<QWidget> _noticeAnchor;
    QList<QLineEdit *> _fields;
    QComboBox *_category = nullptr;
    QComboBox *_schedule = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_save = nullptr;
    QProgressBar *_spinner = nullptr;
    bool _saving = false;
};

} // namespace tessaro
