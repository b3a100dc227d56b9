#include "shared/printing/print_service.h"

#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>
#include <QSaveFile>

#include "base/debug_log.h"
#include "shared/printing/printing_backend.h"
#include "shared/widgets/dialog_outcome.h"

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

// Writes `pdf` whole at `path`, or leaves what was there.
bool writtenWhole(const QString &path, const QByteArray &pdf)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
}

// Runs `submit` off the UI thread: no answer when there is no such queue, else why the
// queue did not take the job, empty when it did. False unless the job was taken.
QCoro::Task<bool> sent(std::shared_ptr<OwnedWorkerThreads> jobs,
                       std::function<std::optional<QString>()> submit, QString title)
{
    const std::optional<QString> error = co_await jobs->run(std::move(submit));
    if (!error)
        co_return false;
    // Logged here, on the UI thread, where the log's readers are.
    if (!error->isEmpty())
        debugLine(QStringLiteral("Print job \"") + title + QStringLiteral("\" failed: ") + *error);
    co_return error->isEmpty();
}

} // namespace

SystemPrintService::~SystemPrintService() = default;

QCoro::Task<QList<InstalledPrinter>> SystemPrintService::printers()
{
    // Loaded here, on the UI thread, before the worker asks it.
    PrintingBackend *backend = &printingBackend();
    return _jobs->run([backend] { return backend->cupsQueues(); });
}

QCoro::Task<bool> SystemPrintService::printPdf(QByteArray pdf, QString printerName, QString jobName)
{
    const QString title = jobName;
    PrintingBackend *backend = &printingBackend();
    return sent(
        _jobs,
        [backend, pdf = std::move(pdf), printerName = std::move(printerName),
         jobName = std::move(jobName)]() -> std::optional<QString> {
            const QString queue = queueFor(backend->cupsQueues(), printerName);
            if (queue.isEmpty())
                return std::nullopt;
            return backend->submitPdfJob(PdfJob{pdf, queue, jobName});
        },
        title);
}

void SystemPrintService::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

QCoro::Task<bool> PrintService::printBuiltWithDialog(PdfForPage build, QString jobName, QWidget *parent)
{
    QByteArray pdf = co_await build(a4Points());
    co_return co_await printWithDialog(std::move(pdf), jobName, parent);
}

QCoro::Task<bool> SystemPrintService::printWithDialog(QByteArray pdf, QString jobName, QWidget *parent)
{
    co_return co_await printBuiltWithDialog([pdf](QSizeF) { return builtAlready(pdf); }, jobName, parent);
}

QCoro::Task<bool> SystemPrintService::printBuiltWithDialog(PdfForPage build, QString jobName, QWidget *parent)
{
    // The service is not touched after the dialog: only what it shares with this print.
    const std::shared_ptr<OwnedWorkerThreads> jobs = _jobs;
    PrintingBackend *backend = &printingBackend();
    QDialog *dialog = backend->newPrintDialog(jobName, parent, [](QPrintDialog *opened) {
        if (dialogHook())
            dialogHook()(opened);
    });
    if (!dialog)
        co_return false;
    const QPointer<QDialog> guard(dialog);
    const int result = co_await awaitDialogOutcome(dialog);
    if (!guard)
        co_return false;
    // Read before the dialog goes, with the printer it owns.
    const PrintChoice choice = result == QDialog::Accepted ? backend->choiceOf(guard) : PrintChoice();
    guard->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    QByteArray pdf = co_await build(choice.paperPoints);
    if (choice.toFile) {
        // "Print to file": the document is that file, as it is.
        co_return co_await jobs->run(
            [path = choice.outputFile, pdf = std::move(pdf)] { return writtenWhole(path, pdf); });
    }
    PdfJob job{pdf, choice.printerName, jobName, choice.copies, choice.pageRanges, choice.sides};
    const QString title = job.title;
    co_return co_await sent(
        jobs, [backend, job = std::move(job)]() -> std::optional<QString> { return backend->submitPdfJob(job); },
        title);
}

} // namespace tessaro
