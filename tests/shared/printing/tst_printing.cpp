#include <algorithm>
#include <memory>
#include <thread>
#include <tuple>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <optional>

#include <QFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QFileDialog>
#include <QLineEdit>
#include <QPageSize>
#include <QPdfDocument>
#include <QPdfView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "shared/documents/document_layout.h"
#include "core/threading/worker_thread.h"
#include "shared/documents/document_painter.h"
#include "shared/printing_module/cups_connection.h"
#include "shared/printing_module/cups_pdf_job.h"
#include "shared/printing/document_preview_flow.h"
#include "shared/printing/document_preview_pane.h"
#include "shared/printing/pdf_paper_fit.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "shared/printing/print_dialog.h"
#include "shared/printing/print_service.h"
#include "shared/widgets/file_dialog.h"
#include "support/async.h"
#include "support/await_limit.h"
#include "support/held_print_server.h"
#include "support/print_server_in_use.h"
#include "support/paper_documents.h"
#include "support/pdf_reader.h"
#include "support/private_cups.h"
#include "support/silent_print_server.h"
#include "support/test_registry.h"
#include "support/ui_stall_watch.h"

using namespace tessaro;
using namespace tessaro::documents;
using namespace tessaro::test;

namespace {

// The dialog stops looking for printers once its listing limit has passed, whether the
// server answered or not: that limit is what is awaited, with a loaded machine's margin.
constexpr int listingEndsMs =
    static_cast<int>(SystemPrintService::listingLimit.count()) + defaultAwaitMs / 3;

Document twoPages()
{
    Document document;
    document.add(Page{PageFormat::a4(), Edges::all(20), text(QStringLiteral("Invoice ₹ one"))});
    document.add(Page{PageFormat::roll80(), Edges::all(7), text(QStringLiteral("Receipt × two"))});
    return document;
}

// Records what the dialog asks of the print service instead of printing.
class RecordingPrintService : public PrintService
{
public:
    QCoro::Task<QList<InstalledPrinter>> printers() override { co_return {}; }
    QCoro::Task<bool> printPdf(QByteArray, QString, QString) override { co_return false; }
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray pdf, QString jobName, QWidget *) override
    {
        printed.append(pdf);
        jobs.append(jobName);
        co_return PrintOutcome::Printed;
    }

    QList<QByteArray> printed;
    QStringList jobs;
};

// A print through the print dialog, run to its end in the background: how it ended, or
// why it failed. Shared with the print, which may outlive a failing test.
struct RunningPrint
{
    bool done = false;
    std::optional<PrintOutcome> outcome;
    QString failure;
};

std::shared_ptr<RunningPrint> startPrint(QCoro::Task<PrintOutcome> task)
{
    auto running = std::make_shared<RunningPrint>();
    [](QCoro::Task<PrintOutcome> print, std::shared_ptr<RunningPrint> into) -> QCoro::Task<void> {
        try {
            into->outcome = co_await std::move(print);
        } catch (const std::exception &error) {
            into->failure = QString::fromUtf8(error.what());
        }
        into->done = true;
    }(std::move(task), running);
    return running;
}

// A printer of its own in the private scheduler, reached through a relay that passes
// every answer on until it goes silent; CUPS_SERVER points at the relay meanwhile.
class RelayedPrinter
{
public:
    RelayedPrinter(PrivateCups &cups, const QString &queue, const QString &description)
        : _added(!cups.addPrinter(queue, description, {}))
        , _relay(cups.server())
    {
        _relay.release();
        if (!_relay.server().isEmpty())
            _inUse.emplace(_relay.server());
    }

    bool isReady() const { return _added && _inUse; }
    HeldPrintServer &relay() { return _relay; }

private:
    bool _added;
    HeldPrintServer _relay;
    std::optional<PrintServerInUse> _inUse;
};

// A stock list's preview on screen, printing through the print service; its print
// dialog is caught as it opens.
struct StockListPreview
{
    explicit StockListPreview(const QString &title)
        : preview(renderPdf(twoPages()).bytes, title, QString(), service)
    {
        SystemPrintService::setDialogHook([this](PrintDialog *dialog) { opened = dialog; });
        preview.show();
    }

    QPointer<PrintDialog> opened;
    SystemPrintService service;
    PdfPreviewDialog preview;
};

// Waits until `dialog` has listed the printers, then chooses the one named `printer`.
bool choosePrinter(PrintDialog *dialog, const QString &printer)
{
    if (!QTest::qWaitFor([&] { return !dialog->isLooking(); }, listingEndsMs))
        return false;
    auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printDialogPrinter"));
    const int index = printers->findText(printer);
    printers->setCurrentIndex(index);
    return index >= 0;
}

// Accepts the save dialog with the name it offers, in `folder`: the path saved to.
QString saveUnderOfferedName(QFileDialog *fileDialog, const QString &folder)
{
    auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    const QString path = QDir(folder).filePath(nameBox ? nameBox->text() : QString());
    fileDialog->selectFile(path);
    static_cast<QDialog *>(fileDialog)->accept();
    return path;
}

