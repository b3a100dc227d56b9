/*
 * Works out the days each ready range covers from a given `today`, how a month grid lays out, and
 * how taps and shortcuts build up a start and an end. DateRangePickerState holds an optional start
 * and end plus the shown month. Taps, shortcuts and month steps change them. range,
 * isShortcutActive, selectionText and lookOf only read them and compare against shortcutRange.
 */
#include "shared/widgets/date_range_picker_state.h"

#include "base/iso_date_time.h"

namespace tessaro {

namespace {

QDate firstOfMonth(QDate day)
{
    return QDate(day.year(), day.month(), 1);
}

} // namespace

const QList<DateRangeShortcut> &dateRangeShortcuts()
{
    // Built once, on the first call, and shared by every later caller; its keys are the ones
    // shortcutRange tests below.
    static const QList<DateRangeShortcut> shortcuts{
        {QStringLiteral("today"), QStringLiteral("Today")},
        {QStringLiteral("yesterday"), QStringLiteral("Yesterday")},
        {QStringLiteral("last7"), QStringLiteral("Last 7 Days")},
        {QStringLiteral("last30"), QStringLiteral("Last 30 Days")},
        {QStringLiteral("thisMonth"), QStringLiteral("This Month")},
        {QStringLiteral("lastMonth"), QStringLiteral("Last Month")},
    };
    return shortcuts;
}

std::optional<DateRange> shortcutRange(const QString &key, QDate today)
{
    if (key == QLatin1String("today"))
        return DateRange{today, today};
    if (key == QLatin1String("yesterday"))
        return DateRange{today.addDays(-1), today.addDays(-1)};
    // Today counts as one of the seven days: on 10 Mar the range is 4 Mar to 10 Mar.
    if (key == QLatin1String("last7"))
        return DateRange{today.addDays(-6), today};
    // As with last7, today is day thirty: on 30 Apr the range is 1 Apr to 30 Apr.
    if (key == QLatin1String("last30"))
        return DateRange{today.addDays(-29), today};
    if (key == QLatin1String("thisMonth"))
        return DateRange{firstOfMonth(today), today};
    if (key == QLatin1String("lastMonth")) {
        // On 15 Mar 2025 this is 1 Feb 2025; February has 28 days, so the end is 1 Feb plus 27,
        // that is 28 Feb.
        const QDate first = firstOfMonth(today).addMonths(-1);
        return DateRange{first, first.addDays(first.daysInMonth() - 1)};
    }
    // Keys are matched case by case, so "Today" or an empty key gives no range.
    return std::nullopt;
}

CalendarMonthLayout calendarMonthLayout(QDate anyDayOfMonth)
{
    // A month starting on a Wednesday (dayOfWeek 3) gets 3 blanks; one starting on a Sunday (7)
    // gets 0.
    const QDate first = firstOfMonth(anyDayOfMonth);
    // Qt counts Monday 1 .. Sunday 7; the calendar starts its weeks on Sunday.
    return CalendarMonthLayout{first.dayOfWeek() % 7, first.daysInMonth()};
}

// An invalid date on either end leaves that end unset; with no valid end the calendar opens on the
// current month.
DateRangePickerState::DateRangePickerState(DateRange initial)
    : _start(initial.start.isValid() ? std::optional(initial.start) : std::nullopt)
    , _end(initial.end.isValid() ? std::optional(initial.end) : std::nullopt)
    , _currentMonth(firstOfMonth(initial.end.isValid() ? initial.end : QDate::currentDate()))
{}

std::optional<DateRange> DateRangePickerState::range() const
{
    if (!_start || !_end)
        return std::nullopt;
    return DateRange{*_start, *_end};
}

void DateRangePickerState::onDayTap(QDate day)
{
    // With nothing picked, or a range already complete, the tap starts over and clears the end.
    if (!_start || _end) {
        _start = day;
        _end.reset();
    } else if (day < *_start) {
        _start = day;
    } else {
        // A tap on or after the start closes the range; tapping the start day again gives a
        // one-day range.
        _end = day;
    }
}

void DateRangePickerState::applyShortcut(const QString &key, QDate today)
{
    const std::optional<DateRange> picked = shortcutRange(key, today);
    if (!picked)
        return;
    _start = picked->start;
    _end = picked->end;
    // The calendar turns to the month of the end, so a "Last Month" shortcut shows that month.
    _currentMonth = firstOfMonth(picked->end);
}

bool DateRangePickerState::isShortcutActive(const QString &key, QDate today) const
{
    const std::optional<DateRange> shortcut = shortcutRange(key, today);
    // An unknown key or a half-picked range is never active; otherwise both start and end must
    // match exactly.
    return shortcut && range() == shortcut;
}

QString DateRangePickerState::selectionText() const
{
    if (!_start)
        return QStringLiteral("Select start date");
    if (!_end)
        return QStringLiteral("Selected: ") + dayText(*_start);
    return QStringLiteral("Selected: ") + dayRangeText(*_start, *_end);
}

CalendarDayLook DateRangePickerState::lookOf(QDate day, bool enabled) const
{
    // An unset optional never equals a date, so only days that are set count. An endpoint keeps
    // its look even when the day is disabled.
    if (day == _start || day == _end)
        return CalendarDayLook::Endpoint;
    if (!enabled)
        return CalendarDayLook::Disabled;
    // Both ends must be set, and the ends themselves are excluded.
    if (_start && _end && day > *_start && day < *_end)
        return CalendarDayLook::InRange;
    return CalendarDayLook::Plain;
}

} // namespace tessaro
