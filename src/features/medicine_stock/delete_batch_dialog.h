#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "features/medicine/medicine_item.h"

class QProgressBar;
class QPushButton;

namespace tessaro {

class MedicineStockState;

// "Delete Expired Batch": asks before an expired batch leaves the stock view. It stays
// open while the deletion runs and after a failure, so the user can try again.
class DeleteBatchDialog : public QDialog
{
    Q_OBJECT

public:
    DeleteBatchDialog(MedicineStockState &state, MedicineItem medicine, const QJsonObject &batch,
                      qint64 batchId, QWidget *parent = nullptr);

    QPushButton *deleteButton() const { return _delete; }
    QPushButton *cancelButton() const { return _cancel; }
    // Refused while the deletion runs: its outcome needs the dialog.
    void reject() override;

private:
    QCoro::Task<void> deleteBatch();
    void setRunning(bool running);

    // The session may end while the dialog is open.
    QPointer<MedicineStockState> _state;
    MedicineItem _medicine;
    qint64 _batchId;
    QPushButton *_cancel = nullptr;
    QPushButton *_delete = nullptr;
    QProgressBar *_spinner = nullptr;
    bool _running = false;
};

} // namespace tessaro
