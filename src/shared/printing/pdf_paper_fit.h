#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace tessaro {

// The pages of a finished PDF, read from the file's own structure without a renderer:
// none when the bytes are no PDF this can read (its cross-reference must be a table,
// as the client's own documents have it).
std::optional<int> pdfPageCount(const QByteArray &pdf);

// `pdf` with every page laid on a sheet of `paper` (in points, upright; a page wider
// than tall gets the sheet turned). A page that fits keeps its size; one wider than the
// sheet is shrunk to its width, and one taller a little more to fit it whole. A page
// that would have to shrink further (a long roll slip on A5) is spread over as many
// sheets as it needs at the size its width allows, each sheet ending between two lines
// of text, never through one. Either way a page is centred across the sheet and starts
// at its top, as the preview showed it. The bytes come back unchanged when every page
// already is the sheet. The pages are placed by a few lines appended to the file, so
// their text stays text. None when the bytes cannot be read so.
//
// `textLines` says where the lines of text of each page are drawn, in points down from
// the page's top left (PrintingBackend::pdfTextLines); it is asked only when a page is
// spread, and a page is shrunk whole when it gives none. `sheetsOfPages`, when given,
// gets the number of sheets each page took, in order.
using PdfTextLines = std::function<std::optional<QList<QList<QRectF>>>()>;
std::optional<QByteArray> pdfFittedToPaper(const QByteArray &pdf, QSizeF paper, const PdfTextLines &textLines,
                                           QList<int> *sheetsOfPages = nullptr);

} // namespace tessaro
