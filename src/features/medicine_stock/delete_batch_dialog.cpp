/*
 * Builds a modal confirmation dialog for archiving one expired batch of a medicine, showing the
 * medicine name, the batch number and a warning, and hands the deletion to
 * MedicineStockState::deleteExpiredBatch. While that call runs, setRunning disables both buttons,
 * hides the confirm icon and shows a running bar, and reject refuses to close the dialog. The
 * dialog accepts when the state reports the batch deleted, and otherwise returns to its idle state
 * so the user can try again or cancel.
 */
#include "features/medicine_stock/delete_batch_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/json_read.h"
#include "features/medicine_stock/busy_bar.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/safe_answer.h"

namespace tessaro {

namespace {

// The one red used by the heading icon, the warning icon and the confirm button's background.
const QColor deleteRed(0xDC, 0x26, 0x26);

} // namespace

DeleteBatchDialog::DeleteBatchDialog(MedicineStockState &state, MedicineItem medicine,
                                     const QJsonObject &batch, qint64 batchId, QWidget *parent)
    : QDialog(parent)
    , _state(&state)
    , _medicine(std::move(medicine))
    , _batchId(batchId)
{
    setObjectName(QStringLiteral("deleteBatchDialog"));
    setWindowTitle(QStringLiteral("Delete Expired Batch"));
    setAccessibleName(QStringLiteral("Delete Expired Batch"));
    setModal(true);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    auto *title = new QHBoxLayout;
    auto *icon = plainLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::Delete, 22, deleteRed, devicePixelRatioF()));
    title->addWidget(icon);
    auto *heading = plainLabel(QStringLiteral("Delete Expired Batch"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    title->addWidget(heading, 1);
    layout->addLayout(title);

    // A batchNumber that json::scalarText cannot turn into text, such as a missing key, shows as a
    // dash on the batch line.
    const std::optional<QString> number = json::scalarText(batch.value(QStringLiteral("batchNumber")));
    layout->addWidget(plainLabel(QStringLiteral("Medicine: ") + _medicine.medicineName, this));
    layout->addWidget(plainLabel(QStringLiteral("Batch: ") + number.value_or(QStringLiteral("—")), this));

    auto *warning = new QWidget(this);
    warning->setObjectName(QStringLiteral("deleteBatchWarning"));
    warning->setAttribute(Qt::WA_StyledBackground);
    warning->setStyleSheet(
        QStringLiteral("QWidget#deleteBatchWarning { background: #FEF2F2; border: 1px solid "
                       "#FECACA; border-radius: 8px; }"));
    auto *warningLayout = new QHBoxLayout(warning);
    auto *warningIcon = plainLabel(warning);
    warningIcon->setPixmap(lineIconPixmap(LineIcon::Warning, 18, deleteRed, devicePixelRatioF()));
    warningLayout->addWidget(warningIcon);
    auto *warningText = plainLabel(
        QStringLiteral("This will permanently archive the expired batch and remove it from stock view."),
        warning);
    warningText->setWordWrap(true);
    warningText->setStyleSheet(QStringLiteral("color: #B91C1C;"));
    warningLayout->addWidget(warningText, 1);
    layout->addWidget(warning);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _cancel = new QPushButton(QStringLiteral("Cancel"), this);
    _cancel->setObjectName(QStringLiteral("deleteBatchCancelButton"));
    _cancel->setAccessibleName(QStringLiteral("Cancel"));
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_cancel);
    // The bar stays hidden until setRunning(true) shows it in place of the cleared confirm icon.
    _spinner = busyBar(QStringLiteral("deleteBatchSpinner"), QStringLiteral("Deleting batch"), 24, this);
    _spinner->hide();
    buttons->addWidget(_spinner);
    _delete = new QPushButton(lineIconAsIcon(LineIcon::Delete, Qt::white),
                              QStringLiteral("Delete Expired Batch"), this);
    _delete->setObjectName(QStringLiteral("deleteBatchConfirmButton"));
    _delete->setAccessibleName(QStringLiteral("Delete Expired Batch"));
    _delete->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: "
                       "6px; padding: 7px 14px; font-weight: 700; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(deleteRed.name(), theme::disabledFill.name(), theme::disabledText.name()));
    // The coroutine's task is not kept; the click only starts deleteBatch, which finishes on its
    // own.
    connect(_delete, &QPushButton::clicked, this, [this] { deleteBatch(); });
    buttons->addWidget(_delete);
    layout->addLayout(buttons);
    // The Cancel button is passed along with the dialog, rather than the destructive confirm
    // button.
    openOnSafeAnswer(this, _cancel);
}

void DeleteBatchDialog::reject()
{
    // Cancel, Escape and closing the window all end here, so while a deletion is pending the
    // dialog stays open until the state answers.
    if (!_running)
        QDialog::reject();
}

void DeleteBatchDialog::setRunning(bool running)
{
    _running = running;
    _cancel->setEnabled(!running);
    _delete->setEnabled(!running);
    // An empty icon leaves room for the spinner beside the button; the delete icon is rebuilt when
    // running ends.
    _delete->setIcon(running ? QIcon() : lineIconAsIcon(LineIcon::Delete, Qt::white));
    _spinner->setVisible(running);
}

QCoro::Task<void> DeleteBatchDialog::deleteBatch()
{
    // Taken before the await, because the dialog may be destroyed while deleteExpiredBatch is
    // pending, and members must not be touched after that.
    QPointer<DeleteBatchDialog> self(this);
    // Without a state, or with a deletion already running, a second click does nothing, so only
    // one request is ever in flight.
    if (!_state || _running)
        co_return;
    setRunning(true);
    const bool deleted = co_await _state->deleteExpiredBatch(_medicine, _batchId);
    if (!self)
        co_return;
    // On success the dialog closes as accepted; on failure both buttons come back and the batch
    // can be deleted again.
    if (deleted)
        accept();
    else
        setRunning(false);
}

} // namespace tessaro
