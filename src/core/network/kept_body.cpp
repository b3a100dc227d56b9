/*
 * Keeps a body's JSON text inside a JSON string and reads it back as bytes. Figures are read from
 * that text as decimal text and never go through a double.
 */
#include "core/network/kept_body.h"

#include <string_view>

#include <QJsonObject>
#include <QString>

#include "base/json_exact.h"
#include "base/json_members.h"

namespace tessaro {

QJsonValue keptBody(const QByteArray &jsonText)
{
    return QJsonValue(QString::fromUtf8(jsonText));
}

std::optional<QByteArray> keptBodyText(const QJsonValue &kept)
{
    // A non-string is an older client's object and has no text.
    if (!kept.isString())
        return std::nullopt;
    return kept.toString().toUtf8();
}

std::optional<ExactAmount> keptFigure(const QJsonValue &kept, const QByteArray &key)
{
    const std::optional<QByteArray> text = keptBodyText(kept);
    // An older object body is read through lenientExact from its member under the key.
    if (!text)
        return json::lenientExact(kept.toObject().value(QString::fromUtf8(key)));
    const std::optional<JsonMembers> members = JsonMembers::read(*text);
    const std::optional<QByteArrayView> figure = members ? members->value(key) : std::nullopt;
    // Text that JsonMembers cannot read, or that lacks the key, yields none.
    if (!figure)
        return std::nullopt;
    return ExactAmount::fromDecimalText(std::string_view(figure->data(), std::size_t(figure->size())));
}

} // namespace tessaro
