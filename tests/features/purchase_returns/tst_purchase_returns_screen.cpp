/*
 * Drives the purchase-returns page as a user would, against a fake HTTP server, and checks the
 * requests it sends, the widgets and texts it shows, the notices it raises, and its keyboard and
 * accessibility behaviour. Each test calls openPage first. openPage registers list and summary
 * replies, builds a host window with the page inside it, and waits until both loads have finished.
 * Tests then press row buttons, which rowButton finds by tooltip in the table's actions column, or
 * answer dialogs that waitForWindow finds among the visible top-level windows. init makes a fresh
 * fixture and cleanup drops it, so server replies, recorded requests and the window never carry
 * from one test to the next. _notices gathers the texts and kinds the window's NoticeBar shows
 * after openPage returns.
 */
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "features/purchase_returns/purchase_returns_screen.h"
#include "features/purchase_returns/return_detail_dialog.h"
#include "features/purchase_returns/return_note_preview.h"
#include "features/purchase_returns/returns_notifier.h"
#include "return_fixtures.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/fake_date_range_picker.h"
#include "support/markup_labels.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::returns;

namespace {

// The page's window, and the dialogs it opened, go after the server stopped.
struct ScreenParts : ServedFixture
{
    // The body closes every top-level widget that is a QDialog, including any left open by a test
    // that stopped partway. It runs before the window member below is destroyed.
    ~ScreenParts()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            // The cast keeps this loop to dialogs, so other top-level windows are left as they
            // are.
            if (qobject_cast<QDialog *>(widget))
                widget->close();
        }
    }

    // Set by openPage, which passes it to the page's constructor. cleanup clears _page before
    // resetting the fixture that holds this window.
    std::unique_ptr<QWidget> window;
};

// Detail and cancel requests use this path with "/<id>" or "/<id>/cancel" appended, for example
// "/api/v1/purchase-returns/1/cancel".
const QString screenListPath = QStringLiteral("/api/v1/purchase-returns");
const QString summaryPath = QStringLiteral("/api/v1/purchase-returns/summary");
const QString companyPath = QStringLiteral("/api/v1/settings/company");

// Builds a summary body under "data": today has 2 returns worth 450 and this month has 9 worth
// 12500. When asked, it adds one top supplier with 4 returns worth 1500. kpiBarByTheSummary
// expects these to read "2", "₹450.00", "₹12,500.00", "9 returns" and "4 returns · ₹1,500.00".
QJsonObject summaryReply(bool withTopSupplier)
{
    QJsonObject data{{"today", QJsonObject{{"count", 2}, {"value", 450}}},
                     {"thisMonth", QJsonObject{{"count", 9}, {"value", 12500}}}};
    // Without the flag, the topSuppliers key is left out entirely, and kpiBarByTheSummary expects
    // three cards instead of four.
    if (withTopSupplier)
        data.insert("topSuppliers",
                    QJsonArray{QJsonObject{
                        {"supplierName", "Sunrise Pharma"}, {"returnCount", 4}, {"totalValue", 1500}}});
    return QJsonObject{{"data", data}};
}

// Polls through waitUntil until a visible top-level widget of type T exists, with the given
// objectName if one is passed. It returns the first match in topLevelWidgets order, or nullptr if
// waitUntil stops without a match. Hidden matches are skipped, so a dialog that was closed but
// still exists is not returned.
template <typename T> T *waitForWindow(const QString &name = QString())
{
    T *found = nullptr;
    waitUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *candidate = qobject_cast<T *>(widget);
            if (candidate && candidate->isVisible() && (name.isEmpty() || candidate->objectName() == name)) {
                found = candidate;
                return true;
            }
        }
        return false;
    });
    return found;
}

} // namespace

// Each private slot is a Qt Test case, and init and cleanup run around each one. A slot ending in
// _data supplies the rows that its namesake runs once per row.
class TestPurchaseReturnsScreen : public QObject
{
    Q_OBJECT

private slots:
    // Replaces any earlier fixture, signs in the sample session, then clears recorded requests so
    // that request counts in a test start from zero.
    void init();
    // _page is cleared first so nothing reaches it once the fixture holding its window has been
    // reset.
    void cleanup();
    void headerCountsEveryMatchBeyondTheRows();
    void tabWalksTheRowButtons();
    void rowButtonsAreInTheAccessibilityTree();
    void kpiBarByTheSummary_data();
    void kpiBarByTheSummary();
    void dateRangeLabelsTheButtonAndQueries();
    void statusFilterQueriesAndChipsFollowTheStatus();
    void answeringNoSendsNothing();
    void theCancelQuestionAnswersByKeys_data();
    void theCancelQuestionAnswersByKeys();
    void cancelNoticesAndBanner_data();
    void cancelNoticesAndBanner();
    void viewDetailsAlwaysFetches();
    void printFetchesOnlyWithoutItems();
    void emptyAndFailedLoads();
    void everyControlHasAnAccessibleName();
    void outsideTextIsNeverDrawnAsMarkup();

private:
    // By default the summary succeeds without a top supplier, which gives three KPI cards.
    void openPage(const QJsonObject &list,
                  const FakeReply &summary = FakeReply::json(200, summaryReply(false)));
    // Returns nullptr when no button in that row has the tooltip. Tests use this to check that a
    // button is absent.
    QToolButton *rowButton(int row, const QString &name) const;
    QString lastNotice() const;

