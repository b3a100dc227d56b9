/*
 * Tests the purchase print preview dialog and its opener against a fake server. It covers how an
 * entry becomes print inputs, how the company profile fills the store block once it arrives, how
 * saved PDFs are named and placed in Downloads, how print and save build on a worker with the
 * actions disabled, and how failures become notices. PreviewParts sets up a shell fixture whose
 * server answers the company-settings request and whose container holds PaperPrintService, which
 * records printed PDFs and job names instead of opening a dialog. Saved files are read back with
 * PdfReader to check text and layout. The Downloads folder is removed before and after each
 * fixture, so every test starts without it.
 */
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "features/printers/print_service_provider.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_preview_opener.h"
#include "features/purchase/purchase_print_preview_dialog.h"
#include "features/purchase/tst_purchase_fixture.h"
#include "features/lookups/shared_lookups.h"
#include "features/shell/tst_shell_fixture.h"
#include "base/app_error.h"
#include "shared/printing/print_dialog.h"
#include "shared/printing/printing_backend.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/pdf_reader.h"
#include "support/silent_print_server.h"
#include "support/temp_folders.h"
#include "support/test_registry.h"
#include "support/ui_stall_watch.h"

using namespace tessaro;
using namespace tessaro::test;
using shell::api;
using shell::dataReply;

namespace {

// Builds what the dialog asks to print at the paper the test chose, instead of a dialog.
class PaperPrintService : public PrintService
{
public:
    // Lists no printers and refuses direct printing, so only the dialog paths below can succeed.
    QCoro::Task<QList<InstalledPrinter>> printers() override { co_return {}; }
    QCoro::Task<bool> printPdf(QByteArray, QString, QString) override { co_return false; }
    // Records a ready-made PDF and its job name, then reports it printed.
    QCoro::Task<PrintOutcome> printWithDialog(QByteArray pdf, QString jobName, QWidget *) override
    {
        printed.append(pdf);
        jobs.append(jobName);
        co_return PrintOutcome::Printed;
    }
    QCoro::Task<PrintOutcome> printBuiltWithDialog(PdfForPage build, QString jobName, QWidget *) override
    {
        // When a failure is set, AppError is thrown before anything is built;
        // reportsAPrintThatFails expects that message shown as a notice.
        if (!failure.isEmpty())
            throw AppError(failure);
        // Calls the dialog's builder at the test's paper size, so a page that is too small comes
        // back as a build error.
        printed.append(co_await build(paper));
        jobs.append(jobName);
        co_return PrintOutcome::Printed;
    }

    // Paper size in points; A4 unless a test sets it.
    QSizeF paper = a4Points();
    QString failure;
    QList<QByteArray> printed;
    QStringList jobs;
};

QJsonObject profileJson()
{
    // The company profile the settings request returns. Tests look for its name, GST number and
    // bank, in capitals, in the saved text. It has no PAN.
    return QJsonObject{{"name", "Rao Medicals"},         {"address", "12 MG Road"},
                       {"gstNumber", "29AAACR5055K1Z5"}, {"drugLicenseNumber", "KA-DL-2041"},
                       {"bankName", "Canara Bank"},      {"bankAccountNo", "0412101009876"}};
}

// One line of 3 strips at rate 100 with 12% GST: subtotal 300, GST 36 and grand total 336, the
// totals the tests read back.
PurchasePrintInputs sampleInputs(const QString &invoiceNo = QStringLiteral("SUP-77"))
{
    PurchasePrintInputs inputs;
    inputs.supplierName = QStringLiteral("Apex Distributors");
    inputs.invoiceNo = invoiceNo;
    PurchaseLinePrintData line;
    line.medicineName = QStringLiteral("Azee 500");
    line.batchNumber = QStringLiteral("AZ12");
    line.expiryDate = QStringLiteral("2027-06");
    line.quantity = 3;
    line.rate = 100;
    line.mrp = 140;
    line.gstPercent = 12;
    line.manufacturer = QStringLiteral("Cipla");
    line.pack = 15;
    inputs.lines = {line};
    inputs.subtotal = 300;
    inputs.gst = 36;
    inputs.grandTotal = 336;
    return inputs;
}

struct PreviewParts : shell::ShellParts
{
    // A reference to the ShellParts base, so the server and container are reached without casts.
    shell::ShellParts &base = *this;
    // Shared, so the container and the test hold the same recording service.
    std::shared_ptr<PaperPrintService> printing = std::make_shared<PaperPrintService>();

