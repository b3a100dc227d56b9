/*
 * Tests the sale's print preview in two ways. The first works on SalesPreviewState and its free
 * functions directly, with no window: layout choice, tax-invoice upgrade, printer and queue
 * matching, file names, dates and the preview HTML. The second opens
 * SalesReceiptPrintPreviewDialog against the fake HTTP server, and for the print roads against a
 * private CUPS scheduler or a held or silent print server. initTestCase warms the print backend
 * and fonts and starts the scheduler. init builds a fresh signed-in fixture with a shown host
 * widget. Each dialog test calls serve() for the company, invoice-settings and printer replies,
 * then openDialog(), which fixes the clock and records every notice. cleanup clears the dialog
 * hook and destroys the fixture, and the dialog with it.
 */
#include <optional>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_state_notifier.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/sales_documents/sales_preview_pages.h"
#include "features/sales_documents/sales_preview_state.h"
#include "features/sales_documents/sales_receipt_preview_opener.h"
#include "features/sales_documents/sales_receipt_print_preview_dialog.h"
#include "sales_document_fixtures.h"
#include "shared/documents/amount_in_words.h"
#include "shared/documents/document_fonts.h"
#include "shared/printing/print_dialog.h"
#include "shared/printing/printing_backend.h"
#include "shared/printing/print_service.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/file_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "support/focus_mark.h"
#include "support/exact_figures.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/log_capture.h"
#include "support/paint_counter.h"
#include "support/pdf_reader.h"
#include "support/held_print_server.h"
#include "support/print_server_in_use.h"
#include "support/private_cups.h"
#include "support/silent_print_server.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"
#include "support/ui_stall_watch.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using namespace tessaro::test;

// Needed so that SalesLayout can be a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(tessaro::sales_documents::SalesLayout)

class TestSalesReceiptPreview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // The state, without a screen.
    void layoutRace_data();
    void layoutRace();
    void taxInvoiceUpgradeByInvoiceType_data();
    void taxInvoiceUpgradeByInvoiceType();
    void emptyItemsKeepTheCallersLines();
    void printerChoiceOrder_data();
    void printerChoiceOrder();
    void installedPrinterMatch_data();
    void installedPrinterMatch();
    void downloadNameIsSafe_data();
    void downloadNameIsSafe();
    void reprintCarriesTheInvoicesOwnMoment();
    void previewsShowTheirDocument();

    // The dialog against the fake server.
    void opensWithItsThreeLoadsAndUpgrades();
    void layoutFollowsTheFirstReply_data();
    void layoutFollowsTheFirstReply();
    void printerChoiceSwitchesTheLayout();
    void directPrintReachesTheMatchingQueue();
    void slowPrintServerLeavesTheWindowLive();
    void slowPrintServerThroughTheDialog();
    void silentPrintServerIsTold_data();
    void silentPrintServerIsTold();
    void noMatchOpensTheSystemDialogOnce();
    void saveAsPdfThroughTheDialogSaysSaved();
    void failedPrintIsToldUntilTheNextAction();
    void downloadWritesAndKeepsTheEarlierFile();
    void aBillBookedWhileItsPreviewIsOpenPrintsItsNumber();
    void closingMidLoadTouchesNothing();
    void noBillBeforeTheServersCopy();
    void reprintKeepsItsDateWhenTheReloadFails();
    void openerWaitsUntilTheDialogCloses();
    void retailAndWholesaleCountersOpenThisDialog();
    void threeLayoutsOnScreen();
    void previewHoldsTheWholeDocument_data();
    void previewHoldsTheWholeDocument();

private:
    // Creates the dialog under _host, fixes its clock to printMoment and records into _notices
    // every notice shown after opening.
    SalesReceiptPrintPreviewDialog *openDialog(const SalesReceiptPreviewFields &fields);
    // Stubs the three loads every dialog makes. The delays are in milliseconds, and a gate, when
    // given, holds all three replies until it opens.
    void serve(const QString &printFormat, const QList<QJsonObject> &printers, int settingsDelay = 0,
               int printersDelay = 0, std::shared_ptr<FakeReplyGate> gate = {});
    QStringList notices() const { return _notices; }

    // The private CUPS scheduler, kept for the whole run. It is null when it could not start.
    std::unique_ptr<PrivateCups> _cups;
    // The reason the scheduler could not start; the print-server tests skip with it.
    std::optional<QString> _cupsMissing;
    // Optional so that init can make a fresh fixture for each test and cleanup can destroy it,
    // server first.
    std::optional<Served<ServedFixture>> _fixture;
    // Owned by the fixture through hold(), so it goes with _fixture.reset().
    QWidget *_host = nullptr;
    // A QPointer so that it reads as null once the dialog is deleted, by a test or together with
    // its host.
    QPointer<SalesReceiptPrintPreviewDialog> _dialog;
    QStringList _notices;
};

namespace {

// A fixed clock for every dialog, so the date and time in documents can be compared with strings
// built from this value.
const QDateTime printMoment(QDate(2026, 3, 14), QTime(10, 15));

// A caller's line: 10 at a rate of 10 gives 100, 12% GST on that is 12, and the line total is 112.
PosReceiptLine callerLine(const QString &name = QStringLiteral("Azee 500"))
{
    PosReceiptLine line;
    line.name = name;
    line.qtyLabel = QStringLiteral("1 Str");
    line.qty = 10;
    line.rate = 10;
    line.gstRate = 12;
    line.gstAmount = 12;
    line.lineTotal = 112;
    line.mrp = 120;
    return line;
}

// Three bulk lines in which the second has its own name, 5% GST and a 10% discount, so documents
// show mixed rates and a discount.
QList<PosReceiptLine> sampleLines()
{
    QList<PosReceiptLine> lines = bulkLines(3, true);
    lines[1].name = QStringLiteral("Dolo 650 Tablet");
    lines[1].gstRate = 5;
    lines[1].discountPercent = 10;
    return lines;
}

// The totals agree with callerLine: a subtotal of 100 plus 12 tax gives 112. The pharmacy business
// type gives a retail document.
SalesReceiptPreviewFields retailFields()
{
    SalesReceiptPreviewFields fields;
    fields.invoiceNumber = QStringLiteral("INV/2025/001");
    fields.paymentMode = PosPaymentMode::cash;
    fields.items = {callerLine()};
    fields.subtotal = 100;
    fields.tax = 12;
    fields.grandTotal = 112;
    fields.businessType = QStringLiteral("pharmacy");
    return fields;
}

// Active and not default unless asked, which is what the printer-order rows rely on.
PrinterDevice printer(const QString &name, const QString &role, const QString &paper, bool isDefault = false,
                      bool isActive = true)
{
    PrinterDevice device;
    device.name = name;
    device.role = role;
    device.paperSize = paper;
    device.isDefault = isDefault;
    device.isActive = isActive;
    return device;
}

// An A4 invoice printer picked from the system's queues, as the printer form saves one.
PrinterDevice installedPrinter(const QString &name, const QString &queue)
{
    // The queue goes in address, which matchInstalledPrinter compares with the installed queue
    // names before the description.
    PrinterDevice device = printer(name, QStringLiteral("invoice"), QStringLiteral("A4"));
    device.connectionType = QStringLiteral("Windows");
    device.address = queue;
    return device;
}

// Server rows carry an id, which toJson does not add.
QJsonObject printerJson(const PrinterDevice &device)
{
    QJsonObject json = device.toJson();
    json.insert(QStringLiteral("id"), 1);
    return json;
}

// The line total is quantity × 5 × 1.12, so 20 gives 112. With 10 units per pack, 20 units show as
// 2 packs.
QJsonObject invoiceItem(const QString &name, double quantity = 20)
{
    return QJsonObject{{"quantity", quantity},
                       {"unitPrice", 5},
                       {"gstRate", 12},
                       {"discountPercent", 0},
                       {"discountAmount", 0},
                       {"lineTotal", quantity * 5 * 1.12},
                       {"medicine", QJsonObject{{"id", 3}, {"medicineName", name}, {"unitsPerPack", 10}}},
                       {"batch", QJsonObject{{"batchNumber", "B-7"}, {"expiryDate", "2027-06-30"}}}};
}

// Invoice 7 as the server billed it on 01-12-2026: 200 of Pan 40 at 5, GST 5%.
QJsonObject panInvoiceOfTheFirst()
{
    // 200 at 5 gives 1000, 5% GST on that is 50, and the total is 1050. Tests look for 1050.00 and
    // never for a guessed 10000.
    QJsonObject item = invoiceItem("Pan 40", 200);
    item.insert("gstRate", 5);
    item.insert("lineTotal", 1050);
    return QJsonObject{{"invoiceNumber", "INV-0007"}, {"invoiceDate", "2026-12-01T10:30:00"},
                       {"items", QJsonArray{item}},   {"subtotalAmount", 1000},
                       {"totalTaxAmount", 50},        {"totalAmount", 1050}};
}

// Answers every file dialog with the name it offers, in `folder`; `path` gets the file
// chosen. The hook goes with the returned guard.
auto saveFilesIn(const QTemporaryDir &folder, QString &path)
{
    // The file name comes from the dialog's own name edit, so the test learns which name the code
    // offered. Without the edit the path is just the folder.
    FileDialog::setDialogHook([&folder, &path](QFileDialog *fileDialog) {
        auto *nameBox = fileDialog->findChild<QLineEdit *>("fileNameEdit");
        path = folder.filePath(nameBox ? nameBox->text() : QString());
        fileDialog->selectFile(path);
        static_cast<QDialog *>(fileDialog)->accept();
    });
    // folder and path are captured by reference, so both must outlive the returned guard, which
    // removes the hook when it goes.
    return qScopeGuard([] { FileDialog::setDialogHook(nullptr); });
}

// Only retailPrintFormat is set; every other setting keeps its default.
InvoiceSettings settingsWithFormat(const QString &format)
{
    InvoiceSettings settings;
    settings.retailPrintFormat = format;
    return settings;
}

} // namespace

