/*
 * Drives the medicine stock page inside a full shell against a fake server. Each test opens the
 * shell, taps through to the stock page and reloads the shared medicine list so the canned rows
 * arrive. It then checks the table model, banner, chips, empty state, expiry cards, side pane, and
 * the requests that were made. The page follows the shared list notifier and the session's
 * medicineStock fields, so tests steer it by list refresh and search calls, navigation taps and
 * session calls, as well as by clicks and keys. init sets the default expiry-dashboard reply
 * before any shell exists, and cleanup drops the whole fixture. Replies arrive asynchronously, so
 * state is polled with waitUntil.
 */
#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "features/medicine_stock/expiry_cards.h"
#include "features/medicine_stock/medicine_stock_page.h"
#include "features/medicine_stock/medicine_stock_state.h"
#include "features/medicine_stock/stock_row_delegate.h"
#include "features/medicine_stock/stock_side_pane.h"
#include "features/medicine_stock/stock_table_model.h"
#include "shared/session/page_index.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/empty_state.h"
#include "stock_fixtures.h"
#include "support/log_capture.h"
#include "support/paint_counter.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;
using namespace std::chrono_literals;

namespace {

// The shell on show goes after the server stopped.
struct StockShellParts : ShellParts
{
    // Set by openStock; being part of the fixture, it is destroyed along with it.
    std::unique_ptr<ShellScreen> shell;
};
using StockShellFixture = Served<StockShellParts>;

// count() takes these paths bare, while setReply and requestsTo take them through api().
const QString medicinesPath = QStringLiteral("/medicines");
const QString dashboardPath = QStringLiteral("/medicines/expiry-dashboard");

FakeReply medicineRows(const QJsonArray &rows)
{
    // The meta total always equals the number of rows sent.
    return FakeReply::json(200,
                           QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", int(rows.size())}}}});
}

// Dolo and Azee in stock (Tablets), Benadryl out of stock (Syrups).
QJsonArray threeRows()
{
    return {stockfix::row(1, "Dolo 650", 40, "OTC", "Tablets"),
            stockfix::row(2, "Azee 500", 25, "H1", "Tablets"),
            stockfix::row(3, "Benadryl", 0, "OTC", "Syrups")};
}

// The names in the order and under the filter that the model currently shows.
QStringList shownNames(const StockTableModel &model)
{
    return stockfix::names(model.shownMedicines());
}

// What a name cell `width` pixels wide shows of `name`: the whole, or the longest start
// of it that fits before the ellipsis.
QString shownName(const QString &name, int width, const QFont &font)
{
    // Mimics eliding, returning the visible text without the ellipsis. If "Telma AM" does not fit,
    // it tries "Telma A…", then "Telma …", and so on. It can return empty when not even one
    // character plus the ellipsis fits.
    if (StockRowDelegate::widthToShow(StockTableModel::NameColumn, name, font) <= width)
        return name;
    QString shown = name;
    while (!shown.isEmpty()
           && StockRowDelegate::widthToShow(StockTableModel::NameColumn, shown + QChar(0x2026), font) > width)
        shown.chop(1);
    return shown;
}

FakeReply dashboard(const QJsonObject &body)
{
    return FakeReply::json(200, body);
}

QJsonObject metrics(int expired, int in30, int in60, int in90)
{
    // A successful dashboard body. The arguments are the expired count, then the 30-, 60- and
    // 90-day counts.
    return {{"success", true},
            {"metrics", QJsonObject{{"expiredCount", expired},
                                    {"expiring30Count", in30},
                                    {"expiring60Count", in60},
                                    {"expiring90Count", in90}}}};
}

QString countOn(ExpiryCards *cards, const QString &title)
{
    QPushButton *card = cards->card(title);
    if (!card)
        return QStringLiteral("(no card)");
    const QList<QLabel *> labels = card->findChildren<QLabel *>();
    // The count is read as the second of exactly two child labels. The placeholder strings make a
    // failed comparison say whether the card or its count was missing.
    return labels.size() == 2 ? labels.at(1)->text() : QStringLiteral("(no count)");
}

} // namespace

class TestMedicineStockPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheStockOfTheSharedList();
    void emptyState_data();
    void emptyState();
    void firstLoadShowsTheTableLoading();
    void staleCategoryListsNothing();
    void bannerButtonsSetTheFilter();
    void addProductGoesToPurchaseEntry();
    void aRowClickSelects();
    void keysOnTheTable();
    void namesStayReadableBesideThePane();
    void selectionSurvivesPageSwitchAndReload();
    void ownSearchDecidesTheListWhenShown();
    void expiryCardsShowTheServersFigures();
    void unsuccessfulReplyKeepsEarlierFigures();
    void failedLoadOnlyLogs();
    void aCardTapSetsTheFilter_data();
    void aCardTapSetsTheFilter();
    void everyControlHasAName();
    void holdsNoWidgetPerRow();

private:
    // Opens the shell on the stock page and waits for the list's rows.
    MedicineStockPage *openStock(const QJsonArray &rows = threeRows());
    // The notifier shared across pages, which the stock page shows.
    MedicineListNotifier &list() { return _fixture->container().read(medicineListProvider); }
    bool listSettles()
    {
        // False on timeout, which the callers turn into a failed check.
        return waitUntil([&] { return !list().state().isLoading; });
    }

