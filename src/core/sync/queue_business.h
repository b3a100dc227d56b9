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
//
// A business is read one way here and in SQL: a JSON integer below 2^53 in size (what
// the client writes), null, or no member. A row naming anything else names a business
// nobody can tell: it is the session's of none, is never sent, and is listed to every
// session as a bill this computer cannot read.
namespace tessaro::queue_business {

// The condition on a row of offline_sync_queue (its payload_json), in parentheses,
// that it is the session's; it takes one bound value, valueOf(the session's business).
QString condition();

// The condition, in parentheses and with no bound value, that a row's text is JSON
// and names a business that cannot be read (see businessOf).
QString unknown();

// The bound value of `condition()` for the business of the session signed in.
QVariant valueOf(std::optional<qint64> session);

// The business a row's stored text (its members) names, read from the digits written,
// never through a double: a whole number below 2^53, the largest a JSON reader keeps
// exactly. None for a row that names none (null) or lacks the member; `readable` is set
// false when the member holds anything else.
std::optional<qint64> businessOf(const JsonMembers &payload, bool *readable = nullptr);

} // namespace tessaro::queue_business
