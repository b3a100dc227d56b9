#include "core/network/reply_body.h"

#include <optional>

#include <QJsonArray>
#include <QJsonDocument>

namespace tessaro {

namespace {

// Any JSON value, also a bare number or text: wrapped in a list, so Qt's object-or-list
// parser takes it too.
std::optional<QJsonValue> parseJson(const QByteArray &raw)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + raw + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1)
        return std::nullopt;
    return document.array().at(0);
}

} // namespace

QJsonValue decodeBody(const QByteArray &raw)
{
    if (raw.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    if (auto json = parseJson(raw))
        return *json;
    return QJsonValue(QString::fromUtf8(raw));
}

} // namespace tessaro
