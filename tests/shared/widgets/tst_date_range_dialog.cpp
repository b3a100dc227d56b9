/*
 * Checks the custom date range picker at two levels. DateRangePickerState is driven directly with
 * a fixed today: its shortcuts, the tap sequence that builds a range, the look of each day and the
 * selection text, with calendarMonthLayout checked for leading blanks and day counts.
 * CustomDateRangePickerDialog is then shown and worked through its child buttons, found by object
 * name: day buttons are named dateRangeDay_ followed by the ISO date, and the others by fixed
 * names. pickDateRange is awaited with the clicks queued on a zero timer, so they run once the
 * dialog exists under its owner, and the awaited result is the applied range or nothing.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "shared/widgets/date_range_dialog.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

QPushButton *dayButton(QDialog &dialog, QDate day)
{
    // Finds a day's button by the ISO date in its name, e.g. 4 March 2025 gives
    // dateRangeDay_2025-03-04; null when the dialog has no such button.
    return dialog.findChild<QPushButton *>(QStringLiteral("dateRangeDay_") + day.toString(Qt::ISODate));
}

QPushButton *namedButton(QDialog &dialog, const QString &name)
{
    return dialog.findChild<QPushButton *>(name);
}

} // namespace

class TestDateRangeDialog : public QObject
{
    Q_OBJECT

private slots:
    void shortcutsCountCalendarDays_data();
    void shortcutsCountCalendarDays();
    void todayAndThisMonthBothActiveOnTheFirst();
    void tapSequence();
    void selectionText();
    void monthLayout_data();
    void monthLayout();
    void opensOnTheInitialRangeWithApplyEnabled();
    void shortcutTurnsTheCalendar();
    void futureAndEarlierDaysCannotBeTapped();
    void realClicksBuildARangeAndApplyReturnsIt();
    void closingWithoutApplyGivesNothing_data();
    void closingWithoutApplyGivesNothing();
    void everyControlHasAnAccessibleName();
    void theMonthIsOneTabStopWalkedByArrows_data();
    void theMonthIsOneTabStopWalkedByArrows();
};

void TestDateRangeDialog::shortcutsCountCalendarDays_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    // Each row gives the shortcut key, the day taken as today, and the range it must yield.
    QTest::newRow("today") << "today" << QDate(2025, 3, 12) << QDate(2025, 3, 12) << QDate(2025, 3, 12);
    QTest::newRow("yesterday on 1 Mar 2024 is 29 Feb")
        << "yesterday" << QDate(2024, 3, 1) << QDate(2024, 2, 29) << QDate(2024, 2, 29);
    // Last 7 counts today as one of the seven: 6 to 12 March is seven days.
    QTest::newRow("last 7") << "last7" << QDate(2025, 3, 12) << QDate(2025, 3, 6) << QDate(2025, 3, 12);
    // Last 30 does the same: 11 February to 12 March is 18 days of February and 12 of March, 30 in
    // all.
    QTest::newRow("last 30") << "last30" << QDate(2025, 3, 12) << QDate(2025, 2, 11) << QDate(2025, 3, 12);
    QTest::newRow("this month") << "thisMonth" << QDate(2025, 3, 12) << QDate(2025, 3, 1)
                                << QDate(2025, 3, 12);
    // Last month is the whole month before, ending on its last day, 28 February in 2025.
    QTest::newRow("last month") << "lastMonth" << QDate(2025, 3, 12) << QDate(2025, 2, 1)
                                << QDate(2025, 2, 28);
    // The shortcuts count calendar days (QDate), never hours: a day of 23 hours in a
    // week is still one day of it.
    QTest::newRow("last 7 over the end of March")
        << "last7" << QDate(2025, 4, 2) << QDate(2025, 3, 27) << QDate(2025, 4, 2);
    // 27 March to 2 April is 5 + 2 = 7 days, and 4 March to 2 April is 28 + 2 = 30.
    QTest::newRow("last 30 over the end of March")
        << "last30" << QDate(2025, 4, 2) << QDate(2025, 3, 4) << QDate(2025, 4, 2);
    // Last month across a year turn gives December of the year before.
    QTest::newRow("last month in January")
        << "lastMonth" << QDate(2025, 1, 15) << QDate(2024, 12, 1) << QDate(2024, 12, 31);
}

void TestDateRangeDialog::shortcutsCountCalendarDays()
{
    QFETCH(QString, key);
    QFETCH(QDate, today);
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    // The starting range lies far from every expected one, so a shortcut that did nothing would
    // fail the comparison.
    DateRangePickerState state({today.addDays(-100), today.addDays(-90)});
    state.applyShortcut(key, today);
    QCOMPARE(state.range(), (DateRange{start, end}));
    // The calendar turns to the month of the range's end.
    QCOMPARE(state.currentMonth(), QDate(end.year(), end.month(), 1));
    // The shortcut just applied must also read as active on the same today.
    QVERIFY(state.isShortcutActive(key, today));
}

void TestDateRangeDialog::todayAndThisMonthBothActiveOnTheFirst()
{
    const QDate first(2025, 6, 1);
    DateRangePickerState state({first, first});
    QVERIFY(state.isShortcutActive(QStringLiteral("today"), first));
    QVERIFY(state.isShortcutActive(QStringLiteral("thisMonth"), first));
    QVERIFY(!state.isShortcutActive(QStringLiteral("yesterday"), first));
    // An unknown key is never active, and applying it leaves the range as it was.
    QVERIFY(!state.isShortcutActive(QStringLiteral("nextYear"), first));
    state.applyShortcut(QStringLiteral("nextYear"), first);
    QCOMPARE(state.range(), (DateRange{first, first}));
}

void TestDateRangeDialog::tapSequence()
{
    DateRangePickerState state({QDate(2025, 3, 1), QDate(2025, 3, 5)});
    // A complete range: any tap begins a new one.
    state.onDayTap(QDate(2025, 3, 10));
    QCOMPARE(state.start(), QDate(2025, 3, 10));
    QVERIFY(!state.end());
    QVERIFY(!state.range());
    // Before the start: the start moves, the end stays empty.
    state.onDayTap(QDate(2025, 3, 8));
    QCOMPARE(state.start(), QDate(2025, 3, 8));
    QVERIFY(!state.end());
    // The start day again: a one-day range.
    state.onDayTap(QDate(2025, 3, 8));
    QCOMPARE(state.range(), (DateRange{QDate(2025, 3, 8), QDate(2025, 3, 8)}));
    // The one-day range is complete, so 2 March begins a new range, and 9 March, after it, ends
    // that range.
    state.onDayTap(QDate(2025, 3, 2));
    state.onDayTap(QDate(2025, 3, 9));
    QCOMPARE(state.range(), (DateRange{QDate(2025, 3, 2), QDate(2025, 3, 9)}));
    QCOMPARE(state.lookOf(QDate(2025, 3, 2), true), CalendarDayLook::Endpoint);
    QCOMPARE(state.lookOf(QDate(2025, 3, 5), true), CalendarDayLook::InRange);
    QCOMPARE(state.lookOf(QDate(2025, 3, 10), true), CalendarDayLook::Plain);
    // With false as the second argument, the same day outside the range reads Disabled instead of
    // Plain.
    QCOMPARE(state.lookOf(QDate(2025, 3, 10), false), CalendarDayLook::Disabled);
}

void TestDateRangeDialog::selectionText()
{
    // With a German default locale the text still comes out in English with day-month-year dashes,
    // so it does not follow the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DateRangePickerState state({});
    QCOMPARE(state.selectionText(), QStringLiteral("Select start date"));
    state.onDayTap(QDate(2025, 3, 5));
    QCOMPARE(state.selectionText(), QStringLiteral("Selected: 05-03-2025"));
    state.onDayTap(QDate(2025, 3, 12));
    QCOMPARE(state.selectionText(), QStringLiteral("Selected: 05-03-2025 – 12-03-2025"));
    // The C locale is set back for the tests that run after this one.
    QLocale::setDefault(QLocale::c());
}

void TestDateRangeDialog::monthLayout_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("blanks");
    QTest::addColumn<int>("days");
    // Blanks are the days before the 1st in a week that starts on Sunday: 1 March 2025 is a
    // Saturday, so six. Any day in the month gives that month's layout, as 15 June and 10 February
    // show.
    QTest::newRow("starts on a Sunday") << QDate(2025, 6, 15) << 0 << 30;
    QTest::newRow("starts on a Saturday") << QDate(2025, 3, 1) << 6 << 31;
    QTest::newRow("leap February") << QDate(2024, 2, 10) << 4 << 29;
    // 2100 divides by 100 but not by 400, so it is not leap; 2000 divides by 400, so it is.
    QTest::newRow("February 2100 is not leap") << QDate(2100, 2, 1) << 1 << 28;
    QTest::newRow("February 2000 is leap") << QDate(2000, 2, 1) << 2 << 29;
}

void TestDateRangeDialog::monthLayout()
{
    QFETCH(QDate, month);
    QFETCH(int, blanks);
    QFETCH(int, days);
    const CalendarMonthLayout layout = calendarMonthLayout(month);
    QCOMPARE(layout.leadingBlanks, blanks);
    QCOMPARE(layout.dayCount, days);
}

void TestDateRangeDialog::opensOnTheInitialRangeWithApplyEnabled()
{
    const QDate today(2025, 3, 12);
    // The options are given with designated initialisers; only today is set here.
    CustomDateRangePickerDialog dialog({today, today}, {.today = today});
    // The month label shows the month of the initial range.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("dateRangeMonth"))->text(),
             QStringLiteral("March 2025"));
    QVERIFY(namedButton(dialog, QStringLiteral("dateRangeApply"))->isEnabled());
    // Shortcut buttons carry an active property that is true for the shortcut matching the range.
    QVERIFY(namedButton(dialog, QStringLiteral("dateRangeShortcut_today"))->property("active").toBool());
    QVERIFY(!namedButton(dialog, QStringLiteral("dateRangeShortcut_last7"))->property("active").toBool());
    // A one-day range still shows both of its ends.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("dateRangeSelection"))->text(),
             QStringLiteral("Selected: 12-03-2025 – 12-03-2025"));
}

void TestDateRangeDialog::shortcutTurnsTheCalendar()
{
    const QDate today(2025, 1, 15);
    CustomDateRangePickerDialog dialog({today, today}, {.today = today});
    dialog.show();
    // lastMonth from 15 January 2025 gives December 2024, and the calendar turns back across the
    // year to show it.
    QTest::mouseClick(namedButton(dialog, QStringLiteral("dateRangeShortcut_lastMonth")), Qt::LeftButton);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("dateRangeMonth"))->text(),
             QStringLiteral("December 2024"));
    QVERIFY(dayButton(dialog, QDate(2024, 12, 31))->isVisible());
    QVERIFY(namedButton(dialog, QStringLiteral("dateRangeShortcut_lastMonth"))->property("active").toBool());
    QVERIFY(!namedButton(dialog, QStringLiteral("dateRangeShortcut_today"))->property("active").toBool());
}

void TestDateRangeDialog::futureAndEarlierDaysCannotBeTapped()
{
    const QDate today(2025, 3, 12);
    CustomDateRangePickerDialog dialog(
        {today, today}, {.today = today, .earliest = QDate(2025, 3, 3), .showShortcuts = false});
    dialog.show();
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("dateRangeShortcut_today")));
    QVERIFY(!dayButton(dialog, QDate(2025, 3, 13))->isEnabled());
    QVERIFY(!dayButton(dialog, QDate(2025, 3, 2))->isEnabled());
    QVERIFY(dayButton(dialog, QDate(2025, 3, 3))->isEnabled());
    // The previous-month button is disabled, since all of February lies before earliest.
    QVERIFY(!namedButton(dialog, QStringLiteral("dateRangePreviousMonth"))->isEnabled());
    // A click on a disabled day changes nothing: the start stays today, from the initial range.
    QTest::mouseClick(dayButton(dialog, QDate(2025, 3, 13)), Qt::LeftButton);
    QCOMPARE(dialog.pickerState().start(), today);
    // Every day of a later month is out of reach.
    QTest::mouseClick(namedButton(dialog, QStringLiteral("dateRangeNextMonth")), Qt::LeftButton);
    // April 2025 has 30 days, and every one of them lies after today.
    for (int day = 1; day <= 30; ++day)
        QVERIFY(!dayButton(dialog, QDate(2025, 4, day))->isEnabled());
}

void TestDateRangeDialog::realClicksBuildARangeAndApplyReturnsIt()
{
    auto widget = std::make_unique<QWidget>();
    const QDate today(2025, 3, 12);
    // The clicks are queued on a zero timer so they run inside await, after pickDateRange has made
    // the dialog as a child of widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = widget->findChild<CustomDateRangePickerDialog *>();
        QVERIFY(dialog);
        QTest::mouseClick(dayButton(*dialog, QDate(2025, 3, 4)), Qt::LeftButton);
        // One tap gives only a start, so Apply stays disabled until an end is chosen.
        QVERIFY(!namedButton(*dialog, QStringLiteral("dateRangeApply"))->isEnabled());
        // The previous month's days reach back past the month turn.
        QTest::mouseClick(namedButton(*dialog, QStringLiteral("dateRangePreviousMonth")), Qt::LeftButton);
        QTest::mouseClick(dayButton(*dialog, QDate(2025, 2, 20)), Qt::LeftButton);
        // Turning back to March keeps the start chosen in February, and 6 March then ends the
        // range.
        QTest::mouseClick(namedButton(*dialog, QStringLiteral("dateRangeNextMonth")), Qt::LeftButton);
        QTest::mouseClick(dayButton(*dialog, QDate(2025, 3, 6)), Qt::LeftButton);
        QTest::mouseClick(namedButton(*dialog, QStringLiteral("dateRangeApply")), Qt::LeftButton);
    });
    const auto chosen = await(pickDateRange(widget.get(), {today, today}, {.today = today}));
    // Apply ends the wait with the range from 20 February to 6 March.
    QCOMPARE(chosen, (std::optional<DateRange>{DateRange{QDate(2025, 2, 20), QDate(2025, 3, 6)}}));
}

void TestDateRangeDialog::closingWithoutApplyGivesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "dateRangeClose";
    QTest::newRow("cancel") << "dateRangeCancel";
    // An empty how stands for pressing Escape, and destroy for deleting the owner.
    QTest::newRow("escape") << "";
    QTest::newRow("owner goes away") << "destroy";
}

void TestDateRangeDialog::closingWithoutApplyGivesNothing()
{
    QFETCH(QString, how);
    auto widget = std::make_unique<QWidget>();
    const QDate today(2025, 3, 12);
    QTimer::singleShot(0, [&] {
        auto *dialog = widget->findChild<CustomDateRangePickerDialog *>();
        QVERIFY(dialog);
        // Deleting the owner takes the dialog with it, and the awaited result must still come, as
        // nothing.
        if (how == QLatin1String("destroy"))
            widget.reset();
        else if (how.isEmpty())
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(namedButton(*dialog, how), Qt::LeftButton);
    });
    // widget.get() is read before the timer fires, so the destroy row still passes a live owner.
    QCOMPARE(await(pickDateRange(widget.get(), {today, today}, {.today = today})), std::nullopt);
}

void TestDateRangeDialog::theMonthIsOneTabStopWalkedByArrows_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QDate>("landsOn");
    // The range of 2 to 10 March: the keys start on its first day.
    QTest::newRow("Down is a week") << QList<int>{Qt::Key_Down} << QDate(2025, 3, 9);
    QTest::newRow("Right is a day") << QList<int>{Qt::Key_Right} << QDate(2025, 3, 3);
    // Up from 2 March is 23 February, in the month before.
    QTest::newRow("Up turns to February") << QList<int>{Qt::Key_Up} << QDate(2025, 2, 23);
    // Two presses of Left from 2 March reach 28 February.
    QTest::newRow("Left turns to February") << QList<int>{Qt::Key_Left, Qt::Key_Left} << QDate(2025, 2, 28);
    // Past today (12 March) there is nothing to pick: the keys stay.
    QTest::newRow("not past today") << QList<int>{Qt::Key_Down, Qt::Key_Down} << QDate(2025, 3, 9);
}

void TestDateRangeDialog::theMonthIsOneTabStopWalkedByArrows()
{
    QFETCH(QList<int>, keys);
    QFETCH(QDate, landsOn);
    const QDate today(2025, 3, 12);
    CustomDateRangePickerDialog dialog({QDate(2025, 3, 2), QDate(2025, 3, 10)}, {.today = today});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QList<QPushButton *> stops;
    // Only shown day buttons that take Tab focus count; exactly one must, the range's first day,
    // so Tab passes the month in a single stop.
    for (QPushButton *day : dialog.findChildren<QPushButton *>()) {
        if (day->objectName().startsWith(QStringLiteral("dateRangeDay_")) && day->isVisible()
            && (day->focusPolicy() & Qt::TabFocus))
            stops.append(day);
    }
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.first(), dayButton(dialog, QDate(2025, 3, 2)));
    stops.first()->setFocus(Qt::TabFocusReason);
    // Each key goes to whatever holds the focus after the key before, since the arrows move the
    // focus between day buttons.
    for (int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget(), dayButton(dialog, landsOn));
    // Enter picks the day the keys are on, as a click does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.pickerState().start(), landsOn);
    QVERIFY(dialog.isVisible());
}

void TestDateRangeDialog::everyControlHasAnAccessibleName()
{
    const QDate today(2025, 3, 12);
    CustomDateRangePickerDialog dialog({today, today}, {.today = today});
    dialog.show();
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        // Only buttons visible within the dialog are checked.
        if (button->isVisibleTo(&dialog))
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
    }
    // A day button's name gives the day, the month's name and the year, e.g. 5 March 2025.
    QCOMPARE(dayButton(dialog, QDate(2025, 3, 5))->accessibleName(), QStringLiteral("5 March 2025"));
    QCOMPARE(namedButton(dialog, QStringLiteral("dateRangeShortcut_last30"))->accessibleName(),
             QStringLiteral("Last 30 Days"));
}

TESSARO_TEST(TestDateRangeDialog)
#include "tst_date_range_dialog.moc"
