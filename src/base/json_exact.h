#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>

#include "base/exact_amount.h"

namespace tessaro::json {

// The lenient reading of a number (json_read.h), exactly, for money and quantities: a
// text as the decimal it writes (blanks around it and a leading "+" ignored, "12.05",
// "1e2"), a JSON number as the decimal the server wrote (ExactAmount::fromNumber()).
// None for anything else, and for a JSON number no decimal writes (NaN, infinity).
std::optional<ExactAmount> lenientExact(const QJsonValue &value);
ExactAmount lenientExact(const QJsonValue &value, const ExactAmount &fallback);

// The strict reading of a number (json_read.h's optionalDouble()), exactly: none when
// the key is absent or null, the decimal the server wrote for a JSON number, and a
// TypeError naming the key for anything else.
std::optional<ExactAmount> optionalExact(const QJsonObject &object, const QString &key);

} // namespace tessaro::json