    // Optional so that init can emplace a fresh fixture and cleanup can destroy it at a fixed
    // point.
    std::optional<Served<ScreenParts>> _fixture;
    PurchaseReturnsScreen *_page = nullptr;
    // Notice text and kind, in the order the window's NoticeBar emitted them.
    QList<QPair<QString, NoticeKind>> _notices;
};

void TestPurchaseReturnsScreen::init()
{
    // emplace destroys any fixture still held before building the new one.
    _fixture.emplace();
    _fixture->env.signIn(TestEnvironment::sampleSession());
    _fixture->server.clearRequests();
    _notices.clear();
}

void TestPurchaseReturnsScreen::cleanup()
{
    _page = nullptr;
    _fixture.reset();
}

// A tag is put into every server-supplied string: return number, supplier, reason, remarks, item
// name and batch. The test then checks the list page, the detail dialog, the cancel question and
// the error banner, and each must show the tag literally.
void TestPurchaseReturnsScreen::outsideTextIsNeverDrawnAsMarkup()
{
    // Every text the server sends, holding a tag: each label that shows it shows the tag.
    const QString tagged = QStringLiteral("<b>X</b>");
    QJsonObject record = returnJson(1);
    record.insert("returnNumber", "PR-" + tagged);
    record.insert("supplierName", tagged + " Pharma");
    record.insert("reason", tagged + " Expired");
    record.insert("remarks", tagged + " remarks");
    QJsonObject item = itemJson(1, tagged + " Amoxil", "2026-03-31");
    item.insert("batchNumber", "B-" + tagged);
    record.insert("items", QJsonArray{item});
    // One record with a total of 1, so row 0 is this tagged return.
    openPage(listReply({record}, 1));
    // The list's own cells are items, drawn as text; no label of the page reads markup.
    MarkupLabels page = markupLabels(_page, tagged);
    QVERIFY2(page.drawnAsMarkup.isEmpty(), qPrintable(page.drawnAsMarkup.join('\n')));

    // The detail: item cells, pills, remarks.
    _fixture->server.setReply("GET", screenListPath + "/1",
                              FakeReply::json(200, QJsonObject{{"data", record}}));
    QTest::mouseClick(rowButton(0, "View Details"), Qt::LeftButton);
    auto *detail = waitForWindow<ReturnDetailDialog>();
    QVERIFY(detail);
    const MarkupLabels shown = markupLabels(detail, tagged);
    // At least three labels must carry the tag: the item cells, pills and remarks named above.
    QVERIFY(shown.showing >= 3);
    QVERIFY2(shown.drawnAsMarkup.isEmpty(), qPrintable(shown.drawnAsMarkup.join('\n')));
    detail->close();

    // The cancel question, then the server's refusal in the error banner.
    _fixture->server.setReply(
        "PUT", screenListPath + "/1/cancel",
        FakeReply::json(422, QJsonObject{{"success", false}, {"message", tagged + " Locked"}}));
    QTest::mouseClick(rowButton(0, "Cancel Return"), Qt::LeftButton);
    // The cancel question is found by its objectName among the visible top-level dialogs.
    auto *question = waitForWindow<QDialog>("cancelReturnDialog");
    QVERIFY(question);
    const MarkupLabels asked = markupLabels(question, tagged);
    QVERIFY(asked.showing >= 1);
    QVERIFY2(asked.drawnAsMarkup.isEmpty(), qPrintable(asked.drawnAsMarkup.join('\n')));
    // Yes sends the PUT that the server answers with 422 and a tagged message, which must reach
    // the banner as text.
    QTest::mouseClick(question->findChild<QPushButton *>("yesCancelButton"), Qt::LeftButton);
    auto *banner = _page->findChild<QLabel *>("errorBanner");
    QVERIFY(waitUntil([&] { return banner->isVisible(); }));
    QVERIFY(banner->text().contains(tagged));
    QCOMPARE(banner->textFormat(), Qt::PlainText);
}

