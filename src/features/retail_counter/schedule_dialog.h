#pragma once

#include "features/retail_counter/pos_medicine_search.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

// Where the focus goes after a schedule dialog's "Fill Details" or "Add Doctor".
enum class ScheduleFocus {
    Doctor,
    RegNo,
};

// Explains why a Schedule H, H1 or X medicine cannot be added yet: what the schedule
// asks for, which of it is given (a green tick) and which is missing (a red cross).
// It is closed without adding anything; accepted means the clerk chose to fill in the
// missing details, and focusTarget() tells which field to go to.
class ScheduleDialog : public ShellAlertDialog
{
    Q_OBJECT

public:
    ScheduleDialog(DrugSchedule schedule, const QString &medicineName, bool doctorGiven, bool regNoGiven,
                   QWidget *parent = nullptr);

    ScheduleFocus focusTarget() const { return _target; }

    static QString titleFor(DrugSchedule schedule);
    // Schedule H sends a clerk who already named a doctor to the Reg.No. field; the
    // others always to the Doctor field.
    static ScheduleFocus focusTargetFor(DrugSchedule schedule, bool doctorGiven);

private:
    void addText(const QString &objectName, const QString &text, const QString &style);
    void addRequirement(const QString &objectName, const QString &label, bool met);

    ScheduleFocus _target;
};

} // namespace tessaro
