/*
 * A modal date-range dialog built from a gradient title band, an optional column of shortcut
 * buttons, a one-month calendar and a footer with the selection text and Apply. Every tap,
 * shortcut or month arrow first changes the DateRangePickerState and then calls redraw. redraw
 * restyles the shortcuts, lays the same 31 day buttons out for the month on show, and refreshes
 * the footer and Apply's enabled state. An event filter on the day buttons turns the arrow keys
 * into moves of a single keyboard day, turning the month when needed. pickDateRange awaits the
 * dialog without a nested loop and reads chosenRange afterwards; DateRangePicker and its provider
 * put that call behind an interface.
 */
#include "shared/widgets/date_range_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Day buttons are square at this size, and redrawCalendar rounds their corners by half of it (18
// px), so each one is drawn as a circle.
constexpr int dayCellSize = 36;
const QColor darkSlate = palette::slate800;
// Number colour of days that cannot be picked and of a disabled month arrow.
const QColor lightGrey{0xcb, 0xd5, 0xe1};
// Ground of the shortcut panel and the footer, and the hover fill of the month arrows.
const QColor panelGround{0xf8, 0xfa, 0xfc};

// Month titles and day names are always formatted in US English, whatever the system locale, so
// "MMMM" yields English month names.
QLocale english()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// QColor::name() drops alpha, so tinted fills and borders in the style sheets are written as CSS
// rgba() with the alpha as a fraction from 0 to 1.
QString rgba(const QColor &color, qreal alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}

// The title band's navy-to-teal gradient.
class TitleBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The gradient runs across the current width on every paint, so it still spans the whole band
    // after a resize.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
        gradient.setColorAt(0, theme::navy);
        gradient.setColorAt(1, palette::teal700);
        painter.fillRect(rect(), gradient);
    }
};

// With autoDefault off, no button becomes the dialog's default when it takes focus, so Enter does
// not press whichever button the focus rests on.
QPushButton *flatButton(const QString &text, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

} // namespace

CustomDateRangePickerDialog::CustomDateRangePickerDialog(DateRange initialRange,
                                                         DateRangeDialogOptions options, QWidget *parent)
    : QDialog(parent)
    , _state(initialRange)
    , _options(std::move(options))
{
    setObjectName(QStringLiteral("dateRangeDialog"));
    setWindowTitle(QStringLiteral("Select Date Range"));
    setAccessibleName(QStringLiteral("Select Date Range"));
    // As wide as the calendar and the footer's selection need: the range chosen is
    // read whole, whatever its days.
    setFixedHeight(440);
    // The shortcut panel is fixed at 170 px, and the two widths differ by exactly that: 410 + 170
    // = 580.
    resize(_options.showShortcuts ? 580 : 410, 440);
    setStyleSheet(QStringLiteral("QDialog#dateRangeDialog { background: %1; }").arg(theme::surface.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBand());
    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    if (_options.showShortcuts)
        middle->addWidget(buildShortcutPanel());
    // Stretch 1 gives the calendar all the width the shortcut panel leaves.
    middle->addWidget(buildCalendar(), 1);
    layout->addLayout(middle, 1);
    layout->addWidget(buildFooter());
    // redraw runs only after every build step, because it writes to _selectionText, _apply and the
    // month widgets. It must also run before the focus loop, because it sets the day buttons'
    // focus policies.
    redraw();
    // The picker opens on the day the arrows start from, not on the ✕ that comes first.
    for (QPushButton *cell : std::as_const(_dayCells)) {
        // redrawCalendar gives Tab focus to the key day's button and only click focus to the other
        // shown days; this loop puts the focus on a button that has Tab focus.
        if (cell->focusPolicy() & Qt::TabFocus)
            cell->setFocus(Qt::OtherFocusReason);
    }
}

// _applied is set only by Apply, so Cancel, ✕ or Escape yield none, even when the state already
// holds a full range.
std::optional<DateRange> CustomDateRangePickerDialog::chosenRange() const
{
    return _applied ? _state.range() : std::nullopt;
}

QDate CustomDateRangePickerDialog::today() const
{
    // An explicit today fixes the last pickable day and the reference for shortcuts; otherwise the
    // clock's date is used.
    return _options.today.isValid() ? _options.today : QDate::currentDate();
}

bool CustomDateRangePickerDialog::isSelectable(QDate day) const
{
    // A day is pickable when it is not after today and, with a valid earliest, not before it. With
    // today = 15 Mar, 16 Mar is refused.
    return day <= today() && (!_options.earliest.isValid() || day >= _options.earliest);
}

QWidget *CustomDateRangePickerDialog::buildTitleBand()
{
    auto *band = new TitleBand(this);
    band->setFixedHeight(56);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(20, 0, 12, 0);
    row->setSpacing(10);
    auto *icon = plainLabel(band);
    // Rendered at the window's device pixel ratio so the icon stays sharp on high-DPI screens.
    icon->setPixmap(lineIconPixmap(LineIcon::CalendarMonth, 20, Qt::white, devicePixelRatioF()));
    row->addWidget(icon);
    auto *title = plainLabel(QStringLiteral("Select Date Range"), band);
    title->setObjectName(QStringLiteral("dateRangeTitle"));
    title->setStyleSheet(QStringLiteral("color: white; font-size: 16px; font-weight: 700;"));
    row->addWidget(title, 1);
    auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("Close"), band);
    close->setObjectName(QStringLiteral("dateRangeClose"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    close->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 4px 9px; border-radius: 6px; color: white;"
                       " font-size: 16px; background: transparent; }"
                       "QPushButton:hover { background: rgba(255, 255, 255, 0.15); }"));
    // Closing by ✕ rejects, so chosenRange stays empty.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return band;
}

