#include "features/purchase/purchase_submit_result.h"

#include "base/app_error.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/rupee_format.h"
#include "core/network/answer_expectation.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

PurchaseSubmitResult PurchaseSubmitResult::fromReply(const QJsonValue &body)
{
    if (!body.isObject())
        throw TypeError(QStringLiteral("The purchase reply is not a JSON object."));
    // "success": false, or an object that is not the server's envelope ("{}" of a
    // gateway), tells nothing of a purchase saved.
    if (!envelope::isSuccessEnvelope(body))
        throw TypeError(QStringLiteral("The purchase reply is not the server's answer."));
    const QJsonObject reply = body.toObject();
    const QJsonObject data = json::optionalObject(reply, QStringLiteral("data")).value_or(QJsonObject());
    // Not kept, but a reply that gets it wrong is not the reply this client knows.
    json::optionalString(data, QStringLiteral("purchaseInvoiceNo"));

    PurchaseSubmitResult result;
    if (const auto message = json::optionalString(reply, QStringLiteral("message")))
        result.message = *message;
    result.lineCount = json::optionalWholeNumber(data, QStringLiteral("lineCount")).value_or(0);
    result.grandTotal = json::optionalExact(data, QStringLiteral("grandTotal")).value_or(ExactAmount());
    return result;
}

bool PurchaseSubmitResult::isAnswerTo(const QJsonValue &body, const QString &invoiceNumber)
{
    try {
        fromReply(body);
    } catch (const AppError &) {
        return false;
    }
    return AnswerExpectation(AnswerExpectation::Data::Optional)
        .text(QStringLiteral("purchaseInvoiceNo"), invoiceNumber)(body);
}

QString PurchaseSubmitResult::notice() const
{
    // One substitution: a message holding "%1" stays as the server wrote it.
    return QStringLiteral("%1 · %2 line(s) · INR %3")
        .arg(message, QString::number(lineCount), amountText(grandTotal));
}

} // namespace tessaro
