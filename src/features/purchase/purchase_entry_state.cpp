#include "features/purchase/purchase_entry_state.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "core/network/api_error.h"
#include "core/network/idempotency_key.h"
#include "core/network/kept_body.h"
#include "core/bookings/booking_actions.h"
#include "core/bookings/sent_figures.h"
#include "core/state/provider_container.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_payload.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/purchase_review.h"
#include "shared/session/page_host.h"
#include "base/json_read.h"
#include "base/rupee_format.h"
#include "base/assign_changed.h"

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
                               QJsonValue body)
{
    *result = co_await repository->submitPurchase(std::move(body), std::move(key));
}

} // namespace

PurchaseEntryState::PurchaseEntryState(ProviderContainer &container, const LookupLists &lookups,
                                       PageHost &host, QObject *parent)
    : QObject(parent)
    , _container(container)
    , _lookups(lookups)
    , _host(host)
{}

PurchaseEntryState::~PurchaseEntryState() = default;

void PurchaseEntryState::publishSince(const PurchaseEntryFields &before)
{
    if (_fields != before)
        emit changed();
}

void PurchaseEntryState::setSaving(bool saving)
{
    if (_fields.saving == saving)
        return;
    _fields.saving = saving;
    // The page learns of the end of a submit before it redraws for it.
    emit savingChanged(saving);
    emit changed();
}

QString PurchaseEntryState::savingRefusal()
{
    return QStringLiteral("Wait for the purchase being saved to finish.");
}

bool PurchaseEntryState::changeable() const
{
    return !_fields.saving;
}

bool PurchaseEntryState::setText(QString PurchaseEntryFields::*field, const QString &text)
{
    if (!changeable())
        return false;
    if (assignChanged(_fields.*field, text))
        emit changed();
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
    if (assignChanged(_fields.showMasterFields, show))
        emit changed();
}

bool PurchaseEntryState::addLine()
{
    if (!changeable())
        return false;
    _fields.lines.append(PurchaseLine());
    emit changed();
    return true;
}

bool PurchaseEntryState::replaceLine(int index, PurchaseLine line)
{
    // Compared before it is stored: the lines stay shared with the page's copy of them
    // unless one really changes.
    if (_fields.lines.at(index) == line)
        return false;
    _fields.lines[index] = std::move(line);
    emit changed();
    return true;
}

bool PurchaseEntryState::removeLine(int index)
{
    QList<PurchaseLine> &lines = _fields.lines;
    if (!changeable() || index < 0 || index >= lines.size())
        return false;
    if (lines.size() == 1) {
        replaceLine(0, PurchaseLine());
        return true;
    }
    lines.removeAt(index);
    emit changed();
    return true;
}

bool PurchaseEntryState::edit(int index, PurchaseLineField field, const QString &text)
{
    if (!changeable() || index < 0 || index >= _fields.lines.size())
        return false;
    PurchaseLine line = _fields.lines.at(index);
    line.edit(field, text);
    replaceLine(index, std::move(line));
    return true;
}

bool PurchaseEntryState::fill(int index, const PurchaseLine &line)
{
    if (!changeable() || index < 0 || index >= _fields.lines.size())
        return false;
    replaceLine(index, line);
    return true;
}

bool PurchaseEntryState::replaceLines(QList<PurchaseLine> lines)
{
    if (!changeable())
        return false;
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    if (_fields.lines != lines) {
        _fields.lines = std::move(lines);
        emit changed();
    }
    return true;
}

bool PurchaseEntryState::applyImport(const QString &supplierName, const QString &invoiceNumber,
                                     std::optional<ExactAmount> invoiceTotal, QList<PurchaseLine> lines)
{
    if (!changeable())
        return false;
    const PurchaseEntryFields before = _fields;
    _fields.supplierName = supplierName;
    _fields.invoiceNumber = invoiceNumber;
    _fields.extractedInvoiceTotal = invoiceTotal;
    if (lines.isEmpty())
        lines.append(PurchaseLine());
    _fields.lines = std::move(lines);
    publishSince(before);
    return true;
}

