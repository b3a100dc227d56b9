/*
 * Builds the returns page's date-range picker: two calendars side by side under "From" and "To"
 * captions, with Cancel and Apply below them. Both calendars share the same bounds, from the start
 * of 2020 to `today`. Each change to either selection re-checks whether Apply may be pressed. Once
 * the dialog is accepted, range() reads the two selections back as a ReturnDateRange.
 */
#include "features/purchase_returns/date_range_dialog.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tessaro {

namespace {

// Makes one calendar bounded by the start of 2020 and `today`, preselected on `selected`. `name`
// becomes its object name and `caption` its accessible name.
QCalendarWidget *calendar(const QString &name, const QString &caption, const QDate &today,
                          const QDate &selected, QWidget *parent)
{
    auto *widget = new QCalendarWidget(parent);
    widget->setObjectName(name);
    widget->setAccessibleName(caption);
    widget->setMinimumDate(QDate(2020, 1, 1));
    widget->setMaximumDate(today);
    widget->setSelectedDate(selected);
    widget->setGridVisible(true);
    widget->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // English month and day names, as every date on the page.
    widget->setLocale(QLocale::c());
    return widget;
}

} // namespace

DateRangeDialog::DateRangeDialog(const std::optional<ReturnDateRange> &current, const QDate &today,
                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dateRangeDialog"));
    setWindowTitle(QStringLiteral("Select date range"));
    setAccessibleName(windowTitle());
    // With no current range, both calendars start on `today`, so the dialog opens on a one-day
    // range that Apply already accepts.
    _start = calendar(QStringLiteral("startCalendar"), QStringLiteral("From"), today,
                      current ? current->start : today, this);
    _end = calendar(QStringLiteral("endCalendar"), QStringLiteral("To"), today,
                    current ? current->end : today, this);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAccessibleName(cancel->text());
    // Cancel never becomes the default button when it has focus, so Enter always presses Apply.
    cancel->setAutoDefault(false);
    _apply = new QPushButton(QStringLiteral("Apply"), this);
    _apply->setObjectName(QStringLiteral("applyButton"));
    _apply->setAccessibleName(_apply->text());
    _apply->setDefault(true);

    auto *grid = new QGridLayout;
    auto *from = new QLabel(QStringLiteral("From"), this);
    auto *to = new QLabel(QStringLiteral("To"), this);
    // The buddies tie each caption to the calendar below it.
    from->setBuddy(_start);
    to->setBuddy(_end);
    grid->addWidget(from, 0, 0);
    grid->addWidget(to, 0, 1);
    grid->addWidget(_start, 1, 0);
    grid->addWidget(_end, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(_apply);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_apply, &QPushButton::clicked, this, &QDialog::accept);
    // Either calendar can turn the range backwards, so both selections feed updateApply.
    connect(_start, &QCalendarWidget::selectionChanged, this, &DateRangeDialog::updateApply);
    connect(_end, &QCalendarWidget::selectionChanged, this, &DateRangeDialog::updateApply);
    // Runs once so Apply starts in the right state for the preselected range. For example, a
    // `current` whose start is after its end opens with Apply disabled.
    updateApply();
}

// Reads the calendars directly, so the result holds start <= end only after Apply, which is
// enabled only then.
ReturnDateRange DateRangeDialog::range() const
{
    return {_start->selectedDate(), _end->selectedDate()};
}

void DateRangeDialog::updateApply()
{
    // Equal days count as a valid one-day range: the same day on both calendars enables Apply,
    // while a start one day after the end disables it.
    _apply->setEnabled(_start->selectedDate() <= _end->selectedDate());
}

} // namespace tessaro
