#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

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
        // Lower-cased, viewing the list's own texts (never changed while the index
        // holds them) or _folded. An absent field is empty, so it never matches.
        QStringView name;
        QStringView generic;
        QStringView barcode;
        QStringView batch;
        ExactAmount price;
        ExactAmount quantity;
        ExactAmount reorderLevel;
    };

    // The text lower-cased: the text itself when lower case changes nothing, else a
    // copy in _folded.
    QStringView fold(const QString &text);
    QStringView fold(const std::optional<QString> &text);
    char16_t *foldedSpace(qsizetype length);
    static bool matchesSearch(const Keys &keys, QStringView needle);
    // Every row of the list in `sortOrder`, sorted once per list and order: a keystroke
    // then only filters, and a stable sort of all rows filtered gives the same rows as
    // a stable sort of the filtered ones.
    const QList<int> &sorted(const QString &sortOrder) const;
    // Per row, a number that orders as the name wherever the two differ.
    std::vector<quint64> namePrefixes() const;

    QList<MedicineItem> _medicines;
    // The folded copies, in blocks that never move: tens of thousands of rows fold
    // without an allocation each.
    std::vector<std::unique_ptr<char16_t[]>> _folded;
    char16_t *_foldedFree = nullptr;
    qsizetype _foldedSpaceLeft = 0;
    QList<Keys> _keys;
    mutable QHash<QString, QList<int>> _sorted;
};

// The medicines shown for `choices` at `now`, filtered and in the chosen order.
QList<MedicineItem> shownStock(const QList<MedicineItem> &medicines, const StockChoices &choices,
                               const QDateTime &now);

} // namespace tessaro
