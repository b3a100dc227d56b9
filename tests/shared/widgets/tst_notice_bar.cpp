/*
 * Checks NoticeBar, a floating message strip reached through static calls from any widget in a
 * window. show places or queues a notice, of finds the window's bar, keepClear marks a widget the
 * bar must stay above, and nextActionBegan ends notices that wait for the next action. The tests
 * cover placement and following a resize, the queue, the colour of each kind, the default timer,
 * untimed notices and one bar per window. The Window helper builds a shown window with a nested
 * label, so calls can start from a widget below the top level.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/notice_bar.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestNoticeBar : public QObject
{
    Q_OBJECT

private slots:
    void floatsAtTheBottomOfTheWindow();
    void noticesWaitInLine();
    void kindsHaveTheirColours_data();
    void kindsHaveTheirColours();
    void defaultDurationIsFourSeconds();
    void untilNextActionStaysUntilTheNextAction();
    void oneBarPerWindow();
    void floatsAboveAPagesFooter();
};

namespace {

// A 1000x700 window holding one label; show is called in the constructor, but only some tests wait
// for it to be exposed.
struct Window
{
    QWidget window;
    // The label is owned by the window through its layout, and the tests pass it to NoticeBar to
    // start from a nested widget.
    QWidget *inner;

    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        inner = new QLabel(QStringLiteral("page"));
        layout->addWidget(inner);
        window.resize(1000, 700);
        window.show();
    }
};

} // namespace

void TestNoticeBar::floatsAtTheBottomOfTheWindow()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    NoticeBar::show(w.inner, QStringLiteral("Sale saved · INV-12"));
    NoticeBar *bar = NoticeBar::of(w.inner);
    QVERIFY(bar);
    // The bar is parented to the top-level window, not to the widget it was shown from.
    QCOMPARE(bar->parentWidget(), &w.window);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->width(), theme::noticeWidth);
    QCOMPARE(bar->geometry().center().x(), w.window.rect().center().x());
    // Together with the next check, this puts the bar's bottom inside the window and less than 60
    // px above the window's bottom edge.
    QVERIFY(bar->geometry().bottom() < w.window.height());
    QVERIFY(bar->geometry().bottom() > w.window.height() - 60);
    QCOMPARE(bar->findChild<QLabel *>(QStringLiteral("noticeText"))->text(),
             QStringLiteral("Sale saved · INV-12"));

    // It follows the window's size.
    w.window.resize(600, 500);
    // QTRY_COMPARE polls, since the bar may move only after the resize has been handled.
    QTRY_COMPARE(bar->geometry().center().x(), w.window.rect().center().x());
    QVERIFY(bar->geometry().bottom() < 500);
}

void TestNoticeBar::floatsAboveAPagesFooter()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("page")), 1);
    auto *footer = new QLabel(QStringLiteral("Subtotal ₹ 1,240.00"));
    footer->setFixedHeight(70);
    layout->addWidget(footer);
    // keepClear is called before the window is shown; the bar later keeps its bottom above the
    // footer's top.
    NoticeBar::keepClear(footer);
    window.resize(1106, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    NoticeBar::show(footer, QStringLiteral("Purchase saved"));
    NoticeBar *bar = NoticeBar::of(footer);
    QVERIFY(bar->isVisible());
    QVERIFY(!bar->geometry().intersects(footer->geometry()));
    QVERIFY(bar->geometry().bottom() < footer->geometry().top());
}

void TestNoticeBar::noticesWaitInLine()
{
    Window w;
    // Two 150 ms notices and a third with the default duration: the first shows and the other two
    // wait.
    NoticeBar::show(w.inner, QStringLiteral("first"), NoticeKind::Success, 150);
    NoticeBar::show(w.inner, QStringLiteral("second"), NoticeKind::Error, 150);
    NoticeBar::show(w.inner, QStringLiteral("third"));
    // The bar is looked up from the window itself here, not from the nested label.
    NoticeBar *bar = NoticeBar::of(&w.window);
    QCOMPARE(bar->currentText(), QStringLiteral("first"));
    QCOMPARE(bar->waitingCount(), 2);

    // QTRY_COMPARE keeps polling until the 150 ms timers have run out, so the queue moves on
    // without a fixed sleep.
    QTRY_COMPARE(bar->currentText(), QStringLiteral("second"));
    QCOMPARE(bar->currentKind(), NoticeKind::Error);
    QTRY_COMPARE(bar->currentText(), QStringLiteral("third"));
    QCOMPARE(bar->waitingCount(), 0);

    QSignalSpy hidden(bar, &NoticeBar::noticeHidden);
    // With nothing waiting, dismissing the current notice hides the bar and emits noticeHidden
    // once.
    bar->dismissCurrent();
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!bar->isVisible());
    QVERIFY(!bar->isShowingNotice());
}

void TestNoticeBar::kindsHaveTheirColours_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("neutral") << int(NoticeKind::Neutral) << theme::noticeBackground;
    QTest::newRow("success") << int(NoticeKind::Success) << theme::success;
    QTest::newRow("error") << int(NoticeKind::Error) << theme::error;
    QTest::newRow("warning") << int(NoticeKind::Warning) << theme::warning;
}

void TestNoticeBar::kindsHaveTheirColours()
{
    QFETCH(int, kind);
    QFETCH(QColor, colour);
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    // The column holds the kind as an int, so it is turned back into a NoticeKind here.
    NoticeBar::show(w.inner, QStringLiteral("x"), NoticeKind(kind));
    NoticeBar *bar = NoticeBar::of(w.inner);
    // The middle of the bar's left padding shows its colour.
    const QImage picture = bar->grab().toImage();
    // The pixel at x 6, halfway down, lies in the left padding and must equal the theme colour
    // exactly.
    QCOMPARE(QColor(picture.pixel(6, picture.height() / 2)), colour);
}

void TestNoticeBar::defaultDurationIsFourSeconds()
{
    Window w;
    NoticeBar::show(w.inner, QStringLiteral("slow"));
    NoticeBar *bar = NoticeBar::of(w.inner);
    // findChild gives the first QTimer among the bar's children, which the test takes as the
    // notice timer.
    auto *timer = bar->findChild<QTimer *>();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), NoticeBar::defaultDurationMs);
    QCOMPARE(NoticeBar::defaultDurationMs, 4000);
}

// A notice the clerk has to act on has no timer: it goes when the next action begins,
// or gives way to the next notice.
void TestNoticeBar::untilNextActionStaysUntilTheNextAction()
{
    Window w;
    NoticeBar::show(w.inner, QStringLiteral("The print server did not answer."), NoticeKind::Warning,
                    NoticeBar::untilNextAction);
    NoticeBar *bar = NoticeBar::of(w.inner);
    QVERIFY(bar->isShowingNotice());
    QVERIFY(!bar->isCurrentTimed());
    QVERIFY(!bar->findChild<QTimer *>()->isActive());
    // A new notice replaces an untimed one at once instead of waiting behind it.
    NoticeBar::show(w.inner, QStringLiteral("Invoice downloaded"), NoticeKind::Success);
    QCOMPARE(bar->currentText(), QStringLiteral("Invoice downloaded"));
    QCOMPARE(bar->waitingCount(), 0);
    // A timed notice is the action's own result: the next action leaves it be.
    NoticeBar::nextActionBegan(w.inner);
    QCOMPARE(bar->currentText(), QStringLiteral("Invoice downloaded"));
    bar->dismissCurrent();
    NoticeBar::show(w.inner, QStringLiteral("The print server did not answer."), NoticeKind::Warning,
                    NoticeBar::untilNextAction);
    QSignalSpy hidden(bar, &NoticeBar::noticeHidden);
    // With an untimed notice on show, the next action hides it and emits noticeHidden once.
    NoticeBar::nextActionBegan(w.inner);
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!bar->isShowingNotice());
}

void TestNoticeBar::oneBarPerWindow()
{
    Window first;
    Window second;
    NoticeBar::show(first.inner, QStringLiteral("a"));
    NoticeBar::show(first.inner, QStringLiteral("b"));
    NoticeBar::show(second.inner, QStringLiteral("c"));
    // Three shows across two windows make one bar in each; the first window's second notice waits
    // behind its first.
    QCOMPARE(first.window.findChildren<NoticeBar *>().size(), 1);
    QCOMPARE(NoticeBar::of(second.inner)->currentText(), QStringLiteral("c"));
    QCOMPARE(NoticeBar::of(first.inner)->waitingCount(), 1);
}

TESSARO_TEST(TestNoticeBar)
#include "tst_notice_bar.moc"
