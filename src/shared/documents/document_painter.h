#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "shared/documents/document_layout.h"

class QPagedPaintDevice;

namespace tessaro::documents {

struct RenderReport
{
    int pageCount = 0;
    // Pages (counted from 1) whose content did not fit: a single page taller than its
    // area, or a flow item taller than a whole page. Their content is cut at the
    // bottom margin; the caller decides whether that is an error.
    QList<int> overflowPages;
    // The characters of the document's texts that no bundled face draws, each once,
    // and the first text that holds one: they print as empty boxes.
    QString undrawable;
    QString undrawableText;

    bool overflowed() const { return !overflowPages.isEmpty(); }
};

struct PdfOutput
{
    QByteArray bytes;
    RenderReport report;
};

// Lays the document out and paints it on a fresh paged device (a QPdfWriter, or a
// QPrinter set to full page), setting each page's size. Needs a QGuiApplication.
RenderReport paintDocument(const Document &document, QPagedPaintDevice &device);

// The document as the bytes of a PDF file, with the bundled fonts embedded.
PdfOutput renderPdf(const Document &document, const QString &title = {});

// The bytes of a document that printed whole; throws AppError when a part of it was
// cut at the foot of a page or a character could not be drawn. A document that lost
// some of its text is never handed on as if it were complete.
QByteArray completePdfBytes(const PdfOutput &output);

} // namespace tessaro::documents