void TestSalesReceiptPreview::initTestCase()
{
    // Loaded once a run, on the UI thread, by the first print or document: the print
    // roads are timed without that start.
    printingBackend();
    documents::documentFontFamily();
    _cups = std::make_unique<PrivateCups>();
    // start() returns no value once the scheduler runs, and otherwise the text to skip with.
    _cupsMissing = _cups->start();
    if (_cupsMissing)
        _cups.reset();
}

void TestSalesReceiptPreview::cleanupTestCase()
{
    // Clears the hook once more, in case a last test set one after its cleanup.
    SystemPrintService::setDialogHook({});
    _cups.reset();
}

void TestSalesReceiptPreview::init()
{
    // A new fixture for each test, so no reply, request or dialog carries over from the one
    // before.
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    // The sign-in requests are dropped, so requestsTo and requests().size() count only what the
    // dialog asks.
    _fixture->server.clearRequests();
    // The dialog's parent. It is destroyed with the fixture, which also destroys any dialog a test
    // left open.
    _host = &_fixture->hold<QWidget>();
    _host->resize(400, 300);
    _host->show();
    _notices.clear();
}

void TestSalesReceiptPreview::cleanup()
{
    // A test's hook holds its own locals: a dialog the drain below still opens, after a
    // test that ended early, must not reach them.
    SystemPrintService::setDialogHook({});
    _host = nullptr;
    // The server stops first; the host goes after it, and the dialog with it.
    _fixture.reset();
}

void TestSalesReceiptPreview::serve(const QString &printFormat, const QList<QJsonObject> &printers,
                                    int settingsDelay, int printersDelay, std::shared_ptr<FakeReplyGate> gate)
{
    QJsonObject company{
        {"name", "Sunrise Pharmacy"}, {"address", "12 Market Road"},    {"city", "Pune"},
        {"phone", "98200 11111"},     {"gstNumber", "27ABCDE1234F1Z5"}, {"drugLicenseNumber", "DL-77"}};
    // Company and settings share settingsDelay, and printers have their own delay, so a test
    // decides which reply the dialog sees first.
    _fixture->server.setReply(
        "GET", "/api/v1/settings/company",
        FakeReply::json(200, QJsonObject{{"data", company}}).after(settingsDelay).heldBy(gate));
    // The settings are serialized from InvoiceSettings, so the reply holds each field of that type
    // and not just the print format.
    QJsonObject settings = settingsWithFormat(printFormat).toJson();
    _fixture->server.setReply(
        "GET", "/api/v1/settings/invoice",
        FakeReply::json(200, QJsonObject{{"data", settings}}).after(settingsDelay).heldBy(gate));
    QJsonArray list;
    for (const QJsonObject &device : printers)
        list.append(device);
    _fixture->server.setReply(
        "GET", "/api/v1/print/printers",
        FakeReply::json(200, QJsonObject{{"data", list}}).after(printersDelay).heldBy(gate));
}

SalesReceiptPrintPreviewDialog *TestSalesReceiptPreview::openDialog(const SalesReceiptPreviewFields &fields)
{
    // The parent is the host, so cleanup frees any dialog a test left open.
    _dialog = new SalesReceiptPrintPreviewDialog(_fixture->env.container(), fields, _host);
    // Every document made by this dialog is dated printMoment unless a test sets another clock.
    _dialog->setClock([] { return printMoment; });
    _dialog->show();
    // Shown before the connection is made, so this first notice never reaches _notices.
    NoticeBar::show(_dialog, QStringLiteral("opened"), NoticeKind::Neutral, 1);
    connect(NoticeBar::of(_dialog), &NoticeBar::noticeShown, this,
            [this](const QString &text, NoticeKind) { _notices.append(text); });
    return _dialog;
}

// Whichever of the settings or the printer list arrives first decides the layout. For example,
// 80mm settings applied before an A4 printer give Thermal, and the other order gives the retail
// slip. An unknown format leaves the choice to the printer's paper, and an empty printer list
// decides nothing. The widths are 340 for thermal 80mm, 260 for thermal 50mm and 560 for the A4
// retail slip.
void TestSalesReceiptPreview::layoutRace_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<bool>("settingsFirst");
    QTest::addColumn<SalesLayout>("layout");
    QTest::addColumn<int>("cardWidth");

    QTest::newRow("settings 80mm first, A4 printer") << "80mm"
                                                     << "A4" << true << SalesLayout::Thermal << 340;
    QTest::newRow("A4 printer first, settings 80mm") << "80mm"
                                                     << "A4" << false << SalesLayout::RetailSlip << 560;
    QTest::newRow("settings A4 first, 80mm printer") << "A4"
                                                     << "80mm" << true << SalesLayout::RetailSlip << 560;
    QTest::newRow("80mm printer first, settings A4") << "A4"
                                                     << "80mm" << false << SalesLayout::Thermal << 340;
    QTest::newRow("unknown format, 50mm printer") << "roll"
                                                  << "50mm" << true << SalesLayout::Thermal << 260;
    QTest::newRow("unknown format, odd paper") << "roll"
                                               << "Letter" << true << SalesLayout::RetailSlip << 560;
    QTest::newRow("unknown format, no printer") << "roll"
                                                << "" << true << SalesLayout::RetailSlip << 560;
    QTest::newRow("settings 80mm, no printer") << "80mm"
                                               << "" << false << SalesLayout::Thermal << 340;
}

void TestSalesReceiptPreview::layoutRace()
{
    QFETCH(QString, format);
    QFETCH(QString, paper);
    QFETCH(bool, settingsFirst);
    QFETCH(SalesLayout, layout);
    QFETCH(int, cardWidth);

    const auto fields = retailFields();
    SalesPreviewState state = SalesPreviewState::initial(fields);
    // Before any reply a retail sale starts on the A4 retail slip.
    QCOMPARE(state.layout(), SalesLayout::RetailSlip);
    // An empty paper column stands for a server with no printers at all.
    const QList<PrinterDevice> printers =
        paper.isEmpty() ? QList<PrinterDevice>{} : QList<PrinterDevice>{printer("Counter", "pos", paper)};
    auto applySettings = [&] { state.applyCompany(CompanyProfile{}, settingsWithFormat(format)); };
    auto applyPrinters = [&] { state.applyPrinters(printers, fields.businessType); };
    if (settingsFirst) {
        applySettings();
        applyPrinters();
    } else {
        applyPrinters();
        applySettings();
    }
    QCOMPARE(state.layout(), layout);
    QCOMPARE(salesPreviewCardWidth(state), cardWidth);
}

// A "both" store upgrades to a tax invoice only when the invoice's own type is b2b_tax, and a
// distributor always does. The quantity label follows: 20 units at 10 per pack show as "2" on a
// tax invoice and "2 Str" on a retail slip.
void TestSalesReceiptPreview::taxInvoiceUpgradeByInvoiceType_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<QString>("invoiceType");
    QTest::addColumn<bool>("taxInvoice");
    QTest::addColumn<QString>("qtyLabel");

    QTest::newRow("both store, b2b_tax invoice") << "both"
                                                 << "b2b_tax" << true << "2";
    QTest::newRow("both store, retail invoice") << "both"
                                                << "retail" << false << "2 Str";
    QTest::newRow("distributor, any invoice") << "distributor"
                                              << "retail" << true << "2";
}

