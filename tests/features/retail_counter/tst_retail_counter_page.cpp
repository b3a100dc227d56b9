/*
 * Runs the billing page inside a signed-in shell with a fake medicines endpoint, and drives it as
 * a clerk would: typing and scanning into the search, pressing Enter, Tab and function keys,
 * clicking buttons and switching pages. CounterParts opens the shell, routes GET /medicines to
 * medicinesFor, goes to billing and waits for the shared medicine list to load. Its helpers type a
 * search and wait for it to settle, add the highlighted option, and type into a line's cells.
 * Assertions read the page's labels, cells and focus, and the counter state's fields, lines and
 * search. Widgets are found by object name or accessible name, so those names are part of what is
 * tested.
 */
#include <algorithm>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTest>
#include <QTimer>

#include "features/retail_counter/pos_cart_row.h"
#include "features/retail_counter/pos_grid_input.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_counter_page.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/schedule_dialog.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/page_redraw.h"
#include "support/exact_figures.h"
#include "support/page_redraws.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// One batch row as /medicines returns it: sale price 50 and MRP 56 per pack of 10, 12% GST and 100
// units in stock; extra overrides or adds keys.
QJsonObject row(int id, int batchId, const QString &name, const QJsonObject &extra = {})
{
    QJsonObject json{{"id", id},
                     {"batchId", batchId},
                     {"medicineName", name},
                     {"batchNumber", QStringLiteral("B%1").arg(batchId)},
                     {"salePrice", 50},
                     {"mrp", 56},
                     {"gstPercent", 12},
                     {"unitsPerPack", 10},
                     {"availableQty", 100},
                     {"stockQty", 100},
                     {"expiryDate", "2030-01-01"}};
    // insert replaces a key that is already present, so extra wins over the defaults.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// The store's medicines: more than one page, so the last one is found only by a
// search on the server.
QJsonArray catalogue()
{
    // The first seven rows are the named medicines. Paracetamol 500 appears in batches 10 and 11,
    // and only batch 10 has the barcode.
    QJsonArray rows{
        row(1, 10, "Paracetamol 500", {{"barcode", "8901234567890"}, {"genericName", "Acetaminophen"}}),
        row(1, 11, "Paracetamol 500"),
        row(2, 20, "Alprazolam 0.5", {{"drugSchedule", "X"}}),
        row(3, 30, "Cefixime 200", {{"drugSchedule", "H1"}}),
        // Written with a stray blank and in lower case: still Schedule H.
        row(4, 40, "Azithral 500", {{"drugSchedule", " h"}}),
        row(5, 50, "Nopriceamol", {{"salePrice", 0}, {"mrp", 0}}),
        row(6, 60, "Limited Stock", {{"availableQty", 25}}),
    };
    // Fills up to 37 rows with 30 fillers, Filler 01 to Filler 30, numbered with two zero-padded
    // digits; Zincovit then becomes row 38, past the 30-row first page.
    for (int i = 1; rows.size() < 37; ++i)
        rows.append(row(100 + i, 1000 + i, QStringLiteral("Filler %1").arg(i, 2, 10, QLatin1Char('0'))));
    rows.append(row(99, 990, "Zincovit", {{"barcode", "ZN-5501"}}));
    return rows;
}

// "/medicines" as the server answers it: the first 30 of the medicines whose name or
// barcode holds the search.
FakeReply medicinesFor(const RecordedRequest &request)
{
    const QString search = request.queryValue("search");
    QJsonArray page;
    int matches = 0;
    for (const QJsonValue &value : catalogue()) {
        const QJsonObject medicine = value.toObject();
        // An empty search matches every row; otherwise the name is matched ignoring case and the
        // barcode with case.
        if (!search.isEmpty() && !medicine["medicineName"].toString().contains(search, Qt::CaseInsensitive)
            && !medicine["barcode"].toString().contains(search))
            continue;
        // matches counts every hit, so meta.total can exceed the 30 rows returned; "Fill" matches
        // exactly the 30 fillers.
        ++matches;
        if (page.size() < 30)
            page.append(medicine);
    }
    return FakeReply::json(200, QJsonObject{{"data", page}, {"meta", QJsonObject{{"total", matches}}}});
}

QStringList optionNames(RetailCounterPage *page)
{
    QStringList names;
    for (const MedicineItem &item : page->searchRow()->options())
        names << item.medicineName;
    return names;
}

QString labelText(QWidget *page, const QString &name)
{
    auto *label = page->findChild<QLabel *>(name);
    // Reads an ElidedLabel's full text, so shortening for width does not affect comparisons. A
    // missing label yields "<no name>" instead of a null dereference, so the comparison fails with
    // a readable value.
    if (auto *elided = qobject_cast<ElidedLabel *>(label))
        return elided->fullText();
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

void sendAutoRepeat(QWidget *target, int key)
{
    // Sends only a KeyPress flagged as auto-repeat, as a held-down key produces.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(target, &press);
}

// A signed-in shell on its billing page with the medicine list loaded.
struct CounterParts : ShellParts
{
    ShellParts &fixture = *this;
    std::unique_ptr<ShellScreen> shell;
    RetailCounterPage *page = nullptr;

    CounterParts()
    {
        // Each request is answered from the catalogue, so searches page and filter as the server
        // does.
        fixture.server.setHandler("GET", api("/medicines"), medicinesFor);
        shell = fixture.openShell();
        // The shell must be the active window for focus to land and key clicks to reach widgets.
        QApplication::setActiveWindow(shell.get());
        ShellFixture::lookupsLoaded(*shell);
        shell->state().onNavItemTapped(shellpage::billing);
        page = shell->findChild<RetailCounterPage *>();
        auto &list = fixture.container().read(medicineListProvider);
        // Set before any test types, so every search in these tests runs with the 60 ms delay.
        counterSearch().setSearchDelay(std::chrono::milliseconds(60));
        // Waits until the shared list has loaded items, so the first page is there before any test
        // searches.
        waitUntil([&] { return !list.state().isLoading && !list.state().items.isEmpty(); });
        fixture.lookupLoadsDone(2);
    }

    ShellState &state() { return shell->state(); }
    RetailCounterState &counterState() { return shell->session().retailCounter(); }
    const QList<PosCartLine> &lines() { return counterState().fields().cartLines; }
    MedicineListNotifier &list() { return fixture.container().read(medicineListProvider); }
    MedicineListNotifier &counterSearch() { return *counterState().medicineSearch(); }

    // Types `text` into the search field and waits for the counter's search to hold it.
    void search(const QString &text)
    {
        page->searchField()->setFocus();
        QTest::keyClicks(page->searchField(), text);
        waitUntil([&] {
            // Settled only when no search is waiting, none is loading, and the query equals the
            // trimmed text.
            return !counterSearch().searchPending() && !counterSearch().state().isLoading
                   && counterSearch().state().query == text.trimmed();
        });
    }

    // Searches and takes the highlighted option with Enter.
    void add(const QString &text, int downs = 0)
    {
        search(text);
        // Each Down moves the highlight one option on before Enter takes it.
        for (int i = 0; i < downs; ++i)
            QTest::keyClick(page->searchField(), Qt::Key_Down);
        QTest::keyClick(page->searchField(), Qt::Key_Return);
    }

    PosGridInput *cell(int line, PosCell which)
    {
        // Null when the line has no row on the page, so callers can poll for a row to appear.
        PosCartRow *gridRow = page->row(line);
        return gridRow ? gridRow->cell(which) : nullptr;
    }

    // Types into a cell of a line and presses Enter there.
    void enter(int line, PosCell which, const QString &text)
    {
        PosGridInput *input = cell(line, which);
        QVERIFY(input);
        input->setFocus();
        // Ctrl+A selects the cell's text, so what is typed replaces it.
        QTest::keyClick(input, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }

    QWidget *focused() const { return QApplication::focusWidget(); }
};
using Counter = Served<CounterParts>;

} // namespace

class TestRetailCounterPage : public QObject
{
    Q_OBJECT

private slots:
    void emptyBill();
    void headerShowsTheBillNumberAndToday();
    void searchFindsMedicinesBeyondTheLoadedPage();
    void aSearchKeystrokeRedrawsOnlyTheOptions();
    void theCounterAndTheStockListSearchApart();
    void optionsShowStockAndTabletPrice();
    void offlineTheCacheAnswers();
    void scanAndEnterAddsTheBatch();
    void checkoutDropsAScanStillWaiting();
    void sameBatchMakesOneLine();
    void medicineWithoutPriceIsRefused();
    void scheduleChecks_data();
    void scheduleChecks();
    void enterWalksTheCellsWithTheStockLimits();
    void overStockMarksTheQuantityCells();
    void footerFollowsTheBill();
    void pageKeysActInsideFields_data();
    void pageKeysActInsideFields();
    void billKeysNeedALineAndNoSaving_data();
    void billKeysNeedALineAndNoSaving();
    void heldKeysActOnce();
    void onlyAFreshBillEmptiesTheSearch_data();
    void onlyAFreshBillEmptiesTheSearch();
    void removingALineKeepsTheOthers();
    void linesAreWalkedWhereTheyStand();
    void tabWalksTheCounterBothWays();
    void typingOnTheCounterSearches();
    void billSurvivesAVisitToAnotherPage();
    void focusStaysWhenTheCounterHasLeft();
    void cellsAreNamedForScreenReaders();
};

void TestRetailCounterPage::emptyBill()
{
    Counter counter;
    QVERIFY(counter.page);
    QCOMPARE(counter.page->rowCount(), 0);
    QCOMPARE(labelText(counter.page, "posLineItem"), "Item    : ");
    // On an empty bill every figure reads 0.00, HOLD and BILL are disabled, NEW is enabled, and
    // the held badge is hidden.
    for (const char *figure :
         {"posMrpValue", "posAmount", "posBalance", "posValueOfGoods", "posDiscount", "posTax", "posTotal"})
        QCOMPARE(labelText(counter.page, figure), "0.00");
    QVERIFY(!counter.page->findChild<QPushButton *>("posHoldButton")->isEnabled());
    QVERIFY(!counter.page->findChild<QPushButton *>("posBillButton")->isEnabled());
    QVERIFY(counter.page->findChild<QPushButton *>("posNewButton")->isEnabled());
    QVERIFY(counter.page->findChild<QPushButton *>("posHeldBadge")->isHidden());
    QCOMPARE(counter.page->searchField()->placeholderText(), "Scan or type to search...");
}

void TestRetailCounterPage::headerShowsTheBillNumberAndToday()
{
    Counter counter;
    QCOMPARE(labelText(counter.page, "posBillNumber"), "Bill No. : INV-0008  |  Today's Bills: 7");
    QCOMPARE(labelText(counter.page, "posDate"), "Date    : " + QDate::currentDate().toString("dd-MM-yyyy"));
    QCOMPARE(counter.page->patientField()->text(), "Walk-in Customer");

    LookupFields lookups = counter.state().lookups().fields();
    // Without a next invoice number the header shows AUTO-GEN.
    lookups.nextInvoiceNumber.reset();
    lookups.todayInvoiceCount = 0;
    // The counter follows the lookups by itself.
    counter.state().lookups().replace(lookups);
    QCOMPARE(labelText(counter.page, "posBillNumber"), "Bill No. : AUTO-GEN  |  Today's Bills: 0");
}

void TestRetailCounterPage::searchFindsMedicinesBeyondTheLoadedPage()
{
    Counter counter;
    const QList<MedicineItem> &loaded = counter.list().state().items;
    // Zincovit is row 38, past the 30 rows loaded, so only a server search can find it.
    QVERIFY(std::none_of(loaded.cbegin(), loaded.cend(),
                         [](const MedicineItem &item) { return item.medicineName == "Zincovit"; }));

    counter.search("zinc");
    QCOMPARE(optionNames(counter.page), QStringList{"Zincovit"});
    // The last GET carried the typed text as its search parameter.
    QCOMPARE(counter.fixture.server.requestsTo("GET", api("/medicines")).last().queryValue("search"), "zinc");
    QVERIFY(counter.page->searchRow()->optionsShown());

    // The options follow the list's items as they change.
    counter.page->searchField()->clear();
    // Clearing the field hides the options.
    QVERIFY(!counter.page->searchRow()->optionsShown());
    counter.search("Fill");
    // All 30 fillers match "Fill" and fill the page.
    QCOMPARE(optionNames(counter.page).size(), 30);
}

// A keystroke in the search changes the search's options and nothing else: the lines,
// the header and the totals are not drawn again for it, however many the bill holds.
void TestRetailCounterPage::aSearchKeystrokeRedrawsOnlyTheOptions()
{
    Counter counter;
    // The counter starts from a bill with one line before the search keystrokes.
    counter.add("8901234567890");
    QCOMPARE(counter.lines().size(), 1);
    // Redraw count of the retailCounter page before the search; the search must not move it.
    const qint64 before = redrawsByPage(*counter.page).value(QStringLiteral("retailCounter"));

    counter.search("zinc");

    QCOMPARE(optionNames(counter.page), QStringList{"Zincovit"});
    // The state still records the typed text; only the redraw is skipped.
    QCOMPARE(counter.counterState().fields().searchText, "zinc");
    QCOMPARE(redrawsByPage(*counter.page).value(QStringLiteral("retailCounter")), before);
}

// The stock page shows the shared list; what the clerk types at the counter moves only
// the counter's own search, and the stock page's search leaves the counter's options.
void TestRetailCounterPage::theCounterAndTheStockListSearchApart()
{
    Counter counter;
    // A copy of the shared list's state, compared whole after the counter's search.
    const MedicineListState shared = counter.list().state();
    counter.search("zinc");
    QCOMPARE(optionNames(counter.page), QStringList{"Zincovit"});
    QCOMPARE(counter.list().state(), shared);

    counter.list().searchNow("Fill");
    QVERIFY(waitUntil([&] { return !counter.list().state().isLoading; }));
    // Waits for every fake reply to settle, so no late answer can change the counter after the
    // checks.
    QVERIFY(waitUntilRepliesSettled(counter.fixture.server, counter.fixture.container()));
    QCOMPARE(counter.list().state().query, "Fill");
    QCOMPARE(counter.counterSearch().state().query, "zinc");
    QCOMPARE(optionNames(counter.page), QStringList{"Zincovit"});
}

void TestRetailCounterPage::optionsShowStockAndTabletPrice()
{
    Counter counter;
    counter.search("limited");
    QListWidget *options = counter.page->searchRow()->optionList();
    QCOMPARE(options->count(), 1);
    // Price is per tablet, sale price 50 over 10 a pack = 5.00; stock is the row's availableQty of
    // 25.
    QCOMPARE(options->item(0)->text(), "Limited Stock\nStock: 25 | Price: ₹5.00");
    QCOMPARE(options->width(), 400);
}

void TestRetailCounterPage::offlineTheCacheAnswers()
{
    Counter counter;
    // The first page went into the cache; now the server cannot be reached.
    counter.fixture.server.setHandler("GET", api("/medicines"),
                                      [](const RecordedRequest &) { return FakeReply::drop(); });
    counter.search("filler 1");
    // Filler 12 is the 19th row, inside the 30 rows of the first page, so its option can only come
    // from the cache, and no error is set.
    QVERIFY(waitUntil([&] { return optionNames(counter.page).contains("Filler 12"); }));
    QCOMPARE(counter.counterSearch().state().error, std::nullopt);
    // Enter takes the first option as a line.
    QTest::keyClick(counter.page->searchField(), Qt::Key_Return);
    QCOMPARE(counter.lines().size(), 1);
}

void TestRetailCounterPage::scanAndEnterAddsTheBatch()
{
    Counter counter;
    counter.page->searchField()->setFocus();
    // A scanner sends the code and Enter at once, long before the search has run.
    QTest::keyClicks(counter.page->searchField(), "ZN-5501");
    QTest::keyClick(counter.page->searchField(), Qt::Key_Return);
    // Right after Enter there is no line yet, because the search has not answered.
    QVERIFY(counter.lines().isEmpty());
    QVERIFY(waitUntil([&] { return counter.lines().size() == 1; }));
    QCOMPARE(counter.lines().first().medicine.medicineName, "Zincovit");
    // A scanned batch starts at 0 strips, the field is emptied, and the strips cell takes the
    // focus.
    QCOMPARE(counter.lines().first().strips, ExactAmount(0));
    QCOMPARE(counter.page->searchField()->text(), QString());
    QVERIFY(waitUntil([&] { return counter.focused() == counter.cell(0, PosCell::Strips); }));
}

void TestRetailCounterPage::checkoutDropsAScanStillWaiting()
{
    Counter counter;
    counter.add("8901234567890");
    // One line of 1 strip, so the checkout has something to bill.
    counter.enter(0, PosCell::Strips, "1");
    // A scan's Enter waits for the list, and the clerk opens the checkout meanwhile.
    counter.page->searchField()->setFocus();
    QTest::keyClicks(counter.page->searchField(), "ZN-5501");
    QTest::keyClick(counter.page->searchField(), Qt::Key_Return);
    // The scan is still waiting or loading when F9 opens the checkout.
    QVERIFY(counter.counterSearch().searchPending() || counter.counterSearch().state().isLoading);
    QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
    QDialog *checkout = nullptr;
    QVERIFY(waitUntil([&] {
        checkout = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return checkout != nullptr;
    }));
    // The list has run the scanned code's search; its Enter was dropped with the checkout.
    const auto searched = [&] {
        // True once any GET to /medicines has carried the scanned code.
        for (const RecordedRequest &request : counter.fixture.server.requestsTo("GET", api("/medicines"))) {
            if (request.queryValue("search") == "ZN-5501")
                return true;
        }
        return false;
    };
    QVERIFY(waitUntil([&] {
        return searched() && !counter.counterSearch().searchPending()
               && !counter.counterSearch().state().isLoading;
    }));
    // Delivers queued events, so a delayed add would already have run before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(counter.lines().size(), 1);
    // The only line is still Paracetamol; Zincovit was not added.
    QCOMPARE(counter.lines().first().medicine.medicineName, "Paracetamol 500");
    // Cancelling the checkout must not bring the dropped scan back.
    checkout->reject();
    QVERIFY(waitUntil([&] { return !QApplication::activeModalWidget(); }));
    QCOMPARE(counter.lines().size(), 1);
}

void TestRetailCounterPage::sameBatchMakesOneLine()
{
    Counter counter;
    // The first add makes the line at 0 strips and each later add raises it by one: 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        counter.add("8901234567890");
    QCOMPARE(counter.lines().size(), 1);
    QCOMPARE(counter.lines().first().strips, ExactAmount(2));
    QCOMPARE(counter.cell(0, PosCell::Strips)->text(), "2");
    QVERIFY(waitUntil([&] { return counter.focused() == counter.cell(0, PosCell::Strips); }));
    // The strips cell holds focus with its whole text selected, ready to be typed over.
    QCOMPARE(counter.cell(0, PosCell::Strips)->selectedText(), "2");

    // The same medicine in another batch: a second line.
    counter.add("paracetamol", 1);
    QCOMPARE(counter.lines().size(), 2);
    QCOMPARE(counter.lines().last().medicine.batchId, 11);
}

void TestRetailCounterPage::medicineWithoutPriceIsRefused()
{
    Counter counter;
    // Drains earlier notices, so only the refusal is compared.
    drainNotices(counter.shell.get());
    counter.add("nopric");
    QVERIFY(counter.lines().isEmpty());
    // No line is added, the field is emptied, and a single notice names the medicine.
    QCOMPARE(counter.page->searchField()->text(), QString());
    QCOMPARE(noticeTexts(drainNotices(counter.shell.get())),
             QStringList{"Nopriceamol has no sale/MRP price. Update stock or purchase entry first."});
}

void TestRetailCounterPage::scheduleChecks_data()
{
    // Each row gives the medicine searched, the doctor typed or chosen, the Reg.No., the expected
    // title, each requirement's state, the button pressed and where focus lands.
    QTest::addColumn<QString>("medicine");
    QTest::addColumn<QString>("doctorText");
    QTest::addColumn<bool>("doctorChosen");
    QTest::addColumn<QString>("regNo");
    // Empty: added without a dialog.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("requirements");
    QTest::addColumn<QString>("button");
    // "doctor", "regNo" or "" for the field that gets the focus.
    QTest::addColumn<QString>("focus");

    // Schedule X needs both a doctor and a Reg.No., and its dialog offers no cancel button.
    QTest::newRow("X with nothing, fill details")
        << "Alprazolam"
        << "" << false << ""
        << "Schedule X \u2014 Narcotic Drug" << QStringList{"missing", "missing"} << "scheduleProceedButton"
        << "doctor";
    QTest::newRow("X with a chosen doctor, fill details goes to the doctor")
        << "Alprazolam"
        << "" << true << ""
        << "Schedule X \u2014 Narcotic Drug" << QStringList{"given", "missing"} << "scheduleProceedButton"
        << "doctor";
    QTest::newRow("X with doctor and Reg.No.") << "Alprazolam"
                                               << "Dr. Rao" << false << "R-77"
                                               << "" << QStringList() << ""
                                               << "";
    // H1 lists only the doctor, so a Reg.No. alone does not satisfy it.
    QTest::newRow("H1 with no doctor, add doctor")
        << "Cefixime"
        << "" << false << "R-77"
        << "Schedule H1 \u2014 Prescription Required" << QStringList{"missing"} << "scheduleProceedButton"
        << "doctor";
    // A doctor of only blanks counts as missing.
    QTest::newRow("H1 with no doctor, cancel")
        << "Cefixime"
        << "  " << false << ""
        << "Schedule H1 \u2014 Prescription Required" << QStringList{"missing"} << "scheduleCancelButton"
        << "";
    QTest::newRow("H1 with a typed doctor") << "Cefixime"
                                            << "Dr. Rao" << false << ""
                                            << "" << QStringList() << ""
                                            << "";
    // The chosen doctor is met, so "fill details" skips it and goes to Reg.No.
    QTest::newRow("H (written \" h\") with a chosen doctor, fill details goes to Reg.No.")
        << "Azithral"
        << "" << true << ""
        << "Schedule H \u2014 Prescription Required" << QStringList{"given", "missing"}
        << "scheduleProceedButton"
        << "regNo";
    QTest::newRow("H with nothing, fill details goes to the doctor")
        << "Azithral"
        << "" << false << ""
        << "Schedule H \u2014 Prescription Required" << QStringList{"missing", "missing"}
        << "scheduleProceedButton"
        << "doctor";
    QTest::newRow("H with a Reg.No. only, cancel")
        << "Azithral"
        << "" << false << "R-77"
        << "Schedule H \u2014 Prescription Required" << QStringList{"missing", "given"}
        << "scheduleCancelButton"
        << "";
    // Blanks around the Reg.No. still count as given.
    QTest::newRow("H with both") << "Azithral"
                                 << "Dr. Rao" << false << " R-77 "
                                 << "" << QStringList() << ""
                                 << "";
}

void TestRetailCounterPage::scheduleChecks()
{
    QFETCH(QString, medicine);
    QFETCH(QString, doctorText);
    QFETCH(bool, doctorChosen);
    QFETCH(QString, regNo);
    QFETCH(QString, title);
    QFETCH(QStringList, requirements);
    QFETCH(QString, button);
    QFETCH(QString, focus);

    Counter counter;
    // chooseDoctor takes an id and the row's doctor text as the name; otherwise the text is set as
    // if typed.
    if (doctorChosen)
        counter.counterState().chooseDoctor({21, doctorText});
    else
        counter.counterState().setDoctorText(doctorText);
    counter.counterState().setRegNoText(regNo);
    counter.add(medicine);

    // An empty title means no dialog: the line goes straight on.
    if (title.isEmpty()) {
        QCOMPARE(counter.lines().size(), 1);
        QVERIFY(!counter.page->findChild<ScheduleDialog *>());
        return;
    }
    auto *dialog = qobject_cast<ScheduleDialog *>(waitForDialog(counter.shell.get(), "scheduleDialog"));
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), title);
    QStringList shown;
    // Collects "given" or "missing" from each requirement label in doctor, Reg.No. order; an
    // absent label is skipped, which is how H1 shows only one.
    for (const char *name : {"requirementDoctor", "requirementRegNo"}) {
        if (auto *requirement = dialog->findChild<QLabel *>(name))
            shown << (requirement->property("met").toBool() ? "given" : "missing");
    }
    QCOMPARE(shown, requirements);
    // A cancel button exists for every schedule except X.
    QCOMPARE(bool(dialog->findChild<QPushButton *>("scheduleCancelButton")), !title.startsWith("Schedule X"));
    // While the dialog is open the line is not added and the search is already empty.
    QVERIFY(counter.lines().isEmpty());
    QCOMPARE(counter.page->searchField()->text(), QString());

    press(dialog, button);
    QVERIFY(waitUntil([&] { return !counter.page->findChild<ScheduleDialog *>(); }));
    // Either button leaves the bill empty; proceeding only sends focus to the field to fill.
    QVERIFY(counter.lines().isEmpty());
    QLineEdit *expected = focus == "doctor"  ? counter.page->doctorField()
                          : focus == "regNo" ? counter.page->regNoField()
                                             : nullptr;
    // The field that takes the focus once the window is active again.
    QWidget *window = counter.shell.get();
    // When no field is expected, neither header field may hold the focus.
    if (expected)
        QVERIFY(waitUntil([&] { return window->focusWidget() == expected; }));
    else
        QVERIFY(window->focusWidget() != counter.page->doctorField()
                && window->focusWidget() != counter.page->regNoField());
}

