#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "features/customers/customer_screen.h"
#include "features/customers/customer_view.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/medicine_stock/stock_row_delegate.h"
#include "features/medicine_stock/stock_side_pane.h"
#include "features/medicine_stock/stock_table_model.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "features/purchase_returns/return_fixtures.h"
#include "features/session/page_registry.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

// 1366x768, less a title bar and a task bar: the screen most counter PCs have.
const QSize counterScreen(1366, 700);

bool isControl(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget))
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && !label->text().isEmpty();
}

// The part of `widget` its parents leave on show, left to right, in its own
// coordinates; whole when a parent on the way scrolls sideways.
QRect shownPart(const QWidget *widget, const QWidget *top)
{
    QRect shown = widget->rect();
    QPoint offset(0, 0);
    for (const QWidget *w = widget; w && w != top; w = w->parentWidget()) {
        offset += w->pos();
        const QWidget *parent = w->parentWidget();
        if (!parent)
            break;
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
            area && area->viewport() == parent && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
            return shown;
        const QRect parentInWidget = parent->rect().translated(-offset);
        shown.setLeft(std::max(shown.left(), parentInWidget.left()));
        shown.setRight(std::min(shown.right(), parentInWidget.right()));
    }
    return shown;
}

// The controls that run past an edge of what holds them, with how much of them shows.
QStringList cutControls(QWidget *shell)
{
    QStringList cut;
    for (QWidget *widget : shell->findChildren<QWidget *>()) {
        if (!isControl(widget) || !widget->isVisibleTo(shell) || widget->width() <= 2)
            continue;
        // A label's own text runs past its width without a sign.
        if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->pixmap().isNull()) {
            const int room = label->contentsRect().width() - 2 * label->margin() - 2 * label->indent();
            const QStringList words = label->wordWrap()
                                          ? label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                          : QStringList{label->text()};
            for (const QString &word : words) {
                if (label->textFormat() != Qt::RichText && label->fontMetrics().horizontalAdvance(word) > room + 1)
                    cut << QStringLiteral("QLabel %1 \"%2\" is cut to %3").arg(label->objectName(), word, QString::number(room));
            }
        }
        const QRect shown = shownPart(widget, shell);
        if (shown.width() < widget->width() - 1) {
            const auto *label = qobject_cast<const QLabel *>(widget);
            cut << QStringLiteral("%1 %2 \"%3\" shows %4 of %5")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                            label ? label->text().left(30) : widget->accessibleName(),
                            QString::number(std::max(0, shown.width())), QString::number(widget->width()));
        }
    }
    return cut;
}

// The prices and dates of the stock table's rows on show that their columns cut.
QStringList cutStockFigures(QWidget *shell)
{
    QStringList cut;
    for (auto *table : shell->findChildren<QTableView *>(QStringLiteral("stockTable"))) {
        if (!table->isVisible())
            continue;
        const QHeaderView *header = table->horizontalHeader();
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            for (int column : {int(StockTableModel::PriceColumn), int(StockTableModel::ExpiryColumn)}) {
                const QString text = table->model()->index(row, column).data().toString();
                const int wanted = StockRowDelegate::widthToShow(column, text, table->font());
                if (wanted > header->sectionSize(column))
                    cut << QStringLiteral("stock table \"%1\" needs %2 of %3")
                               .arg(text, QString::number(wanted), QString::number(header->sectionSize(column)));
            }
        }
    }
    return cut;
}

// What keeps the shell from fitting a counter's screen now: a window grown past it,
// controls cut, prices or dates cut.
QStringList misfits(QWidget *shell)
{
    // A page that asks for more room grows the window when its layout request is
    // handled: handle every request still posted, then look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QStringList faults;
    if (shell->size() != counterScreen)
        faults << QStringLiteral("the window is %1x%2").arg(shell->width()).arg(shell->height());
    faults += cutControls(shell);
    faults += cutStockFigures(shell);
    return faults;
}

