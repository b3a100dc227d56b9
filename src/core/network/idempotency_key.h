#pragma once

#include <QByteArray>

#include "core/network/api_error.h"

namespace tessaro {

// The header under which the server recognises a request it has already booked.
inline constexpr char idempotencyKeyHeader[] = "idempotency-key";

// A fresh random key (UUID version 4, without braces), as it goes on the wire.
QByteArray newIdempotencyKey();

// The headers of a request sent under `key`.
HeaderList idempotencyHeaders(const QByteArray &key);

// The methods that change something on the server, which Qt's HTTP layer may send twice
// on its own when a connection drops: each carries a key.
bool sendsAgainUnasked(const QByteArray &method);

} // namespace tessaro