    std::unique_ptr<StockShellFixture> _fixture;
};

void TestMedicineStockPage::init()
{
    _fixture = std::make_unique<StockShellFixture>();
    // Every test starts with these figures, which is why several of them wait for "Expired" to
    // read 1.
    _fixture->server.setReply("GET", api(dashboardPath), dashboard(metrics(1, 2, 3, 4)));
}

void TestMedicineStockPage::cleanup()
{
    _fixture.reset();
}

MedicineStockPage *TestMedicineStockPage::openStock(const QJsonArray &rows)
{
    // Set before the shell opens, so any load started by opening it already gets these rows.
    _fixture->server.setReply("GET", api(medicinesPath), medicineRows(rows));
    _fixture->shell = _fixture->openShell();
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    // A null page ends here, so the caller's QVERIFY(page) fails instead of crashing.
    auto *page = qobject_cast<MedicineStockPage *>(_fixture->shell->currentPage());
    if (!page)
        return nullptr;
    // Pins the page's "now" to the fixture clock, so expiry labels and filters do not depend on
    // the real date.
    page->setClock([] { return stockfix::now(); });
    // The list may have loaded before the reply above was set: load it again.
    list().refresh();
    // An empty row set cannot raise the row count, so a settled list is enough in that case.
    if (!listSettles() || !waitUntil([&] { return page->model()->rowCount() > 0 || rows.isEmpty(); }))
        return nullptr;
    return page;
}

void TestMedicineStockPage::showsTheStockOfTheSharedList()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // "In Stock Only" at first, A-Z.
    QCOMPARE(shownNames(*page->model()), (QStringList{"Azee 500", "Dolo 650"}));
    QCOMPARE(page->listedChip()->text(), QStringLiteral("2 listed"));
    // The banner announces what the default filter hides.
    QVERIFY(page->banner()->isVisible());
    QCOMPARE(page->bannerLabel()->text(),
             QStringLiteral("1 medicine is out of stock. Please check and reorder."));
    QVERIFY(page->viewOutOfStockButton()->isVisible());
    QVERIFY(!page->viewLowStockButton()->isVisible());
    QCOMPARE(page->model()->index(0, StockTableModel::EditColumn).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("Edit details, Azee 500"));
    // The fixture's 2030-01-01 is shown as day-month-year, and the 42.5 MRP is shown with two
    // decimals.
    QCOMPARE(page->model()->index(1, StockTableModel::ExpiryColumn).data().toString(),
             QStringLiteral("01-01-2030"));
    QCOMPARE(page->model()->index(1, StockTableModel::PriceColumn).data().toString(),
             QStringLiteral("42.50"));
    QVERIFY(page->printPreviewButton()->isEnabled());
    QVERIFY(page->downloadPdfButton()->isEnabled());
    QVERIFY(page->syncButton()->isEnabled());

    // The loads of opening the shell and the page are over before counting the sync's.
    QVERIFY(ShellFixture::lookupsLoaded(*_fixture->shell));
    _fixture->env.drain();
    // Draining and then clearing makes the counts below hold only what the sync click asks for.
    _fixture->server.clearRequests();
    QTest::mouseClick(page->syncButton(), Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(2));
    // One sync asks for both the medicine list and the warehouse settings, each exactly once.
    QVERIFY(waitUntil(
        [&] { return _fixture->count(medicinesPath) == 1 && _fixture->count("/settings/warehouse") == 1; }));
}

