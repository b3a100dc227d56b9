#pragma once

#include <atomic>
#include <optional>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QRectF>
#include <QString>

#include "shared/printing/installed_printer.h"
#include "shared/printing/pdf_job.h"

class QAbstractScrollArea;
class QIODevice;
class QWidget;

namespace tessaro {

// How long a question to the print server may wait for its answers: until `deadline`,
// or until `stop` (when given) turns non-zero because whoever waits is going. Past
// either, the server counts as silent and the thread that asked is free about a second
// later. The flag is an int because libcups reads one to give up a connection still
// being made.
struct PrintServerWait
{
    QDeadlineTimer deadline;
    std::atomic_int *stop = nullptr;
};

// Everything that needs the print server or the PDF renderer. Those libraries are large
// and slow to load, and a start needs none of them: they sit in a library of their own
// (libtessaro_printing, beside the program), loaded the first time anything prints or
// shows a PDF. Without it, nothing prints or shows pages, and the reason is told
// wherever a job would have gone.
class PrintingBackend
{
public:
    virtual ~PrintingBackend() = default;

    // The CUPS queues, in the scheduler's order; waits on the scheduler, so call it off
    // the UI thread. Empty when there are none, no scheduler runs or printing is not
    // available; none when the scheduler did not answer within `wait`.
    virtual std::optional<QList<InstalledPrinter>> cupsQueues(const PrintServerWait &wait) = 0;
    // Hands the PDF itself to CUPS, giving up on a scheduler silent past `wait`, its
    // lookup of the queue included; empty when CUPS took the job, else why not. Call it
    // off the UI thread.
    virtual QString submitPdfJob(const PdfJob &job, const PrintServerWait &wait) = 0;

    // A view that shows every page of a PDF in a column, fitted to its width.
    virtual QAbstractScrollArea *newPdfView(QWidget *parent) = 0;
    // Shows the PDF `device` holds in `view` (of newPdfView()), in place of what it
    // showed; `device` stays open while the view shows it. False when it is no PDF.
    // A null `device` only lets go of what the view showed.
    virtual bool showPdf(QAbstractScrollArea *view, QIODevice *device) = 0;
    // The pages `view` shows; 0 when none.
    virtual int pageCount(const QAbstractScrollArea *view) = 0;
    // Where the lines of text of each page of `pdf` are drawn, in points down from the top
    // left of the page; none when the renderer cannot read the bytes. Call it off the UI
    // thread if you like.
    virtual std::optional<QList<QList<QRectF>>> pdfTextLines(const QByteArray &pdf) = 0;
};

// A printing library once loaded: its backend, or why there is none.
struct LoadedPrinting
{
    PrintingBackend *backend = nullptr;
    QString refusal;
};

// Loads the printing library at `path` (the file's suffix may be left out) and keeps it
// loaded for the rest of the run. A library from another build of the client is refused
// before any of it is called: the classes it shares with the client may be laid out
// otherwise there.
LoadedPrinting loadPrintingLibrary(const QString &path);

// The printing library beside the program, loaded on the first call (on the UI thread);
// a stand-in that prints nothing, and says why, when it cannot be loaded or is refused.
PrintingBackend &printingBackend();

} // namespace tessaro