// Registers the list and summary replies, builds and shows the page, connects the notice recorder,
// and waits until both loads are done. Notices raised while loading are then discarded.
void TestPurchaseReturnsScreen::openPage(const QJsonObject &list, const FakeReply &summary)
{
    // Replies are registered before the page exists, so any request it sends while opening finds
    // them.
    _fixture->server.setReply("GET", screenListPath, FakeReply::json(200, list));
    _fixture->server.setReply("GET", summaryPath, summary);
    _fixture->window = std::make_unique<QWidget>();
    _fixture->window->resize(1280, 860);
    _page = new PurchaseReturnsScreen(_fixture->env.container(), _fixture->window.get());
    // The page is not placed in a layout, so it is sized to the window by hand.
    _page->resize(_fixture->window->size());
    _fixture->window->show();
    // A neutral notice is shown, the recorder is connected, and the notice is dismissed. Only
    // notices shown after this point reach _notices.
    NoticeBar::show(_fixture->window.get(), "ready", NoticeKind::Neutral, 1);
    connect(NoticeBar::of(_fixture->window.get()), &NoticeBar::noticeShown, this,
            [this](const QString &text, NoticeKind kind) {
                _notices.append({text, kind});
            });
    NoticeBar::of(_fixture->window.get())->dismissCurrent();
    // Both the list (notifier no longer loading) and the summary (status no longer Loading) must
    // finish, so every test starts from a settled page.
    QVERIFY(waitUntil([&] {
        return !_page->notifier().state().loading
               && _page->summaryStatus() != PurchaseReturnsScreen::SummaryStatus::Loading;
    }));
    // Drops anything recorded while the page loaded, so tests see only notices their own actions
    // cause.
    _notices.clear();
}

QToolButton *TestPurchaseReturnsScreen::rowButton(int row, const QString &name) const
{
    auto *table = _page->findChild<QTableWidget *>("returnsTable");
    // Column 6 holds each row's actions cell widget, and its tool buttons are matched by tooltip.
    QWidget *actions = table->cellWidget(row, 6);
    for (auto *button : actions->findChildren<QToolButton *>()) {
        if (button->toolTip() == name)
            return button;
    }
    return nullptr;
}

QString TestPurchaseReturnsScreen::lastNotice() const
{
    // Returns an empty string when no notice has been recorded.
    return _notices.isEmpty() ? QString() : _notices.last().first;
}

// A row's print, view and cancel buttons are reached with Tab, one after the other.
void TestPurchaseReturnsScreen::tabWalksTheRowButtons()
{
    // Two rows, so that Tab from row 0's last button has to cross into row 1.
    openPage(listReply({returnJson(1), returnJson(2)}, 2));
    // The window must be active for focus changes and key clicks to reach it.
    QApplication::setActiveWindow(_fixture->window.get());
    QToolButton *print = rowButton(0, "Print Return Note");
    QVERIFY(print);
    QVERIFY(print->focusPolicy() & Qt::TabFocus);
    // Focus starts on row 0's Print button. Three Tabs should reach View and Cancel of row 0, then
    // Print of row 1.
    print->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Records the accessible name of the widget that has focus after each Tab, or an empty
        // string if nothing has focus.
        reached << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName() : QString());
    }
    QCOMPARE(reached, (QStringList{"View Details PR-0001, Sunrise Pharma", "Cancel Return PR-0001, Sunrise Pharma",
                                   "Print Return Note PR-0002, Sunrise Pharma"}));
    QCOMPARE(QApplication::focusWidget(), rowButton(1, "Print Return Note"));
}

namespace {

// Every button found by walking the accessibility tree down from `root`, as a screen
// reader walks it.
QList<QAccessibleInterface *> accessibleButtons(QAccessibleInterface *root)
{
    // Walks depth first, adding a parent before its children, so buttons come back in tree order.
    QList<QAccessibleInterface *> found;
    // A null child returns an empty list and ends that branch.
    if (!root)
        return found;
    if (root->role() == QAccessible::Button)
        found.append(root);
    for (int i = 0; i < root->childCount(); ++i)
        found += accessibleButtons(root->child(i));
    return found;
}

} // namespace

