#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// The one reading of a figure typed into any field of the client. A field's check and
// the value it sends or shows both come from here, so a text the check accepts is
// exactly the value used, and a text it refuses is used nowhere.
//
// Accepted: blanks around it; then an optional "+" or "-"; ASCII digits with at most one
// decimal point and at least one digit ("15", "15.", ".5", "15.0"); an optional exponent
// ("1.5e1"); and a finite value. Refused: everything else, among them a comma anywhere
// ("1,500" is 1500 in Indian grouping and 1.5 where a comma marks the decimals, so
// neither is guessed), digits of other scripts ("١٥", "१५"), hexadecimal ("0x10"),
// "NaN" and "Infinity", blanks inside, and values beyond a double ("1e309"). A negative
// zero reads as 0.
std::optional<double> readTypedDecimal(const QString &text);

// A whole count: readTypedDecimal's form with no fraction left ("15", "15.0" and
// "1.5e1" are 15; "15.5" and ".5" are refused). A whole value beyond qint64 reads as its
// nearest end, which every field's range refuses, rather than as no number at all.
std::optional<qint64> readTypedWhole(const QString &text);

// Why a field's text is refused as a figure, in the words every field uses:
// "<label> must be a number: "<text>" is not one."; none when it is a figure or is empty
// (each field says what empty stands for).
std::optional<QString> typedFigureProblem(const QString &label, const QString &text);

// A number typed into one of the counters' fields, where text that is not a number
// counts as 0: readTypedDecimal, or 0 for a text it refuses.
double typedNumber(const QString &text);

} // namespace tessaro
