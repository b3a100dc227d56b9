/*
 * Drives whole partner-invoice imports through a shown entry page against a fake server, with
 * invoices large enough to be read and filled on a worker thread. ImportParts wires the state and
 * page over the shell's container and records notices in a page host. Each test sets the lookup
 * reply, calls fetchB2BInvoice, and waits for the loaded or failed dialog among top-level widgets.
 * It then compares the entry's lines with the plain fill of the same reply. The file also checks
 * the progress text and widgets, refusal of a second import while one runs, and leaving the page
 * or closing the shell mid-import.
 */
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "features/purchase/purchase_b2b_fetch.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/purchase/purchase_import_dialog.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_line_delegate.h"
#include "features/purchase/purchase_lines_model.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/lookups/shared_lookups.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/shell/tst_shell_fixture.h"
#include "support/async.h"
#include "support/recording_page_host.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::purchase;
using shell::api;

namespace {

// Enough items for the import to read and fill them on a worker thread.
constexpr int manyItems = 1500;

// A partner invoice of `count` items: every tenth doubtful and flagged, most matched.
QJsonObject invoiceReply(int count)
{
    // Fields vary with the index so many combinations appear. Quantity runs from 10 to 400
    // tablets, plus 5 on every third item. Every fifth item has packs of 15. GST alternates 12 and
    // 5. Every tenth item has 55 quantity confidence and the suspicious flag. Three of every four
    // items carry a match.
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        QJsonObject item{{"medicineName", QStringLiteral("Medicine %1").arg(i)},
                         {"batchNumber", QStringLiteral("B%1").arg(i)},
                         {"quantity", 10 * (1 + i % 40) + (i % 3 ? 0 : 5)},
                         {"unitsPerPack", i % 5 ? 10 : 15},
                         {"purchasePrice", 10.5 + i % 90},
                         {"mrp", 20 + i % 90},
                         {"gstPercent", i % 2 ? 12 : 5},
                         {"quantityConfidence", i % 10 ? 99 : 55},
                         {"suspiciousQty", i % 10 == 0}};
        if (i % 4) {
            item.insert("matchedMedicineId", 1000 + i);
            item.insert("matchedMedicineName", QStringLiteral("Medicine %1").arg(i));
            item.insert("matchConfidence", 91.5);
        }
        items.append(item);
    }
    return {{"supplierName", "Metro Drugs"}, {"purchaseInvoiceNo", "INV-9"}, {"items", items}};
}

// Members build in declaration order: lookups and state take the shell's container, then the page
// takes the state. Destruction runs in reverse, so the page goes before the state it refers to.
// INV-9 is the number the lookup URL is built from.
struct ImportParts : shell::ShellParts
{
    shell::ShellParts &base = *this;
    RecordingPageHost host;
    SharedLookups lookups{base.container()};
    std::unique_ptr<PurchaseEntryState> state =
        std::make_unique<PurchaseEntryState>(base.container(), lookups, host);
    std::unique_ptr<PurchaseEntryPage> page = std::make_unique<PurchaseEntryPage>(*state);

    ImportParts()
    {
        page->resize(1366, 768);
        page->show();
        state->setInvoiceNumber(QStringLiteral("INV-9"));
    }

    // The visible progress dialog `name`, once it exists.
    QDialog *progressDialog(const QString &name)
    {
        // Polls until a child dialog named `name` is visible, checking the page first in case it
        // was reset. If the wait runs out, the result may be null or a hidden dialog.
        QDialog *found = nullptr;
        waitUntil([&] {
            found = page ? page->findChild<QDialog *>(name) : nullptr;
            return found && found->isVisible();
        });
        return found;
    }
};
using ImportFixture = Served<ImportParts>;

// The lines an import of `reply` must give: those of the plain fill, in the reply's order.
QList<PurchaseLine> expectedLines(const QJsonObject &reply)
{
    return purchaseLinesFromItems(B2BInvoiceLookupResult::fromReply(reply).items);
}

} // namespace

