#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "base/json_members.h"

// Whose a queued row is. A row belongs to the business it was written under, and is
// read, sent, counted or listed only under a session of that business: a bill or a
// booking made under a session of no business names none (null), and goes only under
// such a session. A row that lacks the member altogether was written before rows named
// their business, on a computer of one business, and goes with the business signed
// in. A row whose text is not JSON names nothing, and is taken as one of those.
namespace tessaro::queue_business {

// The condition on a row of offline_sync_queue (its payload_json), in parentheses; it
// takes one bound value, valueOf(the session's business).
QString condition();

// The bound value of `condition()` for the business of the session signed in.
QVariant valueOf(std::optional<qint64> session);

// The business a row's stored text (its members) names, read from the digits written,
// never through a double: a whole number below 2^53, the largest a JSON reader keeps
// exactly. None for a row that names none (null) or lacks the member; `readable` is set
// false when the member holds anything else.
std::optional<qint64> businessOf(const JsonMembers &payload, bool *readable = nullptr);

} // namespace tessaro::queue_business