// The row buttons that Tab reaches are in the tree a screen reader walks, each under
// the returns table, named, and pressed through their accessible action.
void TestPurchaseReturnsScreen::rowButtonsAreInTheAccessibilityTree()
{
    // The second row is CANCELLED, so it has no Cancel button and five names are expected, not
    // six.
    openPage(listReply({returnJson(1), returnJson(2, "CANCELLED")}, 2));
    // The window must be exposed, because childAt below works from on-screen geometry.
    QVERIFY(QTest::qWaitForWindowExposed(_fixture->window.get()));
    auto *table = _page->findChild<QTableWidget *>("returnsTable");
    QAccessibleInterface *tableInterface = QAccessible::queryAccessibleInterface(table);
    QVERIFY(tableInterface);
    // The cells are still Qt's.
    QVERIFY(tableInterface->tableInterface());
    // Both rows from the reply appear as accessible table rows.
    QCOMPARE(tableInterface->tableInterface()->rowCount(), 2);

    QStringList names;
    QAccessibleInterface *view = nullptr;
    // Every accessible button under the page is scanned. Only tool buttons inside the table are
    // kept, and the table's corner button is skipped.
    for (QAccessibleInterface *button : accessibleButtons(QAccessible::queryAccessibleInterface(_page))) {
        if (!qobject_cast<QToolButton *>(button->object())
            || button->object()->objectName() == QLatin1String("tableCornerButton"))
            continue;
        if (!table->isAncestorOf(qobject_cast<QWidget *>(button->object())))
            continue;
        names << button->text(QAccessible::Name);
        // Its parents lead back to the table.
        QAccessibleInterface *up = button;
        // Climbs parent interfaces until it reaches the table's. If the chain ends first, up
        // becomes null and the check fails, printing the button's name.
        while (up && up->object() != table)
            up = up->parent();
        QVERIFY2(up, qPrintable(names.last()));
        // Keeps row 0's View Details interface so its action can be pressed further down.
        if (!view && button->object() == rowButton(0, "View Details"))
            view = button;
    }
    // Each names the return it acts on: heard one by one, they are told apart.
    QCOMPARE(names, (QStringList{"Print Return Note PR-0001, Sunrise Pharma", "View Details PR-0001, Sunrise Pharma",
                                 "Cancel Return PR-0001, Sunrise Pharma", "Print Return Note PR-0002, Sunrise Pharma",
                                 "View Details PR-0002, Sunrise Pharma"}));

    // A point on a button gives the button.
    QToolButton *print = rowButton(1, "Print Return Note");
    // The view places its cell widgets in a later turn of the event loop.
    QTRY_VERIFY([&] {
        // Passes once the index widget at the button's centre is the button or contains it, which
        // means the view has placed the row's cell widget.
        QWidget *cell =
            table->indexWidget(table->indexAt(print->mapTo(table->viewport(), print->rect().center())));
        return cell && (cell == print || cell->isAncestorOf(print));
    }());
    const QPoint onPrint = print->mapToGlobal(print->rect().center());
    // childAt takes global coordinates. The loop descends one level at a time until it reaches the
    // Print button or an interface with no children.
    QAccessibleInterface *atPoint = tableInterface->childAt(onPrint.x(), onPrint.y());
    while (atPoint && atPoint->object() != print && atPoint->childCount() > 0)
        atPoint = atPoint->childAt(onPrint.x(), onPrint.y());
    QVERIFY(atPoint);
    QCOMPARE(atPoint->object(), print);

    // Pressed through the accessible action, "View Details" opens the return.
    QVERIFY(view);
    QVERIFY(view->actionInterface());
    // The detail reply is registered before the press, because View Details always fetches the
    // return.
    _fixture->server.setReply("GET", screenListPath + "/1",
                              FakeReply::json(200, QJsonObject{{"data", returnJson(1)}}));
    // The accessible press action must act like a click: the detail fetch runs and the dialog
    // appears.
    view->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(waitForWindow<ReturnDetailDialog>());
}

void TestPurchaseReturnsScreen::headerCountsEveryMatchBeyondTheRows()
{
    // Fifty rows are served but the total is 60. The header counts the total, the table holds the
    // 50 rows, and the first request asks for page 1 with limit 50.
    openPage(listReply(manyReturns(50), 60));
    QCOMPARE(_page->findChild<QLabel *>("recordCount")->text(), QStringLiteral("60 return records"));
    QCOMPARE(_page->findChild<QTableWidget *>("returnsTable")->rowCount(), 50);
    const RecordedRequest first = _fixture->server.requestsTo("GET", screenListPath).first();
    QCOMPARE(first.queryValue("page"), QStringLiteral("1"));
    QCOMPARE(first.queryValue("limit"), QStringLiteral("50"));
}

// Without a top supplier there are three cards, with one there are four, and a 500 reply leaves
// the bar hidden with no cards.
void TestPurchaseReturnsScreen::kpiBarByTheSummary_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("topSupplier");
    QTest::addColumn<int>("cards");
    QTest::newRow("three") << 200 << false << 3;
    QTest::newRow("four") << 200 << true << 4;
    QTest::newRow("failed") << 500 << false << 0;
}

