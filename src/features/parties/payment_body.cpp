#include "features/parties/payment_body.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "base/json_exact.h"

namespace tessaro {

QJsonValue paymentBody(const QByteArray &jsonText)
{
    return QJsonValue(QString::fromUtf8(jsonText));
}

QByteArray paymentBodyText(const QJsonValue &body)
{
    return body.isString() ? body.toString().toUtf8() : QByteArray();
}

ExactAmount paymentAmount(const QJsonValue &body)
{
    if (!body.isString())
        return json::lenientExact(body.toObject().value(QStringLiteral("amount")), ExactAmount());
    // Read from its text, not through the double a parsed document would hold: the amount
    // is the compact number JsonTextWriter wrote after its key.
    const QByteArray text = paymentBodyText(body);
    static const QByteArray amountKey = QByteArrayLiteral("\"amount\":");
    const qsizetype keyAt = text.indexOf(amountKey);
    if (keyAt < 0)
        return {};
    const qsizetype start = keyAt + amountKey.size();
    qsizetype end = start;
    while (end < text.size() && text.at(end) != ',' && text.at(end) != '}')
        ++end;
    const QByteArray number = text.mid(start, end - start);
    return ExactAmount::fromDecimalText(std::string_view(number.constData(), std::size_t(number.size())))
        .value_or(ExactAmount());
}

} // namespace tessaro
