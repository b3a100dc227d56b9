/*
 * Checks that every preview dialog builds its documents off the UI thread and, when closed
 * mid-build, leaves no build running and no later event touching it. A process-wide paint watch, a
 * pair of callbacks run as each document paint starts and ends, records threads or holds the paint
 * while the test looks. Each dialog is described by a PreviewCase: how to open it, what to call to
 * start a build it does not start on opening, and a check that tells when its builds have ended.
 * Both test functions run over the same seven named dialogs.
 */
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "features/medicine_stock/stock_list_preview_dialog.h"
#include "features/printers/print_service_provider.h"
#include "features/purchase/purchase_print_preview_dialog.h"
#include "features/purchase_returns/return_note_preview.h"
#include "features/reports/report_preview_dialog.h"
#include "features/sales_documents/sales_receipt_print_preview_dialog.h"
#include "features/supplier_report/supplier_report_preview_dialog.h"
#include "shared/documents/paint_watch.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/served_fixture.h"
#include "support/temp_folders.h"
#include "support/test_environment.h"
#include "support/no_printing.h"
#include "support/test_registry.h"

// Every preview dialog makes its documents through one flow: never on the UI thread,
// showing work going on meanwhile, and a dialog closed while its document is being made
// leaves nothing running.

using namespace tessaro;
using namespace tessaro::test;

namespace {

// Fixture shared by every case: printing goes to a NoPrinting service instead of a device, a
// session is signed in, and the server answers the company settings and supplier 3's items report
// that the dialogs fetch.
struct FixtureParts : ServedFixture
{
    // Held by shared pointer so the container override and the return note preview, which takes
    // the object itself, use the same instance.
    std::shared_ptr<NoPrinting> printing = std::make_shared<NoPrinting>();

    FixtureParts()
    {
        env.container().overrideValue<PrintService>(printServiceProvider, printing);
        env.signIn(TestEnvironment::sampleSession());
        server.setReply("GET", "/api/v1/settings/company",
                        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"name", "Asha Pharma"}}}}));
        server.setReply(
            "GET", "/api/v1/suppliers/3/items-report",
            FakeReply::json(
                200,
                QJsonObject{{"success", true},
                            {"data", QJsonObject{{"summary", QJsonObject{{"supplierName", "City Pharma"}}},
                                                 {"transactions", QJsonArray{}}}}}));
        // Emptied before and after each test, so a file saved by one case is never what a later
        // case finds.
        QDir(TempFolders::downloads()).removeRecursively();
    }
    ~FixtureParts()
    {
        QDir(TempFolders::downloads()).removeRecursively();
    }
};
using Fixture = Served<FixtureParts>;

// One preview dialog: how it opens, what starts the builds it does not start as it
// opens, and when every build it started has ended.
struct PreviewCase
{
    // Returns a new dialog that the caller owns; every test function wraps it in a smart or
    // guarded pointer.
    std::function<QDialog *(Fixture &)> open;
    // Defaults to doing nothing, for dialogs that start building as soon as they open.
    std::function<void(QDialog *)> act = [](QDialog *) {};
    std::function<bool(QDialog *)> settled;
};

QList<MedicineItem> stockItems()
{
    MedicineItem item;
    item.id = 1;
    item.medicineName = QStringLiteral("Dolo 650");
    item.stockQty = 40;
    return {item};
}

PurchasePrintInputs purchaseInputs()
{
    PurchasePrintInputs inputs;
    inputs.supplierName = QStringLiteral("Apex Distributors");
    inputs.invoiceNo = QStringLiteral("SUP-77");
    PurchaseLinePrintData line;
    line.medicineName = QStringLiteral("Azee 500");
    line.quantity = 3;
    line.rate = 100;
    line.pack = 15;
    inputs.lines = {line};
    inputs.subtotal = 300;
    inputs.grandTotal = 300;
    return inputs;
}

PurchaseReturn returnRecord()
{
    PurchaseReturn record;
    record.returnNumber = QStringLiteral("PR-0001");
    record.supplierName = QStringLiteral("Apex Distributors");
    PurchaseReturnItem item;
    item.medicineName = QStringLiteral("Crocin");
    item.quantity = 2;
    item.purchasePrice = 10;
    item.returnValue = 20;
    record.items = {item};
    record.totalAmount = 20;
    return record;
}