// The file cups-pdf wrote for the job named `jobName`, once it is whole; empty when none
// came within the wait.
QByteArray writtenFor(const QString &jobName)
{
    QByteArray written;
    std::ignore = QTest::qWaitFor(
        [&] {
            for (const QString &name : PrivateCups::writtenPdfs()) {
                QFile file(name);
                if (!name.contains(jobName) || !file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = file.readAll();
                if (!PdfReader(bytes).isReady())
                    continue;
                written = bytes;
                QFile::remove(name);
                return true;
            }
            return false;
        },
        defaultAwaitMs);
    return written;
}

// The print dialog, once open, told to print on `printer` on `paper` the pages `pages`.
void printOn(PrintDialog *dialog, const QString &printer, QPageSize::PageSizeId paper, const QString &pages)
{
    QVERIFY(choosePrinter(dialog, printer));
    auto *papers = dialog->findChild<QComboBox *>(QStringLiteral("printDialogPaper"));
    papers->setCurrentIndex(papers->findData(int(paper)));
    QVERIFY(papers->currentIndex() >= 0);
    dialog->findChild<QLineEdit *>(QStringLiteral("printDialogPages"))->setText(pages);
    dialog->findChild<QPushButton *>(QStringLiteral("printDialogPrint"))->click();
}

// The page that came out of cups-pdf: the sheet `paper`, with every line of the texts
// drawn inside it. Its filter chain goes through PostScript and loses the fonts'
// character map, so the lines are counted and placed, not read.
void checkPrintedWhole(const QByteArray &printed, bool slip, QPageSize::PageSizeId paper)
{
    const QList<PdfReader::PlacedWords> pages = PdfReader(printed).popplerWordBoxes();
    QCOMPARE(pages.size(), slip ? slipSheets(paper) : 3);
    qsizetype slipLines = 0;
    const QSizeF sheet = paperPoints(paper);
    for (int page = 0; page < pages.size(); ++page) {
        const PdfReader::PlacedWords &placed = pages.at(page);
        QVERIFY2(qAbs(placed.page.width() - sheet.width()) < 2 && qAbs(placed.page.height() - sheet.height()) < 2,
                 qPrintable(QString::number(placed.page.width()) + QLatin1Char('x')
                            + QString::number(placed.page.height())));
        // Each text is one line: words on the same line share their middle.
        QList<double> lines;
        const QRectF onSheet(QPointF(0, 0), placed.page);
        for (const QRectF &word : placed.words) {
            QVERIFY2(onSheet.contains(word), qPrintable(QStringLiteral("a word is cut at ")
                                                        + QString::number(word.top())
                                                        + QStringLiteral(" from the top")));
            if (std::none_of(lines.cbegin(), lines.cend(),
                             [&word](double middle) { return qAbs(middle - word.center().y()) < 3; }))
                lines.append(word.center().y());
        }
        // A slip spread over sheets shows each of its lines on one of them.
        slipLines += lines.size();
        if (slip)
            continue;
        const qsizetype expected = reportTexts(page).size();
        QVERIFY2(lines.size() == expected,
                 qPrintable(QStringLiteral("page ") + QString::number(page + 1) + QStringLiteral(" shows ")
                            + QString::number(lines.size()) + QStringLiteral(" lines of ")
                            + QString::number(expected)));
    }
    if (slip)
        QCOMPARE(slipLines, slipTexts().size());
}

// A loopback port whose queue of connections waiting to be taken is full: a further
// connection is never answered and hangs while it is made, as one to a machine that is
// switched off. The port, or 0.
class FullPort
{
public:
    FullPort()
    {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::listen(_listener, 0) != 0
            || ::getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // A backlog of 0 holds one connection; two more make sure of it.
        for (int i = 0; i < 3; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr *>(&address), length);
            _fillers.append(filler);
        }
        _port = ntohs(address.sin_port);
    }
    ~FullPort()
    {
        for (const int filler : std::as_const(_fillers))
            ::close(filler);
        if (_listener >= 0)
            ::close(_listener);
    }
    Q_DISABLE_COPY_MOVE(FullPort)

    quint16 port() const { return _port; }
    // How many connections to the port wait for an answer to their first packet.
    int connectionsBeingMade() const
    {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return -1;
        // "sl local_address rem_address st ...": a remote port in hex, state 02 is SYN_SENT.
        const QByteArray remote = ':' + QByteArray::number(_port, 16).toUpper().rightJustified(4, '0');
        int count = 0;
        for (const QByteArray &line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields.at(2).endsWith(remote) && fields.at(3) == "02")
                ++count;
        }
        return count;
    }

private:
    int _listener = -1;
    quint16 _port = 0;
    QList<int> _fillers;
};

} // namespace

class TestPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void layoutPaintsOnAPrinter();
    void mediaFollowsTheDocumentsPage_data();
    void mediaFollowsTheDocumentsPage();
    void unreadableBytesAreNotPrinted();
    void unknownPrinterIsRefused();
    void queueReceivesTheDocumentWithItsText();
    void previewShowsTheGivenBytes();
    void previewSavesUnderTheSuggestedName();
    void previewPrintsThroughTheService();
    void previewPrintsUnderItsJobName();
    void previewOfBrokenBytesSaysSo();
    void shownDocumentTakesTheKeysOnPrint();
    void documentIsBuiltForThePaperChosen();
    void slowServerListsItsPrintersLate();
    void silentServerLeavesTheWindowLive_data();
    void silentServerLeavesTheWindowLive();
    void jobToAServerGoneSilentEndsWithinItsLimit();
    void closingNeverWaitsForASilentServer();
    void printServerIsNeverAskedOnTheUiThread();
    void noSchedulerMeansNoPrinters();
    void dialogChoicesReachTheJob_data();
    void dialogChoicesReachTheJob();
    void saveAsPdfOffersOneExtensionAndSaysSaved_data();
    void saveAsPdfOffersOneExtensionAndSaysSaved();
    void pageLiesWholeOnThePaperChosen_data();
    void pageLiesWholeOnThePaperChosen();
    void savedPdfIsOnThePaperChosen_data();
    void savedPdfIsOnThePaperChosen();
    void pagesPastTheDocumentMakeNoJob_data();
    void pagesPastTheDocumentMakeNoJob();
    void jobTheServerStopsIsTold();
    void goingGivesUpAConnectionStillBeingMade();

private:
    // The paper tests' cups-pdf queue, added on first use; empty when it could not be.
    QString paperQueue();
    QString _paperQueue;

    // A printer of this test's own added to the private scheduler, its queue named
    // `queuePrefix` and a stamp: the stamp, or empty when the scheduler refused it.
    QString addStampedPrinter(const QString &queuePrefix, const QString &description);

    std::unique_ptr<PrivateCups> _cups;
    std::optional<QString> _cupsMissing;
};