void TestRetailCounterPage::enterWalksTheCellsWithTheStockLimits()
{
    Counter counter;
    counter.add("limited"); // 25 tablets, packs of 10
    QVERIFY(waitUntil([&] { return counter.focused() == counter.cell(0, PosCell::Strips); }));
    drainNotices(counter.shell.get());

    // Three strips are 30 tablets, over the stock of 25: the cell is cut to 2 with a warning, and
    // Enter moves on to loose tablets.
    counter.enter(0, PosCell::Strips, "3");
    QCOMPARE(counter.lines().first().strips, ExactAmount(2));
    QCOMPARE(counter.cell(0, PosCell::Strips)->text(), "2");
    QCOMPARE(counter.focused(), counter.cell(0, PosCell::Tabs));
    // Seven loose tablets are cut to 5, the 25 less the 20 in 2 strips; Enter then moves to the
    // discount with its 0 selected.
    QTest::keyClicks(counter.cell(0, PosCell::Tabs), "7");
    QTest::keyClick(counter.cell(0, PosCell::Tabs), Qt::Key_Return);
    QCOMPARE(counter.lines().first().tabs, ExactAmount(5));
    QCOMPARE(counter.focused(), counter.cell(0, PosCell::Discount));
    QCOMPARE(counter.cell(0, PosCell::Discount)->selectedText(), "0");
    QTest::keyClicks(counter.cell(0, PosCell::Discount), "12.5");
    QTest::keyClick(counter.cell(0, PosCell::Discount), Qt::Key_Return);
    // 12.5 is shown rounded to a whole percent, 13, and Enter returns to the search.
    QCOMPARE(counter.cell(0, PosCell::Discount)->text(), "13");
    QCOMPARE(counter.focused(), counter.page->searchField());

    const QList<ShownNotice> notices = drainNotices(counter.shell.get());
    QCOMPARE(noticeTexts(notices),
             (QStringList{"Max strips: 2 (stock: 25 tabs)",
                          "Max loose tabs: 5 (stock: 25 tabs, 2 strips already entered)"}));
    QCOMPARE(notices.first().kind, NoticeKind::Warning);

    // A discount beyond 100 is cut back when it is committed.
    counter.enter(0, PosCell::Discount, "150");
    QCOMPARE(counter.cell(0, PosCell::Discount)->text(), "100");
}