void TestMedicineStockPage::emptyState_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("no medicines") << 200 << "Try another search or refresh from the server.";
    // An error keeps the same title but states the status and the server's message, after the "API
    // 500: " prefix.
    QTest::newRow("list error") << 500 << "Unable to load medicines. API 500: Database down";
}

void TestMedicineStockPage::emptyState()
{
    QFETCH(int, status);
    MedicineStockPage *page = openStock({});
    QVERIFY(page);
    // The error reply is set only after the page has opened empty, and then the list is reloaded
    // into the failure.
    if (status != 200) {
        _fixture->server.setReply("GET", api(medicinesPath),
                                  FakeReply::json(status, QJsonObject{{"message", "Database down"}}));
        list().refresh();
        QVERIFY(listSettles());
    }
    QVERIFY(page->emptyState()->isVisible());
    QVERIFY(!page->tablePanel()->isVisible());
    QCOMPARE(page->emptyState()->title(), QStringLiteral("No medicines found"));
    QTEST(page->emptyState()->message(), "message");

    auto *load = qobject_cast<QPushButton *>(page->emptyState()->action());
    QVERIFY(load);
    QCOMPARE(load->text(), QStringLiteral("Load stock"));
    _fixture->server.setReply("GET", api(medicinesPath), medicineRows(threeRows()));
    _fixture->server.clearRequests();
    QTest::mouseClick(load, Qt::LeftButton);
    // Of the three rows loaded by the button, the default in-stock filter shows two.
    QVERIFY(waitUntil([&] { return page->model()->rowCount() == 2; }));
    QCOMPARE(_fixture->count(medicinesPath), 1);
    QVERIFY(page->tablePanel()->isVisible());
}

void TestMedicineStockPage::firstLoadShowsTheTableLoading()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // A short delay lets the typed search fire quickly. The silent reply keeps that load pending
    // forever, so the loading state can be inspected.
    list().setSearchDelay(10ms);
    _fixture->server.setReply("GET", api(medicinesPath), FakeReply::silence());
    QTest::keyClicks(page->searchField(), QStringLiteral("zz"));
    // A new search clears the items while it loads, which is the first-load state the page must
    // handle.
    QVERIFY(waitUntil([&] { return list().state().isLoading && list().state().items.isEmpty(); }));

    // With nothing loaded yet, the page shows the table rather than the empty state, at "0
    // listed". Export and sync stay disabled while the spinner runs.
    QVERIFY(page->tablePanel()->isVisible());
    QVERIFY(!page->emptyState()->isVisible());
    QCOMPARE(page->listedChip()->text(), QStringLiteral("0 listed"));
    QVERIFY(!page->printPreviewButton()->isEnabled());
    QVERIFY(!page->downloadPdfButton()->isEnabled());
    QVERIFY(!page->syncButton()->isEnabled());
    QVERIFY(page->syncSpinner()->isVisible());
}

