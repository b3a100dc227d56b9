#pragma once

#include <QByteArray>
#include <QJsonValue>

#include "base/exact_amount.h"

namespace tessaro {

// A payment's body as a booking keeps it until its answer is known: the JSON text
// written for it, held as a string, so that its amount stays the decimal the clerk typed
// while it waits (and is kept across sessions) and goes to the server as those very
// bytes; two bodies are the same figures when their texts are. A body kept as an object
// (as bookings were kept before) is still sent as that object.
QJsonValue paymentBody(const QByteArray &jsonText);

// The text of a body made by paymentBody(); empty for one kept as an object.
QByteArray paymentBodyText(const QJsonValue &body);

// The body's "amount", exactly; 0 when it has none.
ExactAmount paymentAmount(const QJsonValue &body);

} // namespace tessaro
