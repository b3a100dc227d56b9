#pragma once

#include <optional>

#include <QColor>
#include <QDialog>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "shared/theme/palette.h"
#include "shared/widgets/date_range_picker_state.h"

class QGridLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tessaro {

// What a page may change about the range picker.
struct DateRangeDialogOptions
{
    QDate today;    // the last day that can be picked; invalid: the current date
    QDate earliest; // the first day that can be picked; invalid: no limit
    QColor accent = palette::teal700;
    bool showShortcuts = true;
};

// The modal period picker: ready ranges on the left, a one-month calendar on the right
// on which a start and an end day are tapped. "Apply" accepts once both are set.
class CustomDateRangePickerDialog : public QDialog
{
    Q_OBJECT

public:
    CustomDateRangePickerDialog(DateRange initialRange, DateRangeDialogOptions options,
                                QWidget *parent = nullptr);

    // The range once "Apply" accepted the dialog; none otherwise.
    std::optional<DateRange> chosenRange() const;

    const DateRangePickerState &pickerState() const { return _state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDate today() const;
    bool isSelectable(QDate day) const;
    QWidget *buildTitleBand();
    QWidget *buildShortcutPanel();
    QWidget *buildCalendar();
    QWidget *buildFooter();
    void redraw();
    void redrawShortcuts();
    void redrawCalendar();
    // The day the calendar's one Tab stop stands on in the month on show.
    QDate keyDay() const;
    // Moves the keys `days` days on (seven for a week), turning the month when needed.
    void moveKeyDay(int days);

    DateRangePickerState _state;
    DateRangeDialogOptions _options;
    bool _applied = false;

    QList<QPushButton *> _shortcutButtons;
    QLabel *_monthTitle = nullptr;
    QPushButton *_previousMonth = nullptr;
    QPushButton *_nextMonth = nullptr;
    QGridLayout *_dayGrid = nullptr;
    QList<QPushButton *> _dayCells;
    // The day the keys were last on; invalid until they move.
    QDate _keyDay;
    QLabel *_selectionText = nullptr;
    QPushButton *_apply = nullptr;
};

// Shows the picker over `parent` (window-modal, no nested event loop) and completes with
// the applied range, or none when it was closed any other way.
QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget *parent, DateRange initial,
                                                    DateRangeDialogOptions options = {});

// Pages open the picker through this, so a test can answer in its place.
class DateRangePicker
{
public:
    virtual ~DateRangePicker() = default;
    virtual QCoro::Task<std::optional<DateRange>> pick(QWidget *parent, DateRange initial,
                                                       DateRangeDialogOptions options);
};

extern const Provider<DateRangePicker> dateRangePickerProvider;

} // namespace tessaro
