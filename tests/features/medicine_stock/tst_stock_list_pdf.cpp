/*
 * Tests the medicine stock list report, from its cell and header texts through the built PDF to
 * the preview dialog, the download and the stock page buttons. Pure functions turn each item into
 * nine cell texts, and an optional company profile plus a fallback name and a clock into header
 * lines. buildStockListPdf lays these out, and PdfReader reads the bytes back for text, positions,
 * page sizes and fonts. downloadStockList writes bytes into the temporary downloads folder and
 * reports on the window's notice bar. The preview dialog fetches the company profile from the fake
 * server, then builds through an injectable builder, which tests replace to fail, count or hold
 * the build.
 */
#include <atomic>
#include <thread>

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include "features/medicine_stock/medicine_stock_page.h"
#include "features/medicine_stock/stock_list_pdf.h"
#include "features/medicine_stock/stock_list_preview_dialog.h"
#include "features/medicine_stock/stock_table_model.h"
#include "features/settings/company_name_provider.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "base/app_error.h"
#include "shared/widgets/dialog_size.h"
#include "shared/widgets/notice_bar.h"
#include "stock_fixtures.h"
#include "support/exact_figures.h"
#include "support/optional_metatypes.h"
#include "support/log_capture.h"
#include "support/pdf_reader.h"
#include "support/replies_settled.h"
#include "support/temp_folders.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// The shell on show goes after the server stopped.
struct PdfShellParts : ShellParts
{
    // Filled only by the tests that open the whole shell; the others leave it empty.
    std::unique_ptr<ShellScreen> shell;
};
using PdfShellFixture = Served<PdfShellParts>;

// Fixed clock for every build, so the date line and the file name come out the same on each run.
const QDateTime builtAt(QDate(2026, 12, 14), QTime(20, 15, 30));

// A profile with every field filled, so the header prints its name, address, phone and GSTIN
// lines. Tests overwrite single fields from this base.
CompanyProfile profile()
{
    CompanyProfile company;
    company.name = QStringLiteral("Rao Medicals");
    company.address = QStringLiteral("12 MG Road");
    company.city = QStringLiteral("Pune");
    company.state = QStringLiteral("Maharashtra");
    company.pincode = QStringLiteral("411001");
    company.phone = QStringLiteral("9876543210");
    company.gstNumber = QStringLiteral("27ABCDE1234F1Z5");
    return company;
}

// Builds count items whose names are zero-padded to four digits with an x after, and whose stock
// and batch follow the number: item 7 is Med0007x with stock 7 and batch B7. The same-width names
// let the order check find each row exactly once.
QList<MedicineItem> numbered(int count)
{
    QList<MedicineItem> items;
    for (int i = 1; i <= count; ++i) {
        MedicineItem item = stockfix::medicine(QStringLiteral("Med%1x").arg(i, 4, 10, QLatin1Char('0')), i);
        item.batchNumber = QStringLiteral("B%1").arg(i);
        items.append(item);
    }
    return items;
}

// The same path serves as the folder a download writes into, and as the plain file or link that
// some tests put there to block it.
QString downloads()
{
    return TempFolders::downloads();
}

} // namespace

class TestStockListPdf : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void cells_data();
    void cells();
    void absentAndEmptyCells();
    void expiryAsEveryOtherDate_data();
    void expiryAsEveryOtherDate();
    void longTextsWrapInTheirOwnColumns();
    void refusesARowTallerThanAPage();
    void header_data();
    void header();
    void headerAndFooterOnEveryPage();
    void emptyListPrintsTheHeaderRowAlone();
    void fileNameFromTheClock();
    void downloadWritesAndKeepsTheEarlierFile();
    void downloadCreatesAMissingFolder();
    void unwritableFolderFails_data();
    void unwritableFolderFails();
    void previewShowsTheDocument();
    void previewShowsABuildFailure();
    void previewClosedMidBuild();
    void previewBuildsOffTheUiThread();
    void previewClosedDuringTheBuildWaitsForIt();
    void pageHandsOverItsShownRows();
    void pageDownloadWithoutProfile();
    // Only with TESSARO_SCREENSHOT_DIR set, on a real X display: the preview, and a
    // 60-row list as PDF for pdftoppm.
    void screenshots();

private:
    std::unique_ptr<PdfShellFixture> _fixture;
};

// The fixture goes first, so no shell or dialog outlives the test. The downloads path is then
// removed as a file, for the cases that leave a file or link there, and as a folder with its
// contents.
void TestStockListPdf::cleanup()
{
    _fixture.reset();
    QFile::remove(downloads());
    QDir(downloads()).removeRecursively();
}

