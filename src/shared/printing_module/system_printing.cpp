/*
 * Hands each PrintingBackend call on to the printing module's own functions and classes.
 * newPdfView makes a PdfPagesView, and showPdf and pageCount cast the scroll area straight back to
 * that class, so they need a view made there. The two exported C functions give the client one
 * SystemPrinting and the build stamp.
 */
#include "shared/printing_module/system_printing.h"

#include "build_stamp.h"

#include "shared/printing_module/cups_pdf_job.h"
#include "shared/printing_module/cups_queues.h"
#include "shared/printing_module/pdf_pages_view.h"
#include "shared/printing_module/pdf_text_lines.h"

namespace tessaro {

std::optional<QList<InstalledPrinter>> SystemPrinting::cupsQueues(const PrintServerWait &wait)
{
    return tessaro::cupsQueues(wait);
}

QString SystemPrinting::submitPdfJob(const PdfJob &job, const PrintServerWait &wait)
{
    return tessaro::submitPdfJob(job, wait);
}

QAbstractScrollArea *SystemPrinting::newPdfView(QWidget *parent)
{
    return new PdfPagesView(parent);
}

bool SystemPrinting::showPdf(QAbstractScrollArea *view, QIODevice *device)
{
    return static_cast<PdfPagesView *>(view)->show(device);
}

int SystemPrinting::pageCount(const QAbstractScrollArea *view)
{
    return static_cast<const PdfPagesView *>(view)->pageCount();
}

std::optional<QList<QList<QRectF>>> SystemPrinting::pdfTextLines(const QByteArray &pdf)
{
    return tessaro::pdfTextLines(pdf);
}

} // namespace tessaro

tessaro::PrintingBackend *tessaroPrintingBackend()
{
    // Made on the first call and kept to the end of the process, so every call returns the same
    // address.
    static tessaro::SystemPrinting printing;
    return &printing;
}

const char *tessaroPrintingBuildStamp()
{
    return TESSARO_BUILD_STAMP;
}
