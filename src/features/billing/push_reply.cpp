/*
 * Parses the server's answer to a push of queued bills into accepted references, refusals with
 * their reasons, invoice numbers and counts. Each result is judged by its "ok" flag. The counts
 * are the server's own where given; otherwise they come from how many of the sent references the
 * results settled.
 */
#include "features/billing/push_reply.h"

#include <QJsonArray>
#include <QJsonObject>

#include "base/json_read.h"

namespace tessaro {

PushReply PushReply::read(const QJsonValue &body, const QStringList &sent)
{
    const QString clientRefKey = QStringLiteral("clientRef");
    // A missing "data", or one of another kind, counts as an empty answer.
    const QJsonObject data = body.toObject().value(QStringLiteral("data")).toObject();
    PushReply reply;
    for (const QJsonValue &element :
         json::optionalArray(data, QStringLiteral("results")).value_or(QJsonArray())) {
        const QJsonObject result = json::requireObject(element, QStringLiteral("results element"));
        const QJsonValue ok = result.value(QStringLiteral("ok"));
        // Only a JSON true or false is acted on. A result whose "ok" is missing, a string or a
        // number is skipped.
        if (ok == QJsonValue(true)) {
            const auto ref = json::optionalString(result, clientRefKey);
            if (!ref)
                throw TypeError(QStringLiteral("An accepted result has no \"clientRef\"."));
            reply.accepted.insert(*ref);
            // Told to the clerk when given; an answer without it books the bill all the same.
            if (const QJsonValue number = result.value(QStringLiteral("invoiceNumber")); number.isString())
                reply.numbers.insert(*ref, number.toString());
        } else if (ok == QJsonValue(false)) {
            const auto ref = json::optionalString(result, clientRefKey);
            const QString reason = json::optionalString(result, QStringLiteral("error")).value_or(QString());
            // A refusal without a clientRef is dropped. A second refusal of the same reference
            // keeps the first reason.
            if (ref && !reply.refused.contains(*ref))
                reply.refused.insert(*ref, reason);
        }
    }
    int accepted = 0;
    int refused = 0;
    // Counted over the sent references only, so results about other bills never raise the fallback
    // counts. A reference both accepted and refused counts as accepted.
    for (const QString &ref : sent) {
        if (reply.accepted.contains(ref))
            ++accepted;
        else if (reply.refused.contains(ref))
            ++refused;
    }
    // For example, 3 sent, 2 accepted, 1 refused and no server counts give processed 3, success 2
    // and failed 1.
    const auto count = [&data](const QString &key, int settled) {
        return int(json::optionalWholeNumber(data, key).value_or(settled));
    };
    reply.counts.processed = count(QStringLiteral("processed"), accepted + refused);
    reply.counts.success = count(QStringLiteral("success"), accepted);
    reply.counts.failed = count(QStringLiteral("failed"), refused);
    return reply;
}

} // namespace tessaro