// Medicines whose names, prices and dates are as long as a real store's get.
QJsonObject longStockReply()
{
    QJsonArray rows;
    const QStringList names{"Augmentin Duo 625 mg Tablets (Amoxycillin + Clavulanic Acid)",
                            "Dolo 650", "Pantoprazole Gastro-resistant 40 mg"};
    for (int id = 1; id <= names.size(); ++id) {
        rows.append(QJsonObject{{"id", id},
                                {"batchId", id * 10},
                                {"medicineName", names.at(id - 1)},
                                {"genericName", "Amoxycillin Trihydrate and Potassium Clavulanate Diluted"},
                                {"category", "Antibiotics and Anti-infectives"},
                                {"rackLocation", "R1-S5"},
                                {"stockQty", 123456},
                                {"reorderLevel", 10},
                                {"drugSchedule", "H1"},
                                {"activeBatches", 12},
                                {"nearestExpiry", "2026-10-11"},
                                {"expiryDate", "2026-10-11"},
                                {"minMrp", 1234.5 * id},
                                {"maxMrp", id == 1 ? 1234567.75 : 1234.5 * id},
                                {"unitsPerPack", 10}});
    }
    return QJsonObject{{"data", rows}, {"meta", QJsonObject{{"total", int(rows.size())}}}};
}

QJsonObject longBatch(int id, const QString &number)
{
    return {{"id", id},          {"batchNumber", number},    {"expiryDate", "2026-10-11"},
            {"mrp", 1234567.75}, {"availableQty", 123456},   {"isExpired", false},
            {"isExpiringSoon", false}, {"supplierId", 31}, {"supplierName", "Karnataka Medical Agencies Pvt Ltd"}};
}

// The one shown button named `name` in the windows of the application.
QPushButton *shownButton(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QPushButton *button : window->findChildren<QPushButton *>(name)) {
            if (button->isVisible())
                return button;
        }
    }
    return nullptr;
}

} // namespace

class TestShellFitsTheScreen : public QObject
{
    Q_OBJECT

private slots:
    void noControlRunsPastAnEdge_data();
    void noControlRunsPastAnEdge();
    void stockPaneAndAReturnFromItKeepTheWindow_data();
    void stockPaneAndAReturnFromItKeepTheWindow();
};

void TestShellFitsTheScreen::noControlRunsPastAnEdge_data()
{
    QTest::addColumn<int>("page");
    // A tab of the page to choose, or -1.
    QTest::addColumn<int>("tab");
    for (int index = 0; index < PageRegistry::count(); ++index)
        QTest::newRow(qPrintable(PageRegistry::at(index).navItem(QStringLiteral("both")).label))
            << index << -1;
    QTest::newRow("Medicine Stock, side pane open") << int(shellpage::medicineStock) << 0;
    QTest::newRow("Distributor Customers") << int(shellpage::customers) << int(customertab::distributor);
    QTest::newRow("Doctors & Commissions, no range yet") << int(shellpage::customers) << int(customertab::doctors);
    QTest::newRow("Suppliers & Distributors") << int(shellpage::customers) << int(customertab::suppliers);
}