// One button per entry of dateRangeShortcuts(). Each click applies that key to the state against
// today() and redraws. The key is also stored as a property so redrawShortcuts can ask the state
// whether it is active.
QWidget *CustomDateRangePickerDialog::buildShortcutPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("dateRangeShortcuts"));
    panel->setFixedWidth(170);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(
        QStringLiteral("QWidget#dateRangeShortcuts { background: %1; border-right: 1px solid %2; }")
            .arg(panelGround.name(), theme::border.name()));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(6);
    for (const DateRangeShortcut &shortcut : dateRangeShortcuts()) {
        auto *button = flatButton(shortcut.label, shortcut.label, panel);
        button->setObjectName(QStringLiteral("dateRangeShortcut_") + shortcut.key);
        button->setProperty("shortcutKey", shortcut.key);
        // The key is captured by value, since the loop's shortcut reference does not outlive the
        // loop.
        connect(button, &QPushButton::clicked, this, [this, key = shortcut.key] {
            _state.applyShortcut(key, today());
            redraw();
        });
        _shortcutButtons.append(button);
        column->addWidget(button);
    }
    column->addStretch(1);
    return panel;
}

QWidget *CustomDateRangePickerDialog::buildCalendar()
{
    auto *calendar = new QWidget(this);
    auto *column = new QVBoxLayout(calendar);
    column->setContentsMargins(20, 14, 20, 8);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    _monthTitle = plainLabel(calendar);
    _monthTitle->setObjectName(QStringLiteral("dateRangeMonth"));
    _monthTitle->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(darkSlate.name()));
    header->addWidget(_monthTitle, 1);
    const QString arrowStyle =
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px;"
                       " padding: 2px 10px; font-size: 15px; color: %2; background: white; }"
                       "QPushButton:hover { background: %3; }"
                       "QPushButton:disabled { color: %4; }")
            .arg(theme::border.name(), darkSlate.name(), panelGround.name(), lightGrey.name());
    _previousMonth = flatButton(QStringLiteral("‹"), QStringLiteral("Previous month"), calendar);
    _previousMonth->setObjectName(QStringLiteral("dateRangePreviousMonth"));
    _previousMonth->setStyleSheet(arrowStyle);
    connect(_previousMonth, &QPushButton::clicked, this, [this] {
        _state.showPreviousMonth();
        redraw();
    });
    _nextMonth = flatButton(QStringLiteral("›"), QStringLiteral("Next month"), calendar);
    _nextMonth->setObjectName(QStringLiteral("dateRangeNextMonth"));
    _nextMonth->setStyleSheet(arrowStyle);
    connect(_nextMonth, &QPushButton::clicked, this, [this] {
        _state.showNextMonth();
        redraw();
    });
    header->addWidget(_previousMonth);
    header->addWidget(_nextMonth);
    column->addLayout(header);

    _dayGrid = new QGridLayout;
    _dayGrid->setHorizontalSpacing(4);
    _dayGrid->setVerticalSpacing(2);
    // Weekday letters take grid row 0, Sunday first, so the day rows start at row 1.
    const QStringList weekdays{QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"),
                               QStringLiteral("W"), QStringLiteral("T"), QStringLiteral("F"),
                               QStringLiteral("S")};
    for (int column = 0; column < weekdays.size(); ++column) {
        auto *weekday = plainLabel(weekdays.at(column), calendar);
        weekday->setAlignment(Qt::AlignCenter);
        weekday->setStyleSheet(
            QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(theme::textMuted.name()));
        _dayGrid->addWidget(weekday, 0, column);
    }
    // 31 is the most days a month has; redrawCalendar hides the buttons past the shown month's
    // length.
    for (int index = 0; index < 31; ++index) {
        auto *button = flatButton(QString::number(index + 1), QString(), calendar);
        button->setFixedSize(dayCellSize, dayCellSize);
        connect(button, &QPushButton::clicked, this, [this, button] {
            // The date comes from the "day" property that redrawCalendar rewrites each month,
            // since the same button stands for a different day in every month.
            const QDate day = button->property("day").toDate();
            if (!isSelectable(day))
                return;
            // The tapped day becomes the keyboard day, so the arrows continue from it.
            _keyDay = day;
            _state.onDayTap(day);
            redraw();
        });
        // Sends the arrow keys of every day button through eventFilter.
        button->installEventFilter(this);
        _dayCells.append(button);
    }
    column->addLayout(_dayGrid);
    column->addStretch(1);
    return calendar;
}

