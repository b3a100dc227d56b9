#include "shared/printing/print_service.h"

#include <optional>

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include "base/debug_log.h"
#include "base/owner_only_file.h"
#include "shared/documents/file_names.h"
#include "shared/printing/pdf_paper_fit.h"
#include "shared/printing/print_dialog.h"
#include "shared/printing/printing_backend.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/file_dialog.h"

namespace tessaro {

namespace {

QCoro::Task<QByteArray> builtAlready(QByteArray pdf)
{
    co_return pdf;
}

SystemPrintService::DialogHook &dialogHook()
{
    static SystemPrintService::DialogHook hook;
    return hook;
}

std::chrono::milliseconds &currentListingLimit()
{
    static std::chrono::milliseconds limit = SystemPrintService::listingLimit;
    return limit;
}

std::chrono::milliseconds &currentJobLimit()
{
    static std::chrono::milliseconds limit = SystemPrintService::jobLimit;
    return limit;
}

// A wait for a list of printers: given up when its time is out or the service goes.
PrintServerWait listingWait(const std::shared_ptr<std::atomic_int> &going)
{
    return PrintServerWait{QDeadlineTimer(currentListingLimit()), going.get()};
}

// `pdf` laid on `paper`, and the sheets each of its pages took. A PDF from elsewhere
// that cannot be read so goes as it is: the print server is then asked to fit it
// (cups_pdf_job.cpp).
struct OnPaper
{
    QByteArray pdf;
    std::optional<QList<int>> sheetsOfPages;
};

OnPaper onPaper(const QByteArray &pdf, QSizeF paper, PrintingBackend *backend)
{
    QList<int> sheets;
    std::optional<QByteArray> fitted = pdfFittedToPaper(
        pdf, paper, [backend, &pdf] { return backend->pdfTextLines(pdf); }, &sheets);
    if (!fitted)
        return {pdf, std::nullopt};
    return {std::move(*fitted), std::move(sheets)};
}

// The sheets that print the pages `ranges` names ("3", "2-5", as the dialog gives them,
// within the document): a page spread over several sheets prints on all of them.
QString sheetRanges(const QString &ranges, const QList<int> &sheetsOfPages)
{
    if (ranges.isEmpty())
        return ranges;
    const int from = ranges.section(QLatin1Char('-'), 0, 0).toInt();
    const int to = ranges.section(QLatin1Char('-'), -1).toInt();
    int first = 1;
    int last = 0;
    for (int page = 1; page <= to; ++page) {
        if (page < from)
            first += sheetsOfPages.at(page - 1);
        last += sheetsOfPages.at(page - 1);
    }
    return first == last ? QString::number(first)
                         : QString::number(first) + QLatin1Char('-') + QString::number(last);
}

// Hands `job` to the print server off the UI thread: empty when the queue took it, else
// why not. Given up once the job's time is out or the service goes.
QCoro::Task<QString> submitted(std::shared_ptr<OwnedWorkerThreads> jobs,
                               std::shared_ptr<std::atomic_int> going, PdfJob job)
{
    PrintingBackend *backend = &printingBackend();
    const QString title = job.title;
    const QDeadlineTimer deadline(currentJobLimit());
    const QString error = co_await jobs->run([backend, going, deadline, job = std::move(job)] {
        return backend->submitPdfJob(job, PrintServerWait{deadline, going.get()});
    });
    // Logged here, on the UI thread, where the log's readers are.
    if (!error.isEmpty())
        debugLine(QStringLiteral("Print job \"") + title + QStringLiteral("\" failed: ") + error);
    co_return error;
}

// The CUPS queues, asked off the UI thread; none when the server did not answer in the
// listing's time. The work is `jobs`' from the start: whoever holds them last waits
// for it, which is a short wait once `going` is on.
QCoro::Task<std::optional<QList<InstalledPrinter>>> listedQueues(OwnedWorkerThreads &jobs,
                                                                 std::shared_ptr<std::atomic_int> going)
{
    // Loaded here, on the UI thread, before the worker asks it.
    PrintingBackend *backend = &printingBackend();
    co_return co_await jobs.run(
        [backend, going, wait = listingWait(going)] { return backend->cupsQueues(wait); });
}

// Lists the printers into `dialog` as soon as the print server has answered, or tells it
// the server is silent. The dialog may be gone by then.
QCoro::Task<void> listInto(QPointer<PrintDialog> dialog, OwnedWorkerThreads &jobs,
                           std::shared_ptr<std::atomic_int> going)
{
    const std::optional<QList<InstalledPrinter>> printers = co_await listedQueues(jobs, std::move(going));
    if (!dialog)
        co_return;
    if (printers)
        dialog->showPrinters(*printers);
    else
        dialog->showServerSilent();
}

} // namespace

PrintServerSilent::PrintServerSilent()
    : AppError(QStringLiteral("The print server did not answer."))
{}

SystemPrintService::~SystemPrintService()
{
    _going->store(1);
}

void SystemPrintService::setListingLimit(std::chrono::milliseconds limit)
{
    currentListingLimit() = limit;
}

void SystemPrintService::setJobLimit(std::chrono::milliseconds limit)
{
    currentJobLimit() = limit;
}

QCoro::Task<QList<InstalledPrinter>> SystemPrintService::printers()
{
    std::optional<QList<InstalledPrinter>> printers = co_await listedQueues(*_jobs, _going);
    if (!printers)
        throw PrintServerSilent();
    co_return std::move(*printers);
}

QCoro::Task<bool> SystemPrintService::printPdf(QByteArray pdf, QString printerName, QString jobName)
{
    const std::shared_ptr<OwnedWorkerThreads> jobs = _jobs;
    const std::optional<QList<InstalledPrinter>> queues = co_await listedQueues(*jobs, _going);
    if (!queues) {
        debugLine(QStringLiteral("Print job \"") + jobName + QStringLiteral("\" failed: ")
                  + PrintServerSilent().message());
        co_return false;
    }
    const QString queue = queueFor(*queues, printerName);
    if (queue.isEmpty())
        co_return false;
    const QString error = co_await submitted(jobs, _going, PdfJob{std::move(pdf), queue, std::move(jobName)});
    co_return error.isEmpty();
}

void SystemPrintService::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

QCoro::Task<PrintOutcome> PrintService::printBuiltWithDialog(PdfForPage build, QString jobName,
                                                             QWidget *parent)
{
    QByteArray pdf = co_await build(a4Points());
    co_return co_await printWithDialog(std::move(pdf), jobName, parent);
}

QCoro::Task<PrintOutcome> SystemPrintService::printWithDialog(QByteArray pdf, QString jobName,
                                                              QWidget *parent)
{
    // A finished document keeps the pages its preview showed; they are laid on the paper
    // chosen. Its pages are known now, so a range past them is refused in the dialog.
    const std::optional<int> pages = pdfPageCount(pdf);
    co_return co_await printThroughDialog([pdf](QSizeF) { return builtAlready(pdf); }, pages, jobName,
                                          parent);
}

QCoro::Task<PrintOutcome> SystemPrintService::printBuiltWithDialog(PdfForPage build, QString jobName,
                                                                   QWidget *parent)
{
    co_return co_await printThroughDialog(std::move(build), std::nullopt, std::move(jobName), parent);
}

QCoro::Task<PrintOutcome> SystemPrintService::printThroughDialog(PdfForPage build, std::optional<int> pages,
                                                                 QString jobName, QWidget *parent)
{
    // The service is not touched after the dialog: only what it shares with this print.
    const std::shared_ptr<OwnedWorkerThreads> jobs = _jobs;
    const std::shared_ptr<std::atomic_int> going = _going;
    const QPointer<QWidget> over(parent);
    auto *dialog = new PrintDialog(jobName, parent);
    if (pages)
        dialog->setPageCount(*pages);
    const QPointer<PrintDialog> guard(dialog);
    const auto disposal = qScopeGuard([guard] {
        if (guard)
            guard->deleteLater();
    });
    // The dialog opens at once; the printers reach it when the server has answered.
    listInto(guard, *jobs, _going);
    if (dialogHook())
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialogHook())
                dialogHook()(dialog);
        });
    for (;;) {
        const int result = co_await awaitDialogOutcome(guard);
        if (!guard)
            co_return PrintOutcome::Cancelled;
        const std::optional<PrintChoice> choice =
            result == QDialog::Accepted ? guard->choice() : std::nullopt;
        if (!choice)
            co_return PrintOutcome::Cancelled;
        const QSizeF paper = choice->paperPoints;
        if (choice->toPdf) {
            // The screen that asked may have closed while the dialog was open.
            if (parent && !over)
                co_return PrintOutcome::Cancelled;
            // A job named after its file ("sales_report.pdf") keeps its one extension.
            const QString fileName = jobName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)
                                         ? jobName
                                         : jobName + QStringLiteral(".pdf");
            const std::optional<QString> path =
                co_await FileDialog::saveFile(documents::safeFileName(fileName), {QStringLiteral("pdf")},
                                              QStringLiteral("Save as PDF"), over);
            if (!path)
                co_return PrintOutcome::Cancelled;
            QByteArray pdf = co_await build(paper);
            // The file is on the paper chosen, as a print would be.
            PrintingBackend *backend = &printingBackend();
            const FileWrite written =
                co_await jobs->run([path = *path, pdf = std::move(pdf), paper, backend] {
                    return writeOwnerOnlyFile(path, onPaper(pdf, paper, backend).pdf);
                });
            if (!written.ok())
                throw AppError(QStringLiteral("The PDF could not be saved at ") + *path);
            co_return PrintOutcome::SavedAsPdf;
        }
        QByteArray built = co_await build(paper);
        // The paper chosen is the job's: a document made for another sheet is laid on it
        // whole, as it was shown, rather than cut where the sheet ends.
        // Loaded here, on the UI thread, before the worker asks it.
        PrintingBackend *backend = &printingBackend();
        OnPaper fitted = co_await jobs->run(
            [pdf = std::move(built), paper, backend] { return onPaper(pdf, paper, backend); });
        QString sheets = choice->pageRanges;
        if (fitted.sheetsOfPages) {
            // Made for the paper only now, the document may have fewer pages than asked for.
            const int pageCount = int(fitted.sheetsOfPages->size());
            if (!PrintDialog::rangesWithin(choice->pageRanges, pageCount)) {
                if (!guard)
                    co_return PrintOutcome::Cancelled;
                guard->refusePagesBeyond(pageCount);
                continue;
            }
            sheets = sheetRanges(choice->pageRanges, *fitted.sheetsOfPages);
        }
        PdfJob job{std::move(fitted.pdf), choice->queue, jobName, choice->copies, sheets};
        job.paper = paper;
        const QString error = co_await submitted(jobs, going, std::move(job));
        if (!error.isEmpty())
            throw AppError(error);
        co_return PrintOutcome::Printed;
    }
}

} // namespace tessaro
