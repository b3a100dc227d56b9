#pragma once

#include "shared/printing/printing_backend.h"

namespace tessaro {

// Printing through CUPS and Qt's print dialog, and PDF pages through QtPdf: what the
// printing library holds behind PrintingBackend.
class SystemPrinting : public PrintingBackend
{
public:
    QList<InstalledPrinter> cupsQueues() override;
    QString submitPdfJob(const PdfJob &job) override;
    QDialog *newPrintDialog(const QString &jobName, QWidget *parent,
                            std::function<void(QPrintDialog *)> whenOpen) override;
    PrintChoice choiceOf(QDialog *printDialog) override;
    QAbstractScrollArea *newPdfView(QWidget *parent) override;
    bool showPdf(QAbstractScrollArea *view, QIODevice *device) override;
    int pageCount(const QAbstractScrollArea *view) override;
};

} // namespace tessaro

// The library's one entry point, which printingBackend() looks up by name.
extern "C" Q_DECL_EXPORT tessaro::PrintingBackend *tessaroPrintingBackend();