// Quantity is the available quantity when present, else the stock, rounded half away from zero.
// Price is the sale price when above zero, else the MRP, else 0.00. Traced through the rows: no
// available with stock 7 gives 7; 12.5 gives 13 and -2.5 gives -3; a zero sale with MRP 45.5 gives
// 45.50; a sale of -1 with MRP 0 gives 0.00.
void TestStockListPdf::cells_data()
{
    QTest::addColumn<std::optional<double>>("available");
    QTest::addColumn<double>("stock");
    QTest::addColumn<std::optional<double>>("sale");
    QTest::addColumn<std::optional<double>>("mrp");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("price");

    QTest::newRow("stock when no available")
        << std::optional<double>() << 7.0 << std::optional<double>(20.0) << std::optional<double>(25.0) << "7"
        << "20.00";
    QTest::newRow("12.0") << std::optional<double>(12.0) << 99.0 << std::optional<double>()
                          << std::optional<double>() << "12"
                          << "0.00";
    QTest::newRow("12.5 up") << std::optional<double>(12.5) << 0.0 << std::optional<double>(0.0)
                             << std::optional<double>(45.5) << "13"
                             << "45.50";
    QTest::newRow("-2.5 away from zero") << std::optional<double>(-2.5) << 0.0 << std::optional<double>(-1.0)
                                         << std::optional<double>(0.0) << "-3"
                                         << "0.00";
}

// The first five cells are serial, name, quantity, unit and price. The serial is the second
// argument as given, and ten units per pack print as 10 tabs.
void TestStockListPdf::cells()
{
    QFETCH(std::optional<double>, available);
    QFETCH(double, stock);
    QFETCH(std::optional<double>, sale);
    QFETCH(std::optional<double>, mrp);
    MedicineItem item = stockfix::medicine(QStringLiteral("Dolo 650"), stock);
    item.availableQty = decimalOf(available);
    item.salePrice = decimalOf(sale);
    item.mrp = decimalOf(mrp);
    item.unitsPerPack = 10;
    const QStringList cells = stock::stockListCells(item, 4);
    QCOMPARE(cells.size(), 9);
    QCOMPARE(cells.at(0), QStringLiteral("4"));
    QCOMPARE(cells.at(1), QStringLiteral("Dolo 650"));
    QTEST(cells.at(2), "qty");
    QCOMPARE(cells.at(3), QStringLiteral("10 tabs"));
    QTEST(cells.at(4), "price");
}

// An absent rack, batch, expiry or category prints as a dash. The barcode appears in no cell, even
// with the batch missing.
void TestStockListPdf::absentAndEmptyCells()
{
    MedicineItem item = stockfix::medicine(QStringLiteral("Azee"));
    item.barcode = QStringLiteral("8901234567890");
    QStringList cells = stock::stockListCells(item, 1);
    QCOMPARE(cells.mid(5), (QStringList{"-", "-", "-", "-"}));
    QVERIFY(!cells.join('|').contains("8901234567890"));
    item.rackLocation = QString();
    item.batchNumber = QStringLiteral("AZ1");
    item.expiryDate = QStringLiteral("2027-06-30");
    item.category = QStringLiteral("Tablets");
    cells = stock::stockListCells(item, 1);
    // The empty rack now prints as empty rather than as the dash of an absent one. The expiry
    // given as year-month-day prints as day-month-year.
    QCOMPARE(cells.mid(5), (QStringList{"", "AZ1", "30-06-2027", "Tablets"}));
    QCOMPARE(stock::stockListHeaders(),
             (QStringList{"S.N.", "Medicine Name", "Qty", "Unit/Pkg", "Price", "Rack/Shelf", "Batch/Barcode",
                          "Expiry Date", "Category"}));
}

// The expiry prints as every date the client shows; a text that is no date prints as given.
void TestStockListPdf::expiryAsEveryOtherDate_data()
{
    // The rows cover a plain day, an ISO moment with a time and zone, and a text that is not a
    // date.
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("printed");
    QTest::newRow("day") << "2030-01-01"
                         << "01-01-2030";
    QTest::newRow("moment at noon") << "2030-01-01T12:00:00.000Z"
                                    << "01-01-2030";
    QTest::newRow("no date") << "Jan 2030"
                             << "Jan 2030";
}

void TestStockListPdf::expiryAsEveryOtherDate()
{
    QFETCH(QString, given);
    QFETCH(QString, printed);
    MedicineItem item = stockfix::medicine(QStringLiteral("Azee"), 5);
    item.expiryDate = given;
    // Index 7 is the expiry column, and the built page must print the same text.
    QCOMPARE(stock::stockListCells(item, 1).at(7), printed);
    const QString text =
        PdfReader(stock::buildStockListPdf({item}, profile(), QString(), builtAt)).pageText(0);
    QVERIFY2(text.contains(printed), qPrintable(text));
}

