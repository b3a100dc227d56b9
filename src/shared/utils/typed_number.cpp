/*
 * Wraps json::parseNumber; whatever it cannot read becomes 0.0.
 */
#include "shared/utils/typed_number.h"

#include "shared/utils/json_read.h"

namespace tessaro {

double typedNumber(const QString &text)
{
    return json::parseNumber(text).value_or(0.0);
}

} // namespace tessaro