class PurchaseLargeImportTest : public QObject
{
    Q_OBJECT

private slots:
    void progressCountsLinesDone()
    {
        // begin starts a step with done at 0. Counts use Indian digit grouping, so 150000 shows as
        // 1,50,000.
        ImportProgress progress;
        QCOMPARE(progress.text(), QString());
        progress.begin(ImportProgress::Step::ReadingItems, 150000);
        progress.setDone(12000);
        QCOMPARE(progress.text(), QStringLiteral("Reading items: 12,000 of 1,50,000"));
        progress.begin(ImportProgress::Step::FillingLines, 150000);
        QCOMPARE(progress.text(), QStringLiteral("Filling lines: 0 of 1,50,000"));

        QDialog dialog;
        new QVBoxLayout(&dialog);
        auto shared = std::make_shared<ImportProgress>();
        // The shared progress drives the dialog's label and bar. The label stays hidden until a
        // step begins, then shows the same text the bar carries as its accessible name.
        showImportProgress(&dialog, shared);
        auto *count = dialog.findChild<QLabel *>(QStringLiteral("importProgressCount"));
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("importProgressBar"));
        QVERIFY(count && bar);
        dialog.show();
        QVERIFY(!count->isVisible());
        shared->begin(ImportProgress::Step::FillingLines, 5000);
        shared->setDone(2500);
        QVERIFY(waitUntil([&] { return count->isVisible(); }));
        QCOMPARE(count->text(), QStringLiteral("Filling lines: 2,500 of 5,000"));
        QCOMPARE(bar->value(), 2500);
        QCOMPARE(bar->maximum(), 5000);
        QCOMPARE(bar->accessibleName(), count->text());
    }

    // Read and filled on a worker thread, the lines are those of the plain fill, in the
    // same order with the same review flags, and the grid shows them with their figures
    // and strips.
    void largeImportKeepsLinesOrderAndFlags()
    {
        ImportFixture f;
        const QJsonObject reply = invoiceReply(manyItems);
        f.base.server.setReply("GET", api("/purchases/b2b-lookup/INV-9"), FakeReply::json(200, reply));
        fetchB2BInvoice(*f.state, f.page.get());
        QDialog *loaded = nullptr;
        // The loaded dialog is a top-level window rather than a child of the page, so it is
        // searched for among top-level widgets. The 60 s allowance covers the worker pass over
        // 1500 items.
        QVERIFY(waitUntil(
            [&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->objectName() == QStringLiteral("b2bLoadedDialog") && top->isVisible())
                        loaded = qobject_cast<QDialog *>(top);
                return loaded != nullptr;
            },
            60000));
        // By the time the loaded dialog shows, the progress dialog has been removed from the page.
        QVERIFY(!f.page->findChild<QDialog *>(QStringLiteral("b2bFetchProgressDialog")));
        const QList<PurchaseLine> expected = expectedLines(reply);
        QCOMPARE(f.state->fields().lines.size(), manyItems);
        QCOMPARE(f.state->fields().lines, expected);
        QCOMPARE(f.state->fields().supplierName, QStringLiteral("Metro Drugs"));

        PurchaseLinesModel *model = f.page->model();
        QCOMPARE(model->rowCount(), manyItems);
        ExactAmount taxable;
        ExactAmount gst;
        qsizetype valid = 0;
        // Sums rebuilt line by line from the plain fill must equal the model's sums exactly.
        for (const PurchaseLine &line : expected) {
            taxable += line.taxableTotal();
            gst += line.gstAmount();
            valid += line.isValid() ? 1 : 0;
        }
        QCOMPARE(model->taxableSum(), taxable);
        QCOMPARE(model->lineGstSum(), gst);
        QCOMPARE(model->validLines(), valid);
        // Row 0 is doubtful and unmatched, rows 1 and 3 are matched, row 10 is doubtful and
        // matched, and the last row closes the list. Each row's height must fit its strip count.
        for (int row : {0, 1, 3, 10, manyItems - 1}) {
            const auto strips = purchasegrid::reviewStrips(expected[row], false, model->grandTotal());
            QCOMPARE(f.page->grid()->rowHeight(row), PurchaseLineDelegate::rowHeight(int(strips.size())));
        }
        // Accepting the loaded dialog lets the import finish, after which importing clears.
        loaded->accept();
        QVERIFY(waitUntil([&] { return !f.state->fields().importing; }));
    }

    // A reply refused by the reader on the worker thread fails as a small one does: the
    // entry keeps what it held.
    void largeReplyThatCannotBeReadChangesNothing()
    {
        // Only the second-to-last item gets a string quantity, so the reader's TypeError comes
        // late in a large reply.
        ImportFixture f;
        QJsonObject reply = invoiceReply(manyItems);
        QJsonArray items = reply.value("items").toArray();
        QJsonObject bad = items[manyItems - 2].toObject();
        bad.insert("quantity", "ten");
        items[manyItems - 2] = bad;
        reply.insert("items", items);
        f.base.server.setReply("GET", api("/purchases/b2b-lookup/INV-9"), FakeReply::json(200, reply));
        const QList<PurchaseLine> before = f.state->fields().lines;
        fetchB2BInvoice(*f.state, f.page.get());
        QDialog *failed = nullptr;
        QVERIFY(waitUntil(
            [&] {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->objectName() == QStringLiteral("b2bFetchFailedDialog") && top->isVisible())
                        failed = qobject_cast<QDialog *>(top);
                return failed != nullptr;
            },
            60000));
        // Nothing read before the failure reaches the entry's lines.
        QCOMPARE(f.state->fields().lines, before);
        failed->accept();
        QVERIFY(waitUntil([&] { return !f.state->fields().importing; }));
    }

    // While one import runs, a second one says so and sends nothing.
    void secondImportWaitsForTheFirst()
    {
        ImportFixture f;
        // The gate holds the lookup reply. Waiting until the server holds it ensures the first
        // import is in flight before the AI scan is tried.
        auto gate = std::make_shared<FakeReplyGate>();
        f.base.server.setReply("GET", api("/purchases/b2b-lookup/INV-9"),
                               FakeReply::json(200, invoiceReply(3)).heldBy(gate));
        fetchB2BInvoice(*f.state, f.page.get());
        QVERIFY(waitUntil([&] { return f.base.server.delayedReplies() == 1; }));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bill.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
        file.close();
        processAIScanImport(*f.state, f.page.get(), path);
        QCOMPARE(f.host.notices.last(),
                 QStringLiteral("An import is already running. Wait for it to finish."));
        QVERIFY(f.base.server.requestsTo("POST", api("/purchases/parse-ai")).isEmpty());
        // Opening the gate lets the first import finish with its three lines.
        gate->open();
        QVERIFY(waitUntil([&] { return f.state->fields().lines.size() == 3; }));
    }

    void leavingMidImport_data()
    {
        QTest::addColumn<bool>("closeShell");
        QTest::newRow("page left") << false;
        QTest::newRow("shell closed") << true;
    }

    // The clerk goes to another page while the lines are read: they are on the entry
    // when the import ends. The shell closes meanwhile: the import ends without touching
    // what is gone.
    void leavingMidImport()
    {
        // Twenty thousand items keep the worker busy past the moment the page is left. The task
        // handle is kept so the test can see the coroutine end.
        QFETCH(bool, closeShell);
        ImportFixture f;
        const int count = 20000;
        f.base.server.setReply("GET", api("/purchases/b2b-lookup/INV-9"),
                               FakeReply::json(200, invoiceReply(count)));
        QCoro::Task<void> import = fetchB2BInvoice(*f.state, f.page.get());
        QDialog *progress = f.progressDialog(QStringLiteral("b2bFetchProgressDialog"));
        QVERIFY(progress);
        // The worker has begun counting the lines.
        QVERIFY(waitUntil(
            [&] {
                auto *label = progress->findChild<QLabel *>(QStringLiteral("importProgressCount"));
                return label && label->isVisible();
            },
            60000));
        if (closeShell) {
            // The page is reset before the state, matching the order of the fixture's own
            // destruction. After that only the task's completion is checked.
            f.page.reset();
            f.state.reset();
        } else {
            f.page->hide();
        }
        if (closeShell) {
            QVERIFY(waitUntil([&] { return import.isReady(); }, 120000));
            return;
        }
        // When only hidden, the page still receives every line, ending with batch B19999. Once
        // shown again its model holds them all, and the loaded dialog is a child of the page.
        QVERIFY(waitUntil([&] { return f.state->fields().lines.size() == count; }, 120000));
        QCOMPARE(f.state->fields().lines.last().batchNumber, QStringLiteral("B%1").arg(count - 1));
        f.page->show();
        QCOMPARE(f.page->model()->rowCount(), count);
        auto *loaded = f.page->findChild<QDialog *>(QStringLiteral("b2bLoadedDialog"));
        QVERIFY(loaded);
        loaded->accept();
        QVERIFY(waitUntil([&] { return import.isReady(); }));
        QVERIFY(!f.state->fields().importing);
    }
};

TESSARO_TEST(PurchaseLargeImportTest)
#include "tst_purchase_large_import.moc"
