/*
 * Rounds exact amounts to the paisa and makes rounded figures agree with their rounded totals.
 * roundToPaisa() is the single rounding step, and paiseOf(), roundOffOf() and roundedParts() all
 * build on it, so each figure is rounded once from its exact value.
 */
#include "base/money_rounding.h"

#include <algorithm>

namespace tessaro {

ExactAmount roundToPaisa(const ExactAmount &amount)
{
    return amount.roundedTo(2);
}

qint64 paiseOf(const ExactAmount &amount)
{
    return (amount * 100).roundedWhole();
}

ExactAmount roundOffOf(const ExactAmount &total, const QList<ExactAmount> &lines)
{
    ExactAmount printed;
    for (const ExactAmount &line : lines)
        printed += roundToPaisa(line);
    const ExactAmount roundOff = roundToPaisa(total) - printed;
    // Each rounding moves its figure by at most half a paisa.
    const ExactAmount most = ExactAmount::fraction(qint64(lines.size()) + 1, 200);
    // The bound is one half-paisa per line plus one for the total: three lines allow 4/200 = 0.02,
    // and any larger gap gives zero.
    return roundOff.abs() > most ? ExactAmount() : roundOff;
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
    // Counted in whole paise: for parts 0.004, 0.004 and 0.004 each rounds to 0.00 while the sum
    // 0.012 rounds to 0.01, so one paisa is missing.
    qint64 missing = paiseOf(roundToPaisa(exactSum) - roundedSum);
    // A paisa is added where rounding took the most away, and taken where it
    // added the most.
    QList<qsizetype> order(parts.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        order[i] = i;
    const ExactAmount direction(missing > 0 ? 1 : -1);
    // With direction +1 the part whose rounding cut the most comes first. stable_sort keeps equal
    // parts in input order, so the earliest of equal parts gets the paisa.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return direction * (parts.at(a) - rounded.at(a)) > direction * (parts.at(b) - rounded.at(b));
    });
    const ExactAmount paisa = ExactAmount::fraction(missing > 0 ? 1 : -1, 100);
    // Hands out one paisa per part in sorted order, wrapping round if more paise are missing than
    // there are parts.
    for (qsizetype i = 0; missing != 0 && !order.isEmpty(); i = (i + 1) % order.size()) {
        rounded[order.at(i)] += paisa;
        missing += missing > 0 ? -1 : 1;
    }
    return rounded;
}

} // namespace tessaro