void TestPrinting::initTestCase()
{
    // libcups takes its scheduler once per process: before any print dialog asks.
    _cups = std::make_unique<PrivateCups>();
    _cupsMissing = _cups->start();
}

QString TestPrinting::addStampedPrinter(const QString &queuePrefix, const QString &description)
{
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    return _cups->addPrinter(queuePrefix + stamp, description, {}) ? QString() : stamp;
}

void TestPrinting::cleanup()
{
    FileDialog::setDialogHook(nullptr);
    SystemPrintService::setDialogHook(nullptr);
}

void TestPrinting::documentIsBuiltForThePaperChosen()
{
    QTemporaryDir dir;
    QString path;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) {
        auto *paper = dialog->findChild<QComboBox *>(QStringLiteral("printDialogPaper"));
        paper->setCurrentIndex(paper->findData(int(QPageSize::Letter)));
        dialog->findChild<QPushButton *>(QStringLiteral("printDialogSavePdf"))->click();
    });
    FileDialog::setDialogHook(
        [&](QFileDialog *fileDialog) { path = saveUnderOfferedName(fileDialog, dir.path()); });
    QList<QSizeF> asked;
    SystemPrintService service;
    const PrintOutcome printed = test::await(service.printBuiltWithDialog(
        [&](QSizeF paper) -> QCoro::Task<QByteArray> {
            asked.append(paper);
            Document document;
            document.add(Page{PageFormat{paper}, Edges::all(20), text(QStringLiteral("Letter sheet"))});
            co_return renderPdf(document).bytes;
        },
        QStringLiteral("purchase-P/77"), nullptr));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(printed, PrintOutcome::SavedAsPdf);
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("purchase-P_77.pdf"));
    QCOMPARE(asked.first().toSize(), QSize(612, 792));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PdfReader pdf(file.readAll());
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(612, 792));
}

// The print server holds its answers for 5 s: the dialog opens at once and says it is
// looking, the window goes on as before, and the printers appear once the server has
// answered; printing to one reaches its queue.
void TestPrinting::slowServerListsItsPrintersLate()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp =
        addStampedPrinter(QStringLiteral("SlowDialog_"), QStringLiteral("Slow Dialog Laser"));
    QVERIFY(!stamp.isEmpty());
    HeldPrintServer slow(_cups->server(), 5000);
    QVERIFY(!slow.server().isEmpty());
    const PrintServerInUse inUse(slow.server());

    StockListPreview shown(QStringLiteral("stock-") + stamp);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.preview));
    PdfPreviewDialog &preview = shown.preview;
    const QPointer<PrintDialog> &opened = shown.opened;
    UiStallWatch watch;
    watch.start(&preview);
    QSignalSpy printed(&preview, &PdfPreviewDialog::printed);
    preview.findChild<QPushButton *>(QStringLiteral("printButton"))->click();
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    QVERIFY(opened->isLooking());
    QCOMPARE(opened->statusText(), QStringLiteral("Looking for printers..."));
    auto *print = opened->findChild<QPushButton *>(QStringLiteral("printDialogPrint"));
    QVERIFY(!print->isEnabled());
    QTest::keyClick(opened, Qt::Key_Return);
    QVERIFY(opened->isVisible());

    QVERIFY(QTest::qWaitFor([&] { return !opened->isLooking(); }, listingEndsMs));
    QVERIFY2(slow.isReleased(), "the printers were listed before the server answered");
    auto *printers = opened->findChild<QComboBox *>(QStringLiteral("printDialogPrinter"));
    const int index = printers->findText(QStringLiteral("Slow Dialog Laser"));
    QVERIFY(index >= 0);
    printers->setCurrentIndex(index);
    QVERIFY(print->isEnabled());
    print->click();
    QVERIFY(printed.wait(defaultAwaitMs));
    QVERIFY2(watch.stayedLive("print dialog with a server answering after 5 s"), "the window stood still");
    QVERIFY(QTest::qWaitFor([&] { return !_cups->receivedDocuments().isEmpty(); }, defaultAwaitMs));
}

void TestPrinting::silentServerLeavesTheWindowLive_data()
{
    QTest::addColumn<bool>("built");
    QTest::newRow("preview of a finished document") << false;
    QTest::newRow("document built for the paper") << true;
}

