#pragma once

#include <QString>

namespace tessaro {

// A double as the server's other clients write it: the shortest text that reads back
// to the same value, integral values with ".0" ("12.0"), plain decimals for
// 1e-6 <= |x| < 1e21 ("3.3333333333333335", "0.000001") and exponent form beyond
// ("1e-7", "1.5e+21"). Non-finite values give "NaN", "Infinity", "-Infinity".
QString numberText(double value);

} // namespace tessaro
