/*
 * Writes a double as text by taking the shortest round-trip digits from std::to_chars in
 * scientific form, then placing the decimal point by the exponent. It chooses among four forms:
 * exponent form, a leading-zero fraction, an integer padded with zeros plus ".0", or the digits
 * split around the point.
 */
#include "base/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace tessaro {

QString numberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero is handled here so its sign survives: -0.0 compares equal to 0 but keeps its sign bit.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest round-trip digits in scientific form, e.g. "3.3333333333333335e+00".
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string scientific(buffer, end);
    const bool negative = scientific.front() == '-';
    if (negative)
        scientific.erase(0, 1);
    const auto ePos = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);
    std::string digits = scientific.substr(0, ePos);
    // Only the significant digits remain: "3.3333333333333335e+00" leaves 17 digits and exponent
    // 0.
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());

    std::string text;
    const int digitCount = int(digits.size());
    // Exponent 21 or more, or below -6, keeps exponent form: 1.5e21 gives "1.5e+21".
    if (exponent >= 21 || exponent < -6) {
        text = digits.substr(0, 1);
        if (digitCount > 1)
            text += "." + digits.substr(1);
        text += exponent < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        // For 1e-6 the digits are "1" and the exponent is -6, so five zeros after "0." give
        // "0.000001".
        text = "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else if (digitCount <= exponent + 1) {
        // For 1200 the digits are "12" and the exponent is 3, so two padding zeros and ".0" give
        // "1200.0".
        text = digits + std::string(std::size_t(exponent + 1 - digitCount), '0') + ".0";
    } else {
        // For 12.5 the digits are "125" and the exponent is 1, so splitting after two digits gives
        // "12.5".
        text = digits.substr(0, std::size_t(exponent + 1)) + "." + digits.substr(std::size_t(exponent + 1));
    }
    if (negative)
        text.insert(0, 1, '-');
    return QString::fromStdString(text);
}

} // namespace tessaro
