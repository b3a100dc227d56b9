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
#include "shared/utils/rupee_format.h"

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

// One try of a purchase, its result kept where the caller reads it.
QCoro::Task<void> sendPurchase(std::shared_ptr<PurchaseRepository> repository,
                               std::shared_ptr<std::optional<PurchaseSubmitResult>> result, QByteArray key,
                               QJsonObject payload)
{
    *result = co_await repository->submitPurchase(std::move(payload), std::move(key));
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
    const std::shared_ptr<BookingActions> bookings = _container.readShared(bookingActionsProvider);
    // The purchase invoice is the subject: one that got no answer stays pending for the
    // session, and F9 on it again, edited or not, asks first and never books it twice.
    const BookingActions::Booking booking{
        QStringLiteral("purchase/%1/%2").arg(_fields.supplierName.trimmed(), _fields.invoiceNumber.trimmed()),
        QStringLiteral("The purchase %1 from %2 of %3")
            .arg(_fields.invoiceNumber.trimmed(), _fields.supplierName.trimmed(),
                 formatRupee(totals().grandTotal)),
        payload};
    setSaving(true);
    rebuild();

    auto result = std::make_shared<std::optional<PurchaseSubmitResult>>();
    std::optional<QJsonValue> sentBody;
    std::exception_ptr failure;
    bool sent = false;
    try {
        sent =
            co_await bookings->run(booking, [repository, result, &sentBody](QByteArray key, QJsonValue body) {
                sentBody = body;
                return sendPurchase(repository, result, std::move(key), body.toObject());
            });
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    if (*result) {
        // Nothing could change while the purchase travelled, so this drops exactly what
        // the server saved; an entry edited after an earlier try that got no answer is
        // not what was sent again, and stays for the clerk.
        const bool entrySent = sentBody == QJsonValue(payload);
        if (entrySent)
            clearEntry();
        // The received batches are stock now.
        _container.readShared(medicineListProvider)->refresh();
        _host.showMessage(entrySent
                              ? savedNotice(**result)
                              : savedNotice(**result)
                                    + QStringLiteral(" That was the purchase as first sent; the entry as "
                                                     "edited was not sent."));
    } else if (failure) {
        _host.showMessage(purchaseErrorMessage(failure));
    } else if (!sent && bookings->pending(booking.action)) {
        // The clerk wants to look first: the stock as the server has it now.
        _container.readShared(medicineListProvider)->refresh();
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
