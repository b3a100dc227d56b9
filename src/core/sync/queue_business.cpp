#include "core/sync/queue_business.h"

#include <string_view>

#include "base/exact_amount.h"

namespace tessaro::queue_business {

QString condition()
{
    // SQLite's JSON functions stop the whole statement at a text that is not JSON, so
    // each looks only at text that is. json_type tells a member holding null ('null')
    // from one that is not there (NULL); "IS" matches a null business with a session
    // of none.
    return QStringLiteral(
        "(CASE WHEN json_valid(payload_json) THEN json_type(payload_json, '$.tenantId') END IS NULL "
        "OR CASE WHEN json_valid(payload_json) THEN json_extract(payload_json, '$.tenantId') END IS ?)");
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
        ExactAmount::fromDecimalText(std::string_view(digits.constData(), size_t(digits.size())));
    constexpr qint64 exactInJson = qint64(1) << 53;
    if (!number || !number->isWhole() || number->abs() >= ExactAmount(exactInJson)) {
        if (readable)
            *readable = false;
        return std::nullopt;
    }
    return number->roundedWhole();
}

} // namespace tessaro::queue_business
