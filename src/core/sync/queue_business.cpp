#include "core/sync/queue_business.h"

#include <string_view>

#include "base/exact_amount.h"

namespace tessaro::queue_business {

namespace {

// A JSON integer's greatest size a JSON reader keeps exactly, and one past it.
constexpr qint64 exactInJson = qint64(1) << 53;

// The member's JSON type and value, for a text that is JSON only: SQLite's JSON
// functions stop the whole statement at a text that is not.
const QString typeOfMember =
    QStringLiteral("CASE WHEN json_valid(payload_json) THEN json_type(payload_json, '$.tenantId') END");
const QString valueOfMember =
    QStringLiteral("CASE WHEN json_valid(payload_json) THEN json_extract(payload_json, '$.tenantId') END");

// Whether a JSON text's "-?digits" stands within the exact range; no abs(), which
// stops the statement at the least 64-bit integer.
QString withinExactRange()
{
    const QString bound = QString::number(exactInJson);
    return QStringLiteral("(") + valueOfMember + QStringLiteral(" > -") + bound + QStringLiteral(" AND ")
           + valueOfMember + QStringLiteral(" < ") + bound + QStringLiteral(")");
}

// Whether `text` is a JSON integer as JSON writes one: an optional minus and digits,
// with no leading zero. SQLite's json_type calls exactly these 'integer'.
bool isJsonInteger(QByteArrayView text)
{
    qsizetype at = text.startsWith('-') ? 1 : 0;
    if (at == text.size() || (text.at(at) == '0' && text.size() > at + 1))
        return false;
    for (; at < text.size(); ++at) {
        if (text.at(at) < '0' || text.at(at) > '9')
            return false;
    }
    return true;
}

} // namespace

QString condition()
{
    // json_type tells a member holding null ('null') from one that is not there (NULL);
    // "IS" matches a null business with a session of none.
    return QStringLiteral("(") + typeOfMember + QStringLiteral(" IS NULL OR ((") + typeOfMember
           + QStringLiteral(" = 'null' OR (") + typeOfMember + QStringLiteral(" = 'integer' AND ")
           + withinExactRange() + QStringLiteral(")) AND ") + valueOfMember + QStringLiteral(" IS ?))");
}

QString unknown()
{
    return QStringLiteral("coalesce(") + typeOfMember + QStringLiteral(" NOT IN ('null', 'integer') OR (")
           + typeOfMember + QStringLiteral(" = 'integer' AND NOT ") + withinExactRange()
           + QStringLiteral("), 0)");
}

QVariant valueOf(std::optional<qint64> session)
{
    return session ? QVariant(*session) : QVariant();
}

std::optional<qint64> businessOf(const JsonMembers &payload, bool *readable)
{
    if (readable)
        *readable = true;
    const std::optional<QByteArrayView> text = payload.value(QByteArrayLiteral("tenantId"));
    if (!text || text->trimmed() == "null")
        return std::nullopt;
    const QByteArrayView digits = text->trimmed();
    const std::optional<ExactAmount> number =
        isJsonInteger(digits)
            ? ExactAmount::fromDecimalText(std::string_view(digits.constData(), size_t(digits.size())))
            : std::nullopt;
    if (!number || number->abs() >= ExactAmount(exactInJson)) {
        if (readable)
            *readable = false;
        return std::nullopt;
    }
    return number->roundedWhole();
}

} // namespace tessaro::queue_business