    // The profile reply can be delayed, gated or failing; by default it answers at once with
    // profileJson.
    explicit PreviewParts(FakeReply profileReply = dataReply(profileJson()))
    {
        base.server.setReply("GET", api("/settings/company"), profileReply);
        base.container().overrideValue<PrintService>(printServiceProvider, printing);
        // Each test starts with no Downloads folder, so a save must create it and first file names
        // carry no (2) suffix.
        QDir(TempFolders::downloads()).removeRecursively();
    }
    ~PreviewParts() { QDir(TempFolders::downloads()).removeRecursively(); }

    std::unique_ptr<PurchasePrintPreviewDialog> open(const PurchasePrintInputs &inputs = sampleInputs())
    {
        auto dialog = std::make_unique<PurchasePrintPreviewDialog>(inputs, base.container());
        dialog->show();
        return dialog;
    }
    static bool settle(PurchasePrintPreviewDialog &dialog)
    {
        // Waits until the dialog has settled its profile request, whether it loaded or failed.
        return waitUntil([&] { return dialog.profileSettled(); });
    }
    static QString savedText(const QString &fileName)
    {
        QFile file(QDir(TempFolders::downloads()).filePath(fileName));
        // A missing file gives empty text, which buildsOffTheUiThreadWithTheActionsDisabled uses
        // to tell that nothing was written.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return PdfReader(file.readAll()).allText();
    }
    static QString notice(QWidget &dialog)
    {
        NoticeBar *bar = NoticeBar::of(&dialog);
        // Empty when the dialog has no bar or the bar shows no notice.
        return bar && bar->isShowingNotice() ? bar->currentText() : QString();
    }
};
using PreviewFixture = Served<PreviewParts>;

} // namespace

class PurchasePrintPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    // The opener refuses an entry that lacks a supplier or an invoice number and tells the page
    // host why. Once both are set it passes trimmed inputs to the recording opener.
    void opensFromAPrintableEntryOnly()
    {
        PreviewFixture f;
        auto opener = std::make_shared<purchase::RecordingPreviewOpener>();
        f.base.container().overrideValue<PurchasePreviewOpener>(purchasePreviewOpenerProvider, opener);
        RecordingPageHost host;
        SharedLookups lookups(f.base.container());
        PurchaseEntryState state(f.base.container(), lookups, host);
        state.setSupplierName(QStringLiteral(" Apex Distributors "));
        QVERIFY(!openPurchasePrintPreview(state, nullptr));
        QCOMPARE(host.notices, QStringList{QStringLiteral(
                                   "Enter supplier name and purchase invoice number before printing.")});
        state.setInvoiceNumber(QStringLiteral("SUP-77"));
        // Worked: 3 × 100 + 1 × 5 = 305 goes into the subtotal, though only the named line is
        // printed.
        state.replaceLines({purchase::line("Azee 500", "3", "100", "12"), purchase::line("", "1", "5")});
        QVERIFY(openPurchasePrintPreview(state, nullptr));
        QCOMPARE(opener->opened.size(), 1);
        const PurchasePrintInputs &inputs = opener->opened.first();
        QCOMPARE(inputs.supplierName, QStringLiteral("Apex Distributors"));
        QCOMPARE(inputs.lines.size(), 1);
        QCOMPARE(inputs.subtotal, ExactAmount(305)); // the unnamed line counts in the totals
        // A supplier the list does not know has no GST number: the tax prints in halves.
        QCOMPARE(inputs.supplierGst, std::nullopt);

        // A known supplier's number comes along, so a supplier in another state prints IGST.
        SupplierModel hosur;
        // In lower case: the typed supplier is matched ignoring case and surrounding blanks, and
        // the supplier named only by the prefix is not taken.
        hosur.name = QStringLiteral("apex distributors");
        hosur.gstNumber = QStringLiteral("33HOSUR1234H1Z3");
        LookupFields known = lookups.fields();
        known.suppliers = {SupplierModel{.id = 1, .name = QStringLiteral("Apex")}, hosur};
        lookups.replace(known);
        QVERIFY(openPurchasePrintPreview(state, nullptr));
        QCOMPARE(opener->opened.last().supplierGst,
                 std::optional<QString>(QStringLiteral("33HOSUR1234H1Z3")));
    }

    void savesBeforeAndAfterTheProfileArrives()
    {
        // The profile arrives only after the first save.
        const auto profile = std::make_shared<FakeReplyGate>();
        PreviewFixture f(dataReply(profileJson()).heldBy(profile));
        auto dialog = f.open();
        // Pressed at once: the document is made before the profile can have arrived.
        await(dialog->savePdf());
        QString text = PreviewFixture::savedText(QStringLiteral("purchase_SUP-77.pdf"));
        QVERIFY2(text.contains(QStringLiteral("MORVANE PLUS")), qPrintable(text));
        // Without a profile yet, the store's GST number is absent and the default store heading is
        // printed.
        QVERIFY(!text.contains(QStringLiteral("29AAACR5055K1Z5")));
        profile->open();
        // Waits until the released profile has been applied before the second save.
        QVERIFY(PreviewFixture::settle(*dialog));
        await(dialog->savePdf());
        // The second save never replaces the first: it takes the next free name.
        text = PreviewFixture::savedText(QStringLiteral("purchase_SUP-77 (2).pdf"));
        QVERIFY(text.contains(QStringLiteral("RAO MEDICALS")));
        QVERIFY(text.contains(QStringLiteral("29AAACR5055K1Z5")));
        QVERIFY(text.contains(QStringLiteral("CANARA BANK")));
        QVERIFY(PreviewFixture::savedText(QStringLiteral("purchase_SUP-77.pdf"))
                    .contains(QStringLiteral("MORVANE PLUS")));
        // Exactly two files remain, sorted by name, where the blank before (2) sorts ahead of the
        // dot.
        QCOMPARE(
            QDir(TempFolders::downloads()).entryList(QDir::Files),
            (QStringList{QStringLiteral("purchase_SUP-77 (2).pdf"), QStringLiteral("purchase_SUP-77.pdf")}));
        const QString path = QDir::toNativeSeparators(
            QDir(TempFolders::downloads()).absoluteFilePath(QStringLiteral("purchase_SUP-77 (2).pdf")));
        // The first save's notice is on show until it is dismissed; the second's follows.
        NoticeBar *bar = NoticeBar::of(dialog.get());
        QCOMPARE(
            PreviewFixture::notice(*dialog),
            QStringLiteral("Invoice saved to: ")
                + QDir::toNativeSeparators(
                    QDir(TempFolders::downloads()).absoluteFilePath(QStringLiteral("purchase_SUP-77.pdf"))));
        // Dismissing the first notice brings up the queued second one.
        bar->triggerAction();
        QVERIFY(waitUntil(
            [&] { return PreviewFixture::notice(*dialog) == QStringLiteral("Invoice saved to: ") + path; }));
        QCOMPARE(bar->currentKind(), NoticeKind::Accent);
        QCOMPARE(bar->currentActionLabel(), QStringLiteral("OK"));
    }

    void splitsTheTaxByTheSuppliersState()
    {
        // The profile answer is delayed, so settle has to wait for it.
        PreviewFixture f(dataReply(profileJson()).after(200));
        PurchasePrintInputs inputs = sampleInputs();
        // A supplier in Tamil Nadu, the store in Karnataka.
        inputs.supplierGst = QStringLiteral("33HOSUR1234H1Z3");
        auto dialog = f.open(inputs);
        QVERIFY(PreviewFixture::settle(*dialog));
        QStringList shown;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            shown << label->text();
        QVERIFY2(shown.contains(QStringLiteral("IGST PAYABLE")), qPrintable(shown.join(" | ")));
        QVERIFY(shown.contains(QStringLiteral("IGST")));
        // With IGST, no label may show the two-half split.
        QVERIFY(!shown.contains(QStringLiteral("SGST")) && !shown.contains(QStringLiteral("CGST")));
        await(dialog->savePdf());
        // simplified() collapses runs of whitespace, so the heading matches however the extracted
        // PDF text is spaced.
        const QString text = PreviewFixture::savedText(QStringLiteral("purchase_SUP-77.pdf")).simplified();
        QVERIFY2(text.contains(QStringLiteral("IGST PAYABLE")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("SGST")));
    }

    void keepsAFailedProfileLoadQuiet()
    {
        // A 500 reply leaves the profile unset. The dialog keeps the default store text, shows no
        // bank and raises no notice.
        PreviewFixture f(FakeReply::json(500, QJsonObject{{"message", "down"}}));
        auto dialog = f.open();
        QVERIFY(PreviewFixture::settle(*dialog));
        QVERIFY(!dialog->profile());
        auto *store = dialog->findChild<QLabel *>(QStringLiteral("storeName"));
        QCOMPARE(store->text(), QStringLiteral("MORVANE PLUS"));
        auto *bank = dialog->findChild<QLabel *>(QStringLiteral("bankDetails"));
        QVERIFY(!bank->text().contains(QStringLiteral("Canara"), Qt::CaseInsensitive));
        QVERIFY(PreviewFixture::notice(*dialog).isEmpty());
    }

    void savesAnyNumberInsideDownloads()
    {
        PreviewFixture f;
        // PreviewParts removed the folder, so the save has to create it.
        QVERIFY(!QDir(TempFolders::downloads()).exists());
        auto dialog = f.open(sampleInputs(QStringLiteral("INV/7")));
        await(dialog->savePdf());
        // The folder was missing and is made; the slash cannot lead out of it.
        QCOMPARE(QDir(TempFolders::downloads()).entryList(QDir::Files),
                 QStringList{QStringLiteral("purchase_INV_7.pdf")});
    }

    void reportsASaveThatFails()
    {
        PreviewFixture f;
        // A file where the folder should be: there is no Downloads folder to write into.
        QFile blocker(TempFolders::downloads());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto dialog = f.open();
        await(dialog->savePdf());
        // Removed before any check, because a failing QCOMPARE returns early and the fixture's
        // cleanup removes folders only.
        QFile::remove(TempFolders::downloads());
        QCOMPARE(
            PreviewFixture::notice(*dialog),
            QStringLiteral("Could not save PDF: Exception: Could not access system Downloads directory"));
        QCOMPARE(NoticeBar::of(dialog.get())->currentKind(), NoticeKind::Error);
    }

    void writesASaveTheUserClosedOn()
    {
        PreviewFixture f;
        auto dialog = f.open();
        // The save is started and the dialog destroyed while it runs; the task must still finish
        // writing the file.
        QCoro::Task<void> saving = dialog->savePdf();
        dialog.reset();
        await(std::move(saving));
        QVERIFY(
            QFile::exists(QDir(TempFolders::downloads()).filePath(QStringLiteral("purchase_SUP-77.pdf"))));
    }

    void buildsOffTheUiThreadWithTheActionsDisabled_data()
    {
        QTest::addColumn<bool>("print");
        QTest::newRow("save") << false;
        QTest::newRow("print") << true;
    }

    // The press returns to the event loop at once: the document is made on a worker
    // while the dialog shows it works and takes no second press.
    void buildsOffTheUiThreadWithTheActionsDisabled()
    {
        QFETCH(bool, print);
        PreviewFixture f;
        auto dialog = f.open();
        QVERIFY(PreviewFixture::settle(*dialog));
        auto *save = dialog->findChild<QPushButton *>(QStringLiteral("savePdf"));
        auto *printButton = dialog->findChild<QPushButton *>(QStringLiteral("print"));
        auto *busy = dialog->findChild<QWidget *>(QStringLiteral("buildingPdf"));
        QVERIFY(!busy->isVisible());
        // Checked right after the call, before any await, so the building state is seen while the
        // task is still running.
        QCoro::Task<void> running = print ? dialog->print() : dialog->savePdf();
        QVERIFY(dialog->isBuilding());
        QVERIFY(busy->isVisible());
        QCOMPARE(busy->accessibleName(), QStringLiteral("Generating PDF..."));
        QVERIFY(!save->isEnabled());
        QVERIFY(!printButton->isEnabled());
        await(std::move(running));
        QVERIFY(!dialog->isBuilding());
        QVERIFY(!busy->isVisible());
        QVERIFY(save->isEnabled());
        QVERIFY(printButton->isEnabled());
        if (print)
            QCOMPARE(f.printing->printed.size(), 1);
        else
            QVERIFY(!PreviewFixture::savedText(QStringLiteral("purchase_SUP-77.pdf")).isEmpty());
    }

    void reportsADocumentThatCannotBeBuilt()
    {
        PreviewFixture f;
        // Too small for the totals band, which is never cut.
        f.printing->paper = QSizeF(300, 200);
        auto dialog = f.open();
        await(dialog->print());
        // The build error becomes a print-failed notice, nothing reaches the printer, and the
        // dialog leaves its building state with print enabled again.
        QCOMPARE(PreviewFixture::notice(*dialog),
                 QStringLiteral("Print failed: The purchase document does not fit the page"));
        QVERIFY(f.printing->printed.isEmpty());
        QVERIFY(!dialog->isBuilding());
        QVERIFY(dialog->findChild<QPushButton *>(QStringLiteral("print"))->isEnabled());
    }

    void printsAtThePaperChosen()
    {
        PreviewFixture f;
        // US Letter in points; the printed PDF's first page must come out at exactly this size.
        f.printing->paper = QSizeF(612, 792);
        // The tab and newline in the invoice number are dropped from the job name, giving
        // purchase-INV7.
        auto dialog = f.open(sampleInputs(QStringLiteral("INV\t7\n")));
        await(dialog->print());
        QCOMPARE(f.printing->jobs, QStringList{QStringLiteral("purchase-INV7")});
        const PdfReader reader(f.printing->printed.constFirst());
        QCOMPARE(reader.pageSize(0).toSize(), QSize(612, 792));
        QVERIFY(PreviewFixture::notice(*dialog).isEmpty());
    }

    void reportsAPrintThatFails()
    {
        PreviewFixture f;
        f.printing->failure = QStringLiteral("No printer is installed");
        auto dialog = f.open();
        await(dialog->print());
        QCOMPARE(PreviewFixture::notice(*dialog), QStringLiteral("Print failed: No printer is installed"));
    }

    // The print server takes the connection and never answers: the print dialog opens
    // at once and says so once the server's time is out, the window never stands still,
    // and Esc closes the dialog, then the preview.
    void silentPrintServerLeavesThePreviewLive()
    {
        // A server that takes connections and never answers; the check confirms it is up.
        const SilentPrintServer silent;
        QVERIFY(!silent.server().isEmpty());
        PreviewFixture f;
        // The system print service replaces the recording one for this test only.
        f.base.container().overrideValue<PrintService>(printServiceProvider,
                                                       std::make_shared<SystemPrintService>());
        QPointer<PrintDialog> opened;
        // The hook hands over each print dialog the service opens; the QPointer turns null once
        // that dialog is deleted.
        SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
        // Clears the global hook on every exit, including a failed check, so no later test gets a
        // stale callback.
        const auto unhook = qScopeGuard([] { SystemPrintService::setDialogHook(nullptr); });
        auto dialog = f.open();
        QVERIFY(PreviewFixture::settle(*dialog));
        // Loaded once a run, on the UI thread, by the first print: not the road timed.
        printingBackend();
        // From here on, the preview's event loop is watched for stalls.
        UiStallWatch watch;
        watch.start(dialog.get());
        dialog->findChild<QPushButton *>(QStringLiteral("print"))->click();
        QVERIFY(waitUntil([&] { return opened && opened->isVisible(); }));
        // isLooking ends once the server's time is out, and the dialog then says the server did
        // not answer.
        QVERIFY(waitUntil([&] { return !opened->isLooking(); }));
        QVERIFY(opened->statusText().startsWith(QStringLiteral("The print server did not answer")));
        QTest::keyClick(opened, Qt::Key_Escape);
        // Esc closes and deletes the print dialog, which nulls the pointer.
        QVERIFY(waitUntil([&] { return !opened; }));
        QVERIFY2(watch.stayedLive("purchase preview with a silent print server"), "the window stood still");
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        // Confirms the print dialog really reached the silent server.
        QVERIFY(silent.connectionsTaken() > 0);
    }

    // The saved document draws the lines table with the preview's columns: each column
    // starts at the same share of the table's width, and a name the preview shows on one
    // line is not wrapped.
    void savesTheLayoutThePreviewShows()
    {
        PreviewFixture f;
        PurchasePrintInputs inputs = sampleInputs();
        inputs.lines.first().medicineName = QStringLiteral("Dolo 650 Tablet");
        inputs.lines.first().manufacturer = QStringLiteral("Micro Labs");
        auto dialog = f.open(inputs);
        QVERIFY(PreviewFixture::settle(*dialog));
        await(dialog->savePdf());
        QFile file(QDir(TempFolders::downloads()).filePath(QStringLiteral("purchase_SUP-77.pdf")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const PdfReader pdf(file.readAll());
        // Names are printed in capitals, and this one must appear on the page.
        QVERIFY2(pdf.pageText(0).contains(QStringLiteral("DOLO 650 TABLET")), qPrintable(pdf.pageText(0)));

        const QHeaderView *header =
            dialog->findChild<QTableView *>(QStringLiteral("purchaseLines"))->horizontalHeader();
        // The on-screen header spans exactly purchaseSheetWidth, so dividing a section's position
        // by it gives its share of the table.
        QCOMPARE(header->length(), purchaseSheetWidth);
        // The first column's heading starts and the last one's ends at the table's
        // edges, less the same padding.
        const double left = pdf.find(0, QStringLiteral("HSN.C")).left();
        const double right = pdf.find(0, QStringLiteral("Amount")).right();
        QVERIFY(left > 0 && right > left);
        // Headings sit 2 units in from each table edge, so the gap between the first and last
        // heading spans purchaseSheetWidth − 4 units. One unit in PDF points is (right − left) /
        // (purchaseSheetWidth − 4), and the padding is two of them.
        const double padding = (right - left) / (purchaseSheetWidth - 4) * 2;
        // The full table width in points: the headings' span plus the padding on both sides.
        const double width = right - left + 2 * padding;
        // Maps a PDF x coordinate to its fraction of the table width, measured from the table's
        // left edge.
        const auto share = [&](double x) { return (x - left + padding) / width; };
        // The name's heading stands at the start of its column, the figures' at the end.
        for (const auto &[column, heading] : {std::pair{1, "Product Name"}}) {
            const double shown = double(header->sectionPosition(column)) / purchaseSheetWidth;
            // The heading is left-aligned, so its left edge less the padding marks where its
            // column starts.
            const double printed = share(pdf.find(0, QString::fromUtf8(heading)).left() - padding);
            QVERIFY2(qAbs(printed - shown) < 0.01,
                     qPrintable(QStringLiteral("%1: %2 printed, %3 shown")
                                    .arg(QString::fromUtf8(heading), QString::number(printed),
                                         QString::number(shown))));
        }
        // These headings are right-aligned, so their right edge plus the padding marks where their
        // column ends, compared with the section's position plus its size.
        for (const auto &[column, heading] :
             {std::pair{2, "Pack"}, std::pair{3, "Mfr"}, std::pair{4, "Batch No."}, std::pair{9, "Rate"}}) {
            const double shown =
                double(header->sectionPosition(column) + header->sectionSize(column)) / purchaseSheetWidth;
            const double printed = share(pdf.find(0, QString::fromUtf8(heading)).right() + padding);
            // The tolerance is one percent of the table width.
            QVERIFY2(qAbs(printed - shown) < 0.01,
                     qPrintable(QStringLiteral("%1: %2 printed, %3 shown")
                                    .arg(QString::fromUtf8(heading), QString::number(printed),
                                         QString::number(shown))));
        }
    }

    void showsTheDocumentOnScreen()
    {
        PreviewFixture f;
        auto dialog = f.open();
        QVERIFY(PreviewFixture::settle(*dialog));
        auto *lines = dialog->findChild<QTableView *>(QStringLiteral("purchaseLines"));
        QVERIFY(lines);
        QCOMPARE(lines->model()->rowCount(), 1);
        QCOMPARE(lines->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Qty"));
        QCOMPARE(lines->model()->index(0, 2).data().toString(), QStringLiteral("15's"));
        // The expiry 2027-06 shows as 6/27, and the pack of 15 as 15's.
        QCOMPARE(lines->model()->index(0, 5).data().toString(), QStringLiteral("6/27"));
        // The footer writes the currency code and the sheet the rupee sign, both to two decimals.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("footerGrandTotal"))->text(),
                 QStringLiteral("INR 336.00"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("sheetGrandTotal"))->text(),
                 QStringLiteral("₹ 336.00"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("footerSummary"))->text(),
                 QStringLiteral("Supplier: Apex Distributors · Invoice: SUP-77"));
        const QString store = dialog->findChild<QLabel *>(QStringLiteral("storeDetails"))->text();
        // The profile's GST number appears in the padded store block; there is no PAN line because
        // the profile gives none.
        QVERIFY(store.contains(QStringLiteral("GSTIN     : 29AAACR5055K1Z5")));
        QVERIFY(!store.contains(QStringLiteral("PAN")));
        // Every visible button and table must carry an accessible name, and a failure names the
        // widget's class.
        for (QWidget *widget : dialog->findChildren<QWidget *>()) {
            const bool control =
                qobject_cast<QAbstractButton *>(widget) || qobject_cast<QTableView *>(widget);
            if (control && widget->isVisible())
                QVERIFY2(!widget->accessibleName().isEmpty(), widget->metaObject()->className());
        }
    }

    // The paper prints "1 + 1 Tab" whole; the preview, at the paper's proportions, once
    // showed "1 + 1 …" in its narrow Qty column.
    void quantityShowsWholeAsPrinted()
    {
        PreviewFixture f;
        PurchasePrintInputs inputs = sampleInputs();
        PurchaseLinePrintData loose = inputs.lines.first();
        loose.pack = 10;
        // Worked: 1.1 strips of 10 tablets is 1 strip plus 0.1 × 10 = 1 tablet, shown as 1 + 1
        // Tab; 10.5 strips is 10 strips plus 5 tablets.
        loose.quantity = ExactAmount::fromDecimalText("1.1").value();
        PurchaseLinePrintData half = inputs.lines.first();
        half.pack = 10;
        half.quantity = ExactAmount::fromDecimalText("10.5").value();
        inputs.lines = {loose, half};
        auto dialog = f.open(inputs);
        QVERIFY(PreviewFixture::settle(*dialog));
        auto *lines = dialog->findChild<QTableView *>(QStringLiteral("purchaseLines"));
        QAbstractItemModel *model = lines->model();
        QCOMPARE(model->index(0, 6).data().toString(), QStringLiteral("1 + 1 Tab"));
        QCOMPARE(model->index(1, 6).data().toString(), QStringLiteral("10 + 5 Tab"));
        // The cell's text and its two 2 px paddings.
        const int width = lines->horizontalHeader()->sectionSize(6);
        // Each row's text, measured in the table's font, must fit the Qty section with 4 px of
        // padding, so the view never elides it.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString shown = model->index(row, 6).data().toString();
            QVERIFY2(width >= QFontMetrics(lines->font()).horizontalAdvance(shown) + 4,
                     qPrintable(shown + QStringLiteral(" in ") + QString::number(width)));
        }
        // The saved page prints it whole too.
        await(dialog->savePdf());
        const QString text = PreviewFixture::savedText(QStringLiteral("purchase_SUP-77.pdf"));
        QVERIFY2(text.contains(QStringLiteral("1 + 1 Tab")) && text.contains(QStringLiteral("10 + 5 Tab")),
                 qPrintable(text));
    }
};

TESSARO_TEST(PurchasePrintPreviewTest)
#include "tst_purchase_print_preview.moc"
