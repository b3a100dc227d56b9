#include "features/medicine_stock/stock_index.h"

#include <algorithm>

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

QList<int> StockIndex::shownRows(const StockChoices &choices, const QDateTime &now) const
{
    const QString needle = choices.search.trimmed().toLower();
    const bool anyCategory = choices.category == stock::allCategories;
    QList<int> rows;
    rows.reserve(_medicines.size());
    for (int i = 0; i < _medicines.size(); ++i) {
        const MedicineItem &medicine = _medicines.at(i);
        if (!anyCategory && medicine.category != choices.category)
            continue;
        if (!needle.isEmpty() && !matchesSearch(_keys.at(i), needle))
            continue;
        if (!stock::passesStockFilter(medicine, choices.stockFilter, now))
            continue;
        rows.append(i);
    }

    const QString &order = choices.sortOrder;
    const auto sortBy = [&](auto less) {
        std::stable_sort(rows.begin(), rows.end(),
                         [&](int a, int b) { return less(_keys.at(a), _keys.at(b)); });
    };
    // QString's own order compares the UTF-16 code units.
    if (order == stock::sortAToZ)
        sortBy([](const Keys &a, const Keys &b) { return a.name < b.name; });
    else if (order == QStringLiteral("Z-A"))
        sortBy([](const Keys &a, const Keys &b) { return b.name < a.name; });
    else if (order == QStringLiteral("Qty: Low-High"))
        sortBy([](const Keys &a, const Keys &b) { return a.quantity < b.quantity; });
    else if (order == QStringLiteral("Qty: High-Low"))
        sortBy([](const Keys &a, const Keys &b) { return b.quantity < a.quantity; });
    else if (order == QStringLiteral("Price: Low-High"))
        sortBy([](const Keys &a, const Keys &b) { return a.price < b.price; });
    else if (order == QStringLiteral("Price: High-Low"))
        sortBy([](const Keys &a, const Keys &b) { return b.price < a.price; });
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
