#include "shared/printing/print_service.h"

#include <memory>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPointer>
#include <QTimer>

#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

namespace {

// Pages are sent as images; more than this many dots per inch only makes the job
// bigger without printing any sharper on receipt and office printers.
constexpr int maximumRasterDpi = 300;

SystemPrintService::DialogHook &dialogHook()
{
    static SystemPrintService::DialogHook hook;
    return hook;
}

} // namespace

bool printPdfPages(const QByteArray &pdf, QPrinter &printer)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() <= 0)
        return false;

    printer.setFullPage(true);
    QPainter painter;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        printer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        if (page == 0) {
            if (!painter.begin(&printer))
                return false;
        } else if (!printer.newPage()) {
            painter.end();
            return false;
        }
        const int dpi = qMin(printer.resolution(), maximumRasterDpi);
        const QSize pixels = (points * dpi / 72.0).toSize();
        const QImage image = document.render(page, pixels);
        const QRectF target = printer.pageLayout().fullRectPixels(printer.resolution());
        painter.drawImage(QRectF(0, 0, target.width(), target.height()), image);
    }
    return painter.end();
}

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
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        if (info.printerName() != printerName && info.description() != printerName)
            continue;
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(jobName);
        return printPdfPages(pdf, printer);
    }
    return false;
}

void SystemPrintService::setDialogHook(DialogHook hook)
{
    dialogHook() = std::move(hook);
}

QCoro::Task<bool> PrintService::printBuiltWithDialog(PdfForPage build, QString jobName, QWidget *parent)
{
    co_return co_await printWithDialog(build(a4Points()), jobName, parent);
}

QCoro::Task<bool> SystemPrintService::printWithDialog(QByteArray pdf, QString jobName, QWidget *parent)
{
    co_return co_await printBuiltWithDialog([pdf](QSizeF) { return pdf; }, jobName, parent);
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
    co_return printPdfPages(build(paper), *printer);
}

} // namespace tessaro
