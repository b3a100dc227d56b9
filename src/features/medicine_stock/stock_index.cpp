#include "features/medicine_stock/stock_index.h"

#include <algorithm>
#include <numeric>

#include "features/medicine_stock/stock_rules.h"

namespace tessaro {

namespace {

std::optional<QString> folded(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->toLower()) : std::nullopt;
}

bool contains(const std::optional<QString> &haystack, const QString &needle)
{
    return haystack && haystack->contains(needle);
}

} // namespace

StockIndex::StockIndex(QList<MedicineItem> medicines)
    : _medicines(std::move(medicines))
{
    _keys.reserve(_medicines.size());
    for (const MedicineItem &medicine : std::as_const(_medicines)) {
        _keys.append({medicine.medicineName.toLower(), folded(medicine.genericName), folded(medicine.barcode),
                      folded(medicine.batchNumber), medicine.packPrice(), stock::onHandQuantity(medicine)});
    }
}

bool StockIndex::matchesSearch(const Keys &keys, const QString &needle) const
{
    return keys.name.contains(needle) || contains(keys.generic, needle) || contains(keys.barcode, needle)
           || contains(keys.batch, needle);
}

const QList<int> &StockIndex::sorted(const QString &sortOrder) const
{
    const auto found = _sorted.constFind(sortOrder);
    if (found != _sorted.constEnd())
        return *found;
    QList<int> rows(_medicines.size());
    std::iota(rows.begin(), rows.end(), 0);
    const auto sortBy = [&](auto less) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return less(_keys.at(a), _keys.at(b)); });
    };
    // QString's own order compares the UTF-16 code units.
    if (sortOrder == stock::sortAToZ)
        sortBy([](const Keys &a, const Keys &b) { return a.name < b.name; });
    else if (sortOrder == QStringLiteral("Z-A"))
        sortBy([](const Keys &a, const Keys &b) { return b.name < a.name; });
    else if (sortOrder == QStringLiteral("Qty: Low-High"))
        sortBy([](const Keys &a, const Keys &b) { return a.quantity < b.quantity; });
    else if (sortOrder == QStringLiteral("Qty: High-Low"))
        sortBy([](const Keys &a, const Keys &b) { return b.quantity < a.quantity; });
    else if (sortOrder == QStringLiteral("Price: Low-High"))
        sortBy([](const Keys &a, const Keys &b) { return a.price < b.price; });
    else if (sortOrder == QStringLiteral("Price: High-Low"))
        sortBy([](const Keys &a, const Keys &b) { return b.price < a.price; });
    return *_sorted.insert(sortOrder, std::move(rows));
}

QList<int> StockIndex::shownRows(const StockChoices &choices, const QDateTime &now) const
{
    const QString needle = choices.search.trimmed().toLower();
    const bool anyCategory = choices.category == stock::allCategories;
    QList<int> rows;
    rows.reserve(_medicines.size());
    for (int i : sorted(choices.sortOrder)) {
        const MedicineItem &medicine = _medicines.at(i);
        if (!anyCategory && medicine.category != choices.category)
            continue;
        if (!needle.isEmpty() && !matchesSearch(_keys.at(i), needle))
            continue;
        if (!stock::passesStockFilter(medicine, choices.stockFilter, now))
            continue;
        rows.append(i);
    }
    return rows;
}

QList<MedicineItem> shownStock(const QList<MedicineItem> &medicines, const StockChoices &choices,
                               const QDateTime &now)
{
    const StockIndex index(medicines);
    QList<MedicineItem> shown;
    for (int row : index.shownRows(choices, now))
        shown.append(index.medicines().at(row));
    return shown;
}

} // namespace tessaro
