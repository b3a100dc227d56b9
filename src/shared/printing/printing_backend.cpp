/*
 * Loads the printing library that sits beside the program, once per run, and hands out its
 * backend. loadPrintingLibrary checks the library's build stamp before resolving and calling its
 * entry point. loaded() turns a refusal into a logged UnavailablePrinting carrying the reason.
 * printingBackend() keeps that single result for the rest of the run.
 */
#include "shared/printing/printing_backend.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QScrollArea>

#include "base/debug_log.h"
#include "build_stamp.h"

namespace tessaro {

namespace {

// Printing without its library: nothing is printed, and each job says why.
class UnavailablePrinting : public PrintingBackend
{
public:
    explicit UnavailablePrinting(QString reason)
        : _reason(std::move(reason))
    {}

    // An empty list rather than none, so callers see no queues instead of a silent print server.
    std::optional<QList<InstalledPrinter>> cupsQueues(const PrintServerWait &) override
    {
        return QList<InstalledPrinter>();
    }
    // Every job fails with the refusal text, so the reason shows wherever a job would have gone.
    QString submitPdfJob(const PdfJob &, const PrintServerWait &) override { return _reason; }
    // A plain scroll area stands in for the PDF view; showPdf and pageCount then treat it as
    // showing nothing.
    QAbstractScrollArea *newPdfView(QWidget *parent) override { return new QScrollArea(parent); }
    bool showPdf(QAbstractScrollArea *, QIODevice *) override { return false; }
    int pageCount(const QAbstractScrollArea *) override { return 0; }
    std::optional<QList<QList<QRectF>>> pdfTextLines(const QByteArray &) override { return std::nullopt; }

private:
    QString _reason;
};

PrintingBackend *loaded()
{
    // Beside the program, where the build and an installation put it; never searched
    // for elsewhere.
    LoadedPrinting printing = loadPrintingLibrary(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaro_printing")));
    if (printing.backend)
        return printing.backend;
    debugLine(printing.refusal);
    return new UnavailablePrinting(printing.refusal);
}

// Each refusal unloads the library before returning, and the message is "Printing is not
// available: " followed by the reason.
LoadedPrinting refused(QLibrary &library, const QString &why)
{
    library.unload();
    return {nullptr, QStringLiteral("Printing is not available: ") + why};
}

} // namespace

LoadedPrinting loadPrintingLibrary(const QString &path)
{
    QLibrary library(path);
    if (!library.load())
        return refused(library, library.errorString());
    const QString file = QDir::toNativeSeparators(library.fileName());
    using Stamp = const char *(*)();
    // A library without the stamp symbol gives an empty stamp, which is reported as "an older
    // build".
    const auto stamp = reinterpret_cast<Stamp>(library.resolve("tessaroPrintingBuildStamp"));
    const QByteArray built = stamp ? QByteArray(stamp()) : QByteArray();
    if (built != TESSARO_BUILD_STAMP) {
        const QString from = built.isEmpty() ? QStringLiteral("an older build")
                                             : QStringLiteral("build ") + QString::fromLatin1(built);
        return refused(library, QStringLiteral("the printing library \"") + file
                                    + QStringLiteral("\" is not the one built with this program (it is from ")
                                    + from + QStringLiteral(", the program is build ")
                                    + QStringLiteral(TESSARO_BUILD_STAMP)
                                    + QStringLiteral("). Install the program again."));
    }
    using Entry = PrintingBackend *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("tessaroPrintingBackend"));
    // A missing entry reports QLibrary's resolve error; an entry that returns null reports its own
    // message.
    PrintingBackend *backend = entry ? entry() : nullptr;
    if (!backend)
        return refused(library, entry ? QStringLiteral("the printing library gave no printing")
                                      : library.errorString());
    // The QLibrary object goes out of scope without unload(), which leaves the library loaded.
    return {backend, QString()};
}

PrintingBackend &printingBackend()
{
    // Kept loaded until the program ends: its widgets and dialogs may live that long.
    static PrintingBackend *const backend = loaded();
    return *backend;
}

} // namespace tessaro