void TestStockListPdf::longTextsWrapInTheirOwnColumns()
{
    // Four ordinary long texts, each in another row, once squeezed the name to nothing.
    QList<MedicineItem> items;
    for (int i = 1; i <= 4; ++i)
        items.append(stockfix::medicine(QStringLiteral("Paracetamol 500 mg Tablet %1").arg(i), 10));
    items[0].rackLocation =
        QStringLiteral("Second floor store room, left cupboard, top shelf behind the door");
    items[1].batchNumber = QStringLiteral("890123456789012345678901234567890123");
    items[2].expiryDate = QStringLiteral("2027-06-30T00:00:00.000Z");
    items[3].category = QStringLiteral("Analgesics, antipyretics and non-steroidal anti-inflammatory drugs");
    const PdfReader pdf(stock::buildStockListPdf(items, profile(), QString(), builtAt));
    const QRectF nameHeader = pdf.find(0, QStringLiteral("Medicine Name"));
    const QRectF qtyHeader = pdf.find(0, QStringLiteral("Qty"));
    // The quantity header must start more than 120 points right of the name header, so the name
    // column keeps its width.
    QVERIFY2(qtyHeader.left() - nameHeader.left() > 120, qPrintable(pdf.pageText(0)));
    for (int i = 1; i <= 4; ++i) {
        const QRectF name = pdf.find(0, QStringLiteral("Paracetamol 500 mg Tablet %1").arg(i));
        // A height under 10 points means each name stays on one line.
        QVERIFY2(!name.isEmpty() && name.height() < 10, qPrintable(pdf.pageText(0)));
    }
    // Each long text wraps inside its own column: its words are all there and none
    // runs past the page's right margin.
    const QString text = pdf.pageText(0).simplified();
    for (const QString &word : {QStringLiteral("cupboard"), QStringLiteral("door"),
                                QStringLiteral("Analgesics"), QStringLiteral("non-steroidal")}) {
        QVERIFY2(text.contains(word), qPrintable(text));
        // No word may pass the page width of 595.28 points less a 32-point margin; half a point is
        // allowed for rounding.
        QVERIFY(pdf.find(0, word).right() <= 595.28 - 32 + 0.5);
    }
}

// A row taller than a whole page is cut at the page's foot; the list with the rest of
// its words missing is an error, not a file.
void TestStockListPdf::refusesARowTallerThanAPage()
{
    // Fifteen hundred words in one category give the second row more height than a page has. The
    // builder must throw an AppError rather than return a cut document.
    QList<MedicineItem> items = numbered(2);
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    items[1].category = words.join(QLatin1Char(' '));
    try {
        stock::buildStockListPdf(items, profile(), QString(), builtAt);
        // Reached only when the build returned bytes instead of throwing.
        QFAIL("a cut stock list was returned");
    } catch (const AppError &error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("The document does not fit its paper")),
                 qPrintable(error.message()));
    }
}

// The name prints upper-cased. The address line joins address, city, state and pincode with commas
// and a dash before the pincode, and stays empty when the address is empty. An empty name stays
// empty while a profile exists; only without a profile does the fallback name passed in print,
// upper-cased.
void TestStockListPdf::header_data()
{
    QTest::addColumn<bool>("hasProfile");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("expectedName");
    QTest::addColumn<QString>("addressLine");

    QTest::newRow("profile") << true << "Rao Medicals"
                             << "12 MG Road"
                             << "RAO MEDICALS"
                             << "12 MG Road, Pune, Maharashtra - 411001";
    QTest::newRow("empty address") << true << "Rao Medicals"
                                   << ""
                                   << "RAO MEDICALS"
                                   << "";
    QTest::newRow("empty name") << true << ""
                                << "12 MG Road"
                                << ""
                                << "12 MG Road, Pune, Maharashtra - 411001";
    // No profile: the store's last known name, never another business's.
    QTest::newRow("no profile") << false << ""
                                << ""
                                << "SHREE CHEMISTS"
                                << "";
}

void TestStockListPdf::header()
{
    QFETCH(bool, hasProfile);
    QFETCH(QString, name);
    QFETCH(QString, address);
    std::optional<CompanyProfile> company;
    if (hasProfile) {
        company = profile();
        company->name = name;
        company->address = address;
    }
    const stock::StockListHeader header =
        stock::stockListHeader(company, QStringLiteral("Shree Chemists"), builtAt);
    QTEST(header.name, "expectedName");
    QTEST(header.addressLine, "addressLine");
    // With a profile, phone and GSTIN carry their labels; without one, both lines are empty.
    QCOMPARE(header.phoneLine, hasProfile ? QStringLiteral("Phone: 9876543210") : QString());
    QCOMPARE(header.gstinLine, hasProfile ? QStringLiteral("GSTIN: 27ABCDE1234F1Z5") : QString());
    // The date line shows day, month, year, hours and minutes, without seconds.
    QCOMPARE(header.dateLine, QStringLiteral("Date: 14-12-2026 20:15"));
}

