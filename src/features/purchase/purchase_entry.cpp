/*
 * Edits the purchase entry kept in the shell's screen state and sends it to the server. Most
 * setters refuse while a submit is saving. Each accepted change writes into the shared
 * PurchaseEntryFields and calls rebuild so the views redraw. The line list is kept non-empty by
 * putting back one blank line after a removal or an empty replacement. submit is a coroutine: it
 * raises saving, posts the payload under an idempotency key, and then either clears the entry and
 * refreshes the medicine list or keeps the entry and reports the error. savedNotice and
 * purchaseErrorMessage turn the outcome into the shell message.
 */
#include "features/purchase/purchase_entry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "core/network/api_error.h"
#include "core/network/idempotency_key.h"
#include "core/state/booking_actions.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/purchase_review.h"
#include "features/shell/erp_shell_screen_state.h"
#include "shared/utils/json_read.h"

namespace tessaro {

namespace {

// Turns a server's message value into display text. A scalar becomes its own text; an array or
// object is written out as compact JSON, so a list of problems still reaches the clerk rather than
// being dropped.
QString messageText(const QJsonValue &message)
{
    if (const auto text = json::scalarText(message))
        return *text;
    const QJsonDocument document =
        message.isArray() ? QJsonDocument(message.toArray()) : QJsonDocument(message.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

// Holds only a reference, and the entry lives in the shell state. Any PurchaseEntry built on the
// same state sees and changes the same fields, which is what lets submit use a temporary one.
PurchaseEntry::PurchaseEntry(ErpShellScreenState &state)
    : _state(state)
{}

PurchaseEntryFields &PurchaseEntry::fields()
{
    return _state.purchase;
}

const PurchaseEntryFields &PurchaseEntry::fields() const
{
    return _state.purchase;
}

QString PurchaseEntry::savingRefusal()
{
    return QStringLiteral("Wait for the purchase being saved to finish.");
}

// False exactly while a submit is saving; every guarded setter returns false then and changes
// nothing.
bool PurchaseEntry::changeable() const
{
    return !fields().saving;
}

// Writes through a pointer-to-member, so the three header setters share one guard and one rebuild.
// While saving it returns false and leaves the field untouched.
bool PurchaseEntry::setText(QString PurchaseEntryFields::*field, const QString &text)
{
    if (!changeable())
        return false;
    fields().*field = text;
    _state.rebuild();
    return true;
}

bool PurchaseEntry::setSupplierName(const QString &text)
{
    return setText(&PurchaseEntryFields::supplierName, text);
}

bool PurchaseEntry::setInvoiceNumber(const QString &text)
{
    return setText(&PurchaseEntryFields::invoiceNumber, text);
}

bool PurchaseEntry::setDiscountText(const QString &text)
{
    return setText(&PurchaseEntryFields::discountText, text);
}

// Not guarded by changeable, so the extra columns can be shown or hidden even while a submit runs.
void PurchaseEntry::setShowMasterFields(bool show)
{
    fields().showMasterFields = show;
    _state.rebuild();
}

bool PurchaseEntry::addLine()
{
    if (!changeable())
        return false;
    fields().lines.append(PurchaseLine());
    _state.rebuild();
    return true;
}

// An index out of range returns false with no rebuild. Removing the only line leaves one blank
// line in its place, so the list is never empty.
bool PurchaseEntry::removeLine(int index)
{
    QList<PurchaseLine> &lines = fields().lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    lines.removeAt(index);
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    _state.rebuild();
    return true;
}

bool PurchaseEntry::edit(int index, PurchaseLineField field, const QString &text)
{
    QList<PurchaseLine> &lines = fields().lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    lines[index].edit(field, text);
    _state.rebuild();
    return true;
}

// Replaces the whole line at index in one step, for example with a line changed outside the grid.
bool PurchaseEntry::fill(int index, const PurchaseLine &line)
{
    QList<PurchaseLine> &lines = fields().lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    lines[index] = line;
    _state.rebuild();
    return true;
}

// Taken by value so it can be moved into place. An empty list becomes one blank line.
bool PurchaseEntry::replaceLines(QList<PurchaseLine> lines)
{
    if (!changeable())
        return false;
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    fields().lines = std::move(lines);
    _state.rebuild();
    return true;
}

// Replaces the header and every line at once with an import's result, and keeps the bill's printed
// total for the mismatch check. The discount is left as it was.
bool PurchaseEntry::applyImport(const QString &supplierName, const QString &invoiceNumber,
                                std::optional<double> invoiceTotal, QList<PurchaseLine> lines)
{
    if (!changeable())
        return false;
    PurchaseEntryFields &f = fields();
    f.supplierName = supplierName;
    f.invoiceNumber = invoiceNumber;
    f.extractedInvoiceTotal = invoiceTotal;
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    f.lines = std::move(lines);
    _state.rebuild();
    return true;
}

bool PurchaseEntry::reset()
{
    if (!changeable())
        return false;
    clearEntry();
    _state.rebuild();
    return true;
}

// Resets the keyed data to the values a fresh PurchaseEntryFields has. It drops the submit key, so
// the next submit counts as a new purchase. showMasterFields, saving and importing are left alone.
// It neither checks saving nor rebuilds: reset does both, and submit calls it while saving is
// still true.
void PurchaseEntry::clearEntry()
{
    PurchaseEntryFields &f = fields();
    f.supplierName.clear();
    f.invoiceNumber.clear();
    // Taken from a fresh struct, so a cleared entry always matches the struct's default discount.
    f.discountText = PurchaseEntryFields().discountText;
    f.extractedInvoiceTotal.reset();
    f.lines = {PurchaseLine()};
    f.submitKey.clear();
}

// Recomputed from every line and the discount text on each call; nothing is cached here.
PurchaseTotals PurchaseEntry::totals() const
{
    return PurchaseTotals::of(fields().lines, fields().discountText);
}

bool PurchaseEntry::hasPendingReviews() const
{
    // Qualified with tessaro:: because the unqualified name would find this member function
    // itself.
    return tessaro::hasPendingReviews(fields().lines, totals().grandTotal, fields().extractedInvoiceTotal);
}

QCoro::Task<void> PurchaseEntry::submit(ErpShellScreenState &state)
{
    // Notices if the state object is destroyed during the request. Everything after the co_await
    // checks it before touching state.
    QPointer<ErpShellScreenState> alive(&state);
    // A second submit while one is saving returns at once, with no message.
    if (state.purchase.saving)
        co_return;
    // A local check refused the entry: the reason is shown, nothing is sent, and saving stays
    // false.
    if (const auto refusal = purchaseSubmitRefusal(state.purchase)) {
        state.showShellMessage(*refusal);
        co_return;
    }
    // Built before saving is raised and before the await, so the payload is the entry exactly as
    // it stood when submitted.
    const QJsonObject payload = purchasePayload(state.purchase);
    const auto repository = state.container().readShared(purchaseRepositoryProvider);
    // A key is made once per purchase and reused on later attempts until it is cleared, so a
    // resend carries the same key.
    if (state.purchase.submitKey.isEmpty())
        state.purchase.submitKey = newIdempotencyKey();
    // A local copy, so the request uses this value whatever happens to the field during the await.
    const QByteArray key = state.purchase.submitKey;
    state.purchase.saving = true;
    state.rebuild();

    // Any exception from the request is caught and kept, so the code below also runs on failure
    // and turns the error into a message.
    std::optional<PurchaseSubmitResult> result;
    std::exception_ptr failure;
    try {
        result = co_await repository->submitPurchase(payload, key);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the state was destroyed while the request was out, there is nothing left to update.
    if (!alive)
        co_return;
    if (result) {
        // Nothing could change while the purchase travelled, so this drops exactly
        // what the server saved.
        PurchaseEntry(state).clearEntry();
        // The received batches are stock now.
        state.container().readShared(medicineListProvider)->refresh();
        state.showShellMessage(savedNotice(*result));
    } else {
        // A purchase that got no answer may be saved: the next F9 sends it under the
        // same key. One the server refused is not, and once corrected it is a new one.
        if (BookingActions::outcomeOf(failure) != BookingActions::Outcome::NoAnswer)
            state.purchase.submitKey.clear();
        state.showShellMessage(purchaseErrorMessage(failure));
    }
    // Lowered only after the outcome is applied, so no rebuild shows an editable entry that is
    // about to be cleared.
    state.purchase.saving = false;
    state.rebuild();
}

// A purchase whose reply body could not be read still counts as saved. The notice names the read
// problem and warns against keying the same bill twice.
QString PurchaseEntry::savedNotice(const PurchaseSubmitResult &result)
{
    if (!result.unreadReply)
        return result.notice();
    return QStringLiteral("Purchase saved. The server's reply could not be read (%1): check the stock "
                          "before entering this bill again.")
        .arg(*result.unreadReply);
}

// Rethrows the error to pick a message by its type. An ApiException with a reply whose body has a
// message shows that message. Otherwise one with a status shows the HTTP code, and anything else
// falls to the generic text. Example: a 422 whose body is {"message":"Invalid batch"} gives
// "Purchase failed: Invalid batch"; a 502 with no body gives "Purchase failed (HTTP 502)."
QString PurchaseEntry::purchaseErrorMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        const QJsonValue message = failure.responseBody().toObject().value(QStringLiteral("message"));
        if (failure.hasReply() && !message.isNull() && !message.isUndefined())
            return QStringLiteral("Purchase failed: ") + messageText(message);
        if (const auto status = failure.status())
            return QStringLiteral("Purchase failed (HTTP %1).").arg(*status);
    } catch (...) {
    }
    return QStringLiteral("Purchase failed. Check backend is running and you are logged in.");
}

// Stores nothing: the entry already stays in the shell state, and this only tells the clerk so.
void PurchaseEntry::saveDraft()
{
    _state.showShellMessage(
        QStringLiteral("Draft saved on this screen only. Use Submit (F9) to post stock to the server."));
}

// Returns nothing and shows the reason when the entry cannot be printed; otherwise returns the
// data the print preview needs.
std::optional<PurchasePrintInputs> PurchaseEntry::printInputs()
{
    if (const auto refusal = purchasePrintRefusal(fields())) {
        _state.showShellMessage(*refusal);
        return std::nullopt;
    }
    return purchasePrintInputs(fields());
}

} // namespace tessaro