void TestSalesReceiptPreview::taxInvoiceUpgradeByInvoiceType()
{
    QFETCH(QString, businessType);
    QFETCH(QString, invoiceType);
    QFETCH(bool, taxInvoice);
    QFETCH(QString, qtyLabel);

    auto fields = retailFields();
    fields.businessType = businessType;
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.applyDetails(
        QJsonObject{{"invoiceType", invoiceType}, {"items", QJsonArray{invoiceItem("Dolo 650")}}},
        businessType);
    QCOMPARE(state.isB2B, taxInvoice);
    QCOMPARE(state.layout(), taxInvoice ? SalesLayout::TaxInvoice : SalesLayout::RetailSlip);
    QCOMPARE(state.lines(fields).first().qtyLabel, qtyLabel);
    // A tax invoice stays on A4 whatever is asked of it.
    state.toggleThermal();
    state.choosePrinter(printer("Roll", "pos", "80mm"));
    QCOMPARE(state.isThermal(), !taxInvoice);
}

// An empty items array keeps the caller's lines, while the other amounts come from the details.
// The text "12.5" is read as an adjustment of 12.5, a null discountAmount becomes 0 and not the
// caller's figure, and totalDiscount gives 75.
void TestSalesReceiptPreview::emptyItemsKeepTheCallersLines()
{
    auto fields = retailFields();
    fields.adjustment = 5;
    SalesPreviewState state = SalesPreviewState::initial(fields);
    state.applyDetails(QJsonObject{{"invoiceType", "b2b_tax"},
                                   {"items", QJsonArray{}},
                                   {"adjustmentAmount", "12.5"},
                                   {"discountAmount", QJsonValue()},
                                   {"totalDiscount", 75}},
                       fields.businessType);
    QCOMPARE(state.lines(fields), fields.items);
    QCOMPARE(state.adjustmentAmount(fields), exact("12.5"));
    QCOMPARE(state.discountAmount(fields), exact("0"));
    QCOMPARE(state.totalDiscount(), exact("75"));
    QVERIFY(state.isB2B);

    // One item that cannot be read keeps the caller's lines and amounts.
    SalesPreviewState bad = SalesPreviewState::initial(fields);
    QJsonObject broken = invoiceItem("X");
    broken.insert("medicine", "not an object");
    // An item whose medicine is not an object makes applyDetails throw, and the state it leaves
    // still gives the caller's lines and the caller's adjustment of 5.
    QVERIFY_THROWS_EXCEPTION(
        std::exception, bad.applyDetails(QJsonObject{{"items", QJsonArray{broken}}}, fields.businessType));
    QCOMPARE(bad.lines(fields), fields.items);
    QCOMPARE(bad.adjustmentAmount(fields), exact("5"));
}

// The order the rows show is this: an active default printer first, then an active printer whose
// role fits the business (pos for a pharmacy, invoice for a distributor), then the first active
// printer, and then the first of all. Inactive printers are passed over at every step but the
// last.
void TestSalesReceiptPreview::printerChoiceOrder_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<QList<PrinterDevice>>("printers");
    QTest::addColumn<QString>("chosen");

    const auto invoiceA4 = printer("A4 Office", "invoice", "A4");
    const auto posRoll = printer("Roll", "pos", "80mm");
    const auto inactivePos = printer("Old Roll", "pos", "80mm", true, false);
    const auto defaultLabel = printer("Label", "label", "50mm", true);
    const auto otherActive = printer("Other", "label", "A4");
    const auto inactiveOnly = printer("Dead", "label", "A4", false, false);

    QTest::newRow("role pos") << "pharmacy" << QList<PrinterDevice>{invoiceA4, posRoll} << "Roll";
    QTest::newRow("role invoice") << "distributor" << QList<PrinterDevice>{posRoll, invoiceA4} << "A4 Office";
    QTest::newRow("inactive role, then default")
        << "pharmacy" << QList<PrinterDevice>{inactivePos, otherActive, defaultLabel} << "Label";
    // A4 made the default on the printers page beats the counter's thermal roll.
    QTest::newRow("default before role")
        << "pharmacy" << QList<PrinterDevice>{posRoll, printer("A4 Default", "invoice", "A4", true)}
        << "A4 Default";
    QTest::newRow("inactive default, then role")
        << "pharmacy" << QList<PrinterDevice>{printer("Old A4", "invoice", "A4", true, false), posRoll}
        << "Roll";
    QTest::newRow("first active") << "both" << QList<PrinterDevice>{inactivePos, otherActive} << "Other";
    QTest::newRow("none active, first")
        << "both" << QList<PrinterDevice>{inactiveOnly, inactivePos} << "Dead";
}

void TestSalesReceiptPreview::printerChoiceOrder()
{
    QFETCH(QString, businessType);
    QFETCH(QList<PrinterDevice>, printers);
    QFETCH(QString, chosen);
    // Every row has printers, so the result is dereferenced without a check.
    QCOMPARE(preferredPrinter(printers, businessType)->name, chosen);
}

// The rows show the match order. A stored address equal to a queue name wins, whatever the printer
// is called. Then comes an exact description, with case ignored, ahead of a queue name that
// contains the name, and "hp" picks hp_deskjet over an earlier HP_LaserJet_Pro. An empty name
// takes the first queue, and no match gives nothing. An address equal to a description still finds
// that printer, and an address no queue has falls back to the name, so the first of two same-named
// queues is chosen.
void TestSalesReceiptPreview::installedPrinterMatch_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("matched");

    QTest::newRow("exact name beats an earlier address") << "hp"
                                                         << ""
                                                         << "hp_deskjet";
    QTest::newRow("case-blind exact name") << "EPSON TM-T82"
                                           << ""
                                           << "EPSON_TM_T82";
    QTest::newRow("address contains the name") << "laserjet"
                                               << ""
                                               << "HP_LaserJet_Pro";
    QTest::newRow("empty name takes the first") << ""
                                                << ""
                                                << "HP_LaserJet_Pro";
    QTest::newRow("no match") << "Zebra"
                              << ""
                              << "";
    // Two queues of one model share their description; the queue picked is the one.
    QTest::newRow("queue name tells one model's queues apart") << "Counter Roll"
                                                               << "Counter_Roll_2"
                                                               << "Counter_Roll_2";
    QTest::newRow("renamed printer keeps its queue") << "Front desk"
                                                     << "Counter_Roll_2"
                                                     << "Counter_Roll_2";
    // Older settings stored the description as the address too.
    QTest::newRow("older settings: the description") << "Epson TM-T82"
                                                     << "Epson TM-T82"
                                                     << "EPSON_TM_T82";
    QTest::newRow("queue gone: the name still matches") << "Counter Roll"
                                                        << "Counter_Roll_9"
                                                        << "Counter_Roll_1";
}

void TestSalesReceiptPreview::installedPrinterMatch()
{
    QFETCH(QString, configured);
    QFETCH(QString, address);
    QFETCH(QString, matched);
    const QList<InstalledPrinter> installed{{"Office Printer", "HP_LaserJet_Pro", ""},
                                            {"Epson TM-T82", "EPSON_TM_T82", ""},
                                            {"HP", "hp_deskjet", ""},
                                            {"Counter Roll", "Counter_Roll_1", ""},
                                            {"Counter Roll", "Counter_Roll_2", ""}};
    PrinterDevice device;
    device.name = configured;
    // An empty address column leaves the device's address at its default.
    if (!address.isEmpty())
        device.address = address;
    const auto match = matchInstalledPrinter(installed, device);
    QCOMPARE(match ? match->address : QString(), matched);
}

// Slashes, backslashes and colons each become an underscore, behind the prefix invoice- and before
// .pdf.
void TestSalesReceiptPreview::downloadNameIsSafe_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("slashes") << "INV/2025/001"
                             << "invoice-INV_2025_001.pdf";
    QTest::newRow("backslash and colon") << "A\\B:C"
                                         << "invoice-A_B_C.pdf";
    QTest::newRow("queued") << "QUEUED"
                            << "invoice-QUEUED.pdf";
}

void TestSalesReceiptPreview::downloadNameIsSafe()
{
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QCOMPARE(salesDownloadFileName(number), fileName);
}