// Two hundred rows span more than two A4 portrait pages of 595 by 842 points. Each page repeats
// the company block, the title, the footer line and the column headers, with its own page count.
void TestStockListPdf::headerAndFooterOnEveryPage()
{
    const PdfReader pdf(stock::buildStockListPdf(numbered(200), profile(), QStringLiteral("x"), builtAt));
    QVERIFY(pdf.isReady());
    const int pages = pdf.pageCount();
    QVERIFY2(pages > 2, qPrintable(QString::number(pages)));
    QCOMPARE(pdf.pageSize(0).toSize(), QSize(595, 842));
    for (int page = 0; page < pages; ++page) {
        const QString text = pdf.pageText(page);
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages)), qPrintable(text));
        for (const char *line :
             {"RAO MEDICALS", "12 MG Road, Pune, Maharashtra - 411001", "Phone: 9876543210",
              "MEDICINE STOCK MASTER", "GSTIN: 27ABCDE1234F1Z5", "Date: 14-12-2026 20:15",
              "Halcyra ERP Pharmacy & Distribution", "Medicine Name", "Batch/Barcode"})
            QVERIFY2(text.contains(QLatin1String(line)), line);
    }
    const QString all = pdf.allText();
    // The summary title appears once in the whole document, and the total counts every row.
    QCOMPARE(all.count(QStringLiteral("CURRENT INVENTORY STOCK LEVEL")), 1);
    QVERIFY(all.contains(QStringLiteral("Total Items Listed: 200")));
    // Every row once, in the given order.
    qsizetype at = -1;
    for (int i = 1; i <= 200; ++i) {
        const QString name = QStringLiteral("Med%1x").arg(i, 4, 10, QLatin1Char('0'));
        const qsizetype next = all.indexOf(name);
        QVERIFY2(next > at, qPrintable(name));
        QCOMPARE(all.count(name), 1);
        at = next;
    }
    // The bold face must be embedded in the file rather than only referenced.
    QVERIFY(pdf.embeddedFonts().contains(QStringLiteral("Roboto-Bold")));
}

// With no items and no profile the document is a single page with the header row and a zero total.
// The fallback name prints upper-cased, and the phone and GSTIN lines are left out.
void TestStockListPdf::emptyListPrintsTheHeaderRowAlone()
{
    const PdfReader pdf(
        stock::buildStockListPdf({}, std::nullopt, QStringLiteral("Shree Chemists"), builtAt));
    QVERIFY(pdf.isReady());
    QCOMPARE(pdf.pageCount(), 1);
    const QString text = pdf.pageText(0);
    QVERIFY(text.contains(QStringLiteral("SHREE CHEMISTS")));
    QVERIFY(text.contains(QStringLiteral("Total Items Listed: 0")));
    QVERIFY(text.contains(QStringLiteral("Expiry Date")));
    QVERIFY(!text.contains(QStringLiteral("Phone: ")));
    QVERIFY(!text.contains(QStringLiteral("GSTIN: ")));
    QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
}

void TestStockListPdf::fileNameFromTheClock()
{
    // The name is medicine_stock_ followed by the date as year, month and day, an underscore, and
    // the time to the second.
    QCOMPARE(stock::stockListFileName(builtAt), QStringLiteral("medicine_stock_20261214_201530.pdf"));
}