QWidget *CustomDateRangePickerDialog::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("dateRangeFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(
        QStringLiteral("QWidget#dateRangeFooter { background: %1; border-top: 1px solid %2; }")
            .arg(panelGround.name(), theme::border.name()));
    footer->setFixedHeight(60);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 0, 16, 0);
    row->setSpacing(10);
    _selectionText = plainLabel(footer);
    _selectionText->setObjectName(QStringLiteral("dateRangeSelection"));
    _selectionText->setStyleSheet(
        QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(darkSlate.name()));
    row->addWidget(_selectionText, 1);
    auto *cancel = flatButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"), footer);
    cancel->setObjectName(QStringLiteral("dateRangeCancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 8px 14px; color: %1;"
                                         " font-weight: 600; background: transparent; }"
                                         "QPushButton:hover { color: %2; }")
                              .arg(theme::textMuted.name(), darkSlate.name()));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    _apply = flatButton(QStringLiteral("Apply"), QStringLiteral("Apply"), footer);
    _apply->setObjectName(QStringLiteral("dateRangeApply"));
    _apply->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 8px; padding: 8px 22px;"
                       " color: white; font-weight: 700; background: %1; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(_options.accent.name(), theme::disabledFill.name(), theme::disabledText.name()));
    // Nothing happens until the state holds a full range. _applied is set before accept() so
    // chosenRange sees it once the dialog has closed.
    connect(_apply, &QPushButton::clicked, this, [this] {
        if (!_state.range())
            return;
        _applied = true;
        accept();
    });
    row->addWidget(_apply);
    return footer;
}

// The one refresh path after any state change: shortcuts, calendar, then the footer text, which is
// also the label's accessible name so a screen reader reads the current selection.
void CustomDateRangePickerDialog::redraw()
{
    redrawShortcuts();
    redrawCalendar();
    _selectionText->setText(_state.selectionText());
    _selectionText->setAccessibleName(_state.selectionText());
    // Apply can be pressed only while the state has both ends of a range.
    _apply->setEnabled(_state.range().has_value());
}

