/*
 * Turns one invoice-list row of the server's reply into an InvoiceRecord, and answers whether it
 * is cancelled and how its amount prints. Most keys are read with defaults: a missing id becomes
 * 0, missing text becomes "-" and a missing total becomes zero. Customer, branch and payments are
 * accepted under a lowercase or a capitalised key. Only the first payment supplies the mode, and
 * the creation time falls back to the current time.
 */
#include "features/billing/invoice_record.h"

#include <QJsonArray>

#include "base/rupee_format.h"
#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/server_id.h"

namespace tessaro {

InvoiceRecord InvoiceRecord::fromJson(const QJsonObject &json)
{
    InvoiceRecord record;
    record.id = json::optionalId(json, QStringLiteral("id")).value_or(0);
    record.invoiceNumber =
        json::optionalString(json, QStringLiteral("invoiceNumber")).value_or(QStringLiteral("-"));
    record.totalAmount = json::lenientExact(json.value(QStringLiteral("totalAmount")), ExactAmount());
    record.paymentStatus =
        json::optionalString(json, QStringLiteral("paymentStatus")).value_or(QStringLiteral("-"));
    record.status = json::optionalString(json, QStringLiteral("status"));
    // Read for its kind only: a reply that garbles it is not trusted either.
    json::optionalString(json, QStringLiteral("ewayBillNumber"));

    const auto customer = json::firstPresent(json, QStringLiteral("customer"), QStringLiteral("Customer"),
                                             json::optionalObject);
    const auto branch =
        json::firstPresent(json, QStringLiteral("branch"), QStringLiteral("Branch"), json::optionalObject);
    const auto payments =
        json::firstPresent(json, QStringLiteral("payments"), QStringLiteral("Payments"), json::optionalArray);
    // A missing or empty payments array keeps the default "-" mode. A first element that is not an
    // object throws instead of being skipped.
    if (payments && !payments->isEmpty()) {
        const QJsonObject first = json::requireObject(payments->first(), QStringLiteral("payments element"));
        record.paymentMode =
            json::optionalString(first, QStringLiteral("paymentMode")).value_or(QStringLiteral("-"));
    }

    // A missing createdAt, or one that cannot be parsed, leaves this empty, so the row takes the
    // time it was read. Reading the same reply twice can therefore give different times.
    std::optional<QDateTime> createdAt;
    if (const auto text = json::optionalString(json, QStringLiteral("createdAt")))
        createdAt = parseIsoDateTime(*text);
    record.createdAt = createdAt.value_or(QDateTime::currentDateTime());

    // Names are read only when the nested object exists. An object without "name" leaves the field
    // absent.
    if (customer)
        record.customerName = json::optionalString(*customer, QStringLiteral("name"));
    if (branch)
        record.branchName = json::optionalString(*branch, QStringLiteral("name"));
    return record;
}

bool InvoiceRecord::isCancelled() const
{
    // An absent status never counts as cancelled. The comparison ignores case, so "Cancelled"
    // matches.
    return status && status->compare(QStringLiteral("cancelled"), Qt::CaseInsensitive) == 0;
}

QString InvoiceRecord::amountLabel() const
{
    return formatRupeeUngrouped(totalAmount);
}

} // namespace tessaro
