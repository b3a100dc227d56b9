#include "core/sync/queue_business.h"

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

} // namespace tessaro::queue_business
