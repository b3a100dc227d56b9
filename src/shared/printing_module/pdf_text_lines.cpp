#include "shared/printing_module/pdf_text_lines.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPolygonF>

namespace tessaro {

std::optional<QList<QList<QRectF>>> pdfTextLines(const QByteArray &pdf)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready)
        return std::nullopt;
    QList<QList<QRectF>> pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        QList<QRectF> lines;
        // Each bound is a run of text on one line, in the page's own points.
        const QList<QPolygonF> bounds = document.getAllText(page).bounds();
        for (const QPolygonF &bound : bounds)
            lines.append(bound.boundingRect());
        pages.append(lines);
    }
    return pages;
}

} // namespace tessaro
