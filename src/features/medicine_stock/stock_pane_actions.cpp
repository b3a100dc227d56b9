// The stock side pane's and the edit dialog's operations: operations of the shell
// state, because the pane's fields, the warehouse layout and the purchase lines the
// reorder fills all live there.

#include <QPointer>

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_entry.h"
#include "features/settings/settings_repository.h"
#include "features/shell/erp_shell_screen_state.h"
#include "features/shell/shell_nav_item.h"
#include "features/shell/shell_presenter.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

namespace {

QString batchesPath(qint64 medicineId)
{
    return QStringLiteral("/medicines/") + QString::number(medicineId) + QStringLiteral("/batches");
}

} // namespace

QCoro::Task<void> ErpShellScreenState::loadMedicineBatches(qint64 medicineId)
{
    QPointer<ErpShellScreenState> self(this);
    const std::shared_ptr<ApiClient> client = _container.readShared(apiClientProvider);
    const GenerationCounter::Ticket ticket = _batchLoads.next();
    stock.batchesLoading = true;
    stock.selectedMedicineBatches.reset();
    rebuild();

    QList<QJsonObject> batches;
    try {
        const ApiResponse response = co_await client->get(batchesPath(medicineId));
        batches = stock::successfulBatches(response.body);
    } catch (...) {
        debugLine(QStringLiteral("Error loading medicine batches: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    // The pane shows the medicine selected last: a reply for a medicine no longer
    // selected, or older than one already shown, stays out.
    const bool stillSelected = stock.selectedMedicine && stock.selectedMedicine->id == medicineId;
    if (stillSelected && _batchLoads.tryApply(ticket))
        stock.selectedMedicineBatches = std::move(batches);
    if (_batchLoads.isCurrent(ticket)) {
        stock.batchesLoading = false;
        if (!stock.selectedMedicineBatches)
            stock.selectedMedicineBatches = QList<QJsonObject>();
    }
    rebuild();
}

QCoro::Task<bool> ErpShellScreenState::deleteExpiredBatch(MedicineItem medicine, qint64 batchId)
{
    QPointer<ErpShellScreenState> self(this);
    const std::shared_ptr<ApiClient> client = _container.readShared(apiClientProvider);
    QString failure;
    try {
        const ApiResponse response =
            co_await client->del(batchesPath(medicine.id) + QLatin1Char('/') + QString::number(batchId));
        const QJsonObject body = envelope::body(response.body);
        // The server may answer 200 and still refuse.
        if (body.value(QStringLiteral("success")) == QJsonValue(false))
            failure = body.value(QStringLiteral("message")).toString(QStringLiteral("The server refused."));
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        _presenter.showNotice(QStringLiteral("Failed to delete batch: ") + failure, ShellNotice::Error,
                              NoticeBar::defaultDurationMs);
        co_return false;
    }
    _presenter.showNotice(QStringLiteral("Expired batch deleted successfully."), ShellNotice::Success,
                          NoticeBar::defaultDurationMs);
    loadMedicineBatches(medicine.id);
    _container.read(medicineListProvider).refresh();
    co_return true;
}

bool ErpShellScreenState::reorderMedicine(const MedicineItem &medicine)
{
    // A submit under way resets the lines when it succeeds; a reorder now would be lost.
    if (!PurchaseEntry(*this).replaceLines({stock::reorderLine(medicine)})) {
        _presenter.showNotice(PurchaseEntry::savingRefusal(), ShellNotice::Error,
                              NoticeBar::defaultDurationMs);
        return false;
    }
    frame.selectedIndex = shellpage::purchaseEntry;
    rebuild();
    _presenter.showNotice(stock::reorderNotice(medicine), ShellNotice::Accent, NoticeBar::defaultDurationMs);
    return true;
}

QCoro::Task<void> ErpShellScreenState::mapShelfSlot(MedicineItem medicine, QString code)
{
    QPointer<ErpShellScreenState> self(this);
    const std::shared_ptr<MedicineListNotifier> medicines = _container.readShared(medicineListProvider);
    const bool saved =
        co_await medicines->updateMedicine(medicine.id, QJsonObject{{QStringLiteral("rackLocation"), code}});
    if (!self)
        co_return;
    if (saved && stock.selectedMedicine && stock.selectedMedicine->id == medicine.id) {
        MedicineItem::Changes changes;
        changes.rackLocation = code;
        stock.selectedMedicine = stock.selectedMedicine->copyWith(changes);
    }
    stock.selectedRackIndex.reset();
    stock.shelfEditMode = false;
    rebuild();
    if (!saved)
        _presenter.showNotice(QStringLiteral("Failed to save. Check connection."), ShellNotice::Error,
                              NoticeBar::defaultDurationMs);
}

QCoro::Task<bool> ErpShellScreenState::validateAndManageWarehouseRack(QString location, RackQuestion ask)
{
    QPointer<ErpShellScreenState> self(this);
    const std::optional<stock::RackRequest> request = stock::rackRequest(location);
    if (!request)
        co_return true;
    const auto settings = _container.readShared(settingsRepositoryProvider);
    std::optional<WarehouseLayout> layout = lookups.fields().warehouseLayout;
    if (!layout) {
        try {
            layout = co_await settings->fetchWarehouseLayout();
        } catch (...) {
            // No layout to check against: the location is saved as typed.
            co_return true;
        }
        if (!self)
            co_return false;
    }
    const stock::RackDecision decision = stock::rackDecision(layout->racks, *request);
    if (decision == stock::RackDecision::None)
        co_return true;
    QString question;
    if (decision == stock::RackDecision::Create) {
        question = stock::createRackQuestion(*request);
    } else {
        const QString wanted = request->rack.toUpper();
        for (const WarehouseRack &rack : layout->racks) {
            if (rack.name.toUpper() == wanted) {
                question = stock::expandRackQuestion(rack, request->shelf);
                break;
            }
        }
    }
    const bool agreed = co_await ask(decision, question);
    if (!self)
        co_return false;
    if (!agreed)
        co_return true;

    const QString failurePrefix = decision == stock::RackDecision::Create
                                      ? QStringLiteral("Failed to create new rack: ")
                                      : QStringLiteral("Failed to update settings layout: ");
    // The layout may have changed on another terminal while the question was open: the
    // change is applied to the racks as the server holds them now, so none is lost.
    QString failure;
    std::optional<QList<WarehouseRack>> racks;
    try {
        const WarehouseLayout fresh = co_await settings->fetchWarehouseLayout();
        racks = stock::racksWithSlot(fresh.racks, *request);
        if (racks)
            co_await settings->updateWarehouseLayout(WarehouseLayout(*racks).toJson());
        else
            racks = fresh.racks;
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        _presenter.showNotice(failurePrefix + failure, ShellNotice::Error, NoticeBar::defaultDurationMs);
        co_return false;
    }
    // The layout on hand is now newer than any load already under way.
    lookups.setWarehouseLayout(WarehouseLayout(*racks));
    co_return true;
}

QCoro::Task<bool> ErpShellScreenState::saveMedicineEdit(MedicineItem medicine, QJsonObject body)
{
    QPointer<ErpShellScreenState> self(this);
    const std::shared_ptr<MedicineListNotifier> medicines = _container.readShared(medicineListProvider);
    const bool saved = co_await medicines->updateMedicine(medicine.id, body);
    if (!self)
        co_return false;
    if (!saved) {
        _presenter.showNotice(QStringLiteral("Failed to save. Check connection."), ShellNotice::Error,
                              NoticeBar::defaultDurationMs);
        co_return false;
    }
    if (stock.selectedMedicine && stock.selectedMedicine->id == medicine.id)
        stock.selectedMedicine = stock::withEditApplied(*stock.selectedMedicine, body);
    rebuild();
    co_return true;
}

} // namespace tessaro
