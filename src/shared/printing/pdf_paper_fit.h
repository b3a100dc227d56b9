#pragma once

#include <optional>

#include <QByteArray>
#include <QSizeF>

namespace tessaro {

// The pages of a finished PDF, read from the file's own structure without a renderer:
// none when the bytes are no PDF this can read (its cross-reference must be a table,
// as the client's own documents have it).
std::optional<int> pdfPageCount(const QByteArray &pdf);

// `pdf` with every page laid on a sheet of `paper` (in points, upright; a page wider
// than tall gets the sheet turned): a page larger than the sheet is shrunk to fit it
// whole, one that fits keeps its size; either way it is centred across the sheet and
// starts at its top, as the preview showed it. The bytes come back unchanged when every
// page already is the sheet. The pages are placed by a few lines appended to the file,
// so their text stays text. None when the bytes cannot be read so.
std::optional<QByteArray> pdfFittedToPaper(const QByteArray &pdf, QSizeF paper);

} // namespace tessaro