void CustomDateRangePickerDialog::redrawShortcuts()
{
    const QString accent = _options.accent.name();
    for (QPushButton *button : std::as_const(_shortcutButtons)) {
        // The state decides whether the current range matches this shortcut. An active one gets
        // accent text on a 10 % accent fill with a 20 % accent border; the others are slate on
        // transparent.
        const bool active = _state.isShortcutActive(button->property("shortcutKey").toString(), today());
        button->setChecked(active);
        button->setProperty("active", active);
        button->setStyleSheet(
            active ? QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border-radius: 8px;"
                                    " font-weight: 700; color: %1; background: %2; border: 1px solid %3; }")
                         .arg(accent, rgba(_options.accent, 0.10), rgba(_options.accent, 0.20))
                   : QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border-radius: 8px;"
                                    " color: %1; background: transparent; border: 1px solid transparent; }"
                                    "QPushButton:hover { background: %2; }")
                         .arg(palette::slate500.name(), rgba(palette::slate400, 0.12)));
    }
}

void CustomDateRangePickerDialog::redrawCalendar()
{
    // currentMonth() is used as the month's first day: button 0 shows that date, and button i the
    // date i days later.
    const QDate month = _state.currentMonth();
    _monthTitle->setText(english().toString(month, QStringLiteral("MMMM yyyy")));
    _monthTitle->setAccessibleName(_monthTitle->text());
    // The back arrow turns off once the month is no longer after earliest. With earliest = 10 Mar,
    // March's 1 Mar > 10 Mar fails and the arrow is disabled; April's 1 Apr passes.
    _previousMonth->setEnabled(!_options.earliest.isValid() || month > _options.earliest);

    // Thirty-one day buttons are made once and laid out anew for each month, so the
    // button a keyboard user stands on keeps its focus across taps.
    const CalendarMonthLayout layout = calendarMonthLayout(month);
    const QString accent = _options.accent.name();
    for (int index = 0; index < _dayCells.size(); ++index) {
        QPushButton *button = _dayCells.at(index);
        // Each button is taken out of the grid before it is placed again, because a month's
        // leading blanks move every day to a new cell.
        _dayGrid->removeWidget(button);
        if (index >= layout.dayCount) {
            button->hide();
            continue;
        }
        const QDate day = month.addDays(index);
        // Grid position comes from the cell number. With leadingBlanks 3, day index 0 is cell 3,
        // so row 1, column 3 under "W". Index 30 is cell 33, so row 5, column 5.
        const int cell = layout.leadingBlanks + index;
        const bool enabled = isSelectable(day);
        button->setProperty("day", day);
        button->setAccessibleName(english().toString(day, QStringLiteral("d MMMM yyyy")));
        // The object name carries the ISO date, such as dateRangeDay_2024-03-05, so each day can
        // be found by name.
        button->setObjectName(QStringLiteral("dateRangeDay_") + day.toString(Qt::ISODate));
        button->setEnabled(enabled);
        // The month is one stop of the Tab chain, the arrows walk its days.
        button->setFocusPolicy(day == keyDay() ? Qt::StrongFocus : Qt::ClickFocus);
        button->setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QString fill = QStringLiteral("transparent");
        QString number = darkSlate.name();
        QString weight = QStringLiteral("400");
        // The state picks the look. An endpoint is solid accent with a bold white number, an
        // in-range day a 10 % accent tint with an accent number, and an unpickable day a grey
        // number.
        switch (_state.lookOf(day, enabled)) {
        case CalendarDayLook::Endpoint:
            fill = accent;
            number = QStringLiteral("white");
            weight = QStringLiteral("700");
            break;
        case CalendarDayLook::InRange:
            fill = rgba(_options.accent, 0.10);
            number = accent;
            break;
        case CalendarDayLook::Disabled:
            number = lightGrey.name();
            break;
        case CalendarDayLook::Plain:
            break;
        }
        // A radius of half the cell size draws a circle; the focused day gets a half-opaque accent
        // ring.
        button->setStyleSheet(
            QStringLiteral("QPushButton { border: none; border-radius: %1px; background: %2;"
                           " color: %3; font-weight: %4; font-size: 13px; }"
                           "QPushButton:focus { border: 2px solid %5; }")
                .arg(QString::number(dayCellSize / 2), fill, number, weight, rgba(_options.accent, 0.5)));
        _dayGrid->addWidget(button, 1 + cell / 7, cell % 7, Qt::AlignCenter);
        button->show();
    }
}

