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
    // A percent or a rate: any number of decimals.
    Figure,
    // Rupees and paise.
    Money,
    // An amount of goods in some unit (strips): not negative.
    Quantity,
    // A count of things: whole and not negative.
    Count,
};

// The most digits a typed figure may have before its decimal point. No bill, limit or
// stock comes near a thousand million million, while a figure past it has lost its
// meaning to a key held down or a barcode read into the wrong field; and every figure
// up to it is still carried exactly, to the paisa, by every body and document.
inline constexpr int mostTypedWholeDigits = 15;

// A field's text read once for both its check and its value: the value it stands for (0
// when it is empty or refused) and, when it is refused, why, in the words every field
// uses:
//   "<label> must be a number: "<text>" is not one."
//   "<label> is too large: "<text>" has more than 15 digits before the decimal point."
//   "<label> must be in rupees and paise: "<text>" has more than two decimals." (money)
//   "<label> cannot be negative: "<text>" is below 0." (counts and quantities)
//   "<label> must be a whole number: "<text>" is not one." (counts)
// Empty text is no problem here; each field says what empty stands for.
struct TypedField
{
    ExactAmount value;
    std::optional<QString> problem;
};

TypedField readTypedField(const QString &label, const QString &text, TypedKind kind);

// An amount that cannot be below 0 (a credit limit), read once for its check and its
// value: rupees and paise as readTypedField() reads them, and not below 0 ("<label>
// cannot be negative: "<text>" is below 0."). Empty text is no problem here.
TypedField readNonNegativeMoney(const QString &label, const QString &text);

// A quantity typed in units of `tabletsPerUnit` tablets (1 for loose tablets), as the
// server books stock in whole tablets: the value in the units typed, refused as
// readTypedField() refuses a count, except that a fraction of a unit is taken when it
// comes to whole tablets ("1.5" strips of 10). One that does not is refused with
// "<label> must come to whole tablets: "<text>" leaves part of one.".
TypedField readTypedQuantity(const QString &label, const QString &text, qint64 tabletsPerUnit = 1);

// The words for a figure of 0 where a field asks for something: "<label> must be
// greater than zero".
QString nothingTypedProblem(const QString &label);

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
