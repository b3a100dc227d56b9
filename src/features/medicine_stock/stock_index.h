#pragma once

#include <optional>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include "features/medicine/medicine_item.h"

namespace tessaro {

// What the user chose on the stock page.
struct StockChoices
{
    QString search;
    QString category;
    QString stockFilter;
    QString sortOrder;

    bool operator==(const StockChoices &) const = default;
};

// One loaded medicine list, with the keys that the search and the sort compare folded
// once per list rather than once per keystroke: a distributor's catalogue runs to tens
// of thousands of rows.
class StockIndex
{
public:
    StockIndex() = default;
    explicit StockIndex(QList<MedicineItem> medicines);

    const QList<MedicineItem> &medicines() const { return _medicines; }
    int size() const { return int(_medicines.size()); }

    // The positions in medicines() of the rows shown for `choices` at `now`, in the
    // chosen order. Equal sort keys keep the list's order; an unknown sort order keeps
    // it throughout.
    QList<int> shownRows(const StockChoices &choices, const QDateTime &now) const;

private:
    struct Keys
    {
        // Lower-cased; absent fields stay absent and never match.
        QString name;
        std::optional<QString> generic;
        std::optional<QString> barcode;
        std::optional<QString> batch;
        double price = 0;
        double quantity = 0;
    };

    bool matchesSearch(const Keys &keys, const QString &needle) const;
    // Every row of the list in `sortOrder`, sorted once per list and order: a keystroke
    // then only filters, and a stable sort of all rows filtered gives the same rows as
    // a stable sort of the filtered ones.
    const QList<int> &sorted(const QString &sortOrder) const;

    QList<MedicineItem> _medicines;
    QList<Keys> _keys;
    mutable QHash<QString, QList<int>> _sorted;
};

// The medicines shown for `choices` at `now`, filtered and in the chosen order.
QList<MedicineItem> shownStock(const QList<MedicineItem> &medicines, const StockChoices &choices,
                               const QDateTime &now);

} // namespace tessaro