// The print server takes the connection and never answers: the window never stands
// still, the dialog says the server is silent and offers the PDF, Enter saves it, and
// Esc closes the dialog and the preview while another look for printers still waits.
void TestPrinting::silentServerLeavesTheWindowLive()
{
    QFETCH(bool, built);
    const SilentPrintServer silent;
    QVERIFY(!silent.server().isEmpty());
    QTemporaryDir dir;
    QString path;
    FileDialog::setDialogHook(
        [&](QFileDialog *fileDialog) { path = saveUnderOfferedName(fileDialog, dir.path()); });
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    auto service = std::make_unique<SystemPrintService>();
    QDialog host;
    host.resize(500, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    UiStallWatch watch;
    watch.start(&host);
    // Outlives the test should it fail while a print still waits on its dialog.
    auto outcome = std::make_shared<std::optional<PrintOutcome>>();
    const auto printOnce = [&] {
        opened.clear();
        outcome = std::make_shared<std::optional<PrintOutcome>>();
        QCoro::Task<PrintOutcome> task =
            built ? service->printBuiltWithDialog(
                [bytes](QSizeF) -> QCoro::Task<QByteArray> { co_return bytes; },
                QStringLiteral("purchase-P-9"), &host)
                  : service->printWithDialog(bytes, QStringLiteral("stock-list"), &host);
        [](QCoro::Task<PrintOutcome> running,
           std::shared_ptr<std::optional<PrintOutcome>> into) -> QCoro::Task<void> {
            *into = co_await std::move(running);
        }(std::move(task), outcome);
    };
    printOnce();
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    QVERIFY(QTest::qWaitFor([&] { return silent.connectionsTaken() > 0; }, defaultAwaitMs));
    QVERIFY(QTest::qWaitFor([&] { return !opened->isLooking(); }, listingEndsMs));
    QVERIFY2(opened->statusText().startsWith(QStringLiteral("The print server did not answer")),
             qPrintable(opened->statusText()));
    QVERIFY(!opened->findChild<QPushButton *>(QStringLiteral("printDialogPrint"))->isEnabled());
    QCOMPARE(opened->focusWidget(), opened->findChild<QPushButton *>(QStringLiteral("printDialogSavePdf")));
    // The save dialog is a road of its own, without the print server: not timed here.
    QVERIFY2(watch.stayedLive("print dialog with a silent server, until it says so"),
             "the window stood still");
    QTest::keyClick(opened->focusWidget(), Qt::Key_Return);
    QVERIFY(QTest::qWaitFor([&] { return outcome->has_value(); }, defaultAwaitMs));
    QCOMPARE(**outcome, PrintOutcome::SavedAsPdf);
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // On the dialog's paper, A4, as a print would come out: the receipt page laid on it.
    QCOMPARE(saved.readAll(), onPaper(bytes, QPageSize::A4));

    // Again, and away before the server's time is out: Esc closes the dialog, then the
    // screen under it, and the service goes without waiting out the silence, which is a
    // minute long now.
    SystemPrintService::setListingLimit(std::chrono::minutes(1));
    watch.start(&host);
    printOnce();
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    QVERIFY(opened->isLooking());
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return outcome->has_value(); }, defaultAwaitMs));
    QCOMPARE(**outcome, PrintOutcome::Cancelled);
    QVERIFY2(watch.stayedLive("print dialog with a silent server, closed while it looks"),
             "the window stood still");
    QTest::keyClick(&host, Qt::Key_Escape);
    QVERIFY(!host.isVisible());
    // The look for printers still waiting is given up as the service goes.
    QElapsedTimer going;
    going.start();
    service.reset();
    QVERIFY2(going.elapsed() < 12000, qPrintable(QString::number(going.elapsed())));
}

// CUPS lists its printers and then goes silent: the job sent to it gives up once its
// limit has passed, the preview says so, and Print and Save PDF answer again. The
// window never stands still meanwhile.
void TestPrinting::jobToAServerGoneSilentEndsWithinItsLimit()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    RelayedPrinter relayed(*_cups, QStringLiteral("GoneSilent_") + stamp,
                           QStringLiteral("Gone Silent Laser"));
    QVERIFY(relayed.isReady());
    HeldPrintServer &relay = relayed.relay();
    SystemPrintService::setJobLimit(std::chrono::milliseconds(6000));
    const auto restore = qScopeGuard([] { SystemPrintService::setJobLimit(SystemPrintService::jobLimit); });
    StockListPreview shown(QStringLiteral("stock-") + stamp);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.preview));
    PdfPreviewDialog &preview = shown.preview;
    const QPointer<PrintDialog> &opened = shown.opened;
    QSignalSpy failed(&preview, &PdfPreviewDialog::failed);
    auto *print = preview.findChild<QPushButton *>(QStringLiteral("printButton"));
    auto *save = preview.findChild<QPushButton *>(QStringLiteral("saveButton"));
    print->click();
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    QVERIFY(choosePrinter(opened, QStringLiteral("Gone Silent Laser")));
    relay.goSilent();
    const int asked = relay.requestsSeen();
    UiStallWatch watch;
    watch.start(&preview);
    opened->findChild<QPushButton *>(QStringLiteral("printDialogPrint"))->click();
    QVERIFY(!print->isEnabled());
    // The job's limit is 6 s; a lookup of the queue without one waits minutes.
    QVERIFY(failed.wait(defaultAwaitMs));
    QVERIFY2(relay.requestsSeen() > asked, "the job never reached the print server");
    QVERIFY2(
        preview.statusText().startsWith(QStringLiteral("Could not print: The print server did not answer")),
        qPrintable(preview.statusText()));
    QVERIFY(print->isEnabled());
    QVERIFY(save->isEnabled());
    QVERIFY2(watch.stayedLive("job to a print server gone silent"), "the window stood still");
}

// A job waits on a print server gone silent, with the whole of its limit still to run,
// when the service goes (the client closes): the job is given up at once.
void TestPrinting::closingNeverWaitsForASilentServer()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    RelayedPrinter relayed(*_cups, QStringLiteral("Closing_") + stamp, QStringLiteral("Closing Laser"));
    QVERIFY(relayed.isReady());
    HeldPrintServer &relay = relayed.relay();
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    auto service = std::make_unique<SystemPrintService>();
    const std::shared_ptr<RunningPrint> running = startPrint(
        service->printWithDialog(renderPdf(twoPages()).bytes, QStringLiteral("stock-") + stamp, nullptr));
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    QVERIFY(choosePrinter(opened, QStringLiteral("Closing Laser")));
    relay.goSilent();
    const int asked = relay.requestsSeen();
    opened->findChild<QPushButton *>(QStringLiteral("printDialogPrint"))->click();
    QVERIFY(QTest::qWaitFor([&] { return relay.requestsSeen() > asked; }, defaultAwaitMs));
    QVERIFY(!running->done);
    service.reset();
    // Far below the job's own limit of 30 s, far above a loaded machine's delay of a
    // worker of low priority.
    QVERIFY(QTest::qWaitFor([&] { return running->done; }, 12000));
    QCOMPARE(running->failure, QStringLiteral("The print server did not answer"));
}