void TestPurchaseReturnsScreen::kpiBarByTheSummary()
{
    QFETCH(int, status);
    QFETCH(bool, topSupplier);
    QFETCH(int, cards);
    // On a failed status, the reply body carries only a message.
    openPage(listReply(manyReturns(1), 1),
             FakeReply::json(status,
                             status == 200 ? summaryReply(topSupplier) : QJsonObject{{"message", "down"}}));
    QWidget *bar = _page->findChild<QWidget *>("summaryBar");
    const QList<QFrame *> shown = bar->findChildren<QFrame *>("kpiCard");
    // The bar is visible exactly when there are cards to show.
    QCOMPARE(bar->isVisible(), cards > 0);
    QCOMPARE(shown.size(), cards);
    if (cards == 0) {
        // A failed summary hides the bar without raising the page's error banner.
        QVERIFY(_page->findChild<QLabel *>("errorBanner")->isHidden());
        return;
    }
    // Card 0 shows today's count with its value below it. Card 2 shows the month's value with its
    // count below it.
    QCOMPARE(shown.at(0)->findChild<QLabel *>("kpiValue")->text(), QStringLiteral("2"));
    QCOMPARE(shown.at(0)->findChild<QLabel *>("kpiSubLine")->text(), QStringLiteral("₹450.00"));
    QCOMPARE(shown.at(2)->findChild<QLabel *>("kpiValue")->text(), QStringLiteral("₹12,500.00"));
    QCOMPARE(shown.at(2)->findChild<QLabel *>("kpiSubLine")->text(), QStringLiteral("9 returns"));
    if (cards == 4) {
        QCOMPARE(shown.at(3)->findChild<QLabel *>("kpiSubLine")->text(),
                 QStringLiteral("4 returns · ₹1,500.00"));
        // The wider card takes its room at the bar's next layout pass.
        QVERIFY(waitUntil([&] { return shown.at(3)->width() > shown.at(0)->width() * 1.8; }));
    }
}

void TestPurchaseReturnsScreen::dateRangeLabelsTheButtonAndQueries()
{
    // The fake picker is put into the container before openPage, so the page uses it instead of a
    // real picker.
    auto picker = std::make_shared<FakeDateRangePicker>();
    _fixture->env.container().overrideValue<DateRangePicker>(dateRangePickerProvider, picker);
    openPage(listReply(manyReturns(2), 2));
    auto *button = _page->findChild<QPushButton *>("dateRangeButton");
    QCOMPARE(button->text(), QStringLiteral("All Dates"));
    QVERIFY(_page->findChild<QToolButton *>("clearDatesButton")->isHidden());
    _fixture->server.clearRequests();
    // The fake returns this range the next time the page opens it.
    picker->answer = DateRange{QDate(2025, 3, 3), QDate(2025, 3, 17)};
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(waitUntil([&] { return !_page->notifier().state().loading; }));
    QCOMPARE(picker->calls.size(), 1);
    // Before any choice, the page opens the picker with 2020-01-01 as the earliest date, no
    // shortcuts, and an empty initial range.
    QCOMPARE(picker->calls.at(0).options.earliest, QDate(2020, 1, 1));
    QVERIFY(!picker->calls.at(0).options.showShortcuts);
    QVERIFY(!picker->calls.at(0).initial.start.isValid());
    // The button reads the range as dd-MM-yyyy joined by an en dash, while the query sends ISO
    // dates: 2025-03-03 and 2025-03-17.
    QCOMPARE(button->text(), QStringLiteral("03-03-2025 – 17-03-2025"));
    const RecordedRequest sent = _fixture->server.requestsTo("GET", screenListPath).last();
    QCOMPARE(sent.queryValue("startDate"), QStringLiteral("2025-03-03"));
    QCOMPARE(sent.queryValue("endDate"), QStringLiteral("2025-03-17"));
    // The picker opens on the chosen range; closing it without a choice changes nothing.
    _fixture->server.clearRequests();
    // With no answer set, the fake acts as if the picker was closed without a choice.
    picker->answer.reset();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(waitUntil([&] { return picker->calls.size() == 2; }));
    QCOMPARE(picker->calls.at(1).initial, (DateRange{QDate(2025, 3, 3), QDate(2025, 3, 17)}));
    // After all replies settle, no request has been recorded, so dismissing the picker did not
    // reload the list.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(_fixture->server.requests().isEmpty());
    // The clear button shows only while a range is set. Pressing it reloads without the start date
    // and resets the label to All Dates.
    auto *clear = _page->findChild<QToolButton *>("clearDatesButton");
    QVERIFY(clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(!_fixture->server.requests().last().query.contains({"startDate", "2025-03-03"}));
    QCOMPARE(button->text(), QStringLiteral("All Dates"));
}

void TestPurchaseReturnsScreen::statusFilterQueriesAndChipsFollowTheStatus()
{
    openPage(listReply({returnJson(1, "APPROVED"), returnJson(2, "CANCELLED"), returnJson(3, "PENDING")}, 3));
    auto *table = _page->findChild<QTableWidget *>("returnsTable");
    // Chip texts expected for APPROVED, CANCELLED and PENDING, in row order.
    const QStringList chips{"Approved", "Cancelled", "Pending"};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(table->cellWidget(row, 5)->findChild<QLabel *>("statusChip")->text(), chips.at(row));
        QVERIFY(rowButton(row, "Print Return Note"));
        QVERIFY(rowButton(row, "View Details"));
    }
    // Only rows that are not cancelled have a Cancel button, so row 1 lacks one.
    QVERIFY(rowButton(0, "Cancel Return"));
    QVERIFY(!rowButton(1, "Cancel Return"));
    QVERIFY(rowButton(2, "Cancel Return"));
    // A cancelled row strikes out column 4 and shares one colour between columns 0 and 4, and that
    // colour differs from an approved row's column 0.
    QVERIFY(table->item(1, 4)->font().strikeOut());
    QVERIFY(!table->item(0, 4)->font().strikeOut());
    QCOMPARE(table->item(1, 0)->foreground().color(), table->item(1, 4)->foreground().color());
    QVERIFY(table->item(0, 0)->foreground().color() != table->item(1, 0)->foreground().color());

    auto *status = _page->findChild<QComboBox *>("statusFilter");
    _fixture->server.clearRequests();
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's pick
    // would emit it. Index 2 gives status CANCELLED.
    status->setCurrentIndex(2);
    emit status->activated(2);
    QVERIFY(_fixture->server.waitForRequests(1));
    QCOMPARE(_fixture->server.requests().last().queryValue("status"), QStringLiteral("CANCELLED"));
    // The first reload must finish before the second pick is made.
    QVERIFY(waitUntil([&] { return !_page->notifier().state().loading; }));
    _fixture->server.clearRequests();
    // Index 0 sends a request with no status value in its query.
    emit status->activated(0);
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(!_fixture->server.requests().last().hasHeader("status"));
    QCOMPARE(_fixture->server.requests().last().queryValue("status"), QString());
}

