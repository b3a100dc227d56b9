#include "shared/printing_module/system_printing.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include "shared/printing_module/cups_pdf_job.h"
#include "shared/printing_module/cups_queues.h"
#include "shared/printing_module/pdf_pages_view.h"

namespace tessaro {

namespace {

// The printer lives as long as its dialog and is gone with it: a base of the dialog,
// made before it and destroyed after it.
struct OwnPrinter
{
    QPrinter owned{QPrinter::HighResolution};
};

class OwningPrintDialog : private OwnPrinter, public QPrintDialog
{
public:
    explicit OwningPrintDialog(QWidget *parent)
        : QPrintDialog(&owned, parent)
    {}
};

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

} // namespace

QList<InstalledPrinter> SystemPrinting::cupsQueues()
{
    return tessaro::cupsQueues();
}

QString SystemPrinting::submitPdfJob(const PdfJob &job)
{
    return tessaro::submitPdfJob(job);
}

QDialog *SystemPrinting::newPrintDialog(const QString &jobName, QWidget *parent,
                                        std::function<void(QPrintDialog *)> whenOpen)
{
    QPrintDialog *dialog = new OwningPrintDialog(parent);
    dialog->printer()->setDocName(jobName);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAccessibleName(QStringLiteral("Print"));
    if (whenOpen)
        QTimer::singleShot(0, dialog, [dialog, whenOpen = std::move(whenOpen)] { whenOpen(dialog); });
    return dialog;
}

PrintChoice SystemPrinting::choiceOf(QDialog *printDialog)
{
    const QPrinter &printer = *static_cast<QPrintDialog *>(printDialog)->printer();
    PrintChoice choice;
    choice.paperPoints = printer.pageLayout().fullRect(QPageLayout::Point).size();
    choice.toFile = printer.outputFormat() == QPrinter::PdfFormat;
    if (choice.toFile)
        choice.outputFile = printer.outputFileName();
    choice.printerName = printer.printerName();
    choice.copies = printer.copyCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        choice.pageRanges = QString::number(printer.fromPage()) + QLatin1Char('-')
                            + QString::number(qMax(printer.fromPage(), printer.toPage()));
    choice.sides = sidesFor(printer.duplex());
    return choice;
}

QAbstractScrollArea *SystemPrinting::newPdfView(QWidget *parent)
{
    return new PdfPagesView(parent);
}

bool SystemPrinting::showPdf(QAbstractScrollArea *view, QIODevice *device)
{
    return static_cast<PdfPagesView *>(view)->show(device);
}

int SystemPrinting::pageCount(const QAbstractScrollArea *view)
{
    return static_cast<const PdfPagesView *>(view)->pageCount();
}

} // namespace tessaro

tessaro::PrintingBackend *tessaroPrintingBackend()
{
    static tessaro::SystemPrinting printing;
    return &printing;
}