// Asked on the UI thread, the printing library sends nothing and says why: a silent
// server would otherwise hold the window for the whole limit.
void TestPrinting::printServerIsNeverAskedOnTheUiThread()
{
    const SilentPrintServer silent;
    QVERIFY(!silent.server().isEmpty());
    const PdfJob job{renderPdf(twoPages()).bytes, QStringLiteral("any"), QStringLiteral("sale-1")};
    QTest::ignoreMessage(QtCriticalMsg, "The print server was asked on the UI thread; nothing was sent");
    QCOMPARE(submitPdfJob(job, PrintServerWait{QDeadlineTimer(3000)}),
             QStringLiteral("The print server may not be asked on the window's thread"));
    // Asked off the UI thread, the same job reaches the server: once it has been taken,
    // any connection made before it has been taken too.
    const QString offUiThread =
        await(runOffUiThread([job] { return submitPdfJob(job, PrintServerWait{QDeadlineTimer(500)}); }));
    QCOMPARE(offUiThread, QStringLiteral("The print server did not answer"));
    QVERIFY(QTest::qWaitFor([&] { return silent.connectionsTaken() > 0; }, defaultAwaitMs));
    QCOMPARE(silent.connectionsTaken(), 1);
}

// Nothing listens where the print server should be: there are no printers, which is not
// a server that is silent, and a job says so.
void TestPrinting::noSchedulerMeansNoPrinters()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const QString nobody = QStringLiteral("127.0.0.1:") + QString::number(probe.serverPort());
    probe.close();
    const PrintServerInUse inUse(nobody);
    SystemPrintService service;
    QVERIFY(await(service.printers()).isEmpty());
    const PdfJob job{renderPdf(twoPages()).bytes, QStringLiteral("any"), QStringLiteral("sale-1")};
    QCOMPARE(
        await(runOffUiThread([job] { return submitPdfJob(job, PrintServerWait{QDeadlineTimer(5000)}); })),
        QStringLiteral("No print server is running"));
}

void TestPrinting::dialogChoicesReachTheJob_data()
{
    QTest::addColumn<bool>("built");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("ranges");
    QTest::addColumn<bool>("slip");
    // A finished document is the reports', the stock list's and the sale preview's road.
    QTest::newRow("finished A4 document on A5, two copies of page 2")
        << false << int(QPageSize::A5) << 2 << "2"
        << "A5"
        << "2-2" << false;
    QTest::newRow("finished A4 document on Legal, pages 1-2") << false << int(QPageSize::Legal) << 1 << "1-2"
                                                              << "Legal"
                                                              << "1-2" << false;
    QTest::newRow("document built for Letter, three copies") << true << int(QPageSize::Letter) << 3 << ""
                                                             << "Letter"
                                                             << "" << false;
    // The slip's one page goes over two A5 sheets: page 1 is both.
    QTest::newRow("80 mm slip on A5, page 1") << false << int(QPageSize::A5) << 1 << "1"
                                              << "A5"
                                              << "1-2" << true;
}

// The paper, copies and pages chosen in the print dialog are the job's, whatever paper
// the document was made for.
void TestPrinting::dialogChoicesReachTheJob()
{
    QFETCH(bool, built);
    QFETCH(int, paper);
    QFETCH(int, copies);
    QFETCH(QString, pages);
    QFETCH(bool, slip);
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = addStampedPrinter(QStringLiteral("Choices_"), QStringLiteral("Choices Laser"));
    QVERIFY(!stamp.isEmpty());
    const QString jobName = QStringLiteral("report-") + stamp;
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    SystemPrintService service;
    const QByteArray finished = slip ? slipPdf() : renderPdf(twoPages()).bytes;
    const std::shared_ptr<RunningPrint> running = startPrint(
        built ? service.printBuiltWithDialog(
            [](QSizeF sheet) -> QCoro::Task<QByteArray> {
                Document document;
                document.add(Page{PageFormat{sheet}, Edges::all(20), text(QStringLiteral("Sheet one"))});
                document.add(Page{PageFormat{sheet}, Edges::all(20), text(QStringLiteral("Sheet two"))});
                co_return renderPdf(document).bytes;
            },
            jobName, nullptr)
              : service.printWithDialog(finished, jobName, nullptr));
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    QVERIFY(choosePrinter(opened, QStringLiteral("Choices Laser")));
    auto *papers = opened->findChild<QComboBox *>(QStringLiteral("printDialogPaper"));
    papers->setCurrentIndex(papers->findData(paper));
    QVERIFY(papers->currentIndex() >= 0);
    opened->findChild<QSpinBox *>(QStringLiteral("printDialogCopies"))->setValue(copies);
    opened->findChild<QLineEdit *>(QStringLiteral("printDialogPages"))->setText(pages);
    opened->findChild<QPushButton *>(QStringLiteral("printDialogPrint"))->click();
    QVERIFY(QTest::qWaitFor([&] { return running->done; }, defaultAwaitMs));
    QVERIFY2(running->failure.isEmpty(), qPrintable(running->failure));
    QVERIFY(running->outcome == PrintOutcome::Printed);
    const QMap<QString, QString> job = _cups->jobAttributes(
        jobName, {QStringLiteral("media"), QStringLiteral("copies"), QStringLiteral("page-ranges")});
    QVERIFY2(!job.isEmpty(), "the scheduler holds no such job");
    QTEST(job.value(QStringLiteral("media")), "media");
    QCOMPARE(job.value(QStringLiteral("copies"), QStringLiteral("1")), QString::number(copies));
    QTEST(job.value(QStringLiteral("page-ranges")), "ranges");
}

void TestPrinting::saveAsPdfOffersOneExtensionAndSaysSaved_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("offered");
    QTest::newRow("named after its file") << "sales_report.pdf"
                                          << "sales_report.pdf";
    QTest::newRow("its file's extension in capitals") << "Stock.PDF"
                                                      << "Stock.PDF";
    QTest::newRow("a job's name") << "purchase-P/77"
                                  << "purchase-P_77.pdf";
}