void TestStockListPdf::downloadWritesAndKeepsTheEarlierFile()
{
    QWidget window;
    DocumentPreviewFlow writes;
    window.resize(600, 400);
    window.show();
    // The first download takes the clock name in the downloads folder, and its notice gives the
    // full path with an OK action.
    const documents::SavedFile first =
        await(downloadStockList(writes, &window, QByteArray("%PDF-first"), builtAt));
    QVERIFY(first.ok());
    QCOMPARE(first.path, QDir(downloads()).filePath("medicine_stock_20261214_201530.pdf"));
    NoticeBar *bar = NoticeBar::of(&window);
    QVERIFY(bar);
    QCOMPARE(bar->currentText(), QStringLiteral("Stock report downloaded to: ") + first.path);
    QCOMPARE(bar->currentActionLabel(), QStringLiteral("OK"));
    QCOMPARE(bar->currentBackground(), QColor(0x0F, 0x76, 0x6E));
    bar->triggerAction();
    // Within the same second the same name: the second is numbered, the first is kept.
    const documents::SavedFile second =
        await(downloadStockList(writes, &window, QByteArray("%PDF-second"), builtAt));
    // A second download in the same second adds (2) before the extension, and both files keep
    // their own bytes.
    QCOMPARE(second.path, QDir(downloads()).filePath("medicine_stock_20261214_201530 (2).pdf"));
    QFile file(first.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-first"));
    QFile numbered(second.path);
    QVERIFY(numbered.open(QIODevice::ReadOnly));
    QCOMPARE(numbered.readAll(), QByteArray("%PDF-second"));
}

void TestStockListPdf::downloadCreatesAMissingFolder()
{
    // The folder is removed first; the download must create it before writing.
    QDir(downloads()).removeRecursively();
    QVERIFY(!QDir(downloads()).exists());
    QWidget window;
    DocumentPreviewFlow writes;
    const documents::SavedFile saved = await(downloadStockList(writes, &window, QByteArray("%PDF"), builtAt));
    QVERIFY2(saved.ok(), qPrintable(saved.error));
    QVERIFY(QFile::exists(saved.path));
}

void TestStockListPdf::unwritableFolderFails_data()
{
    // A plain file at the downloads path cannot become a folder, and fails with a fixed message.
    // The link case only needs some non-empty error.
    QTest::addColumn<bool>("folderIsAFile");
    QTest::addColumn<QString>("reason");

    // Downloads is a folder that takes no new file, even from an administrator (a link
    // to a process folder of /proc). A file or folder of the same name is no failure:
    // the download takes the next free name.
    QTest::newRow("folder takes no file") << false << "";
    QTest::newRow("Downloads cannot be made") << true << "Could not access system Downloads directory";
}

void TestStockListPdf::unwritableFolderFails()
{
    QFETCH(bool, folderIsAFile);
    QFETCH(QString, reason);
    QDir(downloads()).removeRecursively();
    // Either a plain file or a link stands where the folder should be.
    if (folderIsAFile) {
        QFile blocker(downloads());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QFile::link(QStringLiteral("/proc/self"), downloads()));
    }
    QWidget window;
    DocumentPreviewFlow writes;
    window.show();
    const documents::SavedFile saved = await(downloadStockList(writes, &window, QByteArray("%PDF"), builtAt));
    QVERIFY(!saved.ok());
    QVERIFY(!saved.error.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(saved.error, reason);
    // The failure reaches the window's notice bar as an error, with the same text after a prefix.
    QCOMPARE(NoticeBar::of(&window)->currentText(), QStringLiteral("Download failed: ") + saved.error);
    QCOMPARE(NoticeBar::of(&window)->currentKind(), NoticeKind::Error);
    // Removes the blocker here; cleanup removes it again when an assertion returned early.
    QFile::remove(downloads());
}

void TestStockListPdf::previewShowsTheDocument()
{
    _fixture = std::make_unique<PdfShellFixture>();
    // The company reply is held back 100 ms, so the dialog can be checked while it still loads.
    _fixture->server.setReply("GET", api("/settings/company"),
                              dataReply(QJsonObject{{"name", "Rao Medicals"}}).after(100));
    QWidget window;
    window.show();
    auto *dialog = new StockListPreviewDialog(
        _fixture->container(), numbered(3), [] { return builtAt; }, &window);
    dialog->show();
    QVERIFY(dialog->isLoading());
    QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("Generating PDF preview..."));
    QVERIFY(!dialog->downloadButton()->isVisible());
    // As large as asked where the screen has room, never past its free area.
    QCOMPARE(dialog->size(), sizeWithin(QSize(1000, 800), window.screen()->availableGeometry().size()));
    QVERIFY(waitUntil([&] { return !dialog->isLoading(); }));
    QVERIFY(dialog->pdf());
    QVERIFY(dialog->preview());
    QVERIFY(dialog->preview()->isVisible());
    // Three rows fit on one preview page.
    QCOMPARE(dialog->preview()->pageCount(), 1);
    QVERIFY(dialog->downloadButton()->isVisible());
    const PdfReader pdf(*dialog->pdf());
    QVERIFY(pdf.pageText(0).contains(QStringLiteral("RAO MEDICALS")));

    // Downloading from inside the dialog writes the clock-named file and reports on the dialog's
    // own notice bar, while the dialog stays open.
    QTest::mouseClick(dialog->downloadButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return NoticeBar::of(dialog) && NoticeBar::of(dialog)->isShowingNotice(); }));
    QVERIFY(dialog->isVisible());
    QVERIFY(QFile::exists(QDir(downloads()).filePath("medicine_stock_20261214_201530.pdf")));
    QVERIFY(NoticeBar::of(dialog)->currentText().startsWith(QStringLiteral("Stock report downloaded to: ")));

    // Every visible button and scroll area in the dialog must carry an accessible name. The list
    // collects the class and object name of any that lack one.
    QStringList unnamed;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if ((qobject_cast<QAbstractButton *>(widget) || qobject_cast<QAbstractScrollArea *>(widget))
            && widget->isVisibleTo(dialog) && widget->accessibleName().isEmpty())
            unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
    }
    QCOMPARE(unnamed, QStringList());

    // Escape, which the preview inside takes first, closes the whole dialog.
    QPointer<StockListPreviewDialog> open(dialog);
    // With delete on close, a close through Escape nulls the QPointer. The delete below then does
    // nothing, and it removes the dialog only if Escape left it alive.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->preview()->setFocus();
    QTest::keyClick(dialog->preview(), Qt::Key_Escape);
    QVERIFY(!open || !open->isVisible());
    delete open;
}