// A fresh sale is dated by the dialog's clock, while a reprint whose details carry createdAt is
// dated by that instant in local time, and the slip's date and time text follow it.
void TestSalesReceiptPreview::reprintCarriesTheInvoicesOwnMoment()
{
    const auto fields = retailFields();
    SalesPreviewState fresh = SalesPreviewState::initial(fields);
    QCOMPARE(documentMoment(fresh, printMoment), printMoment);

    SalesPreviewState reprint = SalesPreviewState::initial(fields);
    // Given in UTC and compared in local time, so the test holds in any time zone the machine runs
    // in.
    const QDateTime sold(QDate(2025, 1, 5), QTime(9, 7), Qt::UTC);
    reprint.applyDetails(
        QJsonObject{{"createdAt", sold.toString(Qt::ISODate)}, {"items", QJsonArray{invoiceItem("A")}}},
        fields.businessType);
    QCOMPARE(documentMoment(reprint, printMoment), sold.toLocalTime());
    const RetailSlip slip = retailSlipFor(fields, reprint, documentMoment(reprint, printMoment));
    QCOMPARE(slip.dateText, sold.toLocalTime().toString("dd-MM-yyyy"));
    QCOMPARE(slip.timeText, sold.toLocalTime().toString("HH:mm"));
}

// These are the HTML builders the dialog shows, checked on their own. The slip prints an empty
// GSTIN label without a company profile, while the thermal receipt leaves the label out.
void TestSalesReceiptPreview::previewsShowTheirDocument()
{
    auto fields = retailFields();
    fields.doctorName = QStringLiteral("Dr. Rao");
    SalesPreviewState state = SalesPreviewState::initial(fields);
    // No profile: the slip still shows "GSTIN: ", the thermal receipt leaves it out.
    QString slip = retailSlipPreviewHtml(fields, state, "14-03-2026", "10:15");
    QVERIFY(slip.contains("GSTIN: "));
    QVERIFY(slip.contains("WALK-IN CUSTOMER"));
    QVERIFY(slip.contains("DOCTOR NAME"));
    QVERIFY(slip.contains("PLEASE PAY : INR 112.00"));
    QString thermal = thermalReceiptPreviewHtml(fields, state, "14-03-2026");
    QVERIFY(!thermal.contains("GSTIN"));
    QVERIFY(thermal.contains("1 Str x Rs 10.00"));
    QVERIFY(thermal.contains("DOCTOR"));

    // The doctor switched off: neither document shows the doctor, as neither prints it.
    InvoiceSettings noDoctor;
    noDoctor.showDoctorName = false;
    // An empty profile with showDoctorName off. Both previews then drop the doctor, just as both
    // printed documents do.
    state.applyCompany(CompanyProfile{}, noDoctor);
    QVERIFY(!retailSlipPreviewHtml(fields, state, "", "").contains("DOCTOR NAME"));
    QVERIFY(!thermalReceiptPreviewHtml(fields, state, "").contains("Dr. Rao"));

    fields.businessType = QStringLiteral("distributor");
    SalesPreviewState wholesale = SalesPreviewState::initial(fields);
    // Until the invoice details arrive, the tax invoice shows a loading text rather than the
    // caller's figures.
    QVERIFY(taxInvoicePreviewHtml(fields, wholesale, "", "").contains("Loading…"));
    wholesale.applyDetails(QJsonObject{{"totalDiscount", 75}}, fields.businessType);
    const QString tax = taxInvoicePreviewHtml(fields, wholesale, "14-03-2026", "10:15");
    QVERIFY(tax.contains("TAX INVOICE"));
    QVERIFY(tax.contains("CASH"));
    QVERIFY(tax.contains("GST 12.00%"));
    QVERIFY(tax.contains(QStringLiteral("75.00")));
}

// A "both" store opening invoice 42 makes each of the four loads exactly once. The b2b_tax reply,
// 200 ms late, then upgrades the dialog to a tax invoice on a 720-wide card, while the counter's
// printer stays selected.
void TestSalesReceiptPreview::opensWithItsThreeLoadsAndUpgrades()
{
    serve("A4", {printerJson(printer("Roll", "pos", "80mm"))});
    QJsonObject details{{"invoiceType", "b2b_tax"},
                        {"items", QJsonArray{invoiceItem("Dolo 650", 120)}},
                        {"adjustmentAmount", 3}};
    _fixture->server.setReply("GET", "/api/v1/invoices/42",
                              FakeReply::json(200, QJsonObject{{"data", details}}).after(200));
    auto fields = retailFields();
    fields.invoiceId = 42;
    fields.businessType = QStringLiteral("both");
    auto *dialog = openDialog(fields);
    // isB2B turns true only once the delayed invoice reply has been applied.
    QVERIFY(waitUntil([&] { return dialog->state().isB2B; }));
    for (const char *path : {"/api/v1/settings/company", "/api/v1/settings/invoice", "/api/v1/print/printers",
                             "/api/v1/invoices/42"})
        QCOMPARE(_fixture->server.requestsTo("GET", path).size(), 1);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    QCOMPARE(dialog->findChild<QToolButton *>("salesPreviewLayoutChip")->text(), "B2B Tax Invoice");
    QCOMPARE(dialog->findChild<QPushButton *>("salesPreviewPrintButton")->text(), "Print Tax Invoice");
    QCOMPARE(dialog->findChild<QWidget *>("salesPreviewCard")->width(), 720);
    QVERIFY(dialog->previewText().contains("Dolo 650"));
    QVERIFY(dialog->previewText().contains("SUNRISE PHARMACY"));
    // The printer stays the one preferred for the counter, not for invoices.
    QCOMPARE(dialog->state().selectedPrinter->name, "Roll");
    // Each button named salesPreview… needs an accessible name; its object name is reported when
    // one has none.
    for (QWidget *control : dialog->findChildren<QAbstractButton *>(QRegularExpression("^salesPreview")))
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    for (const char *name :
         {"salesPreviewDoneButton", "salesPreviewDownloadButton", "salesPreviewPrintButton"})
        QVERIFY2(showsFocusMark(dialog->findChild<QPushButton *>(name)), name);
}

// The 600 ms delay decides which reply arrives first. The printer is an A4 sheet and the settings
// ask for 80mm.
void TestSalesReceiptPreview::layoutFollowsTheFirstReply_data()
{
    QTest::addColumn<int>("settingsDelay");
    QTest::addColumn<int>("printersDelay");
    QTest::addColumn<QString>("chip");
    QTest::newRow("settings 80mm first") << 0 << 600 << "Thermal Slip";
    QTest::newRow("A4 printer first") << 600 << 0 << "A4 Invoice";
}

void TestSalesReceiptPreview::layoutFollowsTheFirstReply()
{
    QFETCH(int, settingsDelay);
    QFETCH(int, printersDelay);
    QFETCH(QString, chip);
    serve("80mm", {printerJson(printer("Sheet", "pos", "A4"))}, settingsDelay, printersDelay);
    auto *dialog = openDialog(retailFields());
    // Before any reply the chip already shows the A4 layout.
    QCOMPARE(dialog->findChild<QToolButton *>("salesPreviewLayoutChip")->text(), "A4 Invoice");
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    QCOMPARE(dialog->findChild<QToolButton *>("salesPreviewLayoutChip")->text(), chip);
}

// The A4 pos printer is preferred over the 50mm label. The chip's click and each printer chosen
// through activated each switch the layout, and the card width follows: 340 for thermal 80mm and
// 260 for the 50mm roll.
void TestSalesReceiptPreview::printerChoiceSwitchesTheLayout()
{
    serve("A4", {printerJson(printer("Sheet", "pos", "A4")), printerJson(printer("Roll", "label", "50mm"))});
    auto *dialog = openDialog(retailFields());
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    auto *box = dialog->findChild<QComboBox *>("salesPreviewPrinterBox");
    QVERIFY(box->isVisible());
    QCOMPARE(box->itemText(1), "Roll (50mm)");
    auto *chip = dialog->findChild<QToolButton *>("salesPreviewLayoutChip");
    QCOMPARE(chip->text(), "A4 Invoice");
    chip->click();
    QCOMPARE(chip->text(), "Thermal Slip");
    QCOMPARE(chip->toolTip(), "Tap to switch to A4 layout");
    QCOMPARE(dialog->findChild<QWidget *>("salesPreviewCard")->width(), 340);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it by hand for each choice.
    box->setCurrentIndex(0);
    emit box->activated(0);
    QCOMPARE(chip->text(), "A4 Invoice");
    emit box->activated(1);
    QCOMPARE(chip->text(), "Thermal Slip");
    QCOMPARE(dialog->findChild<QWidget *>("salesPreviewCard")->width(), 260);
}

