#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "features/session/shell_state.h"
#include "features/shell/morvane_animated_header.h"
#include "features/shell/shell_nav_entry.h"
#include "features/session/page_registry.h"
#include "shared/session/page_index.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/shell_sync_box.h"
#include "features/shell/shell_user_card.h"
#include "support/test_registry.h"
#include "tst_shell_fixture.h"

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

QRect areaIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The sidebar's controls below the menu, each of which must show whole at any height.
QList<QWidget *> footerControls(ShellSidebar *sidebar)
{
    ShellSyncBox *sync = sidebar->syncBox();
    return {sync,
            sync->refreshButton(),
            sync->forceSyncButton(),
            sync->findChild<QLabel *>(QStringLiteral("lastSyncLabel")),
            sync->findChild<QLabel *>(QStringLiteral("syncBoxTitle")),
            sidebar->userCard(),
            sidebar->signOutButton()};
}

// What shows of the sidebar's footer that is cut, clipped or squeezed, at the window's size.
QStringList footerFaults(ShellSidebar *sidebar)
{
    QStringList faults;
    const QRect whole = sidebar->rect();
    const QList<QWidget *> controls = footerControls(sidebar);
    for (QWidget *control : controls) {
        if (!control) {
            faults << QStringLiteral("a footer control is missing");
            continue;
        }
        const QString name = control->objectName();
        if (!control->isVisibleTo(sidebar))
            faults << name + QStringLiteral(" is hidden");
        if (!whole.contains(areaIn(control, sidebar)))
            faults << name + QStringLiteral(" runs past the sidebar");
        // A button or a line narrower than its own text shows it cut.
        if (qobject_cast<QPushButton *>(control) || qobject_cast<QLabel *>(control)) {
            if (control->sizeHint().width() > control->width())
                faults << QStringLiteral("%1 needs %2 and has %3")
                              .arg(name, QString::number(control->sizeHint().width()),
                                   QString::number(control->width()));
            if (control->sizeHint().height() > control->height())
                faults << name + QStringLiteral(" is lower than its text");
        }
    }
    return faults;
}

} // namespace

class TestShellSidebar : public QObject
{
    Q_OBJECT

private slots:
    void showsEveryEntryAndTheFooterOnTheCounterScreen();
    void menuScrollsAndFooterStaysWholeOnALowWindow_data();
    void menuScrollsAndFooterStaysWholeOnALowWindow();
    void footerIsWorkedByTabAndEnter();
};

// The common counter screen, 1366x768: the header, all twelve entries, the sync block,
// the user card and "Sign out", with nothing to scroll.
void TestShellSidebar::showsEveryEntryAndTheFooterOnTheCounterScreen()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    // The longest the last-sync line gets: a two-digit day and hour.
    shell->state().setLastSyncTime(ShellState::formatSyncTime(QDateTime(QDate(2026, 12, 25), QTime(11, 58))));
    shell->resize(1366, 768);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    ShellSidebar *sidebar = shell->sidebar();
    QCOMPARE(sidebar->height(), 768);
    QVERIFY(sidebar->syncBox()->lastSyncText().contains(QStringLiteral("25-12-2026")));

    auto *scroll = sidebar->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
    QVERIFY(scroll);
    QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
    const QRect menu = areaIn(scroll->viewport(), sidebar);
    QVERIFY2(menu.contains(areaIn(sidebar->header(), sidebar)), "the header is cut");
    for (int index = 0; index < PageRegistry::count(); ++index) {
        ShellNavEntry *entry = sidebar->entry(index);
        QVERIFY2(entry->isVisibleTo(sidebar) && menu.contains(areaIn(entry, sidebar)),
                 qPrintable(entry->text() + QStringLiteral(" is not wholly on show")));
    }
    const QStringList faults = footerFaults(sidebar);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The footer lies below the menu, never over its last entry.
    QVERIFY(areaIn(sidebar->syncBox(), sidebar).top() >= menu.bottom());
    // Shift+Tab from the first entry leaves the menu: the area around the entries is no
    // stop of its own, which would show no focus mark.
    sidebar->entry(0)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(QApplication::focusWidget() != scroll);
}

void TestShellSidebar::menuScrollsAndFooterStaysWholeOnALowWindow_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("1366x700, a title bar and a task bar less") << 700;
    QTest::newRow("a lower window still") << 600;
}

// Too low for the whole menu: the entries scroll, with a bar that shows it, and the
// footer keeps every control whole; the last entry can be brought into view.
void TestShellSidebar::menuScrollsAndFooterStaysWholeOnALowWindow()
{
    QFETCH(int, height);
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    shell->resize(1366, height);
    QVERIFY(QTest::qWaitForWindowExposed(shell.get()));
    ShellSidebar *sidebar = shell->sidebar();
    QCOMPARE(sidebar->height(), height);

    auto *scroll = sidebar->findChild<QScrollArea *>(QStringLiteral("sidebarScroll"));
    QVERIFY(scroll);
    const QStringList faults = footerFaults(sidebar);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    ShellNavEntry *last = sidebar->entry(PageRegistry::count() - 1);
    const QRect menu = areaIn(scroll->viewport(), sidebar);
    if (menu.contains(areaIn(last, sidebar)))
        return; // the menu fits this height whole, which is better still
    QVERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // Tab onto the last entry brings it into view, as a keyboard user reaches it.
    sidebar->entry(PageRegistry::count() - 2)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(last->hasFocus());
    QTRY_VERIFY(areaIn(scroll->viewport(), sidebar).contains(areaIn(last, sidebar)));
}

// From the last entry, Tab goes on through the footer in the order it reads, and
// Enter on each of its buttons presses it.
void TestShellSidebar::footerIsWorkedByTabAndEnter()
{
    ShellFixture fixture(QStringLiteral("both"));
    auto shell = fixture.openShell();
    shell->resize(1366, 768);
    shell->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shell.get()));
    ShellSidebar *sidebar = shell->sidebar();
    const QList<QPushButton *> order{sidebar->syncBox()->refreshButton(),
                                     sidebar->syncBox()->forceSyncButton(), sidebar->signOutButton()};
    sidebar->entry(PageRegistry::count() - 1)->setFocus(Qt::TabFocusReason);
    for (QPushButton *button : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY2(button->hasFocus(),
                 qPrintable(button->objectName() + QStringLiteral(" is not next but ")
                            + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                           : QStringLiteral("nothing"))));
    }
    for (QPushButton *button : order) {
        // The buttons' own work is held by the shell's tests; here only that Enter gets there.
        QSignalSpy pressed(button, &QPushButton::pressed);
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Return);
        QVERIFY2(pressed.count() == 1, qPrintable(button->objectName()));
        // Whatever it opened is closed again before the next.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
    }
}

TESSARO_TEST(TestShellSidebar)
#include "tst_shell_sidebar.moc"
