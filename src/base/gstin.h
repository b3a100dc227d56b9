#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// Why a typed GST identification number cannot be taken, or none when it can. An empty
// text (blanks only) is fine: the number is optional wherever it is asked for. A number
// is 15 characters, case aside: the two-digit code of a state or territory (01 to 38,
// 97 or 99), the holder's PAN (five letters, four digits, a letter), the entity number
// (1-9 or a letter), "Z" and a check character computed from the other fourteen. The
// tax type of a sale is read from the state code, so a number that does not match
// would bill the wrong tax.
std::optional<QString> gstinError(const QString &text);

// The number as it is stored: blanks around it dropped, letters in capitals.
QString normalisedGstin(const QString &text);

} // namespace tessaro
