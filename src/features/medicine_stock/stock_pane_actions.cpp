// The stock side pane's and the edit dialog's operations.

#include <QPointer>

#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "core/network/server_words.h"
#include "core/bookings/booking_actions.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/lookups/lookup_lists.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/settings/settings_repository.h"
#include "shared/session/page_host.h"
#include "shared/session/page_index.h"
#include "base/app_error.h"
#include "base/debug_log.h"

namespace tessaro {

namespace {

// Builds the batch list path of one medicine: id 42 gives "/medicines/42/batches".
// deleteExpiredBatch appends "/<batchId>" to it.
QString batchesPath(qint64 medicineId)
{
    return QStringLiteral("/medicines/") + QString::number(medicineId) + QStringLiteral("/batches");
}

// Like every stock reply, the answer says "success": true; a 200 saying false, or not
// saying it, leaves the deletion unknown, to be sent again under its key.
QCoro::Task<void> deleteWithKey(std::shared_ptr<ApiClient> client, QString path, QByteArray key)
{
    co_await client->write("DELETE", std::move(path), QJsonValue(QJsonValue::Undefined), key,
                           envelope::isFlaggedSuccess);
}

} // namespace

// Publishes the loading state and the cleared batch list before the request goes out, so the pane
// shows loading at once. The returned task then brings the reply in under this load's ticket.
QCoro::Task<void> MedicineStockState::loadMedicineBatches(qint64 medicineId)
{
    const MedicineStockFields before = _fields;
    const GenerationCounter::Ticket ticket = beginBatchLoad();
    publishSince(before);
    return receiveBatches(medicineId, ticket);
}

// Marks the pane loading and drops the batches shown, which stay absent (not empty) until a reply
// or the end of the newest load fills them. The ticket from _batchLoads tells this load apart from
// those started before or after it.
GenerationCounter::Ticket MedicineStockState::beginBatchLoad()
{
    _fields.batchesLoading = true;
    _fields.selectedMedicineBatches.reset();
    return _batchLoads.next();
}

QCoro::Task<void> MedicineStockState::receiveBatches(qint64 medicineId, GenerationCounter::Ticket ticket)
{
    // The state may be destroyed while the request is awaited, so the guard is checked before any
    // field is touched afterwards.
    QPointer<MedicineStockState> self(this);
    const std::shared_ptr<ApiClient> client = _container.readShared(apiClientProvider);
    QList<QJsonObject> batches;
    try {
        // A failed request, or a reply without success, leaves batches empty. A failure is only
        // logged, so the pane shows an empty list rather than an error.
        const ApiResponse response = co_await client->get(batchesPath(medicineId));
        batches = stock::successfulBatches(response.body);
    } catch (...) {
        debugLine(QStringLiteral("Error loading medicine batches: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    const MedicineStockFields before = _fields;
    // The pane shows the medicine selected last: a reply for a medicine no longer
    // selected, or older than one already shown, stays out.
    const bool stillSelected = _fields.selectedMedicine && _fields.selectedMedicine->id == medicineId;
    if (stillSelected && _batchLoads.tryApply(ticket))
        _fields.selectedMedicineBatches = std::move(batches);
    // Only the newest load ends the loading state: when an older reply arrives while a later load
    // is still out, loading stays on.
    if (_batchLoads.isCurrent(ticket)) {
        _fields.batchesLoading = false;
        // If the newest load's reply was for a medicine no longer selected, nothing was applied.
        // An empty list is set so the pane never ends up neither loading nor holding a list.
        if (!_fields.selectedMedicineBatches)
            _fields.selectedMedicineBatches = QList<QJsonObject>();
    }
    // One publish covers the whole change, compared against the snapshot taken after the await.
    publishSince(before);
}

// Returns true only when the deletion is confirmed. Every other outcome either shows a notice or
// reloads the list, and returns false.
QCoro::Task<bool> MedicineStockState::deleteExpiredBatch(MedicineItem medicine, qint64 batchId)
{
    QPointer<MedicineStockState> self(this);
    const std::shared_ptr<ApiClient> client = _container.readShared(apiClientProvider);
    const std::shared_ptr<BookingActions> bookings = _container.readShared(bookingActionsProvider);
    // Medicine 42 and batch 7 give "/medicines/42/batches/7". The booking is named
    // "batch-delete/7" and described with the medicine's name.
    const QString path = batchesPath(medicine.id) + QLatin1Char('/') + QString::number(batchId);
    // failure stays null unless the catch sets it, and the checks below test isNull, so only that
    // default counts as no failure.
    QString failure;
    bool sent = false;
    try {
        // A delete whose reply was lost is sent again under its key: the server answers
        // it as done instead of "not found".
        sent = co_await bookings->run(
            QStringLiteral("batch-delete/%1").arg(batchId),
            QStringLiteral("The deletion of a batch of ") + medicine.medicineName,
            [client, path](QByteArray key) { return deleteWithKey(client, path, std::move(key)); });
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // An unconfirmed outcome keeps BookingActions' own wording; any other error is prefixed
        // with "Failed to delete batch: ". Both then pass through server_words::toldWith with the
        // error.
        failure = server_words::toldWith(
            BookingActions::unconfirmedText(error).value_or(QStringLiteral("Failed to delete batch: ")
                                                            + currentExceptionText(error)),
            error);
    }
    if (!self)
        co_return false;
    // Here run returned false without throwing. The deletion is unconfirmed, so no notice is
    // shown; the list is reloaded instead.
    if (!sent && failure.isNull()) {
        // The clerk looks at the batches as the server has them now.
        loadMedicineBatches(medicine.id);
        co_return false;
    }
    if (!failure.isNull()) {
        _host.showNotice(failure, ShellNotice::Error,
                         PageHost::defaultNoticeMs);
        co_return false;
    }
    // Only success reloads both the batch list and the medicine list.
    _host.showNotice(QStringLiteral("Expired batch deleted successfully."), ShellNotice::Success,
                     PageHost::defaultNoticeMs);
    loadMedicineBatches(medicine.id);
    _container.read(medicineListProvider).refresh();
    co_return true;
}

// Returns false and stays on this page when the purchase form refuses the line. Otherwise it
// switches to Purchase Entry and then shows the notice over it.
bool MedicineStockState::reorderMedicine(const MedicineItem &medicine)
{
    // A submit under way resets the lines when it succeeds; a reorder now would be lost.
    if (!_purchase.startWith(stock::reorderLine(medicine)))
        return false;
    _host.showPage(shellpage::purchaseEntry);
    _host.showNotice(stock::reorderNotice(medicine), ShellNotice::Accent, PageHost::defaultNoticeMs);
    return true;
}

// Saves code as the medicine's rack location. Whatever the outcome, the rack picker is cleared and
// edit mode ends. The selected medicine is updated in place only when the save worked and it is
// still the one selected.
QCoro::Task<void> MedicineStockState::mapShelfSlot(MedicineItem medicine, QString code)
{
    QPointer<MedicineStockState> self(this);
    const std::shared_ptr<MedicineListNotifier> medicines = _container.readShared(medicineListProvider);
    const std::optional<QString> failure =
        co_await medicines->updateMedicine(medicine.id, QJsonObject{{QStringLiteral("rackLocation"), code}});
    const bool saved = !failure;
    if (!self)
        co_return;
    const MedicineStockFields before = _fields;
    if (saved && _fields.selectedMedicine && _fields.selectedMedicine->id == medicine.id) {
        MedicineItem::Changes changes;
        changes.rackLocation = code;
        _fields.selectedMedicine = _fields.selectedMedicine->copyWith(changes);
    }
    _fields.selectedRackIndex.reset();
    _fields.shelfEditMode = false;
    publishSince(before);
    // The error notice comes after the publish, so the pane has already left edit mode when it
    // appears.
    if (!saved)
        _host.showNotice(*failure, ShellNotice::Error, PageHost::defaultNoticeMs);
}

// Returns false only when the state went away or the layout change failed. True lets the location
// be saved, including when it names no rack slot, no layout can be had, the slot exists, or the
// user declines. Example: "b-7" against rack B with 5 shelves asks to expand B to 7, then sends
// the grown layout.
QCoro::Task<bool> MedicineStockState::validateAndManageWarehouseRack(QString location, RackQuestion ask)
{
    QPointer<MedicineStockState> self(this);
    const std::optional<stock::RackRequest> request = stock::rackRequest(location);
    if (!request)
        co_return true;
    const auto settings = _container.readShared(settingsRepositoryProvider);
    // The cached layout is used when present; otherwise it is fetched, and the guard is needed
    // only after that await.
    std::optional<WarehouseLayout> layout = _lookups.warehouseLayout();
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
        // Expand means a rack of this name exists; it is found again, case-insensitively, for the
        // current shelf count shown in the question.
        const QString wanted = request->rack.toUpper();
        for (const WarehouseRack &rack : layout->racks) {
            if (rack.name.toUpper() == wanted) {
                question = stock::expandRackQuestion(rack, request->shelf);
                break;
            }
        }
    }
    // ask shows the question, and its answer decides whether the layout is changed at all.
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
    // racks ends up holding what the server has after this step: the grown list when one was sent,
    // or the fresh list unchanged when the slot had appeared meanwhile.
    std::optional<QList<WarehouseRack>> racks;
    try {
        const WarehouseLayout fresh = co_await settings->fetchWarehouseLayout();
        racks = stock::racksWithSlot(fresh.racks, *request);
        if (racks)
            co_await settings->updateWarehouseLayout(WarehouseLayout(*racks).toJson());
        else
            racks = fresh.racks;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The prefix matches the decision the user agreed to; an unconfirmed outcome keeps
        // BookingActions' wording.
        failure = BookingActions::unconfirmedText(error).value_or(failurePrefix + currentExceptionText(error));
    }
    if (!self)
        co_return false;
    if (!failure.isNull()) {
        _host.showNotice(failure, ShellNotice::Error, PageHost::defaultNoticeMs);
        co_return false;
    }
    // The layout on hand is now newer than any load already under way.
    _lookups.setWarehouseLayout(WarehouseLayout(*racks));
    co_return true;
}

// Sends the edit body. On success, the selected medicine, if it is the edited one, is rebuilt from
// the same body so the pane matches what was sent. Returns true even when another medicine is
// selected.
QCoro::Task<bool> MedicineStockState::saveMedicineEdit(MedicineItem medicine, QJsonObject body)
{
    QPointer<MedicineStockState> self(this);
    const std::shared_ptr<MedicineListNotifier> medicines = _container.readShared(medicineListProvider);
    const std::optional<QString> failure = co_await medicines->updateMedicine(medicine.id, body);
    if (!self)
        co_return false;
    if (failure) {
        _host.showNotice(*failure, ShellNotice::Error, PageHost::defaultNoticeMs);
        co_return false;
    }
    if (_fields.selectedMedicine && _fields.selectedMedicine->id == medicine.id) {
        const MedicineStockFields before = _fields;
        _fields.selectedMedicine = stock::withEditApplied(*_fields.selectedMedicine, body);
        publishSince(before);
    }
    co_return true;
}

} // namespace tessaro
