#pragma once

#include <QList>
#include <QString>

#include "features/medicine/medicine_item.h"

namespace tessaro {

// The medicines the counter's search offers for `text`, from the items the shared
// medicine list holds, in their order and without a limit: those in stock whose name
// contains the text in any case, or whose barcode contains it exactly as typed. An
// empty text offers nothing.
QList<MedicineItem> posSearchOptions(const QList<MedicineItem> &items, const QString &text);

// The line under an option's name: "Stock: 25 | Price: ₹1.50", a tablet's price rounded
// to the paisa.
QString posOptionDetail(const MedicineItem &item);

// The drug schedules whose medicines need a prescription before they are sold.
enum class DrugSchedule {
    Other,
    H,
    H1,
    X,
};

// The schedule as the server wrote it, blanks around it and case ignored, so a stray
// blank never switches a prescription check off.
DrugSchedule drugScheduleOf(const QString &text);

// What a schedule asks of the bill's header before one of its medicines is added.
struct ScheduleNeeds
{
    bool doctor = false;
    bool regNo = false;
};

ScheduleNeeds scheduleNeeds(DrugSchedule schedule);
// The needs are met by the doctor and registration number given.
bool scheduleNeedsMet(DrugSchedule schedule, bool doctorGiven, bool regNoGiven);

} // namespace tessaro
