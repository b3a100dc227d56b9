#include "features/billing/sale_answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "base/debug_log.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "core/network/answer_verdict.h"
#include "core/network/reply_envelope.h"

namespace tessaro::sale_answer {

namespace {

const QString dataKey = QStringLiteral("data");

QString messageText(const QJsonValue &message)
{
    if (message.isObject())
        return QString::fromUtf8(QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact));
    if (message.isArray())
        return QString::fromUtf8(QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact));
    return json::scalarText(message).value_or(QString());
}

} // namespace

ApiRequest request(const QString &key, const QByteArray &invoiceJson)
{
    ApiRequest request{"POST",
                       QStringLiteral("/invoices"),
                       QJsonValue(QJsonValue::Undefined),
                       {},
                       {{QByteArrayLiteral("idempotency-key"), key.toUtf8()}}};
    request.bodyText = invoiceJson;
    request.isAnswer = isSaleAnswer;
    return request;
}

bool isSaleAnswer(const QJsonValue &body)
{
    // A gateway's "success": false carries no invoice, nor does an envelope without one.
    if (!envelope::isSuccessEnvelope(body))
        return false;
    const QJsonValue number =
        body.toObject().value(dataKey).toObject().value(QStringLiteral("invoiceNumber"));
    return number.isString() && !number.toString().isEmpty();
}

// An id that cannot be read must not turn a saved sale into an error (the clerk would
// bill it again), so what cannot be read is left out and logged.
BillingSubmitResult saved(const QJsonValue &body)
{
    QStringList unreadable;
    std::optional<QJsonObject> data;
    try {
        data = json::optionalObject(envelope::body(body), dataKey);
    } catch (const AppError &error) {
        unreadable << error.message();
    }
    QString number;
    std::optional<qint64> id;
    if (data) {
        try {
            number = json::optionalString(*data, QStringLiteral("invoiceNumber")).value_or(QString());
        } catch (const AppError &error) {
            unreadable << error.message();
        }
        try {
            id = json::optionalWholeNumber(*data, QStringLiteral("invoiceId"));
        } catch (const AppError &error) {
            unreadable << error.message();
        }
    }
    if (!unreadable.isEmpty())
        debugLine(QStringLiteral("DEBUG: Sale saved, but its reply could not be read: ")
                  + unreadable.join(QStringLiteral("; ")));
    return {BillingSubmitMode::online, QStringLiteral("Sale saved · ") + number, id, number};
}

// Nothing in the answer can unbook it: what cannot be read is left out.
BillOutcome booked(const QString &reference, const QJsonValue &body)
{
    BillOutcome booked{reference};
    const QJsonObject data = body.toObject().value(dataKey).toObject();
    if (const QJsonValue number = data.value(QStringLiteral("invoiceNumber")); number.isString())
        booked.invoiceNumber = number.toString();
    for (const QString &key : {QStringLiteral("totalAmount"), QStringLiteral("grandTotal")}) {
        // Read from the decimal the server wrote, as the notice says it.
        if (const QJsonValue total = data.value(key); total.isDouble()) {
            booked.amount = json::lenientExact(total);
            if (booked.amount)
                break;
        }
    }
    return booked;
}

BillOutcome refused(const QString &reference, const QString &reason)
{
    return BillOutcome{reference, BillOutcome::Kind::refused, std::nullopt, std::nullopt, reason};
}

QString keptReason(const QString &said)
{
    return said.isEmpty() ? QStringLiteral("Refused by the server (no reason given).") : said;
}

Failure Failure::of(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        const Verdict verdict = verdictOf(Answer::of(error));
        if (verdict == Verdict::neverSent)
            return {Outcome::neverSent, {}};
        if (!error.hasReply())
            return {Outcome::unknown, QStringLiteral("no answer")};
        const int status = error.status().value_or(0);
        const QJsonValue message = error.responseBody().toObject().value(QStringLiteral("message"));
        const QString said = message.isUndefined() || message.isNull() ? QString() : messageText(message);
        // Only a refusal settles the bill; a server error, a time-out, a request to come
        // back later or an answer about the session may follow a bill the server saved.
        if (verdict != Verdict::refused)
            return {Outcome::unknown,
                    said.isEmpty() ? QStringLiteral("HTTP %1").arg(status)
                                   : QStringLiteral("HTTP %1: %2").arg(QString::number(status), said)};
        return {Outcome::refused, said.isEmpty() ? QStringLiteral("Invoice rejected by server.") : said};
    } catch (...) {
        return {Outcome::unknown, currentExceptionText(std::current_exception())};
    }
}

} // namespace tessaro::sale_answer