void TestSalesReceiptPreview::directPrintReachesTheMatchingQueue()
{
    // A scheduler that cannot be installed fails the test, and one that would not start skips it.
    if (const QString missing = PrivateCups::missingInstall(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    // Two queues of one model share their description; the printer was picked as the
    // second queue, and that is where the bill goes.
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    // The millisecond stamp keeps the queue names and the invoice number apart from those of any
    // earlier run.
    const QString second = QStringLiteral("SalesPreviewB_") + stamp;
    for (const QString &queue : {QStringLiteral("SalesPreviewA_") + stamp, second}) {
        // addPrinter returns an error text only when it fails.
        const auto added = _cups->addPrinter(queue, QStringLiteral("Office Laser"), {});
        QVERIFY2(!added, qPrintable(added.value_or(QString())));
    }
    serve("A4", {printerJson(installedPrinter("Office Laser", second))});
    SalesReceiptPreviewFields fields = retailFields();
    fields.businessType = QStringLiteral("distributor");
    fields.invoiceNumber = QStringLiteral("INV-") + stamp;
    fields.items = sampleLines();
    fields.subtotal = 300;
    fields.tax = 18;
    // An odd total, so the figure and its words can each be found in the printed text.
    fields.grandTotal = exact("1234.56");
    auto *dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    // Each private scheduler numbers its jobs from 1, so the file may keep its name:
    // what counts is that it was written after the press.
    const QDateTime pressed = QDateTime::currentDateTime().addSecs(-1);
    dialog->findChild<QPushButton *>("salesPreviewPrintButton")->click();
    QVERIFY(waitUntil([&] { return _notices.contains("Print job sent successfully to \"Office Laser\"!"); }));
    QString written;
    QVERIFY2(waitUntil(
                 [&] {
                     // cups-pdf names the file after the job.
                     for (const QString &file : PrivateCups::writtenPdfs()) {
                         if (QFileInfo(file).lastModified() >= pressed
                             && file.contains(QStringLiteral("sale-INV-") + stamp))
                             written = file;
                     }
                     return !written.isEmpty();
                 },
                 30000),
             "cups-pdf wrote no PDF of the bill named after it");
    QFile::remove(written);
    // The queue received the document itself, not pictures of its pages: its text is
    // all there.
    const QList<QByteArray> received = _cups->receivedDocuments();
    QVERIFY(!received.isEmpty());
    const QString text = flatText(PdfReader(received.first()));
    for (const PosReceiptLine &line : fields.items)
        QVERIFY2(text.contains(line.name), qPrintable(line.name + QStringLiteral(" in ") + text));
    QVERIFY2(text.contains(fields.invoiceNumber), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("1234.56")), qPrintable(text));
    QVERIFY2(text.contains(documents::convertNumberToWords(exact("1234.56"))), qPrintable(text));
}

// The print server holds its answers (for up to 5 s, as a slow one does): the printers
// are asked and the job sent off the UI thread, so the window goes on repainting, the
// preview names the step under way, and Print and Enter do nothing until the job ends.
void TestSalesReceiptPreview::slowPrintServerLeavesTheWindowLive()
{
    if (const QString missing = PrivateCups::missingInstall(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString queue = QStringLiteral("SlowLaser_") + stamp;
    QVERIFY(!_cups->addPrinter(queue, QStringLiteral("Slow Laser"), {}));
    serve("A4", {printerJson(installedPrinter("Slow Laser", queue))});
    // Holds each of the print server's answers for 5000 ms, and PrintServerInUse sends printing to
    // it for this scope.
    HeldPrintServer slow(_cups->server(), 5000);
    QVERIFY(!slow.server().isEmpty());
    const PrintServerInUse inUse(slow.server());

    SalesReceiptPreviewFields fields = retailFields();
    fields.invoiceNumber = QStringLiteral("SLOW-") + stamp;
    auto *dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    PaintCounter paints(dialog);
    // Asks for a repaint every 10 ms. A blocked UI thread would stop paints.count growing while
    // the server holds its answer.
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, dialog, [dialog] { dialog->update(); });
    ticker.start(10);
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    auto *print = dialog->findChild<QPushButton *>("salesPreviewPrintButton");
    print->click();

    QVERIFY2(waitUntil([&] { return slow.requestsSeen() > 0 || !finished.isEmpty(); }),
             "the print server was never asked");
    const int paintsBefore = paints.count;
    // Five new paints must come before the server is released; the check after the wait tells
    // which of the two ended it.
    QVERIFY(waitUntil([&] { return paints.count >= paintsBefore + 5 || slow.isReleased(); }));
    QVERIFY2(!slow.isReleased() && finished.isEmpty(),
             "the window stood still while the server held its answer");
    QVERIFY(dialog->isBusy());
    auto *progress = dialog->findChild<QLabel *>("salesPreviewProgress");
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->text(), "Looking for the printer...");
    QVERIFY(dialog->findChild<QWidget *>("salesPreviewBuilding")->isVisible());
    // The button is disabled while the job is out, so only the emitted clicked and Enter can reach
    // the print code.
    QVERIFY(!print->isEnabled());
    emit print->clicked();
    QTest::keyClick(dialog, Qt::Key_Return);

    // Releasing ends the hold; the job then goes through and the dialog emits printFinished.
    slow.release();
    QVERIFY(finished.wait(30000));
    QVERIFY(waitUntil([&] { return _notices.contains("Print job sent successfully to \"Slow Laser\"!"); }));
    QVERIFY(!progress->isVisible());
    QVERIFY(print->isEnabled());
    // The press and the key made while the job was out were delivered before this marker.
    bool markerRan = false;
    QMetaObject::invokeMethod(
        dialog, [&] { markerRan = true; }, Qt::QueuedConnection);
    QVERIFY(waitUntil([&] { return markerRan; }));
    // One printFinished and one "Sending" notice show that the press and the Enter made during the
    // job started nothing.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(_notices.count("Sending print job to \"Slow Laser\"..."), 1);
}

// No printer is configured, so the bill goes through the print dialog while the print
// server holds its answers for 5 s: the dialog opens at once and says it is looking,
// the window never stands still while the server is silent, and the queue chosen once
// listed receives the bill.
void TestSalesReceiptPreview::slowPrintServerThroughTheDialog()
{
    if (const QString missing = PrivateCups::missingInstall(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    const QString queue = QStringLiteral("SlowDialog_") + stamp;
    QVERIFY(!_cups->addPrinter(queue, QStringLiteral("Slow Dialog Laser"), {}));
    // No printer rows, so Print goes through the print dialog, which lists the scheduler's queues
    // through the held server.
    serve("A4", {});
    HeldPrintServer slow(_cups->server(), 5000);
    QVERIFY(!slow.server().isEmpty());
    const PrintServerInUse inUse(slow.server());
    QPointer<PrintDialog> opened;
    // The hook keeps each print dialog that opens, so the test can see it looking and choose a
    // queue in it.
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });

    SalesReceiptPreviewFields fields = retailFields();
    fields.invoiceNumber = QStringLiteral("DLG-") + stamp;
    auto *dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    dialog->findChild<QPushButton *>("salesPreviewPrintButton")->click();
    QVERIFY(waitUntil([&] { return opened && opened->isVisible(); }));
    // The bill was built before the dialog opened, on a worker that shares the font
    // database with the screen: the print server's part is timed from here.
    UiStallWatch watch;
    watch.start(dialog);
    QVERIFY(opened->isLooking());
    QVERIFY(waitUntil([&] { return !opened->isLooking(); }, 20000));
    // A listing before the release would mean the dialog never waited on the held server.
    QVERIFY2(slow.isReleased(), "the printers were listed before the server answered");
    QVERIFY2(watch.stayedLive("sale preview's print dialog with a server answering after 5 s"),
             "the window stood still");
    auto *printers = opened->findChild<QComboBox *>("printDialogPrinter");
    // The queue is chosen by the description it was added with.
    printers->setCurrentIndex(printers->findText("Slow Dialog Laser"));
    opened->findChild<QPushButton *>("printDialogPrint")->click();
    QVERIFY(finished.wait(30000));
    QVERIFY(waitUntil([&] { return !_cups->receivedDocuments().isEmpty(); }));
    const QString text = flatText(PdfReader(_cups->receivedDocuments().first()));
    QVERIFY2(text.contains(fields.invoiceNumber), qPrintable(text));
}

void TestSalesReceiptPreview::silentPrintServerIsTold_data()
{
    QTest::addColumn<bool>("printerChosen");
    QTest::newRow("an installed printer chosen") << true;
    QTest::newRow("no printer configured: the print dialog") << false;
}

// The print server takes the connection and never answers. With a printer chosen, the
// preview says so once the server's time is out and offers the download; without one,
// the print dialog opens at once and says so. The window never stands still, and Esc
// closes the dialog and then the preview.
void TestSalesReceiptPreview::silentPrintServerIsTold()
{
    QFETCH(bool, printerChosen);
    // The connection is taken but never answered; connectionsTaken at the end shows the preview
    // did reach this server.
    const SilentPrintServer silent;
    QVERIFY(!silent.server().isEmpty());
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    if (printerChosen)
        serve("A4", {printerJson(installedPrinter("Silent Laser", "Silent_Laser"))});
    else
        serve("A4", {});
    auto *dialog = openDialog(retailFields());
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    UiStallWatch watch;
    watch.start(dialog);
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    dialog->findChild<QPushButton *>("salesPreviewPrintButton")->click();
    if (printerChosen) {
        // The preview lays itself out anew around the step it names: its own drawing,
        // done before the wait for the server is timed.
        watch.start(dialog);
        QVERIFY(finished.wait(15000));
        QVERIFY2(
            _notices.contains("The print server did not answer. Use Download PDF to save the bill instead."),
            qPrintable(_notices.join(" | ")));
        // The clerk has to act on it: it stays until the next action, not for a while.
        NoticeBar *bar = NoticeBar::of(dialog);
        QVERIFY(waitUntil([&] {
            return bar->currentText()
                   == "The print server did not answer. Use Download PDF to save the bill instead.";
        }));
        // Not timed: the notice stays until the clerk's next action.
        QVERIFY(!bar->isCurrentTimed());
        // With a printer chosen, the print dialog never opens.
        QVERIFY(!opened);
        QVERIFY(dialog->findChild<QPushButton *>("salesPreviewDownloadButton")->isEnabled());
    } else {
        QVERIFY(waitUntil([&] { return opened && opened->isVisible(); }));
        // The bill was built before the dialog opened, on a worker that shares the font
        // database with the screen: the print server's part is timed from here.
        watch.start(dialog);
        QVERIFY(waitUntil([&] { return !opened->isLooking(); }, 15000));
        QVERIFY(opened->statusText().startsWith("The print server did not answer"));
        // Escape cancels the print dialog, which ends the print and emits printFinished.
        QTest::keyClick(opened, Qt::Key_Escape);
        QVERIFY(finished.wait(defaultAwaitMs));
    }
    QVERIFY2(watch.stayedLive("sale preview with a silent print server"), "the window stood still");
    // A second Escape, on the preview, closes it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return !dialog->isVisible(); }));
    QVERIFY(silent.connectionsTaken() > 0);
}

// A printer no queue matches sends Print to the system dialog. The two clicks are back to back,
// and only one dialog and one printFinished may follow.
void TestSalesReceiptPreview::noMatchOpensTheSystemDialogOnce()
{
    serve("A4", {printerJson(printer("Not Installed Anywhere", "pos", "A4"))});
    int dialogs = 0;
    QString jobName;
    // The hook counts the dialogs, keeps the document label's text and rejects each dialog after
    // 100 ms.
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) {
        ++dialogs;
        jobName = dialog->findChild<QLabel *>("printDialogDocument")->text();
        QTimer::singleShot(100, dialog, &QDialog::reject);
    });
    auto *dialog = openDialog(retailFields());
    QVERIFY(waitUntil([&] { return !dialog->state().loadingPrinters; }));
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    auto *print = dialog->findChild<QPushButton *>("salesPreviewPrintButton");
    print->click();
    print->click();
    // Listing the printers runs off the window's thread: a loaded machine takes its time.
    QVERIFY(finished.wait(30000));
    // The second press was delivered before this marker.
    bool markerRan = false;
    QMetaObject::invokeMethod(
        dialog, [&] { markerRan = true; }, Qt::QueuedConnection);
    QVERIFY(waitUntil([&] { return markerRan; }));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(dialogs, 1);
    // The job name keeps the invoice number as it is, slashes included, while a saved file name
    // replaces them.
    QCOMPARE(jobName, "sale-INV/2025/001");
    QVERIFY(_notices.contains("No matching printer found. Opening print dialog..."));
}

