#pragma once

#include <QDate>
#include <QString>

namespace tessaro {

// The financial year of `date`, April to March: "2025-26" for 15 March 2026 and
// "2026-27" for 1 April 2026.
QString financialYear(const QDate &date);

// How the first invoice number will look with the prefix as typed: "INV" for an empty
// field, otherwise the typed prefix without surrounding blanks in upper case.
QString invoiceNumberPreview(const QString &typedPrefix, const QDate &today);

} // namespace tessaro