void TestPurchaseReturnsScreen::answeringNoSendsNothing()
{
    openPage(listReply({returnJson(1)}, 1));
    _fixture->server.clearRequests();
    QTest::mouseClick(rowButton(0, "Cancel Return"), Qt::LeftButton);
    auto *dialog = waitForWindow<QDialog>("cancelReturnDialog");
    QVERIFY(dialog);
    // The question names the return and warns that stock quantities are restored.
    QCOMPARE(
        dialog->findChild<QLabel *>("cancelMessage")->text(),
        QStringLiteral(
            "Are you sure you want to cancel return PR-0001?\n\nThis will restore all stock quantities."));
    QTest::mouseClick(dialog->findChild<QPushButton *>("noButton"), Qt::LeftButton);
    // After No and settled replies, no request was sent and no notice was raised.
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(_fixture->server.requests().isEmpty());
    QVERIFY(_notices.isEmpty());
}

void TestPurchaseReturnsScreen::theCancelQuestionAnswersByKeys_data()
{
    // The number of Tabs pressed before Enter, and whether a cancel PUT should follow.
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("cancels");
    // The question opens on "No"; one Tab reaches "Yes, Cancel Return".
    QTest::newRow("Enter at once") << 0 << false;
    QTest::newRow("Tab to Yes, then Enter") << 1 << true;
}

// Enter does what the focused answer says, never the dialog's default instead.
void TestPurchaseReturnsScreen::theCancelQuestionAnswersByKeys()
{
    QFETCH(int, tabs);
    QFETCH(bool, cancels);
    openPage(listReply({returnJson(1)}, 1));
    // The PUT succeeds and the refreshed list returns the row as CANCELLED.
    _fixture->server.setReply("PUT", screenListPath + "/1/cancel",
                              FakeReply::json(200, QJsonObject{{"success", true}}));
    _fixture->server.setReply("GET", screenListPath,
                              FakeReply::json(200, listReply({returnJson(1, "CANCELLED")}, 1)));
    _fixture->server.clearRequests();
    QTest::mouseClick(rowButton(0, "Cancel Return"), Qt::LeftButton);
    // QPointer lets the wait below see the dialog as gone if it is deleted when it closes.
    QPointer<QDialog> dialog = waitForWindow<QDialog>("cancelReturnDialog");
    QVERIFY(dialog);
    // The dialog must be active and its No button focused before any keys are sent.
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QVERIFY(waitUntil(
        [&] { return QApplication::focusWidget() == dialog->findChild<QPushButton *>("noButton"); }));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Return goes to whichever button has focus: No after zero Tabs, Yes after one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    if (cancels)
        QVERIFY(waitUntil([&] { return lastNotice() == "Return PR-0001 cancelled and stock restored."; }));
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    // Exactly one PUT is sent when Yes was chosen, and none otherwise.
    QCOMPARE(_fixture->server.requestsTo("PUT", screenListPath + "/1/cancel").size(), cancels ? 1 : 0);
}

