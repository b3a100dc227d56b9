#include "base/money_rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace tessaro {

namespace {

// Fifteen significant digits are what a double holds for certain: anything past them
// is the noise of binary fractions, dropped before the decimal half is judged.
constexpr int significantDigits = 15;

} // namespace

ExactAmount roundToPaisa(const ExactAmount &amount)
{
    return amount.roundedTo(2);
}

qint64 paiseOf(const ExactAmount &amount)
{
    return (amount * 100).roundedWhole();
}

double roundToPaisa(double amount)
{
    if (!std::isfinite(amount) || amount == 0)
        return std::isfinite(amount) ? 0.0 : amount;
    const bool negative = amount < 0;
    char buffer[64];
    // "d.dddddddddddddde±XX": the amount's fifteen leading decimal digits and its exponent.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, std::abs(amount),
                                            std::chars_format::scientific, significantDigits - 1);
    if (error != std::errc())
        return amount;
    const std::string_view text(buffer, std::size_t(end - buffer));
    const std::size_t e = text.find('e');
    // The exponent is read within the text to_chars wrote: the buffer has no terminating
    // zero, so reading on to one would take whatever follows for more digits.
    const char *exponentStart = text.data() + e + 1;
    if (*exponentStart == '+')
        ++exponentStart;
    int exponent = 0;
    std::from_chars(exponentStart, end, exponent);
    char digits[significantDigits];
    int count = 0;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.')
            digits[count++] = text[i];
    }

    // How many of the digits stand before the thousandth of a rupee: the whole rupees
    // and the two of the paise.
    const int kept = exponent + 1 + 2;
    if (kept >= significantDigits)
        return amount; // beyond ten million crore a paisa is past what a double holds
    if (kept < 0)
        return 0.0;
    long long paise = 0;
    for (int i = 0; i < kept; ++i)
        paise = paise * 10 + (digits[i] - '0');
    if (digits[kept] >= '5')
        ++paise;
    if (paise == 0)
        return 0.0;
    const double rounded = double(paise) / 100.0;
    return negative ? -rounded : rounded;
}

QList<double> roundedParts(const QList<double> &parts)
{
    QList<double> rounded;
    rounded.reserve(parts.size());
    double exactSum = 0;
    long long roundedPaise = 0;
    for (const double part : parts) {
        rounded.append(roundToPaisa(part));
        exactSum += part;
        roundedPaise += std::llround(rounded.last() * 100);
    }
    if (!std::isfinite(exactSum))
        return rounded;
    long long missing = std::llround(roundToPaisa(exactSum) * 100) - roundedPaise;
    // The parts in the order of how far rounding moved them against where the paise
    // are needed: a paisa is added where rounding took the most away, and taken where
    // it added the most.
    QList<qsizetype> order(parts.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    const double direction = missing > 0 ? 1.0 : -1.0;
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return direction * (parts.at(a) - rounded.at(a)) > direction * (parts.at(b) - rounded.at(b));
    });
    for (qsizetype i = 0; missing != 0 && !order.isEmpty(); i = (i + 1) % order.size()) {
        const qsizetype at = order.at(i);
        const long long paise = std::llround(rounded.at(at) * 100) + (missing > 0 ? 1 : -1);
        rounded[at] = paise == 0 ? 0.0 : double(paise) / 100.0;
        missing += missing > 0 ? -1 : 1;
    }
    return rounded;
}

QList<ExactAmount> roundedParts(const QList<ExactAmount> &parts)
{
    QList<ExactAmount> rounded;
    rounded.reserve(parts.size());
    ExactAmount exactSum;
    ExactAmount roundedSum;
    for (const ExactAmount &part : parts) {
        rounded.append(roundToPaisa(part));
        exactSum += part;
        roundedSum += rounded.last();
    }
    qint64 missing = paiseOf(roundToPaisa(exactSum) - roundedSum);
    // As above: a paisa is added where rounding took the most away, and taken where it
    // added the most.
    QList<qsizetype> order(parts.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    const ExactAmount direction(missing > 0 ? 1 : -1);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return direction * (parts.at(a) - rounded.at(a)) > direction * (parts.at(b) - rounded.at(b));
    });
    const ExactAmount paisa = ExactAmount::fraction(missing > 0 ? 1 : -1, 100);
    for (qsizetype i = 0; missing != 0 && !order.isEmpty(); i = (i + 1) % order.size()) {
        rounded[order.at(i)] += paisa;
        missing += missing > 0 ? -1 : 1;
    }
    return rounded;
}

} // namespace tessaro
