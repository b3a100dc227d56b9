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

// The state code of a GST number: its first two characters, blanks around it ignored;
// empty when the number has fewer than two.
QString gstStateCode(const QString &gstNumber);

} // namespace tessaro
