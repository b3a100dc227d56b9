#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// Whether a wholesale invoice carries CGST + SGST ("intra") or IGST ("inter"): a buyer
// registered in the store's own state pays the first, any other registered buyer the
// second. A GST number starts with the two-digit code of its state.
//
// Without a buyer GST number the sale is taken as within the state. Only when the
// store's own number is unknown is the buyer compared with state code 29.
QString gstTypeFor(const std::optional<QString> &buyerGstNumber,
                   const std::optional<QString> &storeGstNumber);

// The same rule as a yes or no, for whatever prints the tax: true when the supply
// crosses a state border and carries IGST in place of the CGST and SGST halves. A
// purchase asks it with the supplier's number in the buyer's place.
bool isInterstateSupply(const std::optional<QString> &partyGstNumber,
                        const std::optional<QString> &storeGstNumber);

// A tax type as the server keeps it ("inter" or "intra") read as the same yes or no;
// none for any other text, so the caller falls back on the GST numbers.
std::optional<bool> interstateFromGstType(const QString &gstType);

// The state code of a GST number: its first two characters, blanks around it ignored;
// empty when the number has fewer than two.
QString gstStateCode(const QString &gstNumber);

} // namespace tessaro