SalesReceiptPreviewFields saleFields(const QString &businessType)
{
    SalesReceiptPreviewFields fields;
    fields.invoiceNumber = QStringLiteral("INV-1");
    PosReceiptLine line;
    line.name = QStringLiteral("Dolo 650");
    fields.items = {line};
    fields.subtotal = 100;
    fields.tax = 12;
    fields.grandTotal = 112;
    fields.businessType = businessType;
    return fields;
}

// A sale's download: built, then written.
PreviewCase saleCase(const QString &businessType)
{
    // Shared by the open and settled lambdas, and by every copy of the case, so the dialog's
    // downloadFinished signal reaches the settled check.
    auto written = std::make_shared<bool>(false);
    PreviewCase sale;
    sale.open = [businessType, written](Fixture &fixture) {
        auto *dialog = new SalesReceiptPrintPreviewDialog(fixture.env.container(), saleFields(businessType));
        QObject::connect(dialog, &SalesReceiptPrintPreviewDialog::downloadFinished,
                         [written] { *written = true; });
        return dialog;
    };
    // A sale's document is made only when a download is asked for, so without this call settled
    // would never become true.
    sale.act = [](QDialog *dialog) { static_cast<SalesReceiptPrintPreviewDialog *>(dialog)->downloadPdf(); };
    sale.settled = [written](QDialog *) { return *written; };
    return sale;
}

// The names must match the rows in previews(); any other name leaves open empty, and calling an
// empty std::function throws.
PreviewCase previewCase(const QString &name)
{
    PreviewCase preview;
    if (name == QStringLiteral("stock list")) {
        preview.open = [](Fixture &fixture) {
            // A fixed clock keeps the printed date the same from run to run.
            return new StockListPreviewDialog(fixture.env.container(), stockItems(),
                                              [] { return QDateTime(QDate(2025, 3, 5), QTime(14, 7)); });
        };
        preview.settled = [](QDialog *dialog) {
            return static_cast<StockListPreviewDialog *>(dialog)->pdf().has_value();
        };
    } else if (name == QStringLiteral("purchase")) {
        auto saved = std::make_shared<bool>(false);
        preview.open = [saved](Fixture &fixture) {
            auto *dialog = new PurchasePrintPreviewDialog(purchaseInputs(), fixture.env.container());
            QObject::connect(dialog, &PurchasePrintPreviewDialog::saveFinished, [saved] { *saved = true; });
            return dialog;
        };
        preview.act = [](QDialog *dialog) { static_cast<PurchasePrintPreviewDialog *>(dialog)->savePdf(); };
        preview.settled = [saved](QDialog *) { return *saved; };
    } else if (name == QStringLiteral("return note")) {
        preview.open = [](Fixture &fixture) {
            // The return note takes the fixture's NoPrinting directly, not through the container.
            return new ReturnNotePreview(ReturnNoteStore{QStringLiteral("Asha Pharma")}, returnRecord(),
                                         *fixture.printing);
        };
        preview.settled = [](QDialog *dialog) {
            return static_cast<ReturnNotePreview *>(dialog)->preview() != nullptr;
        };
    } else if (name == QStringLiteral("retail slip")) {
        preview = saleCase(QStringLiteral("pharmacy"));
    } else if (name == QStringLiteral("tax invoice")) {
        preview = saleCase(QStringLiteral("distributor"));
    } else if (name == QStringLiteral("report")) {
        preview.open = [](Fixture &fixture) {
            ReportExport report;
            report.reportType = QStringLiteral("gst");
            report.periodText = QStringLiteral("05-03-2025 to 12-03-2025");
            report.gst = GstReport();
            return new ReportPreviewDialog(fixture.env.container(), report);
        };
        preview.settled = [](QDialog *dialog) {
            return static_cast<ReportPreviewDialog *>(dialog)->pdfBytes().has_value();
        };
    } else if (name == QStringLiteral("supplier report")) {
        preview.open = [](Fixture &fixture) {
            // Supplier 3 matches the items report the fixture's server answers.
            return new SupplierReportPreviewDialog(3, QStringLiteral("City Pharma"), fixture.env.container());
        };
        preview.settled = [](QDialog *dialog) {
            return !static_cast<SupplierReportPreviewDialog *>(dialog)->previewPdf().isEmpty();
        };
    }
    return preview;
}

// Runs every event already queued, and those they queue in turn up to the marker.
bool drainQueuedEvents()
{
    // Set by a functor posted with Qt::QueuedConnection, so it runs only after the events already
    // queued ahead of it; the result is false if waitUntil gives up first.
    bool markerRan = false;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { markerRan = true; }, Qt::QueuedConnection);
    return waitUntil([&] { return markerRan; });
}

} // namespace