// Takes the first of three dates that falls in the shown month: the last keyboard day, the range
// start, then today. Failing all three, it takes the month's first day. It then walks back to a
// pickable day, or else forward. Example: earliest = 10 Mar, March shown, no candidate in March.
// Start at 1 Mar; going back, 1 Mar is not pickable and 29 Feb leaves the month; going forward,
// the walk stops at 10 Mar.
QDate CustomDateRangePickerDialog::keyDay() const
{
    const QDate month = _state.currentMonth();
    const auto inMonth = [&month](QDate day) {
        return day.isValid() && day.year() == month.year() && day.month() == month.month();
    };
    QDate day = month;
    for (const QDate candidate : {_keyDay, _state.start().value_or(QDate()), today()}) {
        if (inMonth(candidate)) {
            day = candidate;
            break;
        }
    }
    // A day that cannot be picked cannot take the focus: the nearest earlier one that
    // can, else the month's first that can.
    for (const int step : {-1, 1}) {
        for (QDate near = day; inMonth(near); near = near.addDays(step)) {
            if (isSelectable(near))
                return near;
        }
    }
    // When no day in the month is pickable, the first choice comes back unchanged.
    return day;
}

// A move onto an unpickable day is dropped, so the arrows stop at today and at earliest. Otherwise
// the month turns until it holds the target. Example: key day 29 Mar, Down (+7) gives 5 Apr, and 5
// Apr ≥ 1 Apr turns one month on.
void CustomDateRangePickerDialog::moveKeyDay(int days)
{
    const QDate target = keyDay().addDays(days);
    if (!isSelectable(target))
        return;
    while (target < _state.currentMonth())
        _state.showPreviousMonth();
    while (target >= _state.currentMonth().addMonths(1))
        _state.showNextMonth();
    // The new day is stored before redraw, so redrawCalendar gives its button the Tab stop.
    _keyDay = target;
    redraw();
    // Focus is set after redraw, once the target's button holds its date for the month now shown.
    for (QPushButton *button : std::as_const(_dayCells)) {
        if (button->isVisible() && button->property("day").toDate() == target)
            button->setFocus(Qt::OtherFocusReason);
    }
}

bool CustomDateRangePickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    auto *cell = qobject_cast<QPushButton *>(watched);
    // Only key presses on the calendar's own day buttons are handled here; everything else goes to
    // QDialog.
    if (event->type() != QEvent::KeyPress || !cell || !_dayCells.contains(cell))
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Left:
        moveKeyDay(-1);
        // Returning true consumes the arrow keys so the button never sees them; Space and Enter
        // still reach it through the default branch.
        return true;
    case Qt::Key_Right:
        moveKeyDay(1);
        return true;
    case Qt::Key_Up:
        moveKeyDay(-7);
        return true;
    case Qt::Key_Down:
        moveKeyDay(7);
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget *parent, DateRange initial,
                                                    DateRangeDialogOptions options)
{
    // A QPointer, because the dialog may be destroyed while the coroutine waits; turning off
    // delete-on-close keeps it alive after it closes so chosenRange can still be read.
    QPointer<CustomDateRangePickerDialog> dialog =
        new CustomDateRangePickerDialog(initial, std::move(options), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    co_await awaitDialogOutcome(dialog);
    // A dialog already destroyed yields no range.
    if (!dialog)
        co_return std::nullopt;
    const std::optional<DateRange> chosen = dialog->chosenRange();
    // deleteLater comes after the range has been read, so the read always happens on a live
    // dialog.
    dialog->deleteLater();
    co_return chosen;
}

QCoro::Task<std::optional<DateRange>> DateRangePicker::pick(QWidget *parent, DateRange initial,
                                                            DateRangeDialogOptions options)
{
    // The default just opens the real dialog; pick is virtual so a test subclass can answer
    // instead.
    co_return co_await pickDateRange(parent, initial, std::move(options));
}

// Registers the default picker under "dateRangePicker"; each creation makes a plain
// DateRangePicker.
const Provider<DateRangePicker> dateRangePickerProvider{
    "dateRangePicker", [](ProviderContainer &) { return std::make_shared<DateRangePicker>(); }};

} // namespace tessaro