void TestPurchaseReturnsScreen::cancelNoticesAndBanner_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");
    // What the error banner holds; empty when it is hidden.
    QTest::addColumn<QString>("banner");
    // A 500 reply leaves the cancel unconfirmed, and this text goes to both the notice and the
    // banner.
    const QString unconfirmed =
        QStringLiteral("The cancel of return 1 is not confirmed (HTTP 500): the server may "
                       "have recorded it. It is kept, and goes again under its first key at the next try, "
                       "which asks about it first: do not enter it again.");
    // On success the banner stays hidden, which is why the expected banner text is empty.
    QTest::newRow("success") << 200 << "Return PR-0001 cancelled and stock restored." << QString();
    // A 422 refusal gives a generic failure notice and puts the server's message, "Locked", in the
    // banner.
    QTest::newRow("refused") << 422 << "Failed to cancel return. Please try again."
                             << "Locked";
    // The server may have cancelled it: never told as failed.
    QTest::newRow("server error") << 500 << unconfirmed << unconfirmed;
}

void TestPurchaseReturnsScreen::cancelNoticesAndBanner()
{
    QFETCH(int, status);
    QFETCH(QString, notice);
    QFETCH(QString, banner);
    openPage(listReply({returnJson(1)}, 1));
    _fixture->server.setReply(
        "PUT", screenListPath + "/1/cancel",
        FakeReply::json(status, QJsonObject{{"success", status == 200}, {"message", "Locked"}}));
    _fixture->server.setReply("GET", screenListPath,
                              FakeReply::json(200, listReply({returnJson(1, "CANCELLED")}, 1)));
    _fixture->server.clearRequests();
    QTest::mouseClick(rowButton(0, "Cancel Return"), Qt::LeftButton);
    auto *dialog = waitForWindow<QDialog>("cancelReturnDialog");
    QTest::mouseClick(dialog->findChild<QPushButton *>("yesCancelButton"), Qt::LeftButton);
    // Waits for the first notice the cancel raises.
    QVERIFY(waitUntil([&] { return !_notices.isEmpty(); }));
    QCOMPARE(lastNotice(), notice);
    // Only 200 gives a Success notice. Both 422 and 500 give Error.
    QCOMPARE(_notices.last().second, status == 200 ? NoticeKind::Success : NoticeKind::Error);
    auto *bannerLabel = _page->findChild<QLabel *>("errorBanner");
    QCOMPARE(bannerLabel->isVisible(), !banner.isEmpty());
    // When a banner shows, the list is not reloaded and the row keeps its Cancel button. On
    // success, one reload brings the row back as CANCELLED without that button.
    if (!banner.isEmpty()) {
        QVERIFY2(bannerLabel->text().contains(banner), qPrintable(bannerLabel->text()));
        QCOMPARE(_fixture->server.requestsTo("GET", screenListPath).size(), 0);
        QVERIFY(rowButton(0, "Cancel Return"));
    } else {
        QCOMPARE(_fixture->server.requestsTo("GET", screenListPath).size(), 1);
        QVERIFY(!rowButton(0, "Cancel Return"));
    }
}

void TestPurchaseReturnsScreen::viewDetailsAlwaysFetches()
{
    // The row from the list has one item. The fetched detail has two items and lacks supplier and
    // reason.
    openPage(listReply({returnJson(1, "COMPLETED", {itemJson(1, "Amoxil 500", "2026-03-31")})}, 1));
    QJsonObject full = returnJson(1, "COMPLETED",
                                  {itemJson(1, "Amoxil 500", "2026-03-31"), itemJson(2, "Crocin", "2026-3")});
    // With supplier and reason removed, the pills show their fallbacks "Supplier: Unknown" and
    // "Reason: -".
    full.remove("supplierName");
    full.remove("reason");
    _fixture->server.setReply("GET", screenListPath + "/1",
                              FakeReply::json(200, QJsonObject{{"data", full}}));
    _fixture->server.clearRequests();
    QTest::mouseClick(rowButton(0, "View Details"), Qt::LeftButton);
    auto *dialog = waitForWindow<ReturnDetailDialog>();
    QVERIFY(dialog);
    QCOMPARE(_fixture->server.requestsTo("GET", screenListPath + "/1").size(), 1);
    // The dialog shows the fetched record's two items, not the row's one.
    QCOMPARE(dialog->record().items.size(), 2);
    QStringList pills;
    for (QWidget *pill : dialog->findChildren<QWidget *>("infoPill"))
        pills.append(pill->accessibleName());
    QCOMPARE(pills, (QStringList{"Supplier: Unknown", "Reason: -", "Total Value: ₹1,234.50"}));
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    // Item 1's expiry 2026-03-31 shows as 2026-03 next to batch B1. Item 2's malformed "2026-3" is
    // shown as sent.
    QVERIFY(texts.contains("B1 | 2026-03"));
    QVERIFY(texts.contains("B2 | 2026-3"));
    // No remarks label is created for this record.
    QVERIFY(!dialog->findChild<QLabel *>("remarksLabel"));
    for (QWidget *control : dialog->findChildren<QPushButton *>())
        QVERIFY(!control->accessibleName().isEmpty());
    dialog->close();

    // A failed fetch shows the row's own return and the error on the page.
    _fixture->server.setReply("GET", screenListPath + "/1",
                              FakeReply::json(500, QJsonObject{{"message", "Database down"}}));
    QTest::mouseClick(rowButton(0, "View Details"), Qt::LeftButton);
    dialog = waitForWindow<ReturnDetailDialog>();
    QVERIFY(dialog);
    QCOMPARE(dialog->record().items.size(), 1);
    QCOMPARE(_fixture->server.requestsTo("GET", screenListPath + "/1").size(), 2);
    QVERIFY(_page->findChild<QLabel *>("errorBanner")->text().contains("Database down"));
}