class TestPreviewBuilds : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void documentsAreNeverMadeOnTheUiThread_data();
    void documentsAreNeverMadeOnTheUiThread();
    void closingMidBuildLeavesNothingRunning_data();
    void closingMidBuildLeavesNothingRunning();

private:
    void previews();
};

void TestPreviewBuilds::cleanup()
{
    // Cleared after every test function, so a test that stops at a failed check does not leave a
    // watch holding references to its finished locals.
    documents::setPaintWatch({});
}

// Data rows shared by both test functions: one row per dialog, named as previewCase expects.
void TestPreviewBuilds::previews()
{
    QTest::addColumn<QString>("name");
    for (const char *name :
         {"stock list", "purchase", "return note", "retail slip", "tax invoice", "report", "supplier report"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestPreviewBuilds::documentsAreNeverMadeOnTheUiThread_data()
{
    previews();
}

void TestPreviewBuilds::documentsAreNeverMadeOnTheUiThread()
{
    QFETCH(QString, name);
    QMutex lock;
    QList<QThread *> paintedOn;
    // The start callback may run on several threads, so appends go through the mutex; no end
    // callback is needed here.
    documents::setPaintWatch({[&] {
                                  const QMutexLocker locker(&lock);
                                  paintedOn.append(QThread::currentThread());
                              },
                              {}});
    Fixture fixture;
    const PreviewCase preview = previewCase(name);
    std::unique_ptr<QDialog> dialog(preview.open(fixture));
    dialog->show();
    preview.act(dialog.get());
    QVERIFY(waitUntil([&] { return preview.settled(dialog.get()); }));
    // The dialog is destroyed and the watch cleared before the captured list is read, so no paint
    // callback can touch it during the checks.
    dialog.reset();
    documents::setPaintWatch({});
    const QMutexLocker locker(&lock);
    // At least one paint must be seen, or the thread check below would pass with nothing tested.
    QVERIFY(!paintedOn.isEmpty());
    for (QThread *thread : std::as_const(paintedOn))
        QVERIFY(thread != QThread::currentThread());
}

void TestPreviewBuilds::closingMidBuildLeavesNothingRunning_data()
{
    previews();
}

void TestPreviewBuilds::closingMidBuildLeavesNothingRunning()
{
    QFETCH(QString, name);
    // started is released by each paint as it begins, seen by the test once it has looked, and
    // never is not released at all, so waiting on it only lets time pass.
    QSemaphore started;
    QSemaphore seen;
    QSemaphore never;
    // Counts paints under way: raised as a paint starts, lowered as it ends; atomic because both
    // happen on build threads.
    auto painting = std::make_shared<std::atomic_int>(0);
    documents::setPaintWatch({[&started, &seen, &never, painting] {
                                  ++*painting;
                                  started.release();
                                  // Held until the test has seen the build under way, then
                                  // long enough that the dialog surely closes meanwhile.
                                  seen.tryAcquire(1, 10'000);
                                  // As never is never released, this always waits the full 300 ms,
                                  // keeping the paint going while the dialog closes.
                                  never.tryAcquire(1, 300);
                              },
                              [painting] { --*painting; }});
    Fixture fixture;
    const PreviewCase preview = previewCase(name);
    QPointer<QDialog> dialog = preview.open(fixture);
    // With this attribute close() deletes the dialog, and the QPointer turns null once it is gone.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    preview.act(dialog);
    // A paint has started, so a build is under way from here on.
    QVERIFY(waitUntil([&] { return started.available() > 0; }));
    QVERIFY(painting->load() > 0);
    // While the document is being made the dialog shows work going on.
    const QList<QProgressBar *> bars = dialog->findChildren<QProgressBar *>();
    QVERIFY(std::any_of(bars.begin(), bars.end(), [](QProgressBar *bar) { return bar->isVisible(); }));
    // Releasing 1000 lets every paint, not just the first, pass its first wait at once instead of
    // waiting up to 10 s.
    seen.release(1000);
    dialog->close();
    // The dialog has to be deleted, not just hidden, for the check below to mean the build ended
    // with it.
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    // The dialog waited for its build as it went.
    QCOMPARE(painting->load(), 0);
    documents::setPaintWatch({});
    // The build's end reaches the closed dialog's coroutines; they touch nothing of it.
    QVERIFY(drainQueuedEvents());
    QVERIFY(drainQueuedEvents());
}

TESSARO_TEST(TestPreviewBuilds)
#include "tst_preview_builds.moc"