void TestMedicineStockPage::staleCategoryListsNothing()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QComboBox *category = page->categoryChoice();
    // Three entries for the two categories in the rows.
    QCOMPARE(category->count(), 3);
    category->setCurrentIndex(category->findText("Syrups"));
    // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
    // signal is emitted by hand to reach the page's handler.
    emit category->activated(category->currentIndex());
    QCOMPARE(_fixture->shell->session().medicineStock().fields().categoryFilter, QStringLiteral("Syrups"));
    // All stock, so the out-of-stock Benadryl can pass the filter.
    page->filterChoice()->setCurrentIndex(page->filterChoice()->findData(stock::filterAll));
    emit page->filterChoice()->activated(page->filterChoice()->currentIndex());
    QCOMPARE(shownNames(*page->model()), QStringList{"Benadryl"});

    // A new list without syrups: the choice still filters and is still offered.
    _fixture->server.setReply("GET", api(medicinesPath),
                              medicineRows({stockfix::row(1, "Dolo 650", 40, "OTC", "Tablets")}));
    list().refresh();
    QVERIFY(listSettles());
    // The remaining Tablets row fails the Syrups filter, so nothing is listed, yet the table stays
    // in view instead of the empty state.
    QCOMPARE(page->model()->rowCount(), 0);
    QVERIFY(page->tablePanel()->isVisible());
    QCOMPARE(page->listedChip()->text(), QStringLiteral("0 listed"));
    QCOMPARE(category->currentText(), QStringLiteral("Syrups"));
    // The stale category is kept as the last entry, so the current choice still names something in
    // the box.
    QCOMPARE(category->itemText(category->count() - 1), QStringLiteral("Syrups"));
}

void TestMedicineStockPage::bannerButtonsSetTheFilter()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QTest::mouseClick(page->viewOutOfStockButton(), Qt::LeftButton);
    // The button writes the filter into the session, and the filter box follows it.
    QCOMPARE(_fixture->shell->session().medicineStock().fields().stockFilter, stock::filterOutOfStock);
    QCOMPARE(page->filterChoice()->currentData().toString(), stock::filterOutOfStock);
    QCOMPARE(shownNames(*page->model()), QStringList{"Benadryl"});
    // The banner stays, without the button of the filter already chosen.
    QVERIFY(page->banner()->isVisible());
    QVERIFY(!page->viewOutOfStockButton()->isVisible());
}

void TestMedicineStockPage::addProductGoesToPurchaseEntry()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QTest::mouseClick(page->addProductButton(), Qt::LeftButton);
    // The shell's frame switches its selection to the purchase entry page.
    QCOMPARE(_fixture->shell->state().frame().selectedIndex, shellpage::purchaseEntry);
    // Returns the notices shown so far and clears them, so exactly one accent notice must have
    // come from the click.
    const QList<ShownNotice> notices = drainNotices(_fixture->shell.get());
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().text,
             QStringLiteral(
                 "Redirected to Purchase Entry. Enter supplier invoice details to add new stock records."));
    QCOMPARE(notices.first().kind, NoticeKind::Accent);
}

