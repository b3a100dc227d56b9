#pragma once

#include <optional>

#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// The one reading of a figure typed into any field of the client. A field's check and
// the value it sends or shows both come from here, so a text the check accepts is
// exactly the value used, and a text it refuses is used nowhere.
//
// A typed figure is plain digits: blanks around it; then an optional "+" or "-"; ASCII
// digits with at most one decimal point and at least one digit ("15", "15.", ".5",
// "15.0"). Refused: everything else, among them an exponent ("1E2": a clerk who types
// it meant no hundred), hexadecimal ("0x10"), a comma anywhere ("1,500" is 1500 in
// Indian grouping and 1.5 where a comma marks the decimals, so neither is guessed),
// digits of other scripts ("١٥", "१५"), "NaN" and "Infinity", and blanks inside. A
// negative zero reads as 0. The value is exact: "0.1" is one tenth.
std::optional<ExactAmount> readTypedFigure(const QString &text);

// An amount of money: readTypedFigure's form with at most two decimals, since nothing
// is billed, sent or printed below the paisa ("0.005" is refused).
std::optional<ExactAmount> readTypedMoney(const QString &text);

// What a field's text is typed as.
enum class TypedKind {
    // A quantity or a percent: any number of decimals.
    Figure,
    // Rupees and paise.
    Money,
};

// A field's text read once for both its check and its value: the value it stands for (0
// when it is empty or refused) and, when it is refused, why, in the words every field
// uses: "<label> must be a number: "<text>" is not one." or, for money with more than
// two decimals, "<label> must be in rupees and paise: "<text>" has more than two
// decimals.". Empty text is no problem here; each field says what empty stands for.
struct TypedField
{
    ExactAmount value;
    std::optional<QString> problem;
};

TypedField readTypedField(const QString &label, const QString &text, TypedKind kind);

// readTypedFigure as the nearest double, for the fields whose figures are not yet
// exact further on; none beyond a double.
std::optional<double> readTypedDecimal(const QString &text);

// A whole count: readTypedFigure's form with no fraction left ("15" and "15.0" are 15;
// "15.5" and ".5" are refused). A whole value beyond qint64 reads as its nearest end
// ("9223372036854775808" as 9223372036854775807), which every field's range refuses,
// rather than as no number at all.
std::optional<qint64> readTypedWhole(const QString &text);

// Why a field's text is refused as a figure: readTypedField(label, text,
// TypedKind::Figure).problem.
std::optional<QString> typedFigureProblem(const QString &label, const QString &text);

// A number typed into one of the fields where text that is not a number counts as 0:
// readTypedDecimal, or 0 for a text it refuses.
double typedNumber(const QString &text);

} // namespace tessaro
