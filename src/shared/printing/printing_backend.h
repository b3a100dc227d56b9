#pragma once

#include <functional>

#include <QList>
#include <QSizeF>
#include <QString>

#include "shared/printing/installed_printer.h"
#include "shared/printing/pdf_job.h"

class QAbstractScrollArea;
class QDialog;
class QIODevice;
class QPrintDialog;
class QWidget;

namespace tessaro {

// What the user chose in the system print dialog, read before the dialog goes.
struct PrintChoice
{
    QSizeF paperPoints;   // the paper, in points, turned as the user turned it
    bool toFile = false;  // "Print to file": the document is that file
    QString outputFile;   // the file's path when printed to a file
    QString printerName;  // the CUPS queue's name
    int copies = 1;
    QString pageRanges;   // empty: every page
    QString sides;        // empty: the queue's default
};

// Everything that needs the print server, the system print dialog or the PDF renderer.
// Those libraries are large and slow to load, and a start needs none of them: they sit
// in a library of their own (libtessaro_printing, beside the program), loaded the first
// time anything prints or shows a PDF. Without it, nothing prints or shows pages, and
// the reason is told wherever a job would have gone.
class PrintingBackend
{
public:
    virtual ~PrintingBackend() = default;

    // The CUPS queues, in the scheduler's order; waits on the scheduler, so call it off
    // the UI thread. Empty when there are none or printing is not available.
    virtual QList<InstalledPrinter> cupsQueues() = 0;
    // Hands the PDF itself to CUPS; empty when CUPS took the job, else why not.
    virtual QString submitPdfJob(const PdfJob &job) = 0;

    // The system print dialog for a job named `jobName`, not yet shown; `whenOpen` (if
    // any) is called with it on the first turn of the event loop once it is open. Null
    // when printing is not available.
    virtual QDialog *newPrintDialog(const QString &jobName, QWidget *parent,
                                    std::function<void(QPrintDialog *)> whenOpen) = 0;
    // What the user chose in a dialog of newPrintDialog(), once accepted.
    virtual PrintChoice choiceOf(QDialog *printDialog) = 0;

    // A view that shows every page of a PDF in a column, fitted to its width.
    virtual QAbstractScrollArea *newPdfView(QWidget *parent) = 0;
    // Shows the PDF `device` holds in `view` (of newPdfView()), in place of what it
    // showed; `device` stays open while the view shows it. False when it is no PDF.
    // A null `device` only lets go of what the view showed.
    virtual bool showPdf(QAbstractScrollArea *view, QIODevice *device) = 0;
    // The pages `view` shows; 0 when none.
    virtual int pageCount(const QAbstractScrollArea *view) = 0;
};

// The printing library, loaded on the first call (on the UI thread); a stand-in that
// prints nothing when it cannot be loaded.
PrintingBackend &printingBackend();

} // namespace tessaro
