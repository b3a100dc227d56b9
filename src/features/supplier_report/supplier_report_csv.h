#pragma once

#include <QString>

#include "features/parties/supplier_items_report.h"

namespace tessaro {

// The supplier report as comma-separated text for a spreadsheet: the supplier's
// details, the four totals, then one line per purchase and one per return under their
// headers; every line ends with a line feed. `supplierName` is the name the report was
// opened with (the first line). Fields holding a comma, a double quote, CR or LF are
// quoted (RFC 4180), the address and the medicine names always; a text from the server
// that a spreadsheet would take for a formula gets a leading apostrophe.
QString supplierReportCsv(const SupplierItemsReport &report, const QString &supplierName);

// One field as the CSV writes it: quoted, with inner quotes doubled, when `alwaysQuote`
// or when it holds a comma, a double quote, CR or LF.
QString csvField(const QString &value, bool alwaysQuote = false);
// A text from the server, made inert for a spreadsheet: one that begins with "=", "+",
// "-", "@", a tab or CR gets a leading apostrophe.
QString csvInertText(const QString &value);

} // namespace tessaro