// Save as PDF in the print dialog offers the document's name with one extension, and
// the preview says it was saved, not sent to a printer.
void TestPrinting::saveAsPdfOffersOneExtensionAndSaysSaved()
{
    QFETCH(QString, title);
    QTemporaryDir dir;
    QString path;
    FileDialog::setDialogHook(
        [&](QFileDialog *fileDialog) { path = saveUnderOfferedName(fileDialog, dir.path()); });
    SystemPrintService::setDialogHook([](PrintDialog *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("printDialogSavePdf"))->click();
    });
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    SystemPrintService service;
    PdfPreviewDialog preview(bytes, title, QString(), service);
    preview.show();
    QSignalSpy printed(&preview, &PdfPreviewDialog::printed);
    preview.findChild<QPushButton *>(QStringLiteral("printButton"))->click();
    QVERIFY(QTest::qWaitFor([&] { return !preview.statusText().isEmpty(); }, defaultAwaitMs));
    QCOMPARE(preview.statusText(), QStringLiteral("Saved as a PDF."));
    QCOMPARE(printed.count(), 0);
    QTEST(QFileInfo(path).fileName(), "offered");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), onPaper(bytes, QPageSize::A4));
}

QString TestPrinting::paperQueue()
{
    if (_paperQueue.isEmpty()) {
        const QString stamp = addStampedPrinter(QStringLiteral("Paper_"), QStringLiteral("Paper Laser"));
        if (!stamp.isEmpty())
            _paperQueue = QStringLiteral("Paper Laser");
    }
    return _paperQueue;
}

void TestPrinting::pageLiesWholeOnThePaperChosen_data()
{
    addPaperRows();
}

