#pragma once

#include <optional>

#include <QJsonValue>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// The server's answer to a saved purchase.
struct PurchaseSubmitResult
{
    QString message = QStringLiteral("Purchase saved");
    // Lines the server saved.
    qint64 lineCount = 0;
    ExactAmount grandTotal;

    // Reads the reply body: the server's envelope ("success" not false), whose "message"
    // is text and whose "data" is an object with "lineCount" and "grandTotal" as JSON
    // numbers, each of them possibly absent. Anything else throws TypeError: the figures are shown as what
    // the server saved, so a reply that does not say so plainly is no success.
    static PurchaseSubmitResult fromReply(const QJsonValue &body);
    // The body answers the purchase of `invoiceNumber`: it reads as above, and the invoice
    // it names, when it names one, is that one. Any other 2xx leaves the purchase unknown.
    static bool isAnswerTo(const QJsonValue &body, const QString &invoiceNumber);

    // "Purchase saved · 3 line(s) · INR 1250.40".
    QString notice() const;

    bool operator==(const PurchaseSubmitResult &) const = default;
};

} // namespace tessaro