// Save as PDF in the print dialog, on the road without a matching printer: the bill is
// written under its own name, and the preview says it was saved, never printed.
void TestSalesReceiptPreview::saveAsPdfThroughTheDialogSaysSaved()
{
    // The same road without a match, where the hook clicks Save PDF and saveFilesIn accepts the
    // file dialog under the name it offered.
    serve("A4", {printerJson(printer("Not Installed Anywhere", "pos", "A4"))});
    QTemporaryDir folder;
    QString path;
    const auto unhook = saveFilesIn(folder, path);
    SystemPrintService::setDialogHook(
        [](PrintDialog *dialog) { dialog->findChild<QPushButton *>("printDialogSavePdf")->click(); });
    auto *dialog = openDialog(retailFields());
    QVERIFY(waitUntil([&] { return !dialog->state().loadingPrinters; }));
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    dialog->findChild<QPushButton *>("salesPreviewPrintButton")->click();
    QVERIFY(finished.wait(30000));
    // Notices wait in line behind the one that named the dialog.
    QVERIFY2(waitUntil([&] { return _notices.contains("Saved as a PDF."); }),
             qPrintable(_notices.join(" | ")));
    QVERIFY(!_notices.contains("Sent to the printer."));
    // The offered name is sale- plus the invoice number with its slashes turned into underscores.
    QCOMPARE(QFileInfo(path).fileName(), "sale-INV_2025_001.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(PdfReader(file.readAll()).allText().contains("INV/2025/001"));
}

// The print server lists its printers and then goes silent: the job through the print
// dialog fails once its limit has passed, and the clerk, who has to act on it, is told
// until the next action, not for a while.
void TestSalesReceiptPreview::failedPrintIsToldUntilTheNextAction()
{
    if (_cupsMissing)
        QSKIP(qPrintable(*_cupsMissing));
    const QString stamp = QString::number(QDateTime::currentMSecsSinceEpoch());
    QVERIFY(!_cups->addPrinter(QStringLiteral("Failing_") + stamp, QStringLiteral("Failing Laser"), {}));
    serve("A4", {});
    // Relays to the scheduler. It is released at once, so listing the printers is quick, until
    // goSilent stops its answers.
    HeldPrintServer relay(_cups->server());
    QVERIFY(!relay.server().isEmpty());
    relay.release();
    const PrintServerInUse inUse(relay.server());
    // A 3 s job limit, so the failed job ends quickly. The guard puts back
    // SystemPrintService::jobLimit.
    SystemPrintService::setJobLimit(std::chrono::milliseconds(3000));
    const auto restore = qScopeGuard([] { SystemPrintService::setJobLimit(SystemPrintService::jobLimit); });
    QPointer<PrintDialog> opened;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) { opened = dialog; });
    auto *dialog = openDialog(retailFields());
    QVERIFY(waitUntil([&] { return !dialog->state().loadingPrinters; }));
    QSignalSpy finished(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    dialog->findChild<QPushButton *>("salesPreviewPrintButton")->click();
    QVERIFY(waitUntil([&] { return opened && opened->isVisible(); }));
    QVERIFY(waitUntil([&] { return !opened->isLooking(); }, 20000));
    auto *printers = opened->findChild<QComboBox *>("printDialogPrinter");
    printers->setCurrentIndex(printers->findText("Failing Laser"));
    // Silenced after the queue is chosen, so only the job itself waits for an answer.
    relay.goSilent();
    opened->findChild<QPushButton *>("printDialogPrint")->click();
    QVERIFY(finished.wait(30000));
    const QString told = "Print failed: The print server did not answer";
    NoticeBar *bar = NoticeBar::of(dialog);
    QVERIFY2(waitUntil([&] { return bar->currentText() == told; }), qPrintable(_notices.join(" | ")));
    // Not timed, so the failure stays in view until the next action.
    QVERIFY(!bar->isCurrentTimed());
}