void TestMedicineStockPage::aRowClickSelects()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // The loads of opening the shell and the page are over before counting what the
    // click asks for.
    QVERIFY(ShellFixture::lookupsLoaded(*_fixture->shell));
    _fixture->env.drain();
    _fixture->server.clearRequests();
    QTableView *table = page->table();
    // Row 1 is Dolo 650 in the default A-Z, in-stock order. Any cell except the pencil selects its
    // row.
    const QRect cell = table->visualRect(page->model()->index(1, StockTableModel::QuantityColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(_fixture->shell->session().medicineStock().fields().selectedMedicine);
    QCOMPARE(_fixture->shell->session().medicineStock().fields().selectedMedicine->medicineName,
             QStringLiteral("Dolo 650"));
    QVERIFY(page->model()->isSelected(1));
    QVERIFY(!page->model()->isSelected(0));
    // Selecting a medicine asks for the warehouse settings once.
    QVERIFY(waitUntil([&] { return _fixture->count("/settings/warehouse") == 1; }));

    // The pencil does not select.
    const QModelIndex pencil = page->model()->index(0, StockTableModel::EditColumn);
    table->scrollTo(pencil);
    // A click on Azee's pencil in row 0 must leave the selection on Dolo.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(pencil).center());
    QCOMPARE(_fixture->shell->session().medicineStock().fields().selectedMedicine->medicineName,
             QStringLiteral("Dolo 650"));
}

// The table by keyboard: Enter on the pencil opens the edit as a click does, and Tab
// leaves the table at once instead of walking its cells.
void TestMedicineStockPage::keysOnTheTable()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QTableView *table = page->table();
    table->setFocus();
    table->setCurrentIndex(page->model()->index(0, StockTableModel::EditColumn));
    QTest::keyClick(table, Qt::Key_Return);
    // The edit dialog is found by its object name and then closed without saving.
    QDialog *edit = waitForDialog(_fixture->shell.get(), QStringLiteral("medicineEditDialog"));
    QVERIFY(edit);
    edit->reject();

    table->setFocus();
    table->setCurrentIndex(page->model()->index(0, StockTableModel::NameColumn));
    QTest::keyClick(table, Qt::Key_Tab);
    // Focus must leave the table on a single Tab, even though cells lie to the right of the name.
    QVERIFY(QApplication::focusWidget() != table);
}

