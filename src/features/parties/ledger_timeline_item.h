#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One entry of a customer's ledger: an invoice when `type` is "invoice", else a payment.
struct LedgerTimelineItem
{
    // The invoice's id for an invoice, the payment's id for a payment.
    qint64 id = 0;
    QString type;
    ExactAmount amount;
    // A missing or unreadable date is the moment the entry was read.
    QDateTime date;
    // Invoice number.
    std::optional<QString> number;
    // Payment status of an invoice ("paid" when settled).
    std::optional<QString> status;
    // Payment mode of a payment.
    std::optional<QString> mode;
    std::optional<QString> referenceNo;
    std::optional<QString> notes;

    // Throws TypeError when a key holds a value of the wrong kind.
    static LedgerTimelineItem fromJson(const QJsonObject &json);

    bool isInvoice() const { return type == QLatin1String("invoice"); }

    bool operator==(const LedgerTimelineItem &) const = default;
};

} // namespace tessaro
