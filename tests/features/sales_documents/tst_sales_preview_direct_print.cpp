/*
 * Checks that a second press of Print, and an Enter, made while a direct print job is still out,
 * start no second job. The container is given a substitute print service that reports one
 * installed printer and counts its jobs. During its first job it queues a click on the Print
 * button, an Enter on the dialog and then a marker, and it stays suspended until the marker has
 * run. The test presses Print once and then expects exactly one job and one printFinished.
 */
#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include "features/printers/print_service_provider.h"
#include "features/sales_documents/sales_receipt_print_preview_dialog.h"
#include "shared/printing/print_service.h"
#include "support/async.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// An installed "Counter Roll" whose first job stays out until Print has been pressed
// again and Enter typed meanwhile.
class PressingAgainPrintService : public PrintService
{
public:
    // Set by the test once the printers have loaded. Being a QPointer, it reads as null if the
    // button is destroyed, and printPdf then just reports success.
    QPointer<QPushButton> printButton;
    // Counts every printPdf call. The test expects 1, so any job started by the second press or by
    // Enter shows up here.
    int jobs = 0;

    // The only installed printer. The server's printer, "counter roll", has to match it so that
    // Print goes straight to printPdf; printWithDialog cancels, so that road would leave jobs at
    // 0.
    QCoro::Task<QList<InstalledPrinter>> printers() override
    {
        co_return QList<InstalledPrinter>{
            InstalledPrinter{QStringLiteral("Counter Roll"), QStringLiteral("Counter_Roll"), QString()}};
    }
    QCoro::Task<bool> printPdf(QByteArray, QString, QString) override
    {
        // Only the first job queues the extra input; every later job, or a job with no button,
        // succeeds at once.
        if (++jobs > 1 || !printButton)
            co_return true;
        // The Enter and the marker are queued on the window, which receives keys and the
        // default-button press.
        QPointer<QWidget> dialog = printButton->window();
        bool delivered = false;
        // A press that reaches the button even while it is disabled, as a mouse click
        // racing the disabling would, and Enter, which presses the default button.
        QMetaObject::invokeMethod(
            printButton, [button = printButton] { emit button->clicked(); }, Qt::QueuedConnection);
        // Queued after the click, so the click is delivered first and the Enter second.
        QMetaObject::invokeMethod(
            dialog, [dialog] { QTest::keyClick(dialog, Qt::Key_Return); }, Qt::QueuedConnection);
        // Queued calls on one thread run in the order they were posted, so once this has run the
        // click and the Enter have already been delivered to the dialog.
        QMetaObject::invokeMethod(
            dialog, [&delivered] { delivered = true; }, Qt::QueuedConnection);
        // Sleeping in 1 ms steps hands control back to the event loop, which delivers the queued
        // input while this job still counts as under way.
        while (!delivered)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        co_return true;
    }
    // The system-dialog road prints nothing, so a press that fell through to it still adds no job.
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray, QString, QWidget *) override
    {
        co_return PrintOutcome::Cancelled;
    }
};

} // namespace

class TestSalesPreviewDirectPrint : public QObject
{
    Q_OBJECT

private slots:
    void secondPressDuringADirectPrintPrintsNothing();
};

void TestSalesPreviewDirectPrint::secondPressDuringADirectPrintPrintsNothing()
{
    Served<ServedFixture> fixture;
    FakeHttpServer &server = fixture.server;
    TestEnvironment &env = fixture.env;
    auto service = std::make_shared<PressingAgainPrintService>();
    // Every reader of printServiceProvider in this environment now gets the substitute, so the
    // dialog's print road reaches printPdf above.
    env.container().overrideValue<PrintService>(printServiceProvider, service);
    env.signIn(TestEnvironment::sampleSession());
    server.setReply("GET", "/api/v1/settings/company",
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"name", "Sunrise Pharmacy"}}}}));
    server.setReply("GET", "/api/v1/settings/invoice",
                    FakeReply::json(200, QJsonObject{{"data", QJsonObject{}}}));
    // Active, default and with the pos role, so the dialog selects it for a pharmacy without any
    // choice from the test.
    const QJsonObject printer{{"id", 1},           {"name", "counter roll"},
                              {"role", "pos"},     {"paperSize", "80mm"},
                              {"isDefault", true}, {"isActive", true}};
    server.setReply("GET", "/api/v1/print/printers",
                    FakeReply::json(200, QJsonObject{{"data", QJsonArray{printer}}}));

    SalesReceiptPreviewFields fields;
    fields.invoiceNumber = QStringLiteral("INV/2025/001");
    fields.businessType = QStringLiteral("pharmacy");
    auto &host = fixture.hold<QWidget>();
    host.resize(400, 300);
    host.show();
    auto *dialog = new SalesReceiptPrintPreviewDialog(env.container(), fields, &host);
    dialog->show();
    // Print does nothing useful until a printer is selected, so the test waits for the printer
    // load to finish first.
    QVERIFY(waitUntil([&] { return !dialog->state().loadingPrinters && dialog->state().selectedPrinter; }));
    service->printButton = dialog->findChild<QPushButton *>("salesPreviewPrintButton");
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    // With this one press, printPdf's queued click and Enter arrive while the job is still
    // suspended.
    service->printButton->click();
    // printFinished may already have fired during the click, so the current count is checked
    // before any wait starts.
    QVERIFY(finished.size() == 1 || finished.wait(30000));

    // The second press was queued before this marker: once the marker ran, it has been
    // delivered too.
    bool markerRan = false;
    QMetaObject::invokeMethod(
        dialog, [&] { markerRan = true; }, Qt::QueuedConnection);
    QVERIFY(waitUntil([&] { return markerRan; }));
    // One job means the press and the Enter made during the job started nothing.
    QCOMPARE(service->jobs, 1);
    QCOMPARE(finished.size(), 1);
    delete dialog;
}

TESSARO_TEST(TestSalesPreviewDirectPrint)
#include "tst_sales_preview_direct_print.moc"
