#include "shared/printing_module/pdf_pages_view.h"

#include <QPdfDocument>

namespace tessaro {

PdfPagesView::PdfPagesView(QWidget *parent)
    : QPdfView(parent)
{
    setPageMode(QPdfView::PageMode::MultiPage);
    setZoomMode(QPdfView::ZoomMode::FitToWidth);
    setDocument(new QPdfDocument(this));
}

PdfPagesView::~PdfPagesView()
{
    // The view renders pages on a worker thread of QtPdf: it lets go of the document
    // before the document goes, or the worker reads a closed document.
    QPdfDocument *shown = document();
    setDocument(nullptr);
    delete shown;
}

bool PdfPagesView::show(QIODevice *device)
{
    // The view lets go of the old pages when the document closes.
    document()->close();
    if (!device)
        return false;
    document()->load(device);
    return document()->status() == QPdfDocument::Status::Ready;
}

int PdfPagesView::pageCount() const
{
    return document()->pageCount();
}

} // namespace tessaro