void TestStockListPdf::previewShowsABuildFailure()
{
    _fixture = std::make_unique<PdfShellFixture>();
    QWidget window;
    // The injected builder throws. The dialog keeps the AppError message, shows it after a prefix,
    // and creates neither the bytes nor a preview.
    auto failing = [](const QList<MedicineItem> &, const std::optional<CompanyProfile> &, const QString &,
                      const QDateTime &) -> QByteArray { throw AppError(QStringLiteral("no fonts")); };
    StockListPreviewDialog dialog(
        _fixture->container(), numbered(1), [] { return builtAt; }, &window, failing);
    QVERIFY(waitUntil([&] { return !dialog.isLoading(); }));
    QCOMPARE(dialog.error(), std::optional<QString>("no fonts"));
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Error generating PDF: no fonts"));
    QVERIFY(!dialog.pdf());
    QVERIFY(!dialog.preview());
}

void TestStockListPdf::previewClosedMidBuild()
{
    _fixture = std::make_unique<PdfShellFixture>();
    // The gate holds the company reply until it is opened, keeping the dialog inside its profile
    // load.
    auto gate = std::make_shared<FakeReplyGate>();
    _fixture->server.setReply("GET", api("/settings/company"),
                              dataReply(QJsonObject{{"name", "X"}}).heldBy(gate));
    QWidget window;
    int builds = 0;
    auto counting = [&](const QList<MedicineItem> &, const std::optional<CompanyProfile> &, const QString &,
                        const QDateTime &) {
        ++builds;
        return QByteArray("%PDF-1.4");
    };
    auto *dialog = new StockListPreviewDialog(
        _fixture->container(), numbered(2), [] { return builtAt; }, &window, counting);
    dialog->show();
    // Waiting for the request shows the load had started before the dialog is deleted.
    QVERIFY(
        waitUntil([&] { return !_fixture->server.requestsTo("GET", api("/settings/company")).isEmpty(); }));
    delete dialog;
    // The company arrives once the dialog is gone: the load resumes and must build nothing
    // (a build would write into the freed dialog).
    gate->open();
    // Waits until the released reply and anything it posts have run, so a stray build would
    // already have been counted.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->container()));
    QCOMPARE(builds, 0);
}

// A list of thousands of rows takes seconds to lay out: the window keeps answering
// meanwhile, showing that it works, with nothing to download yet.
void TestStockListPdf::previewBuildsOffTheUiThread()
{
    _fixture = std::make_unique<PdfShellFixture>();
    QWidget window;
    // Atomic because the builder writes it on the build thread while the test thread reads it.
    std::atomic<QThread *> buildThread = nullptr;
    QSemaphore gate;
    auto gated = [&](const QList<MedicineItem> &items, const std::optional<CompanyProfile> &company,
                     const QString &fallbackName, const QDateTime &at) {
        buildThread = QThread::currentThread();
        // Bounded, so that a build on the UI thread fails the test instead of hanging it.
        gate.tryAcquire(1, defaultAwaitMs);
        return stock::buildStockListPdf(items, company, fallbackName, at);
    };
    StockListPreviewDialog dialog(
        _fixture->container(), numbered(2), [] { return builtAt; }, &window, gated);
    dialog.show();
    // The UI thread turns its event loop while the build is held.
    QVERIFY(waitUntil([&] { return buildThread.load() != nullptr; }));
    // The build runs on a thread other than the test's, which is the UI thread.
    QVERIFY(buildThread.load() != QThread::currentThread());
    QVERIFY(dialog.isLoading());
    // While the build is held, the busy bar shows and the download button stays hidden.
    QVERIFY(dialog.findChild<QProgressBar *>(QStringLiteral("stockPreviewBusy"))->isVisible());
    QCOMPARE(dialog.messageLabel()->text(), QStringLiteral("Generating PDF preview..."));
    QVERIFY(!dialog.downloadButton()->isVisible());
    // Releasing the gate lets the real builder finish, and the dialog then holds a document of two
    // rows.
    gate.release();
    QVERIFY(waitUntil([&] { return !dialog.isLoading(); }));
    QVERIFY(dialog.pdf());
    QVERIFY(PdfReader(*dialog.pdf()).allText().contains(QStringLiteral("Total Items Listed: 2")));
    QVERIFY(dialog.downloadButton()->isVisible());
}

