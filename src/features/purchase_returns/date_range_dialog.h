#pragma once

#include <optional>

#include <QDate>
#include <QDialog>

#include "features/purchase_returns/return_labels.h"

class QCalendarWidget;
class QPushButton;

namespace tessaro {

// Picks a range of calendar dates between 1 January 2020 and `today`: a calendar for
// its first day and one for its last, preselected with `current`. "Apply" is offered
// only while the first day is not after the last.
class DateRangeDialog : public QDialog
{
    Q_OBJECT

public:
    DateRangeDialog(const std::optional<ReturnDateRange> &current, const QDate &today,
                    QWidget *parent = nullptr);

    ReturnDateRange range() const;
    QCalendarWidget *startCalendar() const { return _start; }
    QCalendarWidget *endCalendar() const { return _end; }

private:
    void updateApply();

    QCalendarWidget *_start;
    QCalendarWidget *_end;
    QPushButton *_apply;
};

} // namespace tessaro