void TestSalesReceiptPreview::downloadWritesAndKeepsTheEarlierFile()
{
    serve("A4", {});
    // Earlier files for this invoice are removed from the real Downloads folder, so the first
    // download takes the plain name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    for (const QString &name : QDir(folder).entryList({"invoice-INV_2025_001*"}, QDir::Files))
        QFile::remove(QDir(folder).filePath(name));
    auto *dialog = openDialog(retailFields());
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany; }));
    QSignalSpy downloaded(dialog, &SalesReceiptPrintPreviewDialog::downloadFinished);
    dialog->findChild<QPushButton *>("salesPreviewDownloadButton")->click();
    // Both actions wait while the document is being made.
    QVERIFY(dialog->isBuilding());
    QVERIFY(!dialog->findChild<QPushButton *>("salesPreviewDownloadButton")->isEnabled());
    QVERIFY(!dialog->findChild<QPushButton *>("salesPreviewPrintButton")->isEnabled());
    QVERIFY(downloaded.wait(15000));
    QVERIFY(dialog->findChild<QPushButton *>("salesPreviewPrintButton")->isEnabled());
    const QString path = QDir(folder).filePath("invoice-INV_2025_001.pdf");
    QVERIFY(QFile::exists(path));
    QVERIFY(_notices.contains("Invoice downloaded to: " + path));
    QFile first(path);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QString text = PdfReader(first.readAll()).allText();
    QVERIFY(text.contains("14-03-2026"));
    first.close();
    // A day later on the clock, so the second file can be told from the first by its date.
    dialog->setClock([] { return printMoment.addDays(1); });
    dialog->findChild<QPushButton *>("salesPreviewDownloadButton")->click();
    QVERIFY(downloaded.wait(15000));
    // The second download never replaces the first.
    const QString secondPath = QDir(folder).filePath("invoice-INV_2025_001 (2).pdf");
    QFile second(secondPath);
    QVERIFY(second.open(QIODevice::ReadOnly));
    QVERIFY(PdfReader(second.readAll()).allText().contains("15-03-2026"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QVERIFY(PdfReader(first.readAll()).allText().contains("14-03-2026"));
    QCOMPARE(QDir(folder).entryList({"invoice-INV_2025_001*"}).size(), 2);
    QVERIFY(dialog->isVisible());
    // Its notice follows the first one's and names the file it wrote.
    QVERIFY(waitUntil([&] { return _notices.contains("Invoice downloaded to: " + secondPath); }));
}

// A bill the server had not booked when its preview opened, booked by a push while the
// preview is open: the preview shows the number the server gave it, and the slip made
// from it then carries that number, not "QUEUED".
void TestSalesReceiptPreview::aBillBookedWhileItsPreviewIsOpenPrintsItsNumber()
{
    serve("A4", {});
    const QString reference = QStringLiteral("ref-booked-later");
    const QString number = QStringLiteral("INV/2026-27/00009");
    // An offline bill waiting in the sync queue under this clientRef, and the push reply that
    // books it with a server number.
    await(_fixture->env.container()
              .read(offlineSyncQueueServiceProvider)
              .enqueue(QJsonObject{{"clientRef", reference},
                                   {"invoice", QJsonObject{{"notes", "bill"}}},
                                   {"tenantId", 7}},
                       reference));
    _fixture->server.setReply(
        "POST", "/api/v1/sync/push/offline-invoices",
        FakeReply::json(
            200, QJsonObject{{"success", true},
                             {"data", QJsonObject{{"results",
                                                   QJsonArray{QJsonObject{{"clientRef", reference},
                                                                          {"ok", true},
                                                                          {"invoiceNumber", number}}}}}}}));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The file name the booked number will give, with slashes turned into underscores. It is
    // removed so the download writes a fresh one.
    const QString path = QDir(folder).filePath("invoice-INV_2026-27_00009.pdf");
    QFile::remove(path);
    SalesReceiptPreviewFields fields = retailFields();
    fields.invoiceNumber = QStringLiteral("QUEUED");
    // The bill reference ties the open preview to the queued bill, so the push's result can reach
    // it.
    fields.billReference = reference;
    auto *dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany; }));
    QCOMPARE(dialog->state().layout(), SalesLayout::RetailSlip);
    QVERIFY(dialog->previewText().contains("QUEUED"));

    // Pushing the queue books the bill. The dialog's fields and preview then take the server's
    // number without being reopened.
    await(_fixture->env.container().read(billingStateProvider).syncPending());
    QCOMPARE(dialog->fields().invoiceNumber, number);
    QVERIFY(dialog->previewText().contains(number));
    QSignalSpy downloaded(dialog, &SalesReceiptPrintPreviewDialog::downloadFinished);
    dialog->findChild<QPushButton *>("salesPreviewDownloadButton")->click();
    QVERIFY(downloaded.wait(15000));
    QFile slip(path);
    QVERIFY2(slip.open(QIODevice::ReadOnly), qPrintable(path));
    const QString text = PdfReader(slip.readAll()).allText();
    QVERIFY2(text.contains(number), qPrintable(text));
    // The PDF is made from the updated fields, so the placeholder number is gone from it.
    QVERIFY(!text.contains("QUEUED"));
}

void TestSalesReceiptPreview::closingMidLoadTouchesNothing()
{
    // Every answer is held until the dialog is gone, so each of its loads resumes without it.
    auto gate = std::make_shared<FakeReplyGate>();
    // The same gate holds the three setting loads and the invoice, so all four are still out when
    // the dialog is deleted.
    serve("80mm", {printerJson(printer("Roll", "pos", "80mm"))}, 0, 0, gate);
    _fixture->server.setReply(
        "GET", "/api/v1/invoices/9",
        FakeReply::json(200, QJsonObject{{"data", QJsonObject{{"items", QJsonArray{invoiceItem("A")}}}}})
            .heldBy(gate));
    auto fields = retailFields();
    fields.invoiceId = 9;
    openDialog(fields);
    // All four requests must have been sent before the delete, or the test would not cover replies
    // arriving after the dialog is gone.
    QVERIFY(_fixture->server.waitForRequests(4));
    delete _dialog.data();
    gate->open();
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Nothing was drawn into the freed dialog (the sanitizer watches that), nothing asked again.
    QCOMPARE(_fixture->server.requests().size(), 4);
    QVERIFY(!_host->findChild<SalesReceiptPrintPreviewDialog *>());
}

