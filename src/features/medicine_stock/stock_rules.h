#pragma once

#include <optional>

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "features/medicine/medicine_item.h"

// The Medicine Stock page's rules over the loaded medicines: the choices, the counts and
// banner, and how each row and cell reads and is coloured. Plain functions of the
// medicines and of a clock the caller passes in, so they are tested without a screen.
namespace tessaro::stock {

// The stock filter's values; the banner buttons and expiry cards set them too.
inline const QString filterAll = QStringLiteral("All");
inline const QString filterInStock = QStringLiteral("In Stock Only");
inline const QString filterOutOfStock = QStringLiteral("Out of Stock Only");
inline const QString filterLowStock = QStringLiteral("Low Stock (<= 10)");
inline const QString filterWithin3Months = QStringLiteral("Within 3 Months");
inline const QString filterExpired = QStringLiteral("Expired");

inline const QString sortAToZ = QStringLiteral("A-Z");
inline const QString allCategories = QStringLiteral("All Categories");

// The stock filter's values in the order offered.
QStringList stockFilterValues();
// The label a stock filter value is offered under ("All" reads "All Stocks").
QString stockFilterLabel(const QString &value);
// The sort orders in the order offered.
QStringList sortOrders();

// Every quantity rule of the page reads this: the available quantity when the record
// has one, else the stock quantity.
ExactAmount onHandQuantity(const MedicineItem &medicine);

// The medicine passes the stock filter `filter` at `now`; an unknown value passes all.
bool passesStockFilter(const MedicineItem &medicine, const QString &filter, const QDateTime &now);

// "All Categories", then each non-empty category of `medicines` in the order it first
// occurs. A `chosen` category no longer among them stays offered as the last entry, so
// the choice still shows what filters the table.
QStringList categoryChoices(const QList<MedicineItem> &medicines, const QString &chosen);

// Counted over all loaded medicines, before any filter.
struct StockCounts
{
    // On-hand 0 or less.
    int outOfStock = 0;
    // On-hand above 0 and at most 10 (not the reorder level).
    int lowStock = 0;

    bool operator==(const StockCounts &) const = default;
};
StockCounts stockCounts(const QList<MedicineItem> &medicines);

// The banner's text; empty when neither count is above 0 (no banner).
QString bannerText(const StockCounts &counts);
struct BannerButtons
{
    bool viewOutOfStock = false;
    bool viewLowStock = false;
};
BannerButtons bannerButtons(const StockCounts &counts, const QString &filter);

// The expiry cell's colour class.
enum class ExpiryTone {
    Normal,
    Soon,
    Expired,
};
ExpiryTone expiryTone(const std::optional<QString> &nearestExpiry, const QDateTime &now);
QColor expiryToneColor(ExpiryTone tone);

// How a row is marked: background, left bar, status dot and name.
struct RowMarks
{
    QColor background;
    // None: no bar.
    std::optional<QColor> leftBar;
    QColor dot;
    QColor name;
    bool boldName = false;
};
// `position` is the row's 0-based place in the shown list.
RowMarks rowMarks(const MedicineItem &medicine, int position, bool selected);

// The colours of the schedule badge, by the upper-cased schedule.
struct BadgeColors
{
    QColor text;
    QColor fill;
    QColor border;
};
BadgeColors scheduleBadgeColors(const QString &schedule);

// Cell texts.
QString quantityText(const MedicineItem &medicine);
QColor quantityColor(const MedicineItem &medicine);
QString unitText(const MedicineItem &medicine);
// Lowest and highest MRP over the batches: one value when equal, a range else, "—"
// when either is absent.
QString priceText(const MedicineItem &medicine);
// A price text at least as long as the longest priceText() of `medicines`, found from
// their figures alone (a text per row would cost too much on a long list): the price
// column is made wide enough for it, so no price is ever cut.
QString longestPriceText(const QList<MedicineItem> &medicines);
// "Unassigned" when there is no location.
QString rackText(const MedicineItem &medicine);
bool hasRack(const MedicineItem &medicine);
QString batchesText(const MedicineItem &medicine);
// "—" when there is no generic name or category.
QString genericText(const MedicineItem &medicine);
QString categoryText(const MedicineItem &medicine);

} // namespace tessaro::stock
