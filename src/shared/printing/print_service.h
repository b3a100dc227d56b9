#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>

#include "base/app_error.h"
#include "core/threading/worker_thread.h"
#include "shared/printing/installed_printer.h"

class QWidget;

namespace tessaro {

class PrintDialog;

// The print server could not be reached, or did not answer in time: nothing can be
// printed now, though the document can still be saved.
class PrintServerSilent : public AppError
{
public:
    PrintServerSilent();
};

// How a print through the print dialog ended.
enum class PrintOutcome {
    Cancelled,
    Printed,    // the printer took the job
    SavedAsPdf, // "Save as PDF" wrote the document to a file
};

// Printing finished PDF documents. Behind an interface so that screens can be tested
// with a service that records what it was asked to print. Asking the print server
// anything waits on it, and a slow or absent one answers late: what asks it resumes its
// caller when the answer is there.
class PrintService
{
public:
    virtual ~PrintService() = default;

    // The installed printers, in the system's order. Fails with PrintServerSilent when
    // the print server does not answer in time.
    virtual QCoro::Task<QList<InstalledPrinter>> printers() = 0;
    // Prints every page of `pdf` on the printer whose address (queue name) is
    // `printerName`, or else whose name is, without a dialog, as a job named `jobName`.
    // False when there is no such printer, the bytes are no PDF, or the printer did not
    // take the job.
    virtual QCoro::Task<bool> printPdf(QByteArray pdf, QString printerName, QString jobName) = 0;
    // The print dialog for `pdf` under `jobName`: whether the user printed and the
    // printer took the job, saved it as a PDF, or cancelled. The paper, copies and pages
    // chosen are the job's, whatever paper the document was made for. Fails, with the
    // reason, when the job could not be printed or saved.
    virtual QCoro::Task<PrintOutcome> printWithDialog(QByteArray pdf, QString jobName, QWidget *parent) = 0;

    // Builds a document for a page of the given size in points, as the paper lies, off
    // the UI thread if it likes. It may throw; the failure then reaches the caller of
    // printBuiltWithDialog.
    using PdfForPage = std::function<QCoro::Task<QByteArray>(QSizeF pagePoints)>;
    // The print dialog under `jobName`, the document built once the user has
    // chosen the paper, at that paper's size. This default builds it on A4 first and
    // hands it to printWithDialog.
    virtual QCoro::Task<PrintOutcome> printBuiltWithDialog(PdfForPage build, QString jobName,
                                                           QWidget *parent);

    static QSizeF a4Points() { return QSizeF(595.28, 841.89); }
};

// The service over CUPS, with the client's own print dialog, reached through
// printingBackend(). Every question to the print server and every job it sends runs on
// a thread of its own, which the service waits for as it goes. The server is given a
// time to answer; past it, it counts as silent, and the thread is free soon after. A
// list or a job still waiting on the server when the service goes is given up at once:
// closing never waits for a silent server (a job the server is taking goes on).
class SystemPrintService : public PrintService
{
public:
    SystemPrintService() = default;
    ~SystemPrintService() override;
    Q_DISABLE_COPY_MOVE(SystemPrintService)

    QCoro::Task<QList<InstalledPrinter>> printers() override;
    QCoro::Task<bool> printPdf(QByteArray pdf, QString printerName, QString jobName) override;
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray pdf, QString jobName, QWidget *parent) override;
    QCoro::Task<PrintOutcome> printBuiltWithDialog(PdfForPage build, QString jobName,
                                                   QWidget *parent) override;

    // How long the print server may take to list its printers, and to take a job.
    static constexpr std::chrono::milliseconds listingLimit{10000};
    static constexpr std::chrono::milliseconds jobLimit{30000};
    // Tests shorten the listing's time, and restore it with listingLimit.
    static void setListingLimit(std::chrono::milliseconds limit);
    // Tests shorten the job's time, and restore it with jobLimit.
    static void setJobLimit(std::chrono::milliseconds limit);

    // Tests drive the print dialog through this hook, called once the dialog is open.
    using DialogHook = std::function<void(PrintDialog *)>;
    static void setDialogHook(DialogHook hook);

private:
    // The dialog, then `build` made for the paper chosen and laid on it. `pages` is the
    // document's page count when it is known before the paper is.
    QCoro::Task<PrintOutcome> printThroughDialog(PdfForPage build, std::optional<int> pages, QString jobName,
                                                 QWidget *parent);

    // Shared with the print still waiting on its dialog, so that whichever goes last
    // waits for the jobs.
    std::shared_ptr<OwnedWorkerThreads> _jobs = std::make_shared<OwnedWorkerThreads>();
    // Turned on as the service goes: a list nobody waits for any more is given up.
    std::shared_ptr<std::atomic_int> _going = std::make_shared<std::atomic_int>(0);
};

} // namespace tessaro
