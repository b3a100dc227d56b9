/*
 * Tests PrinterForm, the add or edit printer form, and the dialog it opens to pick an installed
 * printer. FormFixture builds a shown form whose save callback records each PrinterDevice handed
 * over and whose cancel callback counts calls; tests press buttons by object name and read back
 * what was recorded. Scanning cases rely on a private CUPS scheduler started once for the whole
 * class; requireCups fails or skips when it could not be started. Other cases put a silent or slow
 * print server behind the scan and use a stall watch to check the window kept responding while the
 * printer list was asked for.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "features/printers/paper_size_info_box.h"
#include "features/printers/printer_form.h"
#include "features/printers/printer_pick_dialog.h"
#include "support/private_cups.h"
#include "shared/printing/print_service.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/held_print_server.h"
#include "support/print_server_in_use.h"
#include "support/silent_print_server.h"
#include "support/test_registry.h"
#include "support/ui_stall_watch.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A form as the page builds it, recording what it hands over.
struct FormFixture
{
    // form is declared last, so submitted and cancels are built before the callbacks that use them
    // can run, and are destroyed after the form.
    explicit FormFixture(std::optional<PrinterDevice> device, PrintService &service)
        : form(
            std::move(device), false,
            [this](PrinterDevice entered) -> QCoro::Task<void> {
                submitted.append(entered);
                co_return;
            },
            [this] { ++cancels; }, service)
    {
        // Shown because several checks read isVisible, which is false for every child of a hidden
        // widget.
        form.resize(640, 900);
        form.show();
    }

    template <typename T> T *child(const char *name) const
    {
        // Gives nullptr when no child has that name; callers dereference the result straight away.
        return form.findChild<T *>(QLatin1String(name));
    }
    QLineEdit *name() const { return child<QLineEdit>("printerName"); }
    QLineEdit *address() const { return child<QLineEdit>("printerAddress"); }
    QLabel *tip() const { return child<QLabel>("connectionTip"); }
    QPushButton *scan() const { return child<QPushButton>("scanPrinters"); }
    void press(const char *objectName) const
    {
        QTest::mouseClick(child<QAbstractButton>(objectName), Qt::LeftButton);
    }

    QList<PrinterDevice> submitted;
    int cancels = 0;
    PrinterForm form;
};

// An existing printer to edit: id 4, invoice role, A4 paper, network connection at a fixed
// address.
PrinterDevice savedPrinter()
{
    PrinterDevice device;
    device.id = 4;
    device.name = QStringLiteral("Billing A4");
    device.role = QStringLiteral("invoice");
    device.paperSize = QStringLiteral("A4");
    device.connectionType = QStringLiteral("Network");
    device.address = QStringLiteral("192.168.1.50:9100");
    return device;
}

// Gives nullptr, or a dialog that never showed, if waitUntil gives up; its result is ignored here,
// so callers check the pointer.
PrinterPickDialog *waitForPickDialog(QWidget &form)
{
    PrinterPickDialog *dialog = nullptr;
    waitUntil([&] {
        dialog = form.findChild<PrinterPickDialog *>();
        return dialog && dialog->isVisible();
    });
    return dialog;
}

void clickRow(PrinterPickDialog *dialog, int row)
{
    QListWidget *list = dialog->list();
    const QRect rect = list->visualItemRect(list->item(row));
    // Clicks the centre of the row's rectangle on the viewport, as a user would, rather than
    // setting the current item in code.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace

class TestPrinterForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void startsFromThePrinterOrTheDefaults();
    void blankNameIsRefused_data();
    void blankNameIsRefused();
    void sendsTrimmedTextsAndAnActivePrinter();
    void unknownPaperHighlightsNoCardButIsKept();
    void connectionChangesTheAddressFieldOnly();
    void rowSubtitleFallsBackToTheSpooler_data();
    void rowSubtitleFallsBackToTheSpooler();
    void emptyQueueWarns();
    void silentServerIsTold();
    void slowServerListsItsPrintersLate();
    void pickingAnInstalledPrinterFillsNameAddressAndConnection();
    void cancellingThePickChangesNothing();

private:
    void requireCups();

    // Kept only while the scheduler runs; _cupsMissing holds the reason it could not start.
    std::unique_ptr<PrivateCups> _cups;
    std::optional<QString> _cupsMissing;
    // One system print service, used by every form this class builds.
    SystemPrintService _service;
};

void TestPrinterForm::initTestCase()
{
    _cups = std::make_unique<PrivateCups>();
    // start gives back a reason only when the scheduler could not start; without one, the
    // scheduler object is dropped below.
    _cupsMissing = _cups->start();
    if (_cupsMissing)
        _cups.reset();
}

void TestPrinterForm::cleanupTestCase()
{
    _cups.reset();
}

void TestPrinterForm::requireCups()
{
    if (!_cupsMissing)
        return;
    // A missing CUPS install is reported as a failure, not a skip.
    if (const QString missing = PrivateCups::missingInstall(); !missing.isEmpty())
        QFAIL(qPrintable(missing));
    // CI installs CUPS and runs as root, so a scheduler that cannot start there is a
    // fault to see, not a reason to skip.
    if (qEnvironmentVariableIsSet("CI"))
        QFAIL(qPrintable(QStringLiteral("no private CUPS scheduler: ") + *_cupsMissing));
    QSKIP(qPrintable(QStringLiteral("no private CUPS scheduler: ") + *_cupsMissing));
}

void TestPrinterForm::startsFromThePrinterOrTheDefaults()
{
    // Built with no printer: the form shows its add mode and defaults to POS role, 80mm paper, USB
    // and not default.
    FormFixture fresh(std::nullopt, _service);
    QCOMPARE(fresh.child<QLabel>("printerFormTitle")->text().contains("Add New Printer"), true);
    QCOMPARE(fresh.child<QPushButton>("savePrinter")->text(), "Add Printer");
    QCOMPARE(fresh.child<QComboBox>("printerRole")->currentData().toString(), "pos");
    QVERIFY(fresh.child<QAbstractButton>("paperCard_80mm")->isChecked());
    QVERIFY(fresh.child<QAbstractButton>("connection_USB")->isChecked());
    QVERIFY(!fresh.child<QCheckBox>("printerDefault")->isChecked());
    QCOMPARE(fresh.address()->accessibleName(), "USB Port or Path (optional)");

    FormFixture editing(savedPrinter(), _service);
    QVERIFY(editing.child<QLabel>("printerFormTitle")->text().contains("Edit Printer"));
    QCOMPARE(editing.child<QPushButton>("savePrinter")->text(), "Update Printer");
    QCOMPARE(editing.name()->text(), "Billing A4");
    QCOMPARE(editing.child<QComboBox>("printerRole")->currentText(), "Invoice Printer (B2B Tax Invoices)");
    QVERIFY(editing.child<QAbstractButton>("paperCard_A4")->isChecked());
    QVERIFY(editing.child<QAbstractButton>("connection_Network")->isChecked());

    // While saving, the save button shows progress and can't be pressed again.
    editing.form.setSaving(true);
    QCOMPARE(editing.child<QPushButton>("savePrinter")->text(), "Saving…");
    QVERIFY(!editing.child<QPushButton>("savePrinter")->isEnabled());
    editing.press("printerFormClose");
    editing.press("cancelPrinter");
    // Both the close button and the cancel button reach the same cancel callback.
    QCOMPARE(editing.cancels, 2);
}

void TestPrinterForm::blankNameIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    // Whitespace alone counts as blank, so names are judged after trimming.
    QTest::newRow("blanks only") << QStringLiteral("   \t ");
}

void TestPrinterForm::blankNameIsRefused()
{
    QFETCH(QString, name);
    FormFixture fixture(std::nullopt, _service);
    QLabel *error = fixture.child<QLabel>("printerNameError");
    QVERIFY(!error->isVisible());
    fixture.name()->setText(name);
    fixture.press("savePrinter");
    QVERIFY(fixture.submitted.isEmpty());
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), "Name is required");
}

void TestPrinterForm::sendsTrimmedTextsAndAnActivePrinter()
{
    // Saved as inactive, yet the form hands the printer back active.
    PrinterDevice inactive = savedPrinter();
    inactive.isActive = false;
    FormFixture fixture(inactive, _service);
    fixture.name()->setText("  Counter Thermal  ");
    fixture.address()->setText("   ");
    fixture.press("paperCard_50mm");
    fixture.press("connection_Bluetooth");
    QComboBox *role = fixture.child<QComboBox>("printerRole");
    role->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so it is emitted by hand as a user's pick would;
    // index 2 is the label role.
    emit role->activated(2);
    fixture.child<QCheckBox>("printerDefault")->setChecked(true);
    fixture.press("savePrinter");

    QCOMPARE(fixture.submitted.size(), 1);
    const PrinterDevice &sent = fixture.submitted.first();
    // The edited printer's id is carried through to what is saved.
    QCOMPARE(sent.id, std::optional<qint64>(4));
    QCOMPARE(sent.name, "Counter Thermal");
    // An address of blanks is sent as no address, which toJson writes as JSON null.
    QCOMPARE(sent.address, std::nullopt);
    QCOMPARE(sent.paperSize, "50mm");
    QCOMPARE(sent.connectionType, "Bluetooth");
    QCOMPARE(sent.role, "label");
    QVERIFY(sent.isDefault);
    QVERIFY(sent.isActive);
    QCOMPARE(sent.toJson().value("address"), QJsonValue(QJsonValue::Null));
}

void TestPrinterForm::unknownPaperHighlightsNoCardButIsKept()
{
    PrinterDevice odd = savedPrinter();
    // 58mm has no card, so the form must keep the value without showing a checked card.
    odd.paperSize = QStringLiteral("58mm");
    FormFixture fixture(odd, _service);
    for (const char *card : {"paperCard_50mm", "paperCard_80mm", "paperCard_A4"})
        QVERIFY2(!fixture.child<QAbstractButton>(card)->isChecked(), card);
    auto *info = fixture.child<PaperSizeInfoBox>("paperSizeInfoBox");
    // With no card checked the info box still shows the 80mm description.
    QCOMPARE(info->title(), "80mm Standard Thermal");
    fixture.press("savePrinter");
    QCOMPARE(fixture.submitted.size(), 1);
    // Saving without touching the paper keeps the unknown size as it was.
    QCOMPARE(fixture.submitted.first().paperSize, "58mm");

    fixture.press("paperCard_A4");
    QCOMPARE(info->title(), "A4 Sheet Printer");
    QVERIFY(fixture.child<QAbstractButton>("paperCard_A4")->isChecked());
}

void TestPrinterForm::connectionChangesTheAddressFieldOnly()
{
    FormFixture fixture(std::nullopt, _service);
    QVERIFY(fixture.tip()->isVisible());
    QVERIFY(fixture.tip()->text().contains("\"Scan & Select\""));
    // Typed text must survive connection changes; only the label, placeholder and tip follow the
    // connection.
    fixture.address()->setText("/dev/usb/lp1");
    fixture.press("connection_Network");
    QCOMPARE(fixture.address()->accessibleName(), "IP Address & Port");
    QCOMPARE(fixture.address()->placeholderText(), "192.168.1.50:9100");
    QCOMPARE(fixture.address()->text(), "/dev/usb/lp1");
    QVERIFY(fixture.tip()->text().startsWith("Tip: Enter the local IP address"));
    fixture.press("connection_Windows");
    // The Windows connection shows no tip.
    QVERIFY(!fixture.tip()->isVisible());
    QCOMPARE(fixture.address()->accessibleName(), "Windows Printer Name (optional)");
    QVERIFY(fixture.child<QAbstractButton>("connection_Windows")->isChecked());
    QVERIFY(!fixture.child<QAbstractButton>("connection_USB")->isChecked());
}

void TestPrinterForm::rowSubtitleFallsBackToTheSpooler_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("subtitle");
    // The subtitle is the location when there is one, else the address, else "Local Print
    // Spooler".
    QTest::newRow("location first") << "Counter_PDF"
                                    << "Front desk"
                                    << "Front desk";
    QTest::newRow("address without location") << "Office_A4"
                                              << ""
                                              << "Office_A4";
    QTest::newRow("neither") << ""
                             << ""
                             << "Local Print Spooler";
}

void TestPrinterForm::rowSubtitleFallsBackToTheSpooler()
{
    QFETCH(QString, address);
    QFETCH(QString, location);
    QFETCH(QString, subtitle);
    // Built as name "Any", then the row's address and location.
    QCOMPARE(PrinterPickDialog::rowSubtitle(InstalledPrinter{QStringLiteral("Any"), address, location}),
             subtitle);
}

void TestPrinterForm::emptyQueueWarns()
{
    requireCups();
    // A scheduler that already lists printers, such as ones found on the network, cannot give an
    // empty list, so the case is skipped rather than failed.
    if (!await(_service.printers()).isEmpty())
        QSKIP("the scheduler lists printers it found on the network; the empty case cannot be had here");
    FormFixture fixture(savedPrinter(), _service);
    fixture.press("scanPrinters");
    // The scheduler is asked off the UI thread; the scan ends when it has answered.
    QVERIFY(waitUntil([&] { return !fixture.form.isScanning(); }));
    NoticeBar *bar = NoticeBar::of(&fixture.form);
    QVERIFY(bar);
    QCOMPARE(bar->currentText(), "No system printers found. Please make sure the printer is installed in the "
                                     + PrinterPickDialog::systemName() + " printer settings.");
    QCOMPARE(bar->currentKind(), NoticeKind::Warning);
    // An empty list opens no pick dialog and leaves the form's fields as they were.
    QVERIFY(!fixture.form.findChild<PrinterPickDialog *>());
    QCOMPARE(fixture.name()->text(), "Billing A4");
    QVERIFY(fixture.scan()->isEnabled());
}

// The print server takes the connection and never answers: the list is asked off the
// UI thread, the window never stands still, and once the server's time is out the form
// says so and can be scanned again.
void TestPrinterForm::silentServerIsTold()
{
    const SilentPrintServer silent;
    // An empty server address would mean the silent server never started listening.
    QVERIFY(!silent.server().isEmpty());
    FormFixture fixture(savedPrinter(), _service);
    // Started before the scan so any stall while the list is asked for is caught.
    UiStallWatch watch;
    watch.start(&fixture.form);
    fixture.press("scanPrinters");
    // Still scanning right after the press, so the press did not wait for the answer.
    QVERIFY(fixture.form.isScanning());
    QVERIFY(waitUntil([&] { return !fixture.form.isScanning(); }));
    // A connection taken proves the scan really went to the silent server rather than ending some
    // other way.
    QVERIFY(silent.connectionsTaken() > 0);
    NoticeBar *bar = NoticeBar::of(&fixture.form);
    QVERIFY(bar);
    QCOMPARE(bar->currentText(), "Failed to list system printers: The print server did not answer.");
    QCOMPARE(bar->currentKind(), NoticeKind::Error);
    QVERIFY(fixture.scan()->isEnabled());
    QVERIFY2(watch.stayedLive("printer list with a silent print server"), "the window stood still");
}

// The print server holds its answers for 5 s: the window never stands still, and the
// printers are offered once it has answered.
void TestPrinterForm::slowServerListsItsPrintersLate()
{
    requireCups();
    // addPrinter gives back an error text only on failure.
    QVERIFY(!_cups->addPrinter("Slow_Counter", "Slow Counter", "Front desk"));
    // Holds each answer for 5000 ms; objects here are destroyed in reverse order, so the form goes
    // first, then inUse, then the held server.
    HeldPrintServer slow(_cups->server(), 5000);
    QVERIFY(!slow.server().isEmpty());
    const PrintServerInUse inUse(slow.server());
    FormFixture fixture(savedPrinter(), _service);
    UiStallWatch watch;
    watch.start(&fixture.form);
    fixture.press("scanPrinters");
    PrinterPickDialog *dialog = waitForPickDialog(fixture.form);
    QVERIFY(dialog);
    // The dialog may only appear after the held server let its answer go.
    QVERIFY2(slow.isReleased(), "the printers were offered before the server answered");
    QVERIFY2(watch.stayedLive("printer list with a server answering after 5 s"), "the window stood still");
    // Rejected and waited out so the form is not destroyed while its scan is still running.
    dialog->reject();
    QVERIFY(waitUntil([&] { return !fixture.form.isScanning(); }));
}

void TestPrinterForm::pickingAnInstalledPrinterFillsNameAddressAndConnection()
{
    requireCups();
    // One queue with a display name and location, one with neither, so both subtitle rules appear
    // in the list.
    if (auto failed = _cups->addPrinter("Counter_PDF", "Counter PDF", "Front desk"))
        QFAIL(qPrintable(*failed));
    if (auto failed = _cups->addPrinter("Office_A4", QString(), QString()))
        QFAIL(qPrintable(*failed));

    FormFixture fixture(savedPrinter(), _service);
    fixture.press("scanPrinters");
    PrinterPickDialog *dialog = waitForPickDialog(fixture.form);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), "Select Local Printer");
#ifdef Q_OS_LINUX
    // The dialog names the system the client runs on.
    QCOMPARE(PrinterPickDialog::systemName(), "Linux");
    const QString intro = dialog->findChild<QLabel *>("printerPickIntro")->text();
    QVERIFY2(intro.contains("this Linux system") && !intro.contains("Windows"), qPrintable(intro));
#endif
    // A second press while the list is open does nothing.
    QVERIFY(!fixture.scan()->isEnabled());
    QCOMPARE(fixture.scan()->accessibleName(), "Scanning...");
    fixture.form.scanSystemPrinters();
    QCOMPARE(fixture.form.findChildren<PrinterPickDialog *>().size(), 1);

    QListWidget *list = dialog->list();
    int counterRow = -1;
    int officeRow = -1;
    for (int row = 0; row < list->count(); ++row) {
        // Rows are told apart by their accessible text, "name, subtitle"; Office_A4 has no display
        // name or location, so both parts fall back to its queue name.
        const QString text = list->item(row)->data(Qt::AccessibleTextRole).toString();
        if (text == "Counter PDF, Front desk")
            counterRow = row;
        if (text == "Office_A4, Office_A4")
            officeRow = row;
    }
    QVERIFY2(counterRow >= 0 && officeRow >= 0, "both private queues are listed with their subtitles");
    clickRow(dialog, counterRow);
    // A click on the row picks it and the scan then ends.
    QVERIFY(waitUntil([&] { return !fixture.form.isScanning(); }));

    QCOMPARE(fixture.name()->text(), "Counter PDF");
    // The queue's own name, which no other queue shares, is what printing looks up.
    QCOMPARE(fixture.address()->text(), "Counter_PDF");
    QVERIFY(fixture.child<QAbstractButton>("connection_Windows")->isChecked());
    QVERIFY(fixture.scan()->isEnabled());
    QCOMPARE(fixture.scan()->accessibleName(), "Scan & Select");
    // "&&" is how an ampersand is escaped in button text; the accessible name holds the single
    // one.
    QCOMPARE(fixture.scan()->text(), "Scan && Select"); // shown as "Scan & Select"
    fixture.press("savePrinter");
    QCOMPARE(fixture.submitted.size(), 1);
    const PrinterDevice &sent = fixture.submitted.first();
    QCOMPARE(sent.connectionType, "Windows");
    // Role and paper size come from the printer being edited; the pick leaves them alone.
    QCOMPARE(sent.role, "invoice");
    QCOMPARE(sent.paperSize, "A4");
    QCOMPARE(sent.address, std::optional<QString>("Counter_PDF"));
}

void TestPrinterForm::cancellingThePickChangesNothing()
{
    requireCups();
    // One queue is added when the scheduler lists none, so the pick dialog has something to open
    // with.
    if (await(_service.printers()).isEmpty())
        QVERIFY(!_cups->addPrinter("Counter_PDF", "Counter PDF", "Front desk"));
    FormFixture fixture(savedPrinter(), _service);
    fixture.press("scanPrinters");
    PrinterPickDialog *dialog = waitForPickDialog(fixture.form);
    QVERIFY(dialog);
    dialog->reject();
    QVERIFY(waitUntil([&] { return !fixture.form.isScanning(); }));
    // After rejecting the pick, name, address and connection are those of the saved printer.
    QCOMPARE(fixture.name()->text(), "Billing A4");
    QCOMPARE(fixture.address()->text(), "192.168.1.50:9100");
    QVERIFY(fixture.child<QAbstractButton>("connection_Network")->isChecked());
}

TESSARO_TEST(TestPrinterForm)

#include "tst_printer_form.moc"
