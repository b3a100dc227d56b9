#pragma once

#include "shared/printing/printing_backend.h"

namespace tessaro {

// Printing through CUPS, and PDF pages through QtPdf: what the printing library holds
// behind PrintingBackend.
class SystemPrinting : public PrintingBackend
{
public:
    std::optional<QList<InstalledPrinter>> cupsQueues(const PrintServerWait &wait) override;
    QString submitPdfJob(const PdfJob &job, const PrintServerWait &wait) override;
    QAbstractScrollArea *newPdfView(QWidget *parent) override;
    bool showPdf(QAbstractScrollArea *view, QIODevice *device) override;
    int pageCount(const QAbstractScrollArea *view) override;
    std::optional<QList<QList<QRectF>>> pdfTextLines(const QByteArray &pdf) override;
};

} // namespace tessaro

// The library's entry point, which printingBackend() looks up by name.
extern "C" Q_DECL_EXPORT tessaro::PrintingBackend *tessaroPrintingBackend();
// The stamp of the build that made the library, which the client compares with its own
// before it calls anything else of it.
extern "C" Q_DECL_EXPORT const char *tessaroPrintingBuildStamp();
