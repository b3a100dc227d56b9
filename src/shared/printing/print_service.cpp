#include "shared/printing/print_service.h"

#include <memory>
#include <optional>

#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include "shared/printing/cups_pdf_job.h"
#include "shared/printing/cups_queues.h"
#include "base/debug_log.h"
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

QString sidesFor(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide:
        return QStringLiteral("two-sided-long-edge");
    case QPrinter::DuplexShortSide:
        return QStringLiteral("two-sided-short-edge");
    case QPrinter::DuplexNone:
        return QStringLiteral("one-sided");
    case QPrinter::DuplexAuto:
        break;
    }
    return QString();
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
    return _jobs->run([] { return cupsQueues(); });
}

QCoro::Task<bool> SystemPrintService::printPdf(QByteArray pdf, QString printerName, QString jobName)
{
    const QString title = jobName;
    return sent(
        _jobs,
        [pdf = std::move(pdf), printerName = std::move(printerName),
         jobName = std::move(jobName)]() -> std::optional<QString> {
            const QString queue = queueFor(cupsQueues(), printerName);
            if (queue.isEmpty())
                return std::nullopt;
            return submitPdfJob(PdfJob{pdf, queue, jobName});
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
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    auto *dialog = new QPrintDialog(printer.get(), parent);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAccessibleName(QStringLiteral("Print"));
    const QPointer<QPrintDialog> guard(dialog);
    if (dialogHook()) {
        QTimer::singleShot(0, dialog, [dialog] {
            if (dialogHook())
                dialogHook()(dialog);
        });
    }
    const int result = co_await awaitDialogOutcome(dialog);
    if (guard)
        guard->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    // The paper as chosen, turned as the user turned it.
    const QSizeF paper = printer->pageLayout().fullRect(QPageLayout::Point).size();
    QByteArray pdf = co_await build(paper);
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // "Print to file": the document is that file, as it is.
        co_return co_await jobs->run(
            [path = printer->outputFileName(), pdf = std::move(pdf)] { return writtenWhole(path, pdf); });
    }
    PdfJob job{pdf, printer->printerName(), jobName, printer->copyCount()};
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0)
        job.pageRanges = QString::number(printer->fromPage()) + QLatin1Char('-')
                         + QString::number(qMax(printer->fromPage(), printer->toPage()));
    job.sides = sidesFor(printer->duplex());
    const QString title = job.title;
    co_return co_await sent(
        jobs, [job = std::move(job)]() -> std::optional<QString> { return submitPdfJob(job); }, title);
}

} // namespace tessaro
