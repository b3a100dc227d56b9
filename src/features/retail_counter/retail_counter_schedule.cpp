// The schedule checks of the counter: a scheduled medicine goes on the bill only with
// the doctor or Reg.No. its schedule asks for, and the dialog says which is missing.
#include "features/retail_counter/retail_counter_page.h"

#include <QLineEdit>

#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/retail_sale.h"
#include "features/retail_counter/schedule_dialog.h"

namespace tessaro {

void RetailCounterPage::showScheduleDialog(DrugSchedule schedule, const QString &medicineName,
                                           bool doctorGiven, bool regNoGiven)
{
    auto *dialog = new ScheduleDialog(schedule, medicineName, doctorGiven, regNoGiven, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result != QDialog::Accepted)
            return;
        QLineEdit *target = dialog->focusTarget() == ScheduleFocus::RegNo ? _regNo : _doctor;
        target->setFocus(Qt::OtherFocusReason);
    });
    dialog->open();
}

bool RetailCounterPage::scheduleNeedsUnmetAtCheckout()
{
    const RetailCounterFields &retail = _state.fields;
    const bool doctorGiven = retail.doctorId.has_value() || !retail.doctorText.trimmed().isEmpty();
    const bool regNoGiven = !retail.regNoText.trimmed().isEmpty();
    for (const PosCartLine &line : retail.cartLines) {
        const DrugSchedule schedule = drugScheduleOf(line.medicine.drugSchedule);
        if (!scheduleNeedsMet(schedule, doctorGiven, regNoGiven)) {
            showScheduleDialog(schedule, line.medicine.medicineName, doctorGiven, regNoGiven);
            return true;
        }
    }
    return false;
}

} // namespace tessaro
