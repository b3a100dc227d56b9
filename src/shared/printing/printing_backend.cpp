#include "shared/printing/printing_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QScrollArea>

#include "base/debug_log.h"

namespace tessaro {

namespace {

// Printing without its library: nothing is printed, and each job says why.
class UnavailablePrinting : public PrintingBackend
{
public:
    explicit UnavailablePrinting(QString reason)
        : _reason(std::move(reason))
    {}

    std::optional<QList<InstalledPrinter>> cupsQueues(const PrintServerWait &) override
    {
        return QList<InstalledPrinter>();
    }
    QString submitPdfJob(const PdfJob &, const PrintServerWait &) override { return _reason; }
    QAbstractScrollArea *newPdfView(QWidget *parent) override { return new QScrollArea(parent); }
    bool showPdf(QAbstractScrollArea *, QIODevice *) override { return false; }
    int pageCount(const QAbstractScrollArea *) override { return 0; }

private:
    QString _reason;
};

PrintingBackend *loaded()
{
    // Beside the program, where the build and an installation put it; never searched
    // for elsewhere.
    QLibrary library(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaro_printing")));
    using Entry = PrintingBackend *(*)();
    if (const auto entry = reinterpret_cast<Entry>(library.resolve("tessaroPrintingBackend")))
        return entry();
    const QString reason = QStringLiteral("Printing is not available: ") + library.errorString();
    debugLine(reason);
    return new UnavailablePrinting(reason);
}

} // namespace

PrintingBackend &printingBackend()
{
    // Kept loaded until the program ends: its widgets and dialogs may live that long.
    static PrintingBackend *const backend = loaded();
    return *backend;
}

} // namespace tessaro