// A page at the counter's screen size shows every control whole, or scrolls to it.
void TestShellFitsTheScreen::noControlRunsPastAnEdge()
{
    QFETCH(int, page);
    QFETCH(int, tab);
    ShellFixture fixture(QStringLiteral("both"));
    fixture.server.setReply(
        "GET", api("/purchase-returns"),
        FakeReply::json(200, returns::listReply(returns::manyReturns(3, 1024), 3)));
    fixture.server.setReply(
        "GET", api("/purchase-returns/summary"),
        dataReply(QJsonObject{{"today", QJsonObject{{"count", 2}, {"value", 45000.5}}},
                              {"thisMonth", QJsonObject{{"count", 19}, {"value", 1250000.75}}},
                              {"topSuppliers", QJsonArray{QJsonObject{{"supplierName", "Karnataka Medical Agencies"},
                                                                      {"returnCount", 14},
                                                                      {"totalValue", 981500.25}}}}}));
    const auto printer = [](int id, const QString &name, const QString &role, bool isDefault) {
        return QJsonObject{{"id", id},           {"name", name},     {"role", role},
                           {"paperSize", "A4"},  {"connectionType", "Network"},
                           {"address", "192.168.1.40"}, {"isDefault", isDefault}, {"isActive", true}};
    };
    fixture.server.setReply("GET", api("/print/printers"),
                            dataReply(QJsonArray{printer(1, "Office A4 LaserJet Pro MFP M428fdw", "invoice", true),
                                                 printer(2, "Counter Thermal TVS RP3230", "receipt", false)}));
    auto shell = fixture.openShell();
    shell->resize(counterScreen);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    shell->state().onNavItemTapped(page);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    if (tab >= 0) {
        if (auto *customers = qobject_cast<CustomerScreen *>(shell->currentPage()))
            customers->selectTab(tab);
        if (auto *stock = shell->currentPage()->findChild<QTableView *>(QStringLiteral("stockTable"))) {
            QVERIFY(waitUntil([&] { return stock->model()->rowCount() > 0; }));
            QTest::mouseClick(stock->viewport(), Qt::LeftButton, {},
                              stock->visualRect(stock->model()->index(0, 0)).center());
        }
        QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    }
    // A page that asks for more room grows the window when its layout request is
    // handled: handle every request still posted, then look.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCOMPARE(shell->size(), counterScreen);
    // Pictures for review, under a real display.
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
        shell->grab().save(QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png")));
    const QStringList cut = cutControls(shell.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
}

void TestShellFitsTheScreen::stockPaneAndAReturnFromItKeepTheWindow_data()
{
    QTest::addColumn<QString>("businessType");
    QTest::newRow("pharmacy") << "pharmacy";
    QTest::newRow("both") << "both";
}

// The side pane opened on a row with long data, a return to the supplier made from it
// (and the list reloading after it), and the pane closed: the window stays on the
// screen throughout, every price and date whole, and the keys stay on the page.
void TestShellFitsTheScreen::stockPaneAndAReturnFromItKeepTheWindow()
{
    QFETCH(QString, businessType);
    ShellFixture fixture(businessType);
    fixture.server.setReply("GET", api("/medicines"), FakeReply::json(200, longStockReply()));
    fixture.server.setReply("GET", api("/medicines/expiry-dashboard"), dataReply(QJsonObject()));
    fixture.server.setReply(
        "GET", api("/medicines/1/batches"),
        dataReply(QJsonArray{longBatch(11, "AUG-2026-LONG-BATCH-0001"), longBatch(12, "AUG-2026-LONG-BATCH-0002")}));
    fixture.server.setReply("POST", api("/medicines/1/returns"), FakeReply::json(201, QJsonObject{{"success", true}}));
    auto shell = fixture.openShell();
    shell->resize(counterScreen);
    shell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    shell->state().onNavItemTapped(shellpage::medicineStock);
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    auto *table = shell->currentPage()->findChild<QTableView *>(QStringLiteral("stockTable"));
    QVERIFY(table);
    QVERIFY(waitUntil([&] { return table->model()->rowCount() == 3; }));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(table->model()->index(0, 0)).center());
    QVERIFY(waitUntil([&] { return shownButton(QStringLiteral("stockBatchReturn0")) != nullptr; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    QStringList faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("pane open:\n") + faults.join('\n')));

    // The return, and the list reloading after it (its spinner on show) held back.
    const auto reload = std::make_shared<FakeReplyGate>();
    fixture.server.setReply("GET", api("/medicines"), FakeReply::json(200, longStockReply()).heldBy(reload));
    QTest::mouseClick(shownButton(QStringLiteral("stockBatchReturn0")), Qt::LeftButton);
    QPointer<SupplierReturnDialog> dialog;
    QVERIFY(waitUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<SupplierReturnDialog *>(window); found && found->isVisible())
                dialog = found;
        return !dialog.isNull();
    }));
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("return dialog open:\n") + faults.join('\n')));
    dialog->findChild<QLineEdit *>(QStringLiteral("returnQuantityField"))->setText(QStringLiteral("1"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmReturnButton")), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
    const auto medicines = fixture.container().readShared(medicineListProvider);
    QVERIFY(waitUntil([&] { return medicines->state().isLoading; }));
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after the return, reloading:\n") + faults.join('\n')));
    reload->open();
    QVERIFY(waitUntil([&] { return !medicines->state().isLoading; }));
    QVERIFY(waitUntilRepliesSettled(fixture.server, fixture.container()));
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("after the return:\n") + faults.join('\n')));

    // Closed by its ✕, pressed by keys (Space): the keys go back to the table, not the
    // sidebar.
    auto *pane = shell->currentPage()->findChild<StockSidePane *>();
    QVERIFY(pane && pane->isVisible());
    shell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    pane->closeButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(pane->closeButton(), Qt::Key_Space);
    QVERIFY(waitUntil([&] { return !pane->isVisible(); }));
    QCOMPARE(QApplication::focusWidget(), table);
    faults = misfits(shell.get());
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("pane closed:\n") + faults.join('\n')));
}

TESSARO_TEST(TestShellFitsTheScreen)
#include "tst_shell_fits_the_screen.moc"
