#include "shared/printing/print_service.h"

#include <memory>

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include "shared/printing/cups_pdf_job.h"
#include "shared/utils/debug_log.h"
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

// The queue a configured printer stands for: its queue name, or else (as settings of
// older versions stored it) its description.
QString queueFor(const QString &printerName)
{
    const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
    for (const QPrinterInfo &info : installed) {
        if (info.printerName() == printerName)
            return info.printerName();
    }
    for (const QPrinterInfo &info : installed) {
        if (info.description() == printerName)
            return info.printerName();
    }
    return QString();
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

bool submitted(const PdfJob &job)
{
    const QString error = submitPdfJob(job);
    if (!error.isEmpty())
        debugLine(QStringLiteral("Print job \"") + job.title + QStringLiteral("\" failed: ") + error);
    return error.isEmpty();
}

} // namespace

QList<InstalledPrinter> SystemPrintService::printers() const
{
    QList<InstalledPrinter> result;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        const QString name = info.description().isEmpty() ? info.printerName() : info.description();
        result.append(InstalledPrinter{name, info.printerName(), info.location()});
    }
    return result;
}

bool SystemPrintService::printPdf(const QByteArray &pdf, const QString &printerName, const QString &jobName)
{
    const QString queue = queueFor(printerName);
    if (queue.isEmpty())
        return false;
    return submitted(PdfJob{pdf, queue, jobName});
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
    const QByteArray pdf = co_await build(paper);
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // "Print to file": the document is that file, as it is.
        QSaveFile file(printer->outputFileName());
        co_return file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() && file.commit();
    }
    PdfJob job{pdf, printer->printerName(), jobName, printer->copyCount()};
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0)
        job.pageRanges = QString::number(printer->fromPage()) + QLatin1Char('-')
                         + QString::number(qMax(printer->fromPage(), printer->toPage()));
    job.sides = sidesFor(printer->duplex());
    co_return submitted(job);
}

} // namespace tessaro
