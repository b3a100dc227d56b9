/*
 * Drives the online orders page as a widget, built in a window of its own with the notice bar
 * hooked, fed by the fake server. Each tab stands for one or two order statuses, loaded in turn,
 * and a quick run of tab switches settles into a single load. Card and dialog buttons follow the
 * order's status and send one change, after which the tab reloads and a notice appears once for
 * each event. It also checks that cards are built as a long list scrolls, that visible controls
 * carry accessible names, and that the shell builds a fresh page on each visit.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "base/iso_date_time.h"
#include "features/online_orders/online_orders_notifier.h"
#include "features/online_orders/online_orders_screen.h"
#include "features/online_orders/order_card.h"
#include "features/online_orders/order_card_list.h"
#include "features/online_orders/order_detail_dialog.h"
#include "features/online_orders/order_widgets.h"
#include "features/shell/shell_nav_entry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"
#include "tst_online_orders_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::orders;

namespace {

QStringList buttonTexts(const QList<QPushButton *> &buttons)
{
    // Texts in the order the buttons are given, so a swap of Reject and Accept fails the
    // comparison.
    QStringList texts;
    for (QPushButton *button : buttons)
        texts.append(button->text());
    return texts;
}

// The page in a window of its own, as the shell shows it, with a notice log.
struct PageParts : OrdersParts
{
    QWidget window;
    // Created by open() as a child of window, so the window owns and deletes it.
    OnlineOrdersScreen *page = nullptr;
    // notices and colours run in parallel: one entry in each for every noticeShown, the text and
    // the bar's background at that moment.
    QStringList notices;
    QList<QColor> colours;

    void open()
    {
        page = new OnlineOrdersScreen(container(), &window);
        window.resize(1100, 800);
        page->resize(1100, 800);
        window.show();
        // The notice bar of the window, made before the page shows anything.
        NoticeBar::show(&window, QStringLiteral("ready"));
        NoticeBar *bar = NoticeBar::of(&window);
        // The "ready" notice only makes the bar exist. It is dismissed and shown before the
        // connection, so it is never logged.
        bar->dismissCurrent();
        QObject::connect(bar, &NoticeBar::noticeShown, &window, [this, bar](const QString &text) {
            notices.append(text);
            colours.append(bar->currentBackground());
        });
    }

    // Holds once at least `requests` requests are recorded since the last clear and no load is
    // running. The count is a running total: opening asks PLACED and PAID, making 2, and a switch
    // to Accepted then makes 3.
    bool settled(int requests)
    {
        return waitUntil(
            [&] { return int(server.requests().size()) >= requests && !page->notifier().state().loading; });
    }

    OrderCardList *list() const { return page->findChild<OrderCardList *>(); }
    // Only the cards built so far, which can be fewer than the orders listed.
    QList<OrderCard *> cards() const { return list()->builtCards(); }
    QTabBar *tabs() const { return page->findChild<QTabBar *>("onlineOrdersTabs"); }
    // The current page of the stacked body, either the card list or an empty state.
    QWidget *body() const { return page->findChild<QStackedWidget *>("onlineOrdersBody")->currentWidget(); }
    OrderDetailDialog *dialog() const { return page->findChild<OrderDetailDialog *>(); }
};
using PageFixture = Served<PageParts>;

} // namespace

class TestOnlineOrdersScreen : public QObject
{
    Q_OBJECT

private slots:
    void firstVisitListsNewOrders();
    void emptyQueue();
    void tabsLoadTheirStatuses_data();
    void tabsLoadTheirStatuses();
    void quickTabSwitchesLoadOnceForTheLastTab();
    void refreshReloadsTheCurrentTab();
    void cardButtonsFollowTheStatus_data();
    void cardButtonsFollowTheStatus();
    void acceptingMovesTheOrderToAccepted();
    void aDoubleClickSendsOneChange();
    void dialogShowsTheOrderAndItsButtons_data();
    void dialogShowsTheOrderAndItsButtons();
    void dialogClosesBeforeTheChange();
    void dialogCloseChangesNothing();
    void eachMessageIsShownOnce();
    void failedLoadKeepsTheOrdersOnShow();
    void longQueuesBuildTheirCardsAsScrolled();
    void everyControlHasAName();
    void shellBuildsThePageOnEachVisit();
};

void TestOnlineOrdersScreen::firstVisitListsNewOrders()
{
    PageFixture f;
    f.serve({{"PLACED", QJsonArray{order(5, "PLACED"), order(7, "PLACED")}},
             {"PAID", QJsonArray{order(6, "PAID")}}});
    f.open();
    // The page opens on tab 0, New Orders.
    QCOMPARE(f.tabs()->currentIndex(), 0);
    QVERIFY(f.settled(2));
    // New Orders asks PLACED then PAID, and cards follow that order, so the PAID order 6 is the
    // third card.
    QCOMPARE(f.askedStatuses(), (QStringList{"PLACED", "PAID"}));
    QCOMPARE(f.body(), f.list());
    QCOMPARE(f.cards().size(), 3);
    QCOMPARE(f.cards().at(2)->order().id, 6);
    OrderCard *card = f.cards().first();
    QCOMPARE(card->findChild<QLabel *>("orderIdText")->text(), "Order ID: APP-5");
    QCOMPARE(card->findChild<QLabel *>("orderAmountText")->text(), "₹125.50");
    QCOMPARE(card->findChild<QLabel *>("orderCustomerName")->text(), "Customer 5");
    QCOMPARE(card->findChild<QLabel *>("orderStatusChip")->text(), "PLACED");
    // The time is shown as local time, built from the order's UTC createdAt.
    QCOMPARE(card->findChild<QLabel *>("orderTimeText")->text(),
             localDateTimeText(QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC)));
    QCOMPARE(f.page->findChild<QLabel *>("onlineOrdersTitle")->text(), "Online Orders Queue");
    // A plain successful load shows no notice.
    QCOMPARE(f.notices, QStringList());
}

void TestOnlineOrdersScreen::emptyQueue()
{
    PageFixture f;
    f.serve({});
    f.open();
    QVERIFY(f.settled(2));
    // With both statuses empty, the body switches to the empty state.
    auto *empty = qobject_cast<EmptyState *>(f.body());
    QVERIFY(empty);
    QCOMPARE(empty->title(), "No orders in this queue");
    QCOMPARE(empty->message(), "New online orders will appear here automatically");
}

void TestOnlineOrdersScreen::tabsLoadTheirStatuses_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("statuses");
    // Each tab index maps to the statuses it asks for, in the order they are sent.
    QTest::newRow("New Orders") << 0 << QStringList{"PLACED", "PAID"};
    QTest::newRow("Accepted") << 1 << QStringList{"ACCEPTED"};
    QTest::newRow("Preparing") << 2 << QStringList{"PREPARING", "READY"};
    QTest::newRow("Out For Delivery") << 3 << QStringList{"OUT_FOR_DELIVERY"};
    QTest::newRow("Delivered") << 4 << QStringList{"DELIVERED"};
    QTest::newRow("Cancelled") << 5 << QStringList{"CANCELLED"};
}

void TestOnlineOrdersScreen::tabsLoadTheirStatuses()
{
    QFETCH(int, tab);
    QFETCH(QStringList, statuses);
    PageFixture f;
    f.serve({{"READY", QJsonArray{order(8, "READY")}}});
    f.open();
    QVERIFY(f.settled(2));
    // Start from another tab, so that every row is a change.
    if (tab == 0) {
        f.tabs()->setCurrentIndex(1);
        // 3 counts the two requests from opening plus the one ACCEPTED load.
        QVERIFY(f.settled(3));
    }
    f.server.clearRequests();
    // Clicked with the mouse at the tab's centre, so the tab bar's own click handling picks the
    // tab.
    QTest::mouseClick(f.tabs(), Qt::LeftButton, {}, f.tabs()->tabRect(tab).center());
    QCOMPARE(f.tabs()->currentIndex(), tab);
    // clearRequests restarted the count, so one or two requests are enough, according to the tab.
    QVERIFY(f.settled(int(statuses.size())));
    // The replies settle before the statuses are compared, so a late extra request would show up
    // in the list.
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QCOMPARE(f.askedStatuses(), statuses);
    // A ready order stays reachable: it is listed under "Preparing", to be sent out.
    if (tab == 2)
        QCOMPARE(buttonTexts(f.cards().first()->actionButtons()), QStringList{"Out for Delivery"});
}

void TestOnlineOrdersScreen::quickTabSwitchesLoadOnceForTheLastTab()
{
    PageFixture f;
    f.serve({});
    f.open();
    QVERIFY(f.settled(2));
    f.server.clearRequests();
    // Five switches in a row, ending on tab 3, Out For Delivery.
    for (int tab : {1, 2, 3, 4, 3})
        f.tabs()->setCurrentIndex(tab);
    // Checked before the event loop runs again, so the settle timer cannot have fired
    // however slow the machine: a load set off by a switch itself would be under way.
    QCOMPARE(f.env.container().readShared(apiClientProvider)->requestsUnderWay(), 0);
    QCOMPARE(f.server.requests().size(), 0);
    QVERIFY(f.settled(1));
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    // Only the last tab's status was asked, and only once.
    QCOMPARE(f.askedStatuses(), QStringList{"OUT_FOR_DELIVERY"});
}

void TestOnlineOrdersScreen::refreshReloadsTheCurrentTab()
{
    PageFixture f;
    f.serve({{"ACCEPTED", QJsonArray{order(3, "ACCEPTED")}}});
    f.open();
    QVERIFY(f.settled(2));
    f.tabs()->setCurrentIndex(1);
    QVERIFY(f.settled(3));
    // The server now lists two ACCEPTED orders, so a reload shows two cards.
    f.serve({{"ACCEPTED", QJsonArray{order(3, "ACCEPTED"), order(4, "ACCEPTED")}}});
    f.server.clearRequests();
    auto *refresh = f.page->findChild<QToolButton *>("refreshQueueButton");
    QCOMPARE(refresh->toolTip(), "Refresh queue");
    QTest::mouseClick(refresh, Qt::LeftButton);
    // One request, for the current tab's single status.
    QVERIFY(f.settled(1));
    QCOMPARE(f.askedStatuses(), QStringList{"ACCEPTED"});
    QCOMPARE(f.cards().size(), 2);
}

void TestOnlineOrdersScreen::cardButtonsFollowTheStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("buttons");
    // New orders show Reject before Accept. Delivered, rejected and cancelled orders show no
    // buttons.
    QTest::newRow("PLACED") << "PLACED" << QStringList{"Reject Order", "Accept Order"};
    QTest::newRow("PAID") << "PAID" << QStringList{"Reject Order", "Accept Order"};
    QTest::newRow("ACCEPTED") << "ACCEPTED" << QStringList{"Mark Preparing"};
    QTest::newRow("PREPARING") << "PREPARING" << QStringList{"Mark Ready"};
    QTest::newRow("READY") << "READY" << QStringList{"Out for Delivery"};
    QTest::newRow("OUT_FOR_DELIVERY") << "OUT_FOR_DELIVERY" << QStringList{"Mark Delivered"};
    QTest::newRow("DELIVERED") << "DELIVERED" << QStringList{};
    QTest::newRow("REJECTED") << "REJECTED" << QStringList{};
    QTest::newRow("CANCELLED") << "CANCELLED" << QStringList{};
}

void TestOnlineOrdersScreen::cardButtonsFollowTheStatus()
{
    QFETCH(QString, status);
    QFETCH(QStringList, buttons);
    PageFixture f;
    // Whatever the server lists under the first tab is shown as it is.
    f.serve({{"PLACED", QJsonArray{order(1, status, "")}}});
    f.open();
    QVERIFY(f.settled(2));
    QCOMPARE(f.cards().size(), 1);
    QCOMPARE(buttonTexts(f.cards().first()->actionButtons()), buttons);
    QCOMPARE(f.cards().first()->findChild<QLabel *>("orderStatusChip")->text(), status);
}

void TestOnlineOrdersScreen::acceptingMovesTheOrderToAccepted()
{
    PageFixture f;
    f.serve({{"PLACED", QJsonArray{order(17, "PLACED")}}});
    f.server.setReply("PUT", statusPath(17), orderReply(order(17, "ACCEPTED")));
    f.open();
    QVERIFY(f.settled(2));
    // From here ACCEPTED lists order 17 and PLACED lists nothing, as after a real acceptance.
    f.serve({{"ACCEPTED", QJsonArray{order(17, "ACCEPTED")}}});
    f.server.clearRequests();

    // at(1) is "Accept Order", since a new order's buttons run Reject, then Accept.
    QTest::mouseClick(f.cards().first()->actionButtons().at(1), Qt::LeftButton);
    // 3 counts the PUT plus the reload of PLACED and PAID.
    QVERIFY(f.settled(3));
    QCOMPARE(f.server.requestsTo("PUT", statusPath(17)).size(), 1);
    QCOMPARE(f.server.requestsTo("PUT", statusPath(17)).first().json(),
             QJsonValue(QJsonObject{{"status", "ACCEPTED"}}));
    // "New Orders" was reloaded and is empty now.
    QCOMPARE(f.askedStatuses(), (QStringList{"PLACED", "PAID"}));
    QVERIFY(qobject_cast<EmptyState *>(f.body()));
    QCOMPARE(f.notices, QStringList{"Order status updated to ACCEPTED successfully"});
    // The background of the success notice.
    QCOMPARE(f.colours.first().name(), "#10b981");

    f.tabs()->setCurrentIndex(1);
    // 4 adds the ACCEPTED load to the three above.
    QVERIFY(f.settled(4));
    QCOMPARE(buttonTexts(f.cards().first()->actionButtons()), QStringList{"Mark Preparing"});
}

void TestOnlineOrdersScreen::aDoubleClickSendsOneChange()
{
    PageFixture f;
    f.serve({{"PLACED", QJsonArray{order(17, "PLACED")}}});
    // The reply is held back by after(200), so the later clicks come while the change is still in
    // flight.
    f.server.setReply("PUT", statusPath(17), orderReply(order(17, "ACCEPTED")).after(200));
    f.open();
    QVERIFY(f.settled(2));
    OrderCard *card = f.cards().first();
    QPushButton *accept = card->actionButtons().at(1);
    QPushButton *reject = card->actionButtons().at(0);
    QTest::mouseClick(accept, Qt::LeftButton);
    // The first click disables both buttons of the card at once.
    QVERIFY(!accept->isEnabled());
    QVERIFY(!reject->isEnabled());
    // QAbstractButton::click does nothing on a disabled button, so these calls and the double
    // click must not send again.
    accept->click();
    reject->click();
    QTest::mouseDClick(accept, Qt::LeftButton);
    // 5 counts the two requests from opening, the PUT and the reload of PLACED and PAID.
    QVERIFY(f.settled(5));
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QCOMPARE(f.server.requestsTo("PUT", statusPath(17)).size(), 1);
    QCOMPARE(f.notices.size(), 1);
}

void TestOnlineOrdersScreen::dialogShowsTheOrderAndItsButtons_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("buttons");
    // The dialog labels its reject button "Reject", not "Reject Order" as on the card.
    QTest::newRow("PLACED") << "PLACED" << QStringList{"Reject", "Accept Order"};
    QTest::newRow("PAID") << "PAID" << QStringList{"Reject", "Accept Order"};
    QTest::newRow("ACCEPTED") << "ACCEPTED" << QStringList{"Mark Preparing"};
    QTest::newRow("PREPARING") << "PREPARING" << QStringList{"Mark Ready"};
    QTest::newRow("READY") << "READY" << QStringList{"Out for Delivery"};
    QTest::newRow("OUT_FOR_DELIVERY") << "OUT_FOR_DELIVERY" << QStringList{"Mark Delivered"};
    QTest::newRow("DELIVERED") << "DELIVERED" << QStringList{};
    QTest::newRow("CANCELLED") << "CANCELLED" << QStringList{};
}

void TestOnlineOrdersScreen::dialogShowsTheOrderAndItsButtons()
{
    QFETCH(QString, status);
    QFETCH(QStringList, buttons);
    PageFixture f;
    QJsonObject shown = order(9, status);
    shown.insert("totalAmount", 130); // the order's own total, not the sum of its lines
    f.serve({{"PLACED", QJsonArray{shown}}});
    f.open();
    QVERIFY(f.settled(2));
    // A click inside the card at (4, 4) opens the detail dialog.
    QTest::mouseClick(f.cards().first(), Qt::LeftButton, {}, QPoint(4, 4));
    OrderDetailDialog *dialog = f.dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLabel *>("orderDetailTitle")->text(), "Order Details: APP-9");
    QCOMPARE(buttonTexts(dialog->actionButtons()), buttons);
    QStringList texts;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        texts.append(label->text());
    for (const char *expected :
         {"CUSTOMER INFO", "Name: Customer 9", "Mobile: 9876543210", "Address: 12 MG Road, Pune",
          "ITEMS LIST", "Paracetamol 500", "₹12.50 × 2", "₹25.00", "Total Amount", "₹130.00"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
}

void TestOnlineOrdersScreen::dialogClosesBeforeTheChange()
{
    PageFixture f;
    f.serve({{"PREPARING", QJsonArray{order(9, "PREPARING")}}});
    f.server.setReply("PUT", statusPath(9), orderReply(order(9, "READY")));
    f.open();
    QVERIFY(f.settled(2));
    // Preparing asks PREPARING and READY, bringing the count to 4.
    f.tabs()->setCurrentIndex(2);
    QVERIFY(f.settled(4));
    f.server.clearRequests();
    // Return on the card opens the dialog as a click does.
    QTest::keyClick(f.cards().first(), Qt::Key_Return);
    QPointer<OrderDetailDialog> dialog = f.dialog();
    QVERIFY(dialog);
    bool closedBeforeNotice = false;
    // Notes, at the moment the notice appears, whether the dialog is already hidden or deleted.
    QObject::connect(NoticeBar::of(&f.window), &NoticeBar::noticeShown, &f.window,
                     [&] { closedBeforeNotice = !dialog || !dialog->isVisible(); });
    QTest::mouseClick(dialog->actionButtons().first(), Qt::LeftButton);
    // The dialog hides right on the click, before any reply has come.
    QVERIFY(!dialog || !dialog->isVisible());
    // 3 counts the PUT plus the reload of PREPARING and READY.
    QVERIFY(f.settled(3));
    QCOMPARE(f.server.requestsTo("PUT", statusPath(9)).first().json(),
             QJsonValue(QJsonObject{{"status", "READY"}}));
    QCOMPARE(f.askedStatuses(), (QStringList{"PREPARING", "READY"}));
    QCOMPARE(f.notices, QStringList{"Order status updated to READY successfully"});
    QVERIFY(closedBeforeNotice);
    // The dialog is deleted later, which the QPointer shows by turning null.
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
}

void TestOnlineOrdersScreen::dialogCloseChangesNothing()
{
    PageFixture f;
    f.serve({{"PLACED", QJsonArray{order(9, "PLACED")}}});
    f.open();
    QVERIFY(f.settled(2));
    f.server.clearRequests();
    QTest::mouseClick(f.cards().first(), Qt::LeftButton, {}, QPoint(4, 4));
    QPointer<OrderDetailDialog> dialog = f.dialog();
    // The close button, and Escape below, each close the dialog without sending a request or
    // showing a notice.
    QTest::mouseClick(dialog->findChild<QToolButton *>("orderDetailCloseButton"), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    QTest::mouseClick(f.cards().first(), Qt::LeftButton, {}, QPoint(4, 4));
    dialog = f.dialog();
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(waitUntil([&] { return dialog.isNull(); }));
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QCOMPARE(f.server.requests().size(), 0);
    QCOMPARE(f.notices, QStringList());
}

void TestOnlineOrdersScreen::eachMessageIsShownOnce()
{
    PageFixture f;
    f.serve({{"ACCEPTED", QJsonArray{order(1, "ACCEPTED"), order(2, "ACCEPTED")}}});
    f.server.setReply("PUT", statusPath(1), orderReply(order(1, "PREPARING")));
    f.server.setReply("PUT", statusPath(2), orderReply(order(2, "PREPARING")));
    f.open();
    QVERIFY(f.settled(2));
    f.tabs()->setCurrentIndex(1);
    QVERIFY(f.settled(3));

    // Two changes with the same text: each is news and shown once.
    QTest::mouseClick(f.cards().at(0)->actionButtons().first(), Qt::LeftButton);
    // 5 counts the three earlier requests, the PUT and the ACCEPTED reload.
    QVERIFY(f.settled(5));
    QTest::mouseClick(f.cards().at(1)->actionButtons().first(), Qt::LeftButton);
    QVERIFY(f.settled(7));
    const QString moved = "Order status updated to PREPARING successfully";
    QCOMPARE(f.notices, (QStringList{moved, moved}));
    // The message is cleared once shown, so the second identical text still counts as news.
    QVERIFY(!f.page->notifier().state().message);

    // The same error twice: two loads, two notices, each on red.
    f.server.enqueue("GET", ordersPath, FakeReply::json(500, QJsonObject{{"message", "Queue offline"}}));
    f.server.enqueue("GET", ordersPath, FakeReply::json(500, QJsonObject{{"message", "Queue offline"}}));
    auto *refresh = f.page->findChild<QToolButton *>("refreshQueueButton");
    QTest::mouseClick(refresh, Qt::LeftButton);
    // The Accepted tab asks one status, so each refresh adds one request: 8, then 9.
    QVERIFY(f.settled(8));
    QTest::mouseClick(refresh, Qt::LeftButton);
    QVERIFY(f.settled(9));
    QCOMPARE(f.notices.size(), 4);
    QVERIFY(f.notices.at(2).contains("Queue offline"));
    // The identical error text is still shown twice, once for each failed load.
    QCOMPARE(f.notices.at(3), f.notices.at(2));
    // The error notice's background colour.
    QCOMPARE(f.colours.at(3).name(), "#ef4444");
    // The error is cleared once shown, as the message was.
    QVERIFY(!f.page->notifier().state().error);

    // A load without news shows nothing.
    QTest::mouseClick(refresh, Qt::LeftButton);
    // The third refresh falls back to the handler, succeeds and adds no notice.
    QVERIFY(f.settled(10));
    QVERIFY(waitUntilRepliesSettled(f.server, f.env.container()));
    QCOMPARE(f.notices.size(), 4);
    // A new notice replaces the one on show instead of waiting behind it.
    QCOMPARE(NoticeBar::of(&f.window)->waitingCount(), 0);
}

void TestOnlineOrdersScreen::failedLoadKeepsTheOrdersOnShow()
{
    PageFixture f;
    f.serve({{"PLACED", QJsonArray{order(5, "PLACED")}}});
    f.open();
    QVERIFY(f.settled(2));
    // Only the switch to Accepted meets the 502; after it, the handler answers again.
    f.server.enqueue("GET", ordersPath, FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}));
    f.tabs()->setCurrentIndex(1);
    QVERIFY(f.settled(3));
    // The New Orders cards stay on show after the failed switch.
    QCOMPARE(f.body(), f.list());
    QCOMPARE(f.cards().first()->order().id, 5);
    QCOMPARE(f.notices.size(), 1);
    QCOMPARE(f.colours.first().name(), "#ef4444");
}

void TestOnlineOrdersScreen::longQueuesBuildTheirCardsAsScrolled()
{
    PageFixture f;
    QJsonArray placed;
    QJsonArray paid;
    // 50 orders per status, matching the limit of one page.
    for (int i = 1; i <= 50; ++i) {
        placed.append(order(i, "PLACED"));
        paid.append(order(100 + i, "PAID"));
    }
    f.serve({{"PLACED", placed}, {"PAID", paid}});
    f.open();
    QVERIFY(f.settled(2));
    // The list holds all 100 orders while fewer than 50 cards are built at first.
    QCOMPARE(f.list()->orders().size(), 100);
    const qsizetype first = f.cards().size();
    QVERIFY2(first < 50, qPrintable(QString::number(first)));
    QScrollBar *bar = f.list()->verticalScrollBar();
    // The scroll is repeated on each check because the maximum grows as more cards are built.
    QVERIFY(waitUntil([&] {
        bar->setValue(bar->maximum());
        return f.cards().size() == 100;
    }));
    // The last card is the 50th PAID order, id 150.
    QCOMPARE(f.cards().last()->order().id, 150);
}

void TestOnlineOrdersScreen::everyControlHasAName()
{
    PageFixture f;
    f.serve({{"PLACED", QJsonArray{order(5, "PLACED")}}});
    f.open();
    QVERIFY(f.settled(2));
    QList<QWidget *> controls;
    for (QAbstractButton *button : f.page->findChildren<QAbstractButton *>())
        controls.append(button);
    controls.append(f.tabs());
    controls.append(f.cards().first());
    // The dialog is opened so its buttons are checked too.
    QTest::mouseClick(f.cards().first(), Qt::LeftButton, {}, QPoint(4, 4));
    for (QAbstractButton *button : f.dialog()->findChildren<QAbstractButton *>())
        controls.append(button);
    QVERIFY(controls.size() > 6);
    for (QWidget *control : controls) {
        // Hidden controls are skipped; only the visible ones must carry a name.
        if (!control->isVisible())
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face);
        QVERIFY2(!face->text(QAccessible::Name).isEmpty(), control->metaObject()->className());
    }
    // Closes the dialog so the test ends with none open.
    f.dialog()->reject();
}

void TestOnlineOrdersScreen::shellBuildsThePageOnEachVisit()
{
    shell::ShellFixture fixture;
    // Every list request gets order 5, on every visit.
    fixture.server.setHandler("GET", ordersPath,
                              [](const RecordedRequest &) { return listReply({order(5, "PLACED")}); });
    auto shell = fixture.openShell();
    QTest::mouseClick(shell->sidebar()->entry(shellpage::onlineOrders), Qt::LeftButton);
    QPointer<OnlineOrdersScreen> first = qobject_cast<OnlineOrdersScreen *>(shell->currentPage());
    QVERIFY(first);
    QVERIFY(waitUntil([&] { return first->findChild<OrderCardList *>()->builtCards().size() == 1; }));
    // Tab 3 is picked before leaving, to show that the next page does not keep it.
    first->findChild<QTabBar *>()->setCurrentIndex(3);
    QTest::mouseClick(shell->sidebar()->entry(shellpage::invoices), Qt::LeftButton);
    // Leaving for invoices destroys the page, which the QPointer shows by turning null.
    QVERIFY(waitUntil([&] { return first.isNull(); }));
    // Back again: a new page, on "New Orders", loading it afresh.
    const int before = int(fixture.server.requestsTo("GET", ordersPath).size());
    QTest::mouseClick(shell->sidebar()->entry(shellpage::onlineOrders), Qt::LeftButton);
    auto *second = qobject_cast<OnlineOrdersScreen *>(shell->currentPage());
    QVERIFY(second);
    QCOMPARE(second->findChild<QTabBar *>()->currentIndex(), 0);
    // The new page loads New Orders afresh: two new GETs, for PLACED and PAID.
    QVERIFY(waitUntil([&] { return fixture.server.requestsTo("GET", ordersPath).size() == before + 2; }));
}

TESSARO_TEST(TestOnlineOrdersScreen)
#include "tst_online_orders_screen.moc"