void TestPurchaseReturnsScreen::printFetchesOnlyWithoutItems()
{
    // Row 0 comes with its items and row 1 has none. Only row 1 should need a detail fetch before
    // printing.
    openPage(listReply({returnJson(1, "COMPLETED", {itemJson(1, "Amoxil 500")}), returnJson(2)}, 2));
    // The company settings fail, yet the preview still opens. The company is requested once for
    // each print.
    _fixture->server.setReply("GET", companyPath, FakeReply::json(500, QJsonObject{{"message", "down"}}));
    _fixture->server.setReply(
        "GET", screenListPath + "/2",
        FakeReply::json(200, QJsonObject{{"data", returnJson(2, "COMPLETED", {itemJson(5, "Crocin")})}}));
    _fixture->server.clearRequests();
    QTest::mouseClick(rowButton(0, "Print Return Note"), Qt::LeftButton);
    auto *preview = waitForWindow<ReturnNotePreview>();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), QStringLiteral("Purchase Return Note – PR-0001"));
    // Row 0 already had items, so no detail request was sent for it.
    QVERIFY(_fixture->server.requestsTo("GET", screenListPath + "/1").isEmpty());
    QCOMPARE(_fixture->server.requestsTo("GET", companyPath).size(), 1);
    QPointer<ReturnNotePreview> closed(preview);
    preview->close();
    // Waits until the first preview is destroyed, so the next lookup cannot find it.
    QVERIFY(waitUntil([&] { return closed.isNull(); }));

    QTest::mouseClick(rowButton(1, "Print Return Note"), Qt::LeftButton);
    // Polls until a preview titled for PR-0002 is showing. Each call to waitForWindow also waits
    // on its own.
    QVERIFY(waitUntil([&] {
        auto *shown = waitForWindow<ReturnNotePreview>();
        return shown && shown->windowTitle().endsWith("PR-0002");
    }));
    // Row 1 needed one detail fetch, and the company was requested a second time.
    QCOMPARE(_fixture->server.requestsTo("GET", screenListPath + "/2").size(), 1);
    QCOMPARE(_fixture->server.requestsTo("GET", companyPath).size(), 2);
}

void TestPurchaseReturnsScreen::emptyAndFailedLoads()
{
    // An empty list with a total of 0 shows the empty state in the body stack.
    openPage(listReply({}, 0));
    auto *body = _page->findChild<QStackedWidget *>("returnsBody");
    auto *empty = _page->findChild<EmptyState *>("emptyState");
    QCOMPARE(body->currentWidget(), empty);
    QCOMPARE(empty->title(), QStringLiteral("No purchase returns found"));
    _fixture->server.setReply("GET", screenListPath,
                              FakeReply::json(500, QJsonObject{{"message", "Server busy"}}));
    _fixture->server.clearRequests();
    // The empty state's refresh button reloads the list. When that reload fails, the banner shows
    // while the body stays on the empty state.
    QTest::mouseClick(_page->findChild<QPushButton *>("emptyRefreshButton"), Qt::LeftButton);
    QVERIFY(_fixture->server.waitForRequests(1));
    QVERIFY(waitUntil([&] { return !_page->notifier().state().loading; }));
    QVERIFY(_page->findChild<QLabel *>("errorBanner")->isVisible());
    QCOMPARE(body->currentWidget(), empty);
}

void TestPurchaseReturnsScreen::everyControlHasAnAccessibleName()
{
    // Data that puts every control on screen: a cancelled row, an active row, and the four-card
    // summary.
    openPage(listReply({returnJson(1), returnJson(2, "CANCELLED")}, 2),
             FakeReply::json(200, summaryReply(true)));
    for (QWidget *control : _page->findChildren<QWidget *>()) {
        // Children whose names start with "qt_" are skipped, since Qt creates them inside its own
        // widgets.
        if (control->objectName().startsWith("qt_"))
            continue;
        // Every button, combo box and table must have an accessible name. A failure prints the
        // control's objectName.
        if (qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)
            || qobject_cast<QTableWidget *>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
}

TESSARO_TEST(TestPurchaseReturnsScreen)

#include "tst_purchase_returns_screen.moc"
