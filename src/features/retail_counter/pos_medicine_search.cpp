/*
 * Filters the shared medicine list for the counter's search, formats the detail line under each
 * option, and turns a drug's schedule text into what the bill's header must hold before that
 * medicine is sold. Search and detail both read stock through one helper, so an option never shows
 * a stock other than the one it was chosen by.
 */
#include "features/retail_counter/pos_medicine_search.h"

#include "base/rupee_format.h"
#include "features/retail_counter/pos_cart_line.h"

namespace tessaro {

namespace {

const ExactAmount &quantityOnHand(const MedicineItem &item)
{
    // The available quantity wins when the item has one; otherwise its stock quantity stands.
    return item.availableQty ? *item.availableQty : item.stockQty;
}

} // namespace

QList<MedicineItem> posSearchOptions(const QList<MedicineItem> &items, const QString &text)
{
    QList<MedicineItem> options;
    if (text.isEmpty())
        return options;
    for (const MedicineItem &item : items) {
        // Zero or negative stock hides an item entirely, even when its barcode matches exactly.
        if (quantityOnHand(item).sign() <= 0)
            continue;
        // The barcode is matched as typed: scanners send it exactly, and codes with
        // letters tell their case apart.
        if (item.medicineName.contains(text, Qt::CaseInsensitive)
            || (item.barcode && item.barcode->contains(text, Qt::CaseSensitive)))
            options.append(item);
    }
    return options;
}

QString posOptionDetail(const MedicineItem &item)
{
    return QStringLiteral("Stock: %1 | Price: \u20B9%2")
        .arg(wholeNumberText(quantityOnHand(item)), amountText(item.tabletPrice()));
}

DrugSchedule drugScheduleOf(const QString &text)
{
    const QString schedule = text.trimmed().toUpper();
    if (schedule == QLatin1String("X"))
        return DrugSchedule::X;
    if (schedule == QLatin1String("H1"))
        return DrugSchedule::H1;
    if (schedule == QLatin1String("H"))
        return DrugSchedule::H;
    // Any other text becomes Other, whose needs are both false.
    return DrugSchedule::Other;
}

ScheduleNeeds scheduleNeeds(DrugSchedule schedule)
{
    switch (schedule) {
    case DrugSchedule::X:
    case DrugSchedule::H:
        return {true, true};
    case DrugSchedule::H1:
        return {true, false};
    case DrugSchedule::Other:
        break;
    }
    return {};
}

bool scheduleNeedsMet(DrugSchedule schedule, bool doctorGiven, bool regNoGiven)
{
    const ScheduleNeeds needs = scheduleNeeds(schedule);
    // A need is checked only when the schedule sets it: H1 with a doctor and no registration
    // number passes, H with the same fails.
    return (!needs.doctor || doctorGiven) && (!needs.regNo || regNoGiven);
}

} // namespace tessaro