// The 80 mm slip and an A4 report printed through the dialog on A4, A5 and Letter: the
// page that comes out is the paper chosen, and holds the bill number, every line and
// the totals, or every report line, inside it.
void TestPrinting::pageLiesWholeOnThePaperChosen()
{
    QFETCH(bool, slip);
    QFETCH(int, paper);
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString printer = paperQueue();
    QVERIFY(!printer.isEmpty());
    const QString jobName = QStringLiteral("paper-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    SystemPrintService service;
    const std::shared_ptr<RunningPrint> running =
        startPrint(service.printWithDialog(slip ? slipPdf() : reportPdf(), jobName, nullptr));
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    printOn(opened, printer, QPageSize::PageSizeId(paper), QString());
    QVERIFY(QTest::qWaitFor([&] { return running->done; }, defaultAwaitMs));
    QVERIFY2(running->failure.isEmpty(), qPrintable(running->failure));
    QVERIFY(running->outcome == PrintOutcome::Printed);
    // What the queue was sent holds every text, on the paper...
    const QList<QByteArray> received = _cups->receivedDocuments();
    QVERIFY(!received.isEmpty());
    const QString sent = faultsOnPaper(received.first(), slip, QPageSize::PageSizeId(paper));
    QVERIFY2(sent.isEmpty(), qPrintable(sent));
    // ...and what came out of the printer holds it all too, nothing cut.
    const QByteArray written = writtenFor(jobName);
    QVERIFY2(!written.isEmpty(), "cups-pdf wrote no PDF named after the job");
    checkPrintedWhole(written, slip, QPageSize::PageSizeId(paper));
}

void TestPrinting::savedPdfIsOnThePaperChosen_data()
{
    addPaperRows();
}

// Save as PDF in the print dialog writes the document on the paper chosen, as a print
// would come out.
void TestPrinting::savedPdfIsOnThePaperChosen()
{
    QFETCH(bool, slip);
    QFETCH(int, paper);
    QTemporaryDir dir;
    QString path;
    FileDialog::setDialogHook(
        [&](QFileDialog *fileDialog) { path = saveUnderOfferedName(fileDialog, dir.path()); });
    SystemPrintService::setDialogHook([paper](PrintDialog *dialog) {
        auto *papers = dialog->findChild<QComboBox *>(QStringLiteral("printDialogPaper"));
        papers->setCurrentIndex(papers->findData(paper));
        dialog->findChild<QPushButton *>(QStringLiteral("printDialogSavePdf"))->click();
    });
    SystemPrintService service;
    const PrintOutcome saved =
        test::await(service.printWithDialog(slip ? slipPdf() : reportPdf(), QStringLiteral("sale-S-1042"), nullptr));
    QCOMPARE(saved, PrintOutcome::SavedAsPdf);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString faults = faultsOnPaper(file.readAll(), slip, QPageSize::PageSizeId(paper));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

void TestPrinting::pagesPastTheDocumentMakeNoJob_data()
{
    QTest::addColumn<bool>("built");
    QTest::newRow("finished one-page report") << false;
    QTest::newRow("report built for the paper") << true;
}

// Pages "3-4" of a one-page report are refused in the dialog, which stays open (or,
// for a document made only once the paper is chosen, opens again) and says why; the
// clerk cancels, and the print server holds no job.
void TestPrinting::pagesPastTheDocumentMakeNoJob()
{
    QFETCH(bool, built);
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString printer = paperQueue();
    QVERIFY(!printer.isEmpty());
    const QString jobName = QStringLiteral("pages-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    SystemPrintService service;
    const QByteArray onePage = slipPdf();
    int builds = 0;
    const std::shared_ptr<RunningPrint> running = startPrint(
        built ? service.printBuiltWithDialog(
            [&builds, onePage](QSizeF) -> QCoro::Task<QByteArray> {
                ++builds;
                co_return onePage;
            },
            jobName, nullptr)
              : service.printWithDialog(onePage, jobName, nullptr));
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    printOn(opened, printer, QPageSize::A4, QStringLiteral("3-4"));
    const QString refusal = PrintDialog::pagesBeyondText(1);
    QVERIFY2(QTest::qWaitFor([&] { return opened && opened->isVisible() && opened->statusText() == refusal; },
                             defaultAwaitMs),
             "the dialog did not refuse the pages");
    QCOMPARE(builds, built ? 1 : 0);
    QTRY_COMPARE(opened->focusWidget(), opened->findChild<QLineEdit *>(QStringLiteral("printDialogPages")));
    QTest::keyClick(opened, Qt::Key_Escape);
    QVERIFY(QTest::qWaitFor([&] { return running->done; }, defaultAwaitMs));
    QVERIFY(running->outcome == PrintOutcome::Cancelled);
    QVERIFY2(_cups->jobAttributes(jobName, {QStringLiteral("job-state")}).isEmpty(),
             "the print server holds a job for pages the document does not have");
}

// The print server takes a job and then stops it ("Filter failed": this queue asks for
// pages 3-4 of every job that names none, and the report has one): the clerk reads why,
// not "Sent to the printer.", and the stopped job is cancelled, never to print later.
void TestPrinting::jobTheServerStopsIsTold()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    QVERIFY(!_cups->addPrinter(QStringLiteral("Stopping_") + stamp, QStringLiteral("Stopping Laser"), {},
                               {QStringLiteral("page-ranges-default=3-4")}));
    const QString jobName = QStringLiteral("stopped-") + stamp;
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    SystemPrintService service;
    PdfPreviewDialog preview(slipPdf(), jobName, QString(), service);
    preview.show();
    QSignalSpy printed(&preview, &PdfPreviewDialog::printed);
    QSignalSpy failed(&preview, &PdfPreviewDialog::failed);
    preview.findChild<QPushButton *>(QStringLiteral("printButton"))->click();
    QVERIFY(QTest::qWaitFor([&] { return opened && opened->isVisible(); }, defaultAwaitMs));
    printOn(opened, QStringLiteral("Stopping Laser"), QPageSize::A4, QString());
    QVERIFY(failed.wait(defaultAwaitMs));
    QCOMPARE(printed.count(), 0);
    QVERIFY2(preview.statusText().startsWith(QStringLiteral("Could not print: The print server stopped the job")),
             qPrintable(preview.statusText()));
    QVERIFY2(preview.statusText().contains(QStringLiteral("Filter failed")), qPrintable(preview.statusText()));
    QCOMPARE(_cups->jobAttributes(jobName, {QStringLiteral("job-state")}).value(QStringLiteral("job-state")),
             QStringLiteral("canceled"));
}

// The service goes while a connection to the print server is still being made: the
// connection is given up at once, not after the whole of its limit.
void TestPrinting::goingGivesUpAConnectionStillBeingMade()
{
    const FullPort full;
    QVERIFY(full.port() != 0);
    const PrintServerInUse inUse(QStringLiteral("127.0.0.1:") + QString::number(full.port()));
    const int before = full.connectionsBeingMade();
    QVERIFY(before >= 0);
    std::atomic_int going = 0;
    std::atomic_int made = -1;
    std::thread asking([&going, &made] {
        const CupsConnection connection(PrintServerWait{QDeadlineTimer(std::chrono::seconds(40)), &going});
        made.store(connection.http() ? 1 : 0);
    });
    const auto joined = qScopeGuard([&] { asking.join(); });
    QVERIFY(QTest::qWaitFor([&] { return full.connectionsBeingMade() > before; }, defaultAwaitMs));
    QCOMPARE(made.load(), -1);
    QElapsedTimer waited;
    waited.start();
    going.store(1);
    QVERIFY(QTest::qWaitFor([&] { return made.load() >= 0; }, defaultAwaitMs));
    QCOMPARE(made.load(), 0);
    // The connection's limit is 40 s; libcups looks at the flag every quarter second.
    QVERIFY2(waited.elapsed() < 5000, qPrintable(QString::number(waited.elapsed())));
}

void TestPrinting::layoutPaintsOnAPrinter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFullPage(true);
        const RenderReport report = paintDocument(twoPages(), printer);
        QCOMPARE(report.pageCount, 2);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    PdfReader pdf(file.readAll());
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(pdf.pageText(0).contains(QStringLiteral("Invoice ₹ one")));
    QVERIFY(pdf.pageText(1).contains(QStringLiteral("Receipt × two")));
    QVERIFY(qAbs(pdf.pageSize(1).width() - 80 * pointsPerMm) < 1);
}

void TestPrinting::mediaFollowsTheDocumentsPage_data()
{
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QString>("media");
    QTest::newRow("A4") << QSizeF(595.28, 841.89) << "A4";
    QTest::newRow("A4 turned") << QSizeF(841.89, 595.28) << "A4";
    QTest::newRow("Letter") << QSizeF(612, 792) << "Letter";
    QTest::newRow("80 mm roll") << PageFormat::roll80().size << "Custom.80x320mm";
    QTest::newRow("58 mm roll grown")
        << QSizeF(58 * pointsPerMm, 1234.5 * pointsPerMm) << "Custom.58x1234.5mm";
}

void TestPrinting::mediaFollowsTheDocumentsPage()
{
    QFETCH(QSizeF, points);
    QTEST(cupsMediaFor(points), "media");
}

void TestPrinting::unreadableBytesAreNotPrinted()
{
    const PrintServerWait wait{QDeadlineTimer(5000)};
    QVERIFY(
        !submitPdfJob(PdfJob{QByteArray("not a pdf"), QStringLiteral("any"), QStringLiteral("sale-1")}, wait)
             .isEmpty());
    QVERIFY(
        !submitPdfJob(PdfJob{QByteArray(), QStringLiteral("any"), QStringLiteral("sale-1")}, wait).isEmpty());
}

void TestPrinting::unknownPrinterIsRefused()
{
    SystemPrintService service;
    QVERIFY(!await(service.printPdf(renderPdf(twoPages()).bytes, QStringLiteral("No Such Printer 4711"),
                                    QStringLiteral("sale-1"))));
}

void TestPrinting::queueReceivesTheDocumentWithItsText()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = addStampedPrinter(QStringLiteral("Printing_"), QStringLiteral("Counter Roll"));
    QVERIFY(!stamp.isEmpty());
    const QString queue = QStringLiteral("Printing_") + stamp;
    const QString job = QStringLiteral("sale-INV-") + stamp;
    const QDateTime sent = QDateTime::currentDateTime().addSecs(-1);
    SystemPrintService service;
    QVERIFY(await(service.printPdf(renderPdf(twoPages()).bytes, queue, job)));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // cups-pdf names the file it writes after the job.
                     for (const QString &file : PrivateCups::writtenPdfs()) {
                         QFile pdf(file);
                         if (!file.contains(job) || QFileInfo(file).lastModified() < sent
                             || !pdf.open(QIODevice::ReadOnly) || PdfReader(pdf.readAll()).pageCount() != 2)
                             continue;
                         QFile::remove(file);
                         return true;
                     }
                     return false;
                 },
                 defaultAwaitMs),
             "cups-pdf wrote no PDF named after the job");
    // The queue received the document itself, its text as text and each page at its
    // own size, not pictures of the pages.
    const QList<QByteArray> received = _cups->receivedDocuments();
    QVERIFY(!received.isEmpty());
    const PdfReader document(received.first());
    QCOMPARE(document.pageCount(), 2);
    QVERIFY2(document.pageText(0).contains(QStringLiteral("Invoice ₹ one")), qPrintable(document.allText()));
    QVERIFY2(document.pageText(1).contains(QStringLiteral("Receipt × two")), qPrintable(document.allText()));
    QVERIFY(qAbs(document.pageSize(1).width() - 80 * pointsPerMm) < 1);
}