// A store's list as the clerk sees it, brands with their strengths and siblings that
// differ only there, beside the open pane in a 1366 pixel wide window: every row can
// still be told apart by its name, and the expiry date is whole and in view.
void TestMedicineStockPage::namesStayReadableBesideThePane()
{
    // 24 names, several of them pairs that share a first word and differ only after it.
    const QStringList names{"Dolo 650",          "Crocin Advance",    "Calpol 500",       "Azithral 500",
                            "Augmentin 625 Duo", "Augmentin 375 Duo", "Pan 40",           "Pantocid DSR",
                            "Telma 40",          "Telma AM",          "Telma H",          "Montair LC",
                            "Montek LC",         "Glycomet GP 1",     "Glycomet GP 2",    "Ecosprin 75",
                            "Ecosprin AV 75",    "Shelcal 500",       "Thyronorm 50 mcg", "Thyronorm 75 mcg",
                            "Zerodol SP",        "Allegra 120",       "Becosules Z",      "Metrogyl 400"};
    QJsonArray rows;
    for (int i = 0; i < names.size(); ++i) {
        QJsonObject row = stockfix::row(i + 1, names.at(i), 40, "H", "Tablets");
        // A rack value gives the rack column text, so its return after the pane closes can be
        // checked.
        row.insert("rackLocation", "R12-S4");
        rows.append(row);
    }
    MedicineStockPage *page = openStock(rows);
    QVERIFY(page);
    QCOMPARE(page->model()->rowCount(), int(names.size()));
    _fixture->shell->resize(1366, 768);
    QVERIFY(waitUntil([&] { return _fixture->shell->width() == 1366; }));
    // Flushing pending layout requests makes the header widths final before anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QTableView *table = page->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(page->model()->index(0, StockTableModel::NameColumn)).center());
    QVERIFY(page->sidePane()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    // The pane must fit inside the window; the window must not grow to make room for it.
    QCOMPARE(_fixture->shell->width(), 1366);

    const QHeaderView *header = table->horizontalHeader();
    // The right edge of the expiry column, in viewport coordinates, must lie within the viewport.
    const int expiryEnd = header->sectionViewportPosition(StockTableModel::ExpiryColumn)
                          + header->sectionSize(StockTableModel::ExpiryColumn);
    QVERIFY(!header->isSectionHidden(StockTableModel::ExpiryColumn));
    QVERIFY2(expiryEnd <= table->viewport()->width(),
             qPrintable(QStringLiteral("%1 of %2")
                            .arg(QString::number(expiryEnd), QString::number(table->viewport()->width()))));
    const int nameWidth = header->sectionSize(StockTableModel::NameColumn);
    QStringList shown;
    for (int row = 0; row < page->model()->rowCount(); ++row) {
        const QString name = page->model()->index(row, StockTableModel::NameColumn).data().toString();
        // The part of the name the cell really shows, at the column's width in the table's font.
        const QString part = shownName(name, nameWidth, table->font());
        // The brand whole, and enough past it to tell its siblings apart.
        QVERIFY2(
            part.startsWith(name.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')),
            qPrintable(
                QStringLiteral("\"%1\" shows \"%2\" in %3 px").arg(name, part, QString::number(nameWidth))));
        // No two rows may show the same part.
        QVERIFY2(!shown.contains(part), qPrintable(QStringLiteral("\"%1\" shows as \"%2\" in %3 px")
                                                       .arg(name, part, QString::number(nameWidth))));
        shown << part;
    }

    // Closed, the pane no longer shows the rack: the table does again.
    _fixture->shell->session().medicineStock().clearSelection();
    QVERIFY(waitUntil([&] { return !page->sidePane()->isVisible(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QVERIFY(!header->isSectionHidden(StockTableModel::RackColumn));
    // The rack column comes back at least as wide as narrowestText.
    QVERIFY(header->sectionSize(StockTableModel::RackColumn) >= StockTableModel::narrowestText);
}

void TestMedicineStockPage::selectionSurvivesPageSwitchAndReload()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    const QRect cell = page->table()->visualRect(page->model()->index(0, StockTableModel::NameColumn));
    QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(page->model()->isSelected(0));

    _fixture->shell->state().onNavItemTapped(shellpage::dashboard);
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    // Switching away and back reuses the same page widget, not a new one.
    QCOMPARE(_fixture->shell->currentPage(), static_cast<QWidget *>(page));
    list().refresh();
    QVERIFY(listSettles());
    QVERIFY(page->model()->isSelected(0));
    // Row 0 is still selected after the reload and still holds Azee 500.
    QCOMPARE(_fixture->shell->session().medicineStock().fields().selectedMedicine->medicineName,
             QStringLiteral("Azee 500"));
}

// The counter searched the shared list; back on the stock page, the page's own
// (empty) search decides the list at once, without the typing delay.
void TestMedicineStockPage::ownSearchDecidesTheListWhenShown()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    _fixture->shell->state().onNavItemTapped(shellpage::billing);
    // The long delay keeps typed searches from firing, so only searchNow and the page's own search
    // can load.
    list().setSearchDelay(10s);
    list().searchNow(QStringLiteral("dolo"));
    QVERIFY(listSettles());
    QCOMPARE(list().state().query, QStringLiteral("dolo"));
    _fixture->server.clearRequests();
    // The delay keeps the load pending long enough to see the loading state right after navigating
    // back.
    _fixture->server.setReply("GET", api(medicinesPath), medicineRows(threeRows()).after(150));

    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    // The query is reset at once, during the tap, not after the 10 second delay.
    QCOMPARE(list().state().query, QString());
    QVERIFY(list().state().isLoading);
    QVERIFY(list().state().items.isEmpty());
    QCOMPARE(page->listedChip()->text(), QStringLiteral("0 listed"));
    QVERIFY(page->syncSpinner()->isVisible());
    QVERIFY(listSettles());
    const RecordedRequests requests = _fixture->server.requestsTo("GET", api(medicinesPath));
    QCOMPARE(requests.size(), 1);
    // The reload sends no search value, and it is the only list request made.
    QCOMPARE(requests.first().queryValue("search"), QString());
    QCOMPARE(shownNames(*page->model()), (QStringList{"Azee 500", "Dolo 650"}));
}

void TestMedicineStockPage::expiryCardsShowTheServersFigures()
{
    // A success with no metrics, sent after 100 ms.
    _fixture->server.setReply("GET", api(dashboardPath),
                              dashboard(QJsonObject{{"success", true}}).after(100));
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QVERIFY(waitUntil(
        [&] { return !_fixture->shell->session().medicineStock().fields().expiryDashboardLoading; }));
    ExpiryCards *cards = page->expiryCards();
    QVERIFY(cards->isVisible());
    for (const char *title : {"Expired", "Exp. in 30 Days", "Exp. in 60 Days", "Exp. in 90 Days"})
        QCOMPARE(countOn(cards, title), QStringLiteral("0"));
    QCOMPARE(_fixture->count(dashboardPath), 1);

    _fixture->server.setReply("GET", api(dashboardPath), dashboard(metrics(5, 12, 30, 41)));
    // Each tap onto the page fetches the dashboard again.
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    QVERIFY(waitUntil([&] { return countOn(cards, "Exp. in 90 Days") == QStringLiteral("41"); }));
    QCOMPARE(countOn(cards, "Expired"), QStringLiteral("5"));
    // Each card's accessible name joins its title and its count.
    QCOMPARE(cards->card("Exp. in 30 Days")->accessibleName(), QStringLiteral("Exp. in 30 Days, 12"));
}

void TestMedicineStockPage::unsuccessfulReplyKeepsEarlierFigures()
{
    _fixture->server.setReply("GET", api(dashboardPath), dashboard(QJsonObject{{"success", false}}));
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QVERIFY(waitUntil([&] {
        return _fixture->count(dashboardPath) == 1
               && !_fixture->shell->session().medicineStock().fields().expiryDashboardLoading;
    }));
    // An unsuccessful first answer stores no dashboard at all, so the cards stay hidden.
    QVERIFY(!_fixture->shell->session().medicineStock().fields().expiryDashboard);
    QVERIFY(!page->expiryCards()->isVisible());

    _fixture->server.setReply("GET", api(dashboardPath), dashboard(metrics(1, 2, 3, 4)));
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    QVERIFY(waitUntil([&] { return countOn(page->expiryCards(), "Expired") == QStringLiteral("1"); }));

    _fixture->server.setReply(
        "GET", api(dashboardPath),
        dashboard(QJsonObject{{"success", false}, {"metrics", QJsonObject{{"expiredCount", 9}}}}));
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    QVERIFY(waitUntil([&] {
        // Three dashboard requests in all by now. The metrics sent with success false are ignored,
        // and the earlier 1 stays.
        return _fixture->count(dashboardPath) == 3
               && !_fixture->shell->session().medicineStock().fields().expiryDashboardLoading;
    }));
    QVERIFY(page->expiryCards()->isVisible());
    QCOMPARE(countOn(page->expiryCards(), "Expired"), QStringLiteral("1"));
}

void TestMedicineStockPage::failedLoadOnlyLogs()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QVERIFY(waitUntil([&] { return countOn(page->expiryCards(), "Expired") == QStringLiteral("1"); }));
    // Captures log lines from here on.
    LogCapture log;
    // Emptying the notices first makes the final check see only those raised by the failed load.
    drainNotices(_fixture->shell.get());
    _fixture->server.setReply("GET", api(dashboardPath),
                              FakeReply::json(500, QJsonObject{{"message", "boom"}}));
    _fixture->shell->state().onNavItemTapped(shellpage::medicineStock);
    QVERIFY(waitUntil([&] { return log.hasLineStartingWith("Error loading expiry dashboard: "); }));
    QVERIFY(waitUntil(
        [&] { return !_fixture->shell->session().medicineStock().fields().expiryDashboardLoading; }));
    // The failure only logs: the earlier figure stays and no notice is shown.
    QCOMPARE(countOn(page->expiryCards(), "Expired"), QStringLiteral("1"));
    QVERIFY(drainNotices(_fixture->shell.get()).isEmpty());
}

void TestMedicineStockPage::aCardTapSetsTheFilter_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");

    QTest::newRow("Expired") << "Expired" << stock::filterExpired;
    // The 30-, 60- and 90-day cards all set the same within-three-months filter.
    QTest::newRow("30 days") << "Exp. in 30 Days" << stock::filterWithin3Months;
    QTest::newRow("60 days") << "Exp. in 60 Days" << stock::filterWithin3Months;
    QTest::newRow("90 days") << "Exp. in 90 Days" << stock::filterWithin3Months;
}

void TestMedicineStockPage::aCardTapSetsTheFilter()
{
    QFETCH(QString, title);
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    // The dashboard reply can arrive after the rows, so the cards are awaited before being
    // clicked.
    QVERIFY(waitUntil([&] { return page->expiryCards()->isVisible(); }));
    QTest::mouseClick(page->expiryCards()->card(title), Qt::LeftButton);
    QTEST(_fixture->shell->session().medicineStock().fields().stockFilter, "filter");
    QTEST(page->filterChoice()->currentData().toString(), "filter");
}

void TestMedicineStockPage::everyControlHasAName()
{
    MedicineStockPage *page = openStock();
    QVERIFY(page);
    QVERIFY(waitUntil([&] { return page->expiryCards()->isVisible(); }));
    QStringList unnamed;
    const auto controls = page->findChildren<QWidget *>();
    for (QWidget *widget : controls) {
        // Buttons, combo boxes, line edits and tables count as controls. Each visible one needs
        // both an accessible name and an object name.
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget)
                             || qobject_cast<QLineEdit *>(widget) || qobject_cast<QTableView *>(widget);
        if (control && widget->isVisibleTo(page)
            && (widget->accessibleName().isEmpty() || widget->objectName().isEmpty()))
            unnamed << widget->metaObject()->className() + QStringLiteral(" ") + widget->objectName();
    }
    QCOMPARE(unnamed, QStringList());
    QCOMPARE(page->searchField()->accessibleName(), QStringLiteral("Search medicines"));
    // Typing shows the clear button, which is a control of its own.
    QTest::keyClicks(page->searchField(), QStringLiteral("d"));
    // The clear button appears only once there is text, which is why a letter is typed first.
    for (QToolButton *button : page->searchField()->findChildren<QToolButton *>()) {
        QVERIFY(!button->accessibleName().isEmpty());
        QVERIFY(!button->objectName().isEmpty());
    }
}

void TestMedicineStockPage::holdsNoWidgetPerRow()
{
    const auto rows = [](int count) {
        QJsonArray array;
        for (int i = 1; i <= count; ++i)
            array.append(QJsonObject{{"id", i},
                                     {"medicineName", QStringLiteral("Medicine %1").arg(i)},
                                     {"stockQty", 50},
                                     {"drugSchedule", i % 3 == 0 ? "H1" : "OTC"}});
        return array;
    };
    MedicineStockPage *page = openStock(rows(30));
    QVERIFY(page);
    // The widget count with 30 rows is the baseline that 5000 rows must not exceed.
    const qsizetype with30 = page->findChildren<QWidget *>().size();

    // Far more rows than the screen shows: a widget made per row would add thousands.
    // (50,000 rows once took over two minutes to load on a busy sanitizer build.)
    constexpr int many = 5000;
    _fixture->server.setReply("GET", api(medicinesPath), medicineRows(rows(many)));
    list().refresh();
    // Loading is given up to two minutes.
    QVERIFY(waitUntil([&] { return page->model()->rowCount() == many; }, 120000));
    // What a scroll builds, it builds by the time the rows it brings are drawn.
    PaintCounter paints(page->table()->viewport());
    page->table()->scrollToBottom();
    // At least one paint after scrolling to the bottom shows the far rows have been drawn before
    // the widgets are counted again.
    QVERIFY(waitUntil([&] { return paints.count > 0; }));
    QCOMPARE(page->findChildren<QWidget *>().size(), with30);
}

// Registers the class as a test. The moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
TESSARO_TEST(TestMedicineStockPage)
#include "tst_medicine_stock_page.moc"
