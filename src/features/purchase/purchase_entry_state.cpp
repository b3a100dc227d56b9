#include "features/purchase/purchase_entry_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "core/network/api_error.h"
#include "core/network/idempotency_key.h"
#include "core/state/booking_actions.h"
#include "core/state/provider_container.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/purchase_review.h"
#include "shared/session/page_host.h"
#include "shared/utils/json_read.h"

namespace tessaro {

namespace {

QString messageText(const QJsonValue &message)
{
    if (const auto text = json::scalarText(message))
        return *text;
    const QJsonDocument document =
        message.isArray() ? QJsonDocument(message.toArray()) : QJsonDocument(message.toObject());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

PurchaseEntryState::PurchaseEntryState(ProviderContainer &container, SharedLookups &lookups, PageHost &host,
                                       QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
{}

PurchaseEntryState::~PurchaseEntryState() = default;

void PurchaseEntryState::rebuild()
{
    emit changed();
}

void PurchaseEntryState::setSaving(bool saving)
{
    if (_fields.saving == saving)
        return;
    _fields.saving = saving;
    emit savingChanged(saving);
}

QString PurchaseEntryState::savingRefusal()
{
    return QStringLiteral("Wait for the purchase being saved to finish.");
}

bool PurchaseEntryState::changeable() const
{
    return !fields().saving;
}

bool PurchaseEntryState::setText(QString PurchaseEntryFields::*field, const QString &text)
{
    if (!changeable())
        return false;
    fields().*field = text;
    rebuild();
    return true;
}

bool PurchaseEntryState::setSupplierName(const QString &text)
{
    return setText(&PurchaseEntryFields::supplierName, text);
}

bool PurchaseEntryState::setInvoiceNumber(const QString &text)
{
    return setText(&PurchaseEntryFields::invoiceNumber, text);
}

bool PurchaseEntryState::setDiscountText(const QString &text)
{
    return setText(&PurchaseEntryFields::discountText, text);
}

void PurchaseEntryState::setShowMasterFields(bool show)
{
    fields().showMasterFields = show;
    rebuild();
}

bool PurchaseEntryState::addLine()
{
    if (!changeable())
        return false;
    fields().lines.append(PurchaseLine());
    rebuild();
    return true;
}

bool PurchaseEntryState::removeLine(int index)
{
    QList<PurchaseLine> &lines = fields().lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    lines.removeAt(index);
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    rebuild();
    return true;
}

bool PurchaseEntryState::edit(int index, PurchaseLineField field, const QString &text)
{
    QList<PurchaseLine> &lines = fields().lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    lines[index].edit(field, text);
    rebuild();
    return true;
}

bool PurchaseEntryState::fill(int index, const PurchaseLine &line)
{
    QList<PurchaseLine> &lines = fields().lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    lines[index] = line;
    rebuild();
    return true;
}

bool PurchaseEntryState::replaceLines(QList<PurchaseLine> lines)
{
    if (!changeable())
        return false;
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    fields().lines = std::move(lines);
    rebuild();
    return true;
}

bool PurchaseEntryState::applyImport(const QString &supplierName, const QString &invoiceNumber,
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
    rebuild();
    return true;
}

bool PurchaseEntryState::reset()
{
    if (!changeable())
        return false;
    clearEntry();
    rebuild();
    return true;
}

void PurchaseEntryState::clearEntry()
{
    PurchaseEntryFields &f = fields();
    f.supplierName.clear();
    f.invoiceNumber.clear();
    f.discountText = PurchaseEntryFields().discountText;
    f.extractedInvoiceTotal.reset();
    f.lines = {PurchaseLine()};
    f.submitKey.clear();
}

PurchaseTotals PurchaseEntryState::totals() const
{
    return PurchaseTotals::of(fields().lines, fields().discountText);
}

bool PurchaseEntryState::hasPendingReviews() const
{
    return tessaro::hasPendingReviews(fields().lines, totals().grandTotal, fields().extractedInvoiceTotal);
}

QCoro::Task<void> PurchaseEntryState::submit()
{
    QPointer<PurchaseEntryState> alive(this);
    if (_fields.saving)
        co_return;
    if (const auto refusal = purchaseSubmitRefusal(_fields)) {
        _host.showMessage(*refusal);
        co_return;
    }
    const QJsonObject payload = purchasePayload(_fields);
    const auto repository = _container.readShared(purchaseRepositoryProvider);
    if (_fields.submitKey.isEmpty())
        _fields.submitKey = newIdempotencyKey();
    const QByteArray key = _fields.submitKey;
    setSaving(true);
    rebuild();

    std::optional<PurchaseSubmitResult> result;
    std::exception_ptr failure;
    try {
        result = co_await repository->submitPurchase(payload, key);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (result) {
        // Nothing could change while the purchase travelled, so this drops exactly
        // what the server saved.
        clearEntry();
        // The received batches are stock now.
        _container.readShared(medicineListProvider)->refresh();
        _host.showMessage(savedNotice(*result));
    } else {
        // A purchase that got no answer may be saved: the next F9 sends it under the
        // same key. One the server refused is not, and once corrected it is a new one.
        if (BookingActions::outcomeOf(failure) != BookingActions::Outcome::NoAnswer)
            _fields.submitKey.clear();
        _host.showMessage(purchaseErrorMessage(failure));
    }
    setSaving(false);
    rebuild();
}

QString PurchaseEntryState::savedNotice(const PurchaseSubmitResult &result)
{
    if (!result.unreadReply)
        return result.notice();
    return QStringLiteral("Purchase saved. The server's reply could not be read (%1): check the stock "
                          "before entering this bill again.")
        .arg(*result.unreadReply);
}

QString PurchaseEntryState::purchaseErrorMessage(std::exception_ptr error)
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

void PurchaseEntryState::saveDraft()
{
    _host.showMessage(
        QStringLiteral("Draft saved on this screen only. Use Submit (F9) to post stock to the server."));
}

std::optional<PurchasePrintInputs> PurchaseEntryState::printInputs()
{
    if (const auto refusal = purchasePrintRefusal(fields())) {
        _host.showMessage(*refusal);
        return std::nullopt;
    }
    return purchasePrintInputs(fields());
}

} // namespace tessaro