// The layout reads the application's font database to its last line: the dialog closed
// mid-build lets the build end first, and the finished build touches nothing of it.
void TestStockListPdf::previewClosedDuringTheBuildWaitsForIt()
{
    _fixture = std::make_unique<PdfShellFixture>();
    QWidget window;
    std::atomic_bool started = false;
    std::atomic_bool finished = false;
    QSemaphore gate;
    auto gated = [&](const QList<MedicineItem> &items, const std::optional<CompanyProfile> &company,
                     const QString &fallbackName, const QDateTime &at) {
        started = true;
        gate.tryAcquire(1, defaultAwaitMs);
        QByteArray bytes = stock::buildStockListPdf(items, company, fallbackName, at);
        finished = true;
        return bytes;
    };
    auto *dialog = new StockListPreviewDialog(
        _fixture->container(), numbered(2), [] { return builtAt; }, &window, gated);
    dialog->show();
    QVERIFY(waitUntil([&] { return started.load(); }));
    // The release comes from another thread because deleting the dialog blocks this one until the
    // build ends. Released here instead, the build would sit on the semaphore until its timeout.
    std::thread releaser([&] { gate.release(); });
    dialog->reject();
    delete dialog;
    // The build has finished by the time delete returns, so the dialog waited for it before going.
    QVERIFY(finished);
    releaser.join();
    // The build posted its end before the wait returned: delivering it resumes the load,
    // which must leave the freed dialog alone.
    QCoreApplication::sendPostedEvents();
}

// The page prints what it shows: filtered and sorted, copied at the press.
void TestStockListPdf::pageHandsOverItsShownRows()
{
    _fixture = std::make_unique<PdfShellFixture>();
    // Three medicines in the server's order, one of them with zero stock. The page's own filter
    // and sort decide what reaches the PDF.
    _fixture->server.setReply(
        "GET", api("/medicines"),
        FakeReply::json(200, QJsonObject{{"data", QJsonArray{stockfix::row(1, "Zinc", 40),
                                                             stockfix::row(2, "Benadryl", 0),
                                                             stockfix::row(3, "Azee", 5)}}}));
    _fixture->server.setReply("GET", api("/medicines/expiry-dashboard"), FakeReply::json(200, QJsonObject()));
    _fixture->shell = _fixture->openShell();
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    auto *page = qobject_cast<MedicineStockPage *>(_fixture->shell->currentPage());
    QVERIFY(page);
    // Fixed clock, so the page's document and file name use builtAt.
    page->setClock([] { return builtAt; });
    auto &list = _fixture->container().read(medicineListProvider);
    list.refresh();
    // Two of the three rows are shown; the zero-stock row is left out.
    QVERIFY(waitUntil([&] { return !list.state().isLoading && page->model()->rowCount() == 2; }));
    QVERIFY(page->printPreviewButton()->isEnabled());
    QTest::mouseClick(page->printPreviewButton(), Qt::LeftButton);
    auto *dialog = qobject_cast<StockListPreviewDialog *>(
        waitForDialog(_fixture->shell.get(), "stockListPreviewDialog"));
    QVERIFY(dialog);
    QVERIFY(waitUntil([&] { return !dialog->isLoading(); }));
    QVERIFY(dialog->pdf());
    const QString text = PdfReader(*dialog->pdf()).allText();
    QVERIFY(text.contains(QStringLiteral("Total Items Listed: 2")));
    QVERIFY(!text.contains(QStringLiteral("Benadryl")));
    // Rows print in the order the page sorted them, not in the server's order.
    QVERIFY(text.indexOf(QStringLiteral("Azee")) < text.indexOf(QStringLiteral("Zinc")));
    dialog->reject();
}