void TestRetailCounterPage::overStockMarksTheQuantityCells()
{
    Counter counter;
    counter.add("limited");
    counter.enter(0, PosCell::Tabs, "8");
    // Strips typed last and left for the search: the tablets are not committed again.
    PosGridInput *strips = counter.cell(0, PosCell::Strips);
    strips->setFocus();
    // 2 strips typed but not committed plus 8 committed tablets make 28, over the stock of 25:
    // both quantity cells are marked, the discount is not, and BILL stays enabled.
    QTest::keyClicks(strips, "2");
    counter.page->searchField()->setFocus();
    QCOMPARE(counter.lines().first().stockQuantity(), ExactAmount(28));
    QVERIFY(counter.cell(0, PosCell::Strips)->isOverStock());
    QVERIFY(counter.cell(0, PosCell::Tabs)->isOverStock());
    QVERIFY(!counter.cell(0, PosCell::Discount)->isOverStock());
    QVERIFY(counter.page->findChild<QPushButton *>("posBillButton")->isEnabled());

    // With tablets at 0 the total is 20, within stock, so the mark goes.
    counter.enter(0, PosCell::Tabs, "0");
    QVERIFY(!counter.cell(0, PosCell::Strips)->isOverStock());
}

void TestRetailCounterPage::footerFollowsTheBill()
{
    Counter counter;
    counter.add("8901234567890");
    counter.enter(0, PosCell::Strips, "2");
    counter.enter(0, PosCell::Tabs, "3");
    counter.enter(0, PosCell::Discount, "10");
    // At 50 a strip, 2 strips and 3 tablets are 100 + 15 = 115.00; a 10% discount is 11.50; 12%
    // GST on 103.50 is 12.42; the total is 115.92. At MRP 56 the same quantity is 128.80, and
    // 144.26 matches that plus 12%; the balance is 144.26 − 115.92 = 28.34.
    QCOMPARE(labelText(counter.page, "posValueOfGoods"), "115.00");
    QCOMPARE(labelText(counter.page, "posDiscount"), "11.50");
    QCOMPARE(labelText(counter.page, "posTax"), "12.42");
    QCOMPARE(labelText(counter.page, "posTotal"), "115.92");
    QCOMPARE(labelText(counter.page, "posAmount"), "115.92");
    QCOMPARE(labelText(counter.page, "posMrpValue"), "144.26");
    QCOMPARE(labelText(counter.page, "posBalance"), "28.34");
    QCOMPARE(counter.page->row(0)->amountText(), "115.92");
    QCOMPARE(labelText(counter.page, "posLineItem"), "Item    : Paracetamol 500 Acetaminophen");
    QCOMPARE(labelText(counter.page, "posLineBatch"), "Batch   : B10");
    QCOMPARE(labelText(counter.page, "posLineExpiry"),
             "Expiry  : 01-01-2030     Stock: 10 strips / 100 tabs");

    // A discount being typed counts before it is committed.
    PosGridInput *discount = counter.cell(0, PosCell::Discount);
    discount->setFocus();
    QTest::keyClick(discount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(discount, "0");
    // The uncommitted 0 already counts: 115.00 plus 12% is 128.80.
    QCOMPARE(labelText(counter.page, "posTotal"), "128.80");

    // The line added last is the one the panel describes; no generic name leaves a blank.
    counter.add("limited");
    // The trailing blank is where a generic name would go.
    QCOMPARE(labelText(counter.page, "posLineItem"), "Item    : Limited Stock ");
    // 25 tablets in packs of 10 show as 2 whole strips.
    QCOMPARE(labelText(counter.page, "posLineExpiry"), "Expiry  : 01-01-2030     Stock: 2 strips / 25 tabs");
}

void TestRetailCounterPage::pageKeysActInsideFields_data()
{
    // F9, End and Ctrl+S ask for the checkout, F12 starts a new bill, Esc clears the search and
    // focuses it, and F2 focuses the patient. Each key is tried from four fields and from the page
    // itself.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");

    const QStringList fields{"search", "patient", "regNo", "strips", "page"};
    for (const QString &field : fields) {
        QTest::addRow("F9 in %s", qPrintable(field)) << field << int(Qt::Key_F9) << int(Qt::NoModifier);
        QTest::addRow("End in %s", qPrintable(field)) << field << int(Qt::Key_End) << int(Qt::NoModifier);
        QTest::addRow("Ctrl+S in %s", qPrintable(field))
            << field << int(Qt::Key_S) << int(Qt::ControlModifier);
        QTest::addRow("F12 in %s", qPrintable(field)) << field << int(Qt::Key_F12) << int(Qt::NoModifier);
        QTest::addRow("Esc in %s", qPrintable(field)) << field << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::addRow("F2 in %s", qPrintable(field)) << field << int(Qt::Key_F2) << int(Qt::NoModifier);
    }
}

void TestRetailCounterPage::pageKeysActInsideFields()
{
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(int, modifiers);

    Counter counter;
    counter.add("8901234567890");
    counter.enter(0, PosCell::Strips, "1");
    // A doctor is set so F12 can be seen clearing it.
    counter.counterState().setDoctorText("Dr. Rao");
    QWidget *target = field == "search"    ? static_cast<QWidget *>(counter.page->searchField())
                      : field == "patient" ? counter.page->patientField()
                      : field == "regNo"   ? counter.page->regNoField()
                      : field == "strips"  ? counter.cell(0, PosCell::Strips)
                                           : static_cast<QWidget *>(counter.page);
    target->setFocus();
    QCOMPARE(counter.focused(), target);
    if (field == "search")
        QTest::keyClicks(target, "zz");
    if (field == "strips")
        QTest::keyClicks(target, "3"); // typed, not yet committed
    // The spy starts after setup, so only the key under test is counted.
    QSignalSpy checkout(counter.page, &RetailCounterPage::checkoutRequested);

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    switch (key) {
    case Qt::Key_F9:
    case Qt::Key_End:
    case Qt::Key_S:
        QCOMPARE(checkout.size(), 1);
        // The quantity being typed is committed before the checkout sums the bill.
        QCOMPARE(counter.lines().first().strips, ExactAmount(field == "strips" ? 3 : 1));
        break;
    case Qt::Key_F12:
        QCOMPARE(checkout.size(), 0);
        QVERIFY(counter.lines().isEmpty());
        QCOMPARE(counter.page->doctorField()->text(), QString());
        QCOMPARE(counter.page->patientField()->text(), "Walk-in Customer");
        QCOMPARE(counter.focused(), counter.page->patientField());
        break;
    case Qt::Key_Escape:
        QCOMPARE(counter.page->searchField()->text(), QString());
        QCOMPARE(counter.focused(), counter.page->searchField());
        // Leaving the strips cell committed it.
        QCOMPARE(counter.lines().first().strips, ExactAmount(field == "strips" ? 3 : 1));
        break;
    case Qt::Key_F2:
        QCOMPARE(counter.focused(), counter.page->patientField());
        break;
    }
    // Only F12 empties the bill; every other key keeps its one line.
    if (key != Qt::Key_F12)
        QCOMPARE(counter.lines().size(), 1);
}

void TestRetailCounterPage::billKeysNeedALineAndNoSaving_data()
{
    QTest::addColumn<bool>("withLine");
    QTest::addColumn<bool>("quantity");
    QTest::addColumn<bool>("submitting");
    QTest::addColumn<int>("checkouts");
    QTest::addColumn<QStringList>("notices");

    // An empty bill asks nothing and says nothing, a line with no quantity gets a notice instead
    // of a checkout, and a sale being saved ignores F9.
    QTest::newRow("empty bill") << false << false << false << 0 << QStringList();
    QTest::newRow("a sale being saved") << true << true << true << 0 << QStringList();
    QTest::newRow("a line without quantity")
        << true << false << false << 0
        << QStringList{"Add medicines with valid sale price and quantity before checkout."};
    QTest::newRow("a line to bill") << true << true << false << 1 << QStringList();
}

void TestRetailCounterPage::billKeysNeedALineAndNoSaving()
{
    QFETCH(bool, withLine);
    QFETCH(bool, quantity);
    QFETCH(bool, submitting);
    Counter counter;
    if (withLine)
        counter.add("8901234567890");
    if (quantity)
        counter.enter(0, PosCell::Strips, "1");
    // A sale on its way, held by the server until the keys have been tried.
    auto gate = std::make_shared<FakeReplyGate>();
    // The invoice reply is held behind the gate, so a sale started here stays in its saving phase.
    counter.fixture.server.setReply(
        "POST", api("/invoices"),
        FakeReply::json(201, QJsonObject{{"data", QJsonObject{{"invoiceId", 1}}}}).heldBy(gate));
    if (submitting) {
        // Starts a real sale: F9 opens the checkout dialog and Enter confirms it.
        QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
        QDialog *checkout = nullptr;
        QVERIFY(waitUntil([&] {
            checkout = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            return checkout != nullptr;
        }));
        QTest::keyClick(checkout, Qt::Key_Return);
        QVERIFY(waitUntil([&] { return counter.counterState().fields().posSubmitting; }));
    }
    drainNotices(counter.shell.get());
    QSignalSpy checkout(counter.page, &RetailCounterPage::checkoutRequested);
    counter.page->searchField()->setFocus();
    QTest::keyClick(counter.page->searchField(), Qt::Key_F9);
    // QTEST compares against the row's checkouts and notices columns.
    QTEST(int(checkout.size()), "checkouts");
    QTEST(noticeTexts(drainNotices(counter.shell.get())), "notices");
    // BILL is enabled only with a line on the bill and no sale being saved; a line without
    // quantity still enables it.
    QCOMPARE(counter.page->findChild<QPushButton *>("posBillButton")->isEnabled(), withLine && !submitting);
    // Lets a held sale finish before the fixture is torn down.
    gate->open();
    QVERIFY(waitUntil([&] { return !counter.counterState().fields().posSubmitting; }));
}

void TestRetailCounterPage::heldKeysActOnce()
{
    Counter counter;
    counter.add("8901234567890");
    counter.enter(0, PosCell::Strips, "1");
    QSignalSpy checkout(counter.page, &RetailCounterPage::checkoutRequested);
    counter.page->searchField()->setFocus();
    QTest::keyClicks(counter.page->searchField(), "ab");
    // Each key is sent only as an auto-repeat: none may open the checkout or start a new bill.
    for (int key : {int(Qt::Key_F9), int(Qt::Key_End), int(Qt::Key_F12)})
        sendAutoRepeat(counter.page->searchField(), key);
    QCOMPARE(checkout.size(), 0);
    QCOMPARE(counter.lines().size(), 1);
    // The repeated End did not reach the field either.
    QCOMPARE(counter.page->searchField()->cursorPosition(), 2);
}

void TestRetailCounterPage::onlyAFreshBillEmptiesTheSearch_data()
{
    QTest::addColumn<QString>("fresh");
    QTest::newRow("a new bill") << "new";
    QTest::newRow("the bill held") << "held";
}

// The search field is the clerk's: the counter's redraws leave what is typed there, and
// where the cursor stands, as it is; only a fresh bill starts with an empty search.
void TestRetailCounterPage::onlyAFreshBillEmptiesTheSearch()
{
    QFETCH(QString, fresh);
    Counter counter;
    counter.add("8901234567890");
    QLineEdit *search = counter.page->searchField();
    search->setFocus();
    // Three letters and then Left leave the cursor at 2.
    QTest::keyClicks(search, "zin");
    QTest::keyClick(search, Qt::Key_Left);
    // Redraw count before the state changes below, which must redraw the page without touching the
    // field.
    const int renders = counter.page->findChild<PageRedraw *>()->count();
    counter.counterState().setDoctorText("Dr. Rao");
    counter.counterState().setRegNoText("R-1");
    // Nothing but the clerk and a fresh bill writes the field, not even a search text
    // set on the state: the state follows the field.
    counter.counterState().setSearchText("other");
    QVERIFY(counter.page->findChild<PageRedraw *>()->count() > renders);
    QCOMPARE(search->text(), "zin");
    QCOMPARE(search->cursorPosition(), 2);

    // F12 or holding the bill both start fresh, emptying the field and the state's search text.
    if (fresh == "new")
        QTest::keyClick(search, Qt::Key_F12);
    else
        QVERIFY(counter.counterState().holdBill());
    QVERIFY(counter.lines().isEmpty());
    QCOMPARE(search->text(), QString());
    QCOMPARE(counter.counterState().fields().searchText, QString());
}

// The lines come before the search field and the buttons in the Tab order, as they stand
// on the screen, and removing one by keys leaves the keys on the line below it.
void TestRetailCounterPage::linesAreWalkedWhereTheyStand()
{
    Counter counter;
    counter.add("8901234567890");
    counter.add("limited");
    QWidget *search = counter.page->searchField();
    // The last line's remove button stands just before the search in the focus chain.
    QCOMPARE(search->previousInFocusChain(), counter.page->row(1)->removeButton());
    QList<QWidget *> walked;
    // Walks the chain from the first strips cell to the search, keeping only widgets that accept
    // Tab focus.
    for (QWidget *stop = counter.page->row(0)->cell(PosCell::Strips); stop != search;
         stop = stop->nextInFocusChain()) {
        if (stop->focusPolicy() & Qt::TabFocus)
            walked.append(stop);
    }
    const QList<QWidget *> expected{
        counter.page->row(0)->cell(PosCell::Strips),   counter.page->row(0)->cell(PosCell::Tabs),
        counter.page->row(0)->cell(PosCell::Discount), counter.page->row(0)->removeButton(),
        counter.page->row(1)->cell(PosCell::Strips),   counter.page->row(1)->cell(PosCell::Tabs),
        counter.page->row(1)->cell(PosCell::Discount), counter.page->row(1)->removeButton()};
    QCOMPARE(walked, expected);

    PosCartRow *second = counter.page->row(1);
    // Focus is set with a Tab reason, as if reached by keyboard.
    counter.page->row(0)->removeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(counter.page->row(0)->removeButton(), Qt::Key_Return);
    QCOMPARE(counter.lines().size(), 1);
    // Removing the first line by Enter hands focus to the remove button of the line that moved up;
    // removing the last line sends it to the search.
    QCOMPARE(QApplication::focusWidget(), second->removeButton());
    QTest::keyClick(second->removeButton(), Qt::Key_Return);
    QVERIFY(counter.lines().isEmpty());
    QCOMPARE(QApplication::focusWidget(), search);
}

// The names of the stops Tab (or Shift+Tab) reaches from `from`, pressed on the widget
// that has the keys each time, until the keys leave `page`; `left` is where they went.
QStringList walkByKeys(QWidget *page, QWidget *from, Qt::Key key, QWidget *&left)
{
    QStringList names;
    from->setFocus(Qt::TabFocusReason);
    QWidget *at = QApplication::focusWidget();
    // The cap of 60 stops the walk if Tab cycles inside the page.
    while (at && page->isAncestorOf(at) && names.size() < 60) {
        names << at->accessibleName();
        QTest::keyClick(at, key);
        at = QApplication::focusWidget();
    }
    left = at;
    return names;
}

// Tab reads the counter as a clerk works it: the patient and doctor, the buttons, each
// line's cells, the search, and out of the page; Shift+Tab the same way back.
void TestRetailCounterPage::tabWalksTheCounterBothWays()
{
    Counter counter;
    counter.add("zincovit");
    // With no bill held, Shift+Tab from the first line goes back to BILL.
    QVERIFY(waitUntil([&] { return counter.cell(0, PosCell::Strips) != nullptr; }));
    counter.cell(0, PosCell::Strips)->setFocus(Qt::TabFocusReason);
    // Shift+Tab from the first strips cell reaches BILL while no held badge is shown.
    QTest::keyClick(counter.focused(), Qt::Key_Backtab);
    QCOMPARE(counter.focused()->accessibleName(), "BILL [F9/End]");
    // Holding the bill adds the HELD: 1 badge to the Tab order walked below.
    QVERIFY(counter.counterState().holdBill());
    counter.add("8901234567890");
    counter.add("limited");
    QCOMPARE(counter.lines().size(), 2);
    const QStringList expected{"Patient",
                               "Doctor",
                               "Address",
                               "Reg.No.",
                               "Add Doctor",
                               "PURC",
                               "HOLD",
                               "NEW [F12]",
                               "BILL [F9/End]",
                               "HELD: 1",
                               "Strips, line 1",
                               "Loose tablets, line 1",
                               "Discount percent, line 1",
                               "Remove line 1",
                               "Strips, line 2",
                               "Loose tablets, line 2",
                               "Discount percent, line 2",
                               "Remove line 2",
                               "Medicine search"};
    QWidget *left = nullptr;
    QCOMPARE(walkByKeys(counter.page, counter.page->patientField(), Qt::Key_Tab, left), expected);
    // Tab from the search leaves the page into the shell's sidebar.
    QVERIFY2(left && counter.shell->sidebar()->isAncestorOf(left), qPrintable(left ? left->objectName() : "-"));

    QStringList backward = walkByKeys(counter.page, counter.page->searchField(), Qt::Key_Backtab, left);
    // Reversed, the Shift+Tab walk must list the same stops.
    std::reverse(backward.begin(), backward.end());
    QCOMPARE(backward, expected);
    QVERIFY(left && !counter.page->isAncestorOf(left));

}

// The counter holds the keys when it opens: a medicine typed then is searched for, not
// lost.
void TestRetailCounterPage::typingOnTheCounterSearches()
{
    Counter counter;
    counter.page->setFocus(Qt::OtherFocusReason);
    // Typing on the page itself must move the text into the search field, and the focus with it.
    QTest::keyClicks(counter.page, "do");
    QCOMPARE(counter.page->searchField()->text(), "do");
    QCOMPARE(QApplication::focusWidget(), counter.page->searchField());
}

void TestRetailCounterPage::removingALineKeepsTheOthers()
{
    Counter counter;
    counter.add("8901234567890");
    counter.add("limited");
    counter.add("zincovit");
    counter.enter(2, PosCell::Strips, "4");
    PosCartRow *last = counter.page->row(2);
    QTest::mouseClick(counter.page->row(1)->removeButton(), Qt::LeftButton);
    QCOMPARE(counter.lines().size(), 2);
    QCOMPARE(counter.page->rowCount(), 2);
    QCOMPARE(counter.page->row(1), last);
    QCOMPARE(last->productText(), "Zincovit");
    QCOMPARE(last->cell(PosCell::Strips)->text(), "4");
    QCOMPARE(last->cell(PosCell::Strips)->accessibleName(), "Strips, line 2");
}

void TestRetailCounterPage::billSurvivesAVisitToAnotherPage()
{
    Counter counter;
    counter.add("8901234567890");
    counter.enter(0, PosCell::Strips, "2");
    counter.page->addressField()->setFocus();
    QTest::keyClicks(counter.page->addressField(), "MG Road");
    QTest::keyClicks(counter.page->regNoField(), "");
    counter.page->regNoField()->setFocus();
    QTest::keyClicks(counter.page->regNoField(), "R-9");
    counter.page->doctorField()->setFocus();
    QTest::keyClicks(counter.page->doctorField(), "Dr. Rao");
    counter.page->patientField()->setFocus();
    QTest::keyClick(counter.page->patientField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(counter.page->patientField(), "Somebody");

    // Leaving for the dashboard and coming back must keep the line, its strips and the header
    // fields as typed.
    counter.state().onNavItemTapped(shellpage::dashboard);
    QVERIFY(!counter.page->isVisible());
    counter.state().onNavItemTapped(shellpage::billing);
    QVERIFY(counter.page->isVisible());
    QCOMPARE(counter.page->rowCount(), 1);
    QCOMPARE(counter.cell(0, PosCell::Strips)->text(), "2");
    QCOMPARE(counter.page->addressField()->text(), "MG Road");
    QCOMPARE(counter.page->regNoField()->text(), "R-9");
    QCOMPARE(counter.counterState().fields().addressText, "MG Road");
    QCOMPARE(counter.page->doctorField()->text(), "Dr. Rao");
    // Choosing the billing page loads the lookups again; the name typed stays.
    QVERIFY(counter.fixture.lookupLoadsDone(3));
    QCOMPARE(counter.page->patientField()->text(), "Somebody");
}

void TestRetailCounterPage::focusStaysWhenTheCounterHasLeft()
{
    Counter counter;
    counter.add("8901234567890");
    // Gone to another page before the new row would take the focus.
    counter.state().onNavItemTapped(shellpage::dashboard);
    QWidget *before = counter.shell->focusWidget();
    // A precise timer started after the page's focus timer, and running longer, fires
    // after it: once it has, the new row had its chance to take the focus.
    QObject timerOwner;
    bool focusTimeOver = false;
    QTimer::singleShot(250, Qt::PreciseTimer, &timerOwner, [&] { focusTimeOver = true; });
    QVERIFY(waitUntil([&] { return focusTimeOver; }));
    QCOMPARE(counter.shell->focusWidget(), before);
    // The new row's strips cell never took the focus while the page was away, and the line still
    // exists.
    QVERIFY(counter.shell->focusWidget() != counter.cell(0, PosCell::Strips));
    QCOMPARE(counter.lines().size(), 1);
}

void TestRetailCounterPage::cellsAreNamedForScreenReaders()
{
    Counter counter;
    counter.add("8901234567890");
    counter.add("limited");
    QCOMPARE(counter.cell(1, PosCell::Strips)->accessibleName(), "Strips, line 2");
    QCOMPARE(counter.cell(1, PosCell::Tabs)->accessibleName(), "Loose tablets, line 2");
    QCOMPARE(counter.cell(1, PosCell::Discount)->accessibleName(), "Discount percent, line 2");
    QCOMPARE(counter.page->row(1)->removeButton()->accessibleName(), "Remove line 2");
    // Every visible line edit or button on the page needs an accessible name; a failure prints its
    // object and class names.
    for (QWidget *widget : counter.page->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QLineEdit *>(widget) || qobject_cast<QAbstractButton *>(widget);
        if (control && widget->isVisible())
            QVERIFY2(!widget->accessibleName().isEmpty(),
                     qPrintable(widget->objectName() + " " + widget->metaObject()->className()));
    }
}

TESSARO_TEST(TestRetailCounterPage)
#include "tst_retail_counter_page.moc"