bool PurchaseEntryState::reset()
{
    if (!changeable())
        return false;
    const PurchaseEntryFields before = _fields;
    clearEntry();
    publishSince(before);
    return true;
}

void PurchaseEntryState::clearEntry()
{
    _fields.supplierName.clear();
    _fields.invoiceNumber.clear();
    _fields.discountText = PurchaseEntryFields().discountText;
    _fields.extractedInvoiceTotal.reset();
    _fields.lines = {PurchaseLine()};
}

bool PurchaseEntryState::startImport()
{
    if (_fields.importing)
        return false;
    _fields.importing = true;
    emit changed();
    return true;
}

void PurchaseEntryState::endImport()
{
    if (!_fields.importing)
        return;
    _fields.importing = false;
    emit changed();
}

PurchaseTotals PurchaseEntryState::totals() const
{
    return PurchaseTotals::of(_fields.lines, _fields.discountText);
}

bool PurchaseEntryState::hasPendingReviews() const
{
    return tessaro::hasPendingReviews(_fields.lines, totals().grandTotal, _fields.extractedInvoiceTotal);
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
    // Kept and sent as the text written, so that every figure reaches the server as typed.
    const QJsonValue payload = keptBody(purchaseBodyJson(_fields));
    const auto repository = _container.readShared(purchaseRepositoryProvider);
    const std::shared_ptr<BookingActions> bookings = _container.readShared(bookingActionsProvider);
    // The entry is the subject, not what is typed in it: the supplier is only a typed
    // name and the invoice number a typed text, and either may be corrected after a try
    // that got no answer. While one purchase waits so, F9 on any entry asks about it
    // first, and it is never booked twice.
    const BookingActions::Booking booking{
        QStringLiteral("purchase"),
        QStringLiteral("The purchase %1 from %2 of %3")
            .arg(_fields.invoiceNumber.trimmed(), _fields.supplierName.trimmed(),
                 formatRupee(totals().grandTotal)),
        payload};
    setSaving(true);

    auto result = std::make_shared<std::optional<PurchaseSubmitResult>>();
    const SentFigures figures(bookings, booking);
    std::exception_ptr failure;
    bool sent = false;
    try {
        sent = co_await bookings->run(
            booking, figures.noting([repository, result](QByteArray key, QJsonValue body) {
                return sendPurchase(repository, result, std::move(key), std::move(body));
            }));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive)
        co_return;
    // A kept purchase booked before the entry, which then failed, is told with the failure.
    if (failure) {
        if (*result)
            _container.readShared(medicineListProvider)->refresh();
        _host.showMessage(figures.toldWith(purchaseErrorMessage(failure)));
    } else if (*result) {
        // Nothing could change while the purchase travelled, so this drops exactly what
        // the server saved; an entry edited after an earlier try that got no answer is
        // not what was sent again, and stays for the clerk.
        const bool entrySent = figures.typedSent();
        if (entrySent)
            clearEntry();
        // The received batches are stock now.
        _container.readShared(medicineListProvider)->refresh();
        _host.showMessage(entrySent ? figures.toldWith(savedNotice(**result))
                                    : savedNotice(**result)
                                          + QStringLiteral(" That was the purchase as first sent; the entry as "
                                                           "edited was not sent."));
    } else if (!sent && bookings->pending(booking.action)) {
        // The clerk wants to look first: the stock as the server has it now.
        _container.readShared(medicineListProvider)->refresh();
    }
    // The entry cleared above and the end of the submit reach the page as one change.
    setSaving(false);
}

QString PurchaseEntryState::savedNotice(const PurchaseSubmitResult &result)
{
    return result.notice();
}

QString PurchaseEntryState::purchaseErrorMessage(std::exception_ptr error)
{
    if (std::optional<QString> unconfirmed = BookingActions::unconfirmedText(error))
        return *unconfirmed;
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
    if (const auto refusal = purchasePrintRefusal(_fields)) {
        _host.showMessage(*refusal);
        return std::nullopt;
    }
    return purchasePrintInputs(_fields);
}

} // namespace tessaro
