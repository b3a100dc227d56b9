/*
 * Implements the Medicine Stock page's rules: the filter and sort choices, the on-hand quantity,
 * the banner counts and text, and each row's colours and cell texts. Every quantity rule goes
 * through onHandQuantity, so an available quantity, when the record has one, outranks the stock
 * quantity everywhere. The functions read only their arguments and constant colours, and the clock
 * is passed in, so they may be called in any order and give the same result for the same input.
 */
#include "features/medicine_stock/stock_rules.h"

#include <algorithm>
#include <cmath>

#include <QSet>

#include "base/rupee_format.h"
#include "features/medicine/medicine_expiry.h"
#include "shared/theme/palette.h"

namespace tessaro::stock {

namespace {

// The banner counts up to this many units as low, whatever the reorder level.
constexpr int bannerLowStockUnits = 10;
// The Within 3 Months filter passes 0 to 90 whole days inclusive; a date already past, at negative
// days, fails it.
constexpr qint64 within3MonthsDays = 90;
// expiryTone marks 0 to 30 whole days as Soon.
constexpr qint64 expiringSoonDays = 30;

// Shared by the row marks, the expiry tone and the badges, so one colour means the same across
// cells.
const QColor rose(0xE1, 0x1D, 0x48);
const QColor red(0xEF, 0x44, 0x44);
const QColor amber(0xF5, 0x9E, 0x0B);
const QColor darkRed(0xB9, 0x1C, 0x1C);
const QColor brown(0x92, 0x40, 0x0E);

// H1 and X share one row treatment here, while scheduleBadgeColors tells them apart.
enum class ScheduleKind {
    H1OrX,
    H,
    Other,
};

// The row marks compare the stored text as is; only the badge upper-cases it.
ScheduleKind scheduleKind(const QString &schedule)
{
    // Case-sensitive: a stored "h1" counts as Other for the row although its badge, which
    // upper-cases, takes the H1 colours.
    if (schedule == QStringLiteral("H1") || schedule == QStringLiteral("X"))
        return ScheduleKind::H1OrX;
    if (schedule == QStringLiteral("H"))
        return ScheduleKind::H;
    return ScheduleKind::Other;
}

// Singular only for exactly 1: countOf(0, "is", "are") gives "0 are", and countOf(1, "is", "are")
// gives "1 is".
QString countOf(int count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

// An absent text and an empty one are treated alike.
bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

QStringList stockFilterValues()
{
    return {filterAll, filterInStock, filterOutOfStock, filterLowStock, filterWithin3Months, filterExpired};
}

QString stockFilterLabel(const QString &value)
{
    // Only "All" is relabelled; every other value is shown as it is stored.
    return value == filterAll ? QStringLiteral("All Stocks") : value;
}

QStringList sortOrders()
{
    return {sortAToZ,
            QStringLiteral("Z-A"),
            QStringLiteral("Qty: Low-High"),
            QStringLiteral("Qty: High-Low"),
            QStringLiteral("Price: Low-High"),
            QStringLiteral("Price: High-Low")};
}

ExactAmount onHandQuantity(const MedicineItem &medicine)
{
    // value_or: an available quantity of 0 still wins over a positive stock quantity, so such a
    // medicine counts as out of stock.
    return medicine.availableQty.value_or(medicine.stockQty);
}

bool passesStockFilter(const MedicineItem &medicine, const QString &filter, const QDateTime &now)
{
    if (filter == filterWithin3Months) {
        // The medicine's own expiry, not the nearest over its batches.
        const std::optional<qint64> days = wholeDaysUntilExpiry(medicine.expiryDate, now);
        // wholeDaysUntilExpiry gives no value when there is no usable date, and such a medicine
        // fails. For example, 90 days passes, 91 fails and -1 fails.
        return days && *days >= 0 && *days <= within3MonthsDays;
    }
    if (filter == filterExpired)
        return medicine.isExpired(now);
    if (filter == filterInStock)
        return onHandQuantity(medicine) > 0;
    // Negative on-hand amounts count as out of stock too.
    if (filter == filterOutOfStock)
        return onHandQuantity(medicine) <= 0;
    // Uses the medicine's own low-stock rule, not the banner's fixed 10 units.
    if (filter == filterLowStock)
        return medicine.isLowStock();
    return true;
}

QStringList categoryChoices(const QList<MedicineItem> &medicines, const QString &chosen)
{
    QStringList choices{allCategories};
    QSet<QString> seen;
    for (const MedicineItem &medicine : medicines) {
        // The set keeps the first occurrence of each category and drops repeats, so the order
        // follows the list; absent or empty categories are skipped.
        if (!present(medicine.category) || seen.contains(*medicine.category))
            continue;
        seen.insert(*medicine.category);
        choices.append(*medicine.category);
    }
    // An empty `chosen` is never added, and one already offered is not added twice.
    if (!chosen.isEmpty() && !choices.contains(chosen))
        choices.append(chosen);
    return choices;
}

StockCounts stockCounts(const QList<MedicineItem> &medicines)
{
    StockCounts counts;
    for (const MedicineItem &medicine : medicines) {
        const ExactAmount quantity = onHandQuantity(medicine);
        // Each medicine counts at most once. With on-hand -2 or 0 it is out of stock; with 1 to 10
        // it is low (10 itself is low, 10.5 is not); the reorder level plays no part.
        if (quantity <= 0)
            ++counts.outOfStock;
        else if (quantity <= bannerLowStockUnits)
            ++counts.lowStock;
    }
    return counts;
}

QString bannerText(const StockCounts &counts)
{
    const int out = counts.outOfStock;
    const int low = counts.lowStock;
    // For example, out 1 and low 3 give "1 medicine is out of stock, and 3 are low in stock.
    // Please check and reorder."
    if (out > 0 && low > 0)
        return countOf(out, "medicine is", "medicines are") + QStringLiteral(" out of stock, and ")
               + countOf(low, "is", "are") + QStringLiteral(" low in stock. Please check and reorder.");
    if (out > 0)
        return countOf(out, "medicine is", "medicines are")
               + QStringLiteral(" out of stock. Please check and reorder.");
    if (low > 0)
        return countOf(low, "medicine is", "medicines are")
               + QStringLiteral(" low in stock (below 10 units). Please check and reorder.");
    return {};
}

BannerButtons bannerButtons(const StockCounts &counts, const QString &filter)
{
    // A button shows only while its count is above 0 and its own filter is not already on.
    return {counts.outOfStock > 0 && filter != filterOutOfStock,
            counts.lowStock > 0 && filter != filterLowStock};
}

ExpiryTone expiryTone(const std::optional<QString> &nearestExpiry, const QDateTime &now)
{
    const std::optional<qint64> days = wholeDaysUntilExpiry(nearestExpiry, now);
    if (!days)
        return ExpiryTone::Normal;
    // Parsed again only for the exact moment: a date that began earlier today is
    // expired although its whole days come to 0.
    MedicineItem probe;
    probe.expiryDate = nearestExpiry;
    if (probe.isExpired(now))
        return ExpiryTone::Expired;
    // Only a date not yet expired reaches here; 0 to 30 whole days reads as Soon.
    return *days >= 0 && *days <= expiringSoonDays ? ExpiryTone::Soon : ExpiryTone::Normal;
}

QColor expiryToneColor(ExpiryTone tone)
{
    switch (tone) {
    case ExpiryTone::Expired:
        return red;
    case ExpiryTone::Soon:
        return amber;
    case ExpiryTone::Normal:
        break;
    }
    // Normal, and any value outside the enum, fall through to the plain text colour.
    return palette::slate800;
}

RowMarks rowMarks(const MedicineItem &medicine, int position, bool selected)
{
    const ScheduleKind kind = scheduleKind(medicine.drugSchedule);
    RowMarks marks;
    // Background and left bar follow the schedule kind: red tones for H1 and X, amber for H, and
    // for the rest a teal tint when selected or zebra stripes.
    switch (kind) {
    case ScheduleKind::H1OrX:
        marks.background = selected ? QColor(0xFE, 0xE2, 0xE2) : QColor(0xFE, 0xF2, 0xF2);
        marks.leftBar = red;
        break;
    case ScheduleKind::H:
        marks.background = selected ? QColor(0xFF, 0xFB, 0xEB) : QColor(0xFF, 0xFD, 0xE7);
        marks.leftBar = amber;
        break;
    case ScheduleKind::Other:
        if (selected) {
            marks.background = palette::teal700;
            // The teal is kept at 6% opacity, a faint tint rather than a solid fill.
            marks.background.setAlphaF(0.06f);
            marks.leftBar = palette::teal700;
        } else {
            // Even positions are white and odd ones light slate; `position` is the place in the
            // shown list, so the stripes follow filtering. No left bar is set here, so an
            // unselected Other row has none.
            marks.background = position % 2 == 0 ? QColor(Qt::white) : QColor(0xF8, 0xFA, 0xFC);
        }
        break;
    }
    const QColor defaultName = selected ? palette::teal700 : palette::slate900;
    marks.boldName = selected;
    // Stock at or below the reorder level outranks the schedule: for example, on-hand 5 with
    // reorder level 5 gives the rose dot with the default name colour, even on an H1 row.
    if (onHandQuantity(medicine) <= ExactAmount(medicine.reorderLevel)) {
        marks.dot = rose;
        marks.name = defaultName;
    } else if (kind == ScheduleKind::H1OrX) {
        marks.dot = red;
        marks.name = darkRed;
    } else if (kind == ScheduleKind::Other) {
        marks.dot = palette::teal700;
        marks.name = defaultName;
    } else {
        marks.dot = amber;
        marks.name = brown;
    }
    return marks;
}

BadgeColors scheduleBadgeColors(const QString &schedule)
{
    // Upper-cased first, so "h1", "h" and "x" match as well.
    const QString upper = schedule.toUpper();
    // In the order text, fill, border.
    if (upper == QStringLiteral("H1"))
        return {red, QColor(0xFE, 0xF2, 0xF2), QColor(0xFC, 0xA5, 0xA5)};
    if (upper == QStringLiteral("H"))
        return {QColor(0xD9, 0x77, 0x06), QColor(0xFE, 0xF3, 0xC7), QColor(0xFD, 0xE6, 0x8A)};
    if (upper == QStringLiteral("X"))
        return {QColor(0x93, 0x33, 0xEA), QColor(0xF3, 0xE8, 0xFF), QColor(0xE9, 0xD5, 0xFF)};
    // Any other schedule, the empty one included, takes the green colours.
    return {QColor(0x05, 0x96, 0x69), QColor(0xEC, 0xFD, 0xF5), QColor(0xA7, 0xF3, 0xD0)};
}

QString quantityText(const MedicineItem &medicine)
{
    // Shown with no decimal places.
    return onHandQuantity(medicine).fixedText(0);
}

QColor quantityColor(const MedicineItem &medicine)
{
    return medicine.isLowStock() ? rose : palette::teal700;
}

QString unitText(const MedicineItem &medicine)
{
    // The word "tabs" is appended whatever the medicine's form.
    return QString::number(medicine.unitsPerPack) + QStringLiteral(" tabs");
}

QString priceText(const MedicineItem &medicine)
{
    // An em dash when either end of the MRP range is absent.
    if (!medicine.minMrp || !medicine.maxMrp)
        return QStringLiteral("\u2014");
    if (*medicine.minMrp == *medicine.maxMrp)
        return amountText(*medicine.minMrp);
    return amountText(*medicine.minMrp) + QStringLiteral(" - ") + amountText(*medicine.maxMrp);
}

QString longestPriceText(const QList<MedicineItem> &medicines)
{
    // The longer of two amounts is the one of the greater size; a range is at most as
    // long as its greatest lower and greatest upper end together.
    ExactAmount single;
    ExactAmount low;
    ExactAmount high;
    bool anyRange = false;
    bool negative = false;
    for (const MedicineItem &medicine : medicines) {
        if (!medicine.minMrp || !medicine.maxMrp)
            continue;
        // Lengths are compared on magnitudes, and one minus sign is put before each end if any
        // price was negative, so the estimate is never shorter than a real text.
        negative = negative || *medicine.minMrp < 0 || *medicine.maxMrp < 0;
        if (*medicine.minMrp == *medicine.maxMrp) {
            single = max(single, medicine.minMrp->abs());
        } else {
            anyRange = true;
            // Both ends are maximised independently, possibly over different medicines: ranges
            // 99-100 and 5-1000 give a candidate from 99 and 1000, at least as long as either real
            // text.
            low = max(low, medicine.minMrp->abs());
            high = max(high, medicine.maxMrp->abs());
        }
    }
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString one = sign + amountText(single);
    // With no ranges the longest single amount is used; when no medicine has prices this is the
    // text of a default amount.
    if (!anyRange)
        return one;
    const QString range = sign + amountText(low) + QStringLiteral(" - ") + sign + amountText(high);
    // The longer text by character count wins, so the column fits both kinds of cell.
    return range.size() > one.size() ? range : one;
}

bool hasRack(const MedicineItem &medicine)
{
    return present(medicine.rackLocation);
}

QString rackText(const MedicineItem &medicine)
{
    // "Unassigned" covers both an absent and an empty location.
    return hasRack(medicine) ? *medicine.rackLocation : QStringLiteral("Unassigned");
}

QString batchesText(const MedicineItem &medicine)
{
    // Exactly 1 reads singular; 0 reads "0 Batches".
    if (medicine.activeBatches == 1)
        return QStringLiteral("1 Batch");
    return QString::number(medicine.activeBatches) + QStringLiteral(" Batches");
}

QString genericText(const MedicineItem &medicine)
{
    return present(medicine.genericName) ? *medicine.genericName : QStringLiteral("\u2014");
}

QString categoryText(const MedicineItem &medicine)
{
    return present(medicine.category) ? *medicine.category : QStringLiteral("\u2014");
}

} // namespace tessaro::stock
