#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QString>

namespace tessaro {

// A period of whole calendar days, both ends included.
struct DateRange
{
    QDate start;
    QDate end;

    friend bool operator==(const DateRange &, const DateRange &) = default;
};

// One ready range of the picker: its key, the label the user sees.
struct DateRangeShortcut
{
    QString key;
    QString label;
};

// The six ready ranges, in the order the picker lists them.
const QList<DateRangeShortcut> &dateRangeShortcuts();

// The range a shortcut stands for on `today`, or none for a key not in the list. Days
// are counted on the calendar, so a daylight-saving change never shifts a day.
std::optional<DateRange> shortcutRange(const QString &key, QDate today);

// How the calendar lays out one month: blank cells before day 1 (Sunday first), then
// one cell per day, and no blanks after the last day.
struct CalendarMonthLayout
{
    int leadingBlanks = 0;
    int dayCount = 0;
};
CalendarMonthLayout calendarMonthLayout(QDate anyDayOfMonth);

// How a day cell looks for the range being chosen.
enum class CalendarDayLook {
    Plain,
    Disabled,
    Endpoint, // the start or the end: filled circle, white bold number
    InRange,  // strictly between a set start and end: light fill, accent number
};

// The range being chosen in the picker: a start, then an end, tapped on a one-month
// calendar or set by a shortcut. Plain data, so every rule is testable without a screen.
class DateRangePickerState
{
public:
    // Starts on `initial` (its date parts), showing the month of its end.
    explicit DateRangePickerState(DateRange initial);

    std::optional<QDate> start() const { return _start; }
    std::optional<QDate> end() const { return _end; }
    QDate currentMonth() const { return _currentMonth; }

    // The chosen range once both days are set.
    std::optional<DateRange> range() const;

    // A tap on an enabled day: begins a new range, moves the start back, or sets the end.
    void onDayTap(QDate day);
    // Sets the shortcut's range and turns the calendar to the month of its end; an
    // unknown key changes nothing.
    void applyShortcut(const QString &key, QDate today);
    // Whether both days are set and fall on the shortcut's start and end days.
    bool isShortcutActive(const QString &key, QDate today) const;

    void showPreviousMonth() { _currentMonth = _currentMonth.addMonths(-1); }
    void showNextMonth() { _currentMonth = _currentMonth.addMonths(1); }

    // "Select start date", "Selected: 5 Mar 2025" or "Selected: 5 Mar - 12 Mar 2025".
    QString selectionText() const;

    CalendarDayLook lookOf(QDate day, bool enabled) const;

private:
    std::optional<QDate> _start;
    std::optional<QDate> _end;
    QDate _currentMonth;
};

} // namespace tessaro