void TestStockListPdf::pageDownloadWithoutProfile()
{
    _fixture = std::make_unique<PdfShellFixture>();
    _fixture->server.setReply(
        "GET", api("/medicines"),
        FakeReply::json(200, QJsonObject{{"data", QJsonArray{stockfix::row(1, "Zinc", 40)}}}));
    _fixture->server.setReply("GET", api("/medicines/expiry-dashboard"), FakeReply::json(200, QJsonObject()));
    _fixture->shell = _fixture->openShell();
    QVERIFY(ShellFixture::lookupsLoaded(*_fixture->shell));
    // Waits until the company name provider holds the store's name from the first profile load.
    QVERIFY(waitUntil([&] {
        return _fixture->container().read(companyNameProvider).state() == QStringLiteral("Rao Medicals");
    }));
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    auto *page = qobject_cast<MedicineStockPage *>(_fixture->shell->currentPage());
    QVERIFY(page);
    page->setClock([] { return builtAt; });
    auto &list = _fixture->container().read(medicineListProvider);
    list.refresh();
    QVERIFY(waitUntil([&] { return !list.state().isLoading && page->model()->rowCount() == 1; }));
    // From here the profile request fails with a server error, so the download has to go on
    // without a profile.
    _fixture->server.setReply("GET", api("/settings/company"),
                              FakeReply::json(500, QJsonObject{{"message", "down"}}));
    // Drains the notices left from opening the shell, so only the download's notices are counted
    // below.
    drainNotices(_fixture->shell.get());
    LogCapture log;
    QTest::mouseClick(page->downloadPdfButton(), Qt::LeftButton);
    // The progress dialog is up right after the click and closes once the file exists.
    QVERIFY(_fixture->shell->findChild<QDialog *>("stockDownloadProgress"));
    const QString path = QDir(downloads()).filePath("medicine_stock_20261214_201530.pdf");
    QVERIFY(waitUntil([&] { return QFile::exists(path); }));
    QVERIFY(waitUntil([&] { return !_fixture->shell->findChild<QDialog *>("stockDownloadProgress"); }));
    // The profile failure is written to the log.
    QVERIFY(log.hasLineStartingWith("Failed to load company profile: "));
    QVERIFY(waitUntil([&] {
        NoticeBar *bar = NoticeBar::of(_fixture->shell.get());
        return bar && bar->isShowingNotice();
    }));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = PdfReader(file.readAll()).allText();
    // The store's last known name, not a fixed one.
    QVERIFY(text.contains(QStringLiteral("RAO MEDICALS")));
    QVERIFY(!text.contains(QStringLiteral("HALCYRA PHARMACY")));
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    // Only the download notice is shown; the profile failure adds none.
    QCOMPARE(noticeTexts(notices), QStringList{QStringLiteral("Stock report downloaded to: ") + path});
}

void TestStockListPdf::screenshots()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    // Skips unless a folder is given and the platform plugin is xcb.
    if (folder.isEmpty() || QGuiApplication::platformName() != QStringLiteral("xcb"))
        QSKIP("Set TESSARO_SCREENSHOT_DIR and run on an X display.");
    QList<MedicineItem> items = numbered(60);
    for (int i = 0; i < items.size(); ++i) {
        items[i].medicineName =
            QStringList{"Dolo 650", "Azee 500", "Pan 40", "Benadryl Syrup", "Augmentin 625 Duo"}.at(i % 5)
            + QStringLiteral(" #%1").arg(i + 1);
        // MRP is (41 + 2i)/2, so 20.50, then 21.50, rising by one per row. Racks cycle from A1 to
        // A4, and the categories alternate.
        items[i].mrp = ExactAmount::fraction(41 + 2 * i, 2);
        items[i].rackLocation = QStringLiteral("A%1").arg(i % 4 + 1);
        items[i].expiryDate = QStringLiteral("2027-06-30");
        items[i].category = i % 2 ? QStringLiteral("Tablets") : QStringLiteral("Syrups");
    }
    // The 60-row PDF goes to the screenshot folder, to be rendered outside the test.
    QFile file(QDir(folder).filePath("stock-list-60.pdf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stock::buildStockListPdf(items, profile(), QString(), builtAt));
    file.close();

    _fixture = std::make_unique<PdfShellFixture>();
    _fixture->server.setReply("GET", api("/settings/company"),
                              dataReply(QJsonObject{{"name", "Rao Medicals"},
                                                    {"address", "12 MG Road"},
                                                    {"city", "Pune"},
                                                    {"state", "Maharashtra"},
                                                    {"pincode", "411001"},
                                                    {"phone", "9876543210"},
                                                    {"gstNumber", "27ABCDE1234F1Z5"}}));
    QWidget window;
    window.resize(1200, 900);
    window.move(0, 0);
    window.show();
    auto *dialog = new StockListPreviewDialog(
        _fixture->container(), items, [] { return builtAt; }, &window);
    dialog->move(20, 20);
    dialog->show();
    QVERIFY(waitUntil([&] { return !dialog->isLoading(); }));
    // The wait lets the preview paint its pages before the whole screen is grabbed.
    QTest::qWait(800);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(folder).filePath("stock-preview.png"));
    delete dialog;
}

TESSARO_TEST(TestStockListPdf)
#include "tst_stock_list_pdf.moc"