void TestPrinting::previewShowsTheGivenBytes()
{
    RecordingPrintService service;
    PdfPreviewDialog dialog(renderPdf(twoPages()).bytes, QStringLiteral("All Invoices Print Preview - Ravi"),
                            QStringLiteral("combined-invoices-Ravi.pdf"), service);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.pageCount(), 2);
    auto *view = dialog.findChild<QPdfView *>(QStringLiteral("pdfView"));
    QVERIFY(view && view->document());
    QCOMPARE(view->document()->pageCount(), 2);
    for (auto *button : dialog.findChildren<QPushButton *>())
        QVERIFY(!button->accessibleName().isEmpty());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
}

void TestPrinting::previewSavesUnderTheSuggestedName()
{
    QTemporaryDir dir;
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    RecordingPrintService service;
    // A name from outside text is made safe before the save dialog offers it.
    PdfPreviewDialog dialog(bytes, QStringLiteral("Preview"), QStringLiteral("invoice-INV/7.pdf"), service);
    dialog.show();
    QString offered;
    FileDialog::setDialogHook([&](QFileDialog *fileDialog) {
        auto *nameBox = fileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        offered = nameBox ? nameBox->text() : QString();
        fileDialog->selectFile(dir.filePath(offered));
        static_cast<QDialog *>(fileDialog)->accept();
    });
    QSignalSpy saved(&dialog, &PdfPreviewDialog::saved);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QVERIFY(saved.wait(defaultAwaitMs));
    QCOMPARE(offered, QStringLiteral("invoice-INV_7.pdf"));
    const QString path = saved.first().first().toString();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("invoice-INV_7.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    QVERIFY(dialog.statusText().startsWith(QStringLiteral("PDF saved to ")));
}

void TestPrinting::previewPrintsThroughTheService()
{
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    RecordingPrintService service;
    PdfPreviewDialog dialog(bytes, QStringLiteral("purchase-P-77"), QString(), service);
    dialog.show();
    QSignalSpy printed(&dialog, &PdfPreviewDialog::printed);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("printButton")), Qt::LeftButton);
    QTRY_COMPARE(printed.count(), 1);
    QCOMPARE(service.printed, QList<QByteArray>{bytes});
    QCOMPARE(service.jobs, QStringList{QStringLiteral("purchase-P-77")});
}

void TestPrinting::previewPrintsUnderItsJobName()
{
    RecordingPrintService service;
    PdfPreviewDialog dialog(renderPdf(twoPages()).bytes, QStringLiteral("All Invoices Print Preview - Ravi"),
                            QString(), service);
    // The queue lists what the job holds, not the window's title.
    dialog.setJobName(QStringLiteral("Invoices INV-1\u2013INV-2 (2) - Ravi"));
    dialog.show();
    QSignalSpy printed(&dialog, &PdfPreviewDialog::printed);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("printButton")), Qt::LeftButton);
    QTRY_COMPARE(printed.count(), 1);
    QCOMPARE(service.jobs, QStringList{QStringLiteral("Invoices INV-1\u2013INV-2 (2) - Ravi")});
}

void TestPrinting::previewOfBrokenBytesSaysSo()
{
    RecordingPrintService service;
    PdfPreviewDialog dialog(QByteArray("garbage"), QStringLiteral("Preview"), QStringLiteral("x.pdf"),
                            service);
    dialog.show();
    QCOMPARE(dialog.pageCount(), 0);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("printButton"))->isEnabled());
    QVERIFY(!dialog.statusText().isEmpty());
}

// A document preview opens with the keys on its Print, never on the Close of the
// dialog around it, which had them while the document was being made: Enter prints.
void TestPrinting::shownDocumentTakesTheKeysOnPrint()
{
    QDialog host;
    auto *close = new QPushButton(QStringLiteral("Close"), &host);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, &host, &QDialog::reject);
    auto *pane =
        new DocumentPreviewPane(QStringLiteral("stockPreview"), QStringLiteral("Generating..."), host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(close);
    layout->addWidget(pane);
    host.show();
    QVERIFY(QTest::qWaitForWindowActive(&host));
    QCOMPARE(host.focusWidget(), close);
    DocumentPreviewFlow flow;
    RecordingPrintService service;
    const QByteArray bytes = renderPdf(twoPages()).bytes;
    const DocumentPreviewPane::Outcome shown = await(pane->present(
        flow, [bytes] { return bytes; }, QStringLiteral("stock-list"), QStringLiteral("stock.pdf"), service));
    QVERIFY(shown.pdf);
    QCOMPARE(host.focusWidget(), pane->preview()->findChild<QPushButton *>(QStringLiteral("printButton")));
    QTest::keyClick(host.focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(service.jobs, QStringList{QStringLiteral("stock-list")});
    QVERIFY(host.isVisible());
}

TESSARO_TEST(TestPrinting)
#include "tst_printing.moc"