// A saved invoice opened before the server's copy of it is in: the caller's figures (here
// worked from a list row, 200 x 50) and today's date are never shown, and Print, Enter
// and Download PDF do nothing. Once the copy is in, its figures show and print as billed.
void TestSalesReceiptPreview::noBillBeforeTheServersCopy()
{
    serve("A4", {});
    const auto gate = std::make_shared<FakeReplyGate>();
    const QJsonObject details = panInvoiceOfTheFirst();
    _fixture->server.setReply("GET", "/api/v1/invoices/7",
                              FakeReply::json(200, QJsonObject{{"data", details}}).heldBy(gate));
    QTemporaryDir folder;
    QString path;
    const auto unhook = saveFilesIn(folder, path);
    int printDialogs = 0;
    SystemPrintService::setDialogHook([&](PrintDialog *dialog) {
        ++printDialogs;
        dialog->findChild<QPushButton *>("printDialogSavePdf")->click();
    });

    SalesReceiptPreviewFields fields = retailFields();
    fields.invoiceId = 7;
    fields.invoiceNumber = QStringLiteral("INV-0007");
    // The caller's guess from a list row, 200 at 50, gives 10000 with no tax. The server's copy
    // says 1050, so 10000 must never show or print.
    PosReceiptLine guessed = callerLine(QStringLiteral("Pan 40"));
    guessed.qty = 200;
    guessed.rate = 50;
    guessed.gstAmount = fields.tax = 0;
    guessed.lineTotal = fields.subtotal = fields.grandTotal = 10000;
    fields.items = {guessed};
    auto *dialog = openDialog(fields);
    // Waits until the invoice reply is held at the gate, and then until the other loads are done,
    // so only the invoice is still loading.
    QVERIFY(waitUntil([&] { return _fixture->server.delayedReplies() == 1; }));
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    QVERIFY(dialog->state().loadingInvoice);
    QVERIFY(!dialog->previewText().contains("10000"));
    QVERIFY(!dialog->previewText().contains(printMoment.toString("dd-MM-yyyy")));
    QVERIFY(dialog->previewText().contains("Loading invoice"));
    auto *print = dialog->findChild<QPushButton *>("salesPreviewPrintButton");
    auto *download = dialog->findChild<QPushButton *>("salesPreviewDownloadButton");
    QVERIFY(!print->isEnabled());
    QVERIFY(!download->isEnabled());
    // A Print that does nothing looks it.
    const auto fillOf = [](QPushButton *button) {
        const QImage image = button->grab().toImage();
        return image.pixelColor(int(4 * image.devicePixelRatio()), image.height() / 2);
    };
    QCOMPARE(fillOf(print), theme::disabledFill);
    QSignalSpy printed(dialog, &SalesReceiptPrintPreviewDialog::printFinished);
    QSignalSpy saved(dialog, &SalesReceiptPrintPreviewDialog::downloadFinished);
    // Enter, print() and downloadPdf() are each tried while the invoice loads. Each returns once
    // it has decided, so none of them should be busy after it.
    QTest::keyClick(dialog, Qt::Key_Return);
    // Each returns once it has decided; a print or a save would still be running.
    await(dialog->print());
    await(dialog->downloadPdf());
    QVERIFY(!dialog->isBusy());
    QVERIFY(!dialog->isBuilding());
    QCOMPARE(printDialogs, 0);
    QCOMPARE(printed.size(), 0);
    QCOMPARE(saved.size(), 0);

    gate->open();
    QVERIFY(waitUntil([&] { return !dialog->state().loadingInvoice; }));
    QVERIFY(print->isEnabled());
    QVERIFY(download->isEnabled());
    // The enabled fill once the copy is in, where before it was theme::disabledFill.
    QCOMPARE(fillOf(print), QColor(15, 118, 110));
    QVERIFY(!dialog->previewText().contains("10000"));
    QVERIFY2(dialog->previewText().contains("1050.00"), qPrintable(dialog->previewText()));
    QVERIFY(dialog->previewText().contains("01-12-2026"));
    // The hook saves through the dialog's Save PDF, so the file shows what would have been
    // printed.
    print->click();
    QVERIFY(printed.wait(30000));
    QCOMPARE(printDialogs, 1);
    QVERIFY2(waitUntil([&] { return _notices.contains("Saved as a PDF."); }),
             qPrintable(_notices.join(" | ")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = PdfReader(file.readAll()).allText();
    QVERIFY2(text.contains("1050.00") && text.contains("01-12-2026"), qPrintable(text));
    QVERIFY(!text.contains("10000"));
}

// A saved invoice opened from the figures the server gave, whose own load then fails,
// still prints on the day it was made, not on the day it is reprinted.
void TestSalesReceiptPreview::reprintKeepsItsDateWhenTheReloadFails()
{
    serve("A4", {});
    const QJsonObject details = panInvoiceOfTheFirst();
    // The reload fails with a 500, so the preview can show only what reprintPreviewFields took
    // from the details.
    _fixture->server.setReply("GET", "/api/v1/invoices/7", FakeReply::json(500, QJsonObject()));

    auto *dialog = openDialog(reprintPreviewFields(7, details, QStringLiteral("pharmacy")));
    QVERIFY(waitUntil([&] { return !dialog->state().loadingInvoice; }));
    QCOMPARE(_fixture->server.requestsTo("GET", "/api/v1/invoices/7").size(), 1);
    // The invoice's own date and total show, not the clock's date.
    QVERIFY2(dialog->previewText().contains("01-12-2026"), qPrintable(dialog->previewText()));
    QVERIFY(!dialog->previewText().contains(printMoment.toString("dd-MM-yyyy")));
    QVERIFY(dialog->previewText().contains("1050.00"));
}

void TestSalesReceiptPreview::openerWaitsUntilTheDialogCloses()
{
    serve("A4", {});
    // The opener is held by the fixture, so it lives until cleanup.
    auto &opener = _fixture->hold<SalesReceiptPreviewOpener>(_fixture->env.container());
    bool closed = false;
    // The coroutine is started without being awaited. closed turns true only when open() resumes,
    // after the dialog has closed.
    auto waiting = [&]() -> QCoro::Task<void> {
        co_await opener.open(_host, retailFields());
        closed = true;
    };
    waiting();
    SalesReceiptPrintPreviewDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = _host->findChild<SalesReceiptPrintPreviewDialog *>();
        return dialog && dialog->isVisible();
    }));
    // The dialog gets the caller's fields unchanged.
    QCOMPARE(dialog->fields(), retailFields());
    QVERIFY(!closed);
    QTest::mouseClick(dialog->findChild<QPushButton *>("salesPreviewDoneButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return closed; }));
}

void TestSalesReceiptPreview::retailAndWholesaleCountersOpenThisDialog()
{
    // Both counters read the opener from the container; its own one opens this dialog.
    auto opener = _fixture->env.container().readShared(salesReceiptPreviewOpenerProvider);
    serve("A4", {});
    bool closed = false;
    auto waiting = [&]() -> QCoro::Task<void> {
        auto fields = retailFields();
        fields.businessType = QStringLiteral("distributor");
        // A distributor sale, so the dialog must come up as a tax invoice, as the button text
        // shows.
        co_await opener->open(_host, fields);
        closed = true;
    };
    waiting();
    SalesReceiptPrintPreviewDialog *dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = _host->findChild<SalesReceiptPrintPreviewDialog *>();
        return dialog && dialog->isVisible();
    }));
    QCOMPARE(dialog->findChild<QPushButton *>("salesPreviewPrintButton")->text(), "Print Tax Invoice");
    // The title-bar close also ends the opener's wait, as Done does.
    dialog->findChild<QToolButton *>("salesPreviewCloseButton")->click();
    QVERIFY(waitUntil([&] { return closed; }));
}

// Shows each layout with a loaded store; with TESSARO_SCREENSHOT_DIR set (a run under
// a real display) it also saves a picture of each for review.
void TestSalesReceiptPreview::threeLayoutsOnScreen()
{
    // With 80mm settings and a pos roll, the pharmacy sale opens thermal; the chip then switches
    // it to the A4 slip.
    serve("80mm", {printerJson(printer("Counter Roll", "pos", "80mm")),
                   printerJson(printer("Office A4", "invoice", "A4"))});
    auto fields = retailFields();
    fields.customerName = QStringLiteral("Asha Kulkarni");
    fields.doctorName = QStringLiteral("Dr. Rao");
    fields.items = sampleLines();
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    auto shoot = [&](SalesReceiptPrintPreviewDialog *dialog, const QString &name) {
        // The 150 ms wait lets the layout settle before the grab. Without the folder set, nothing
        // is saved.
        QTest::qWait(150);
        if (!folder.isEmpty())
            QVERIFY(dialog->grab().save(QDir(folder).filePath(name)));
    };
    auto *dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    QCOMPARE(dialog->state().layout(), SalesLayout::Thermal);
    shoot(dialog, "sales-preview-thermal.png");
    dialog->findChild<QToolButton *>("salesPreviewLayoutChip")->click();
    QCOMPARE(dialog->state().layout(), SalesLayout::RetailSlip);
    shoot(dialog, "sales-preview-a4.png");
    delete dialog;

    fields.businessType = QStringLiteral("distributor");
    fields.customerName = QStringLiteral("City Medicals");
    fields.customerGst = QStringLiteral("27AAACM1234K1Z2");
    fields.outstandingText = QStringLiteral("OUTSTANDING: INR 229.50 | CREDIT LIMIT: INR 50000.00");
    fields.paymentMode = PosPaymentMode::account;
    dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    QCOMPARE(dialog->state().layout(), SalesLayout::TaxInvoice);
    // A distributor prefers the invoice-role printer over the counter's pos roll.
    QCOMPARE(dialog->state().selectedPrinter->name, "Office A4");
    shoot(dialog, "sales-preview-tax-invoice.png");
}

// Covers each of the three layouts: thermal and the tax invoice come straight from the business
// type, and the A4 slip from one chip click.
void TestSalesReceiptPreview::previewHoldsTheWholeDocument_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<bool>("switchLayout");
    QTest::addColumn<SalesLayout>("layout");
    QTest::newRow("thermal slip") << "pharmacy" << false << SalesLayout::Thermal;
    QTest::newRow("retail slip on A4") << "pharmacy" << true << SalesLayout::RetailSlip;
    QTest::newRow("tax invoice") << "distributor" << false << SalesLayout::TaxInvoice;
}

// What the clerk reads before printing is the whole page: its last lines (the amount to
// pay, the signature) are on show, not cut off below the card.
void TestSalesReceiptPreview::previewHoldsTheWholeDocument()
{
    QFETCH(QString, businessType);
    QFETCH(bool, switchLayout);
    QFETCH(SalesLayout, layout);
    serve("80mm", {printerJson(printer("Counter Roll", "pos", "80mm"))});
    auto fields = retailFields();
    fields.businessType = businessType;
    fields.customerName = QStringLiteral("Asha Kulkarni");
    fields.items = sampleLines();
    auto *dialog = openDialog(fields);
    QVERIFY(waitUntil([&] { return !dialog->state().loadingCompany && !dialog->state().loadingPrinters; }));
    if (switchLayout)
        dialog->findChild<QToolButton *>("salesPreviewLayoutChip")->click();
    QCOMPARE(dialog->state().layout(), layout);
    auto *document = dialog->findChild<QLabel *>("salesPreviewDocument");
    QVERIFY(waitUntil([&] {
        // Posted layout requests are flushed on each poll, so the label can reach the height its
        // width needs.
        QCoreApplication::sendPostedEvents();
        return document->height() >= document->heightForWidth(document->width());
    }));
    auto *card = dialog->findChild<QWidget *>("salesPreviewCard");
    // The whole document label, mapped into the card, must lie inside the card's rectangle, so no
    // line is cut off at the bottom.
    QVERIFY(card->rect().contains(QRect(document->mapTo(card, QPoint(0, 0)), document->size())));
}

TESSARO_TEST(TestSalesReceiptPreview)
#include "tst_sales_receipt_preview.moc"
