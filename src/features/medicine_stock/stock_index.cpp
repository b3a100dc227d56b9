#include "features/medicine_stock/stock_index.h"

#include <algorithm>
#include <numeric>

#include "features/medicine_stock/stock_rules.h"

namespace tessaro {

namespace {

// How the stock filter reads, settled once per call rather than once per row.
enum class FilterKind {
    All,
    InStock,
    OutOfStock,
    LowStock,
    // The expiry filters parse each row's date.
    ByExpiry,
};

FilterKind filterKind(const QString &filter)
{
    if (filter == stock::filterInStock)
        return FilterKind::InStock;
    if (filter == stock::filterOutOfStock)
        return FilterKind::OutOfStock;
    if (filter == stock::filterLowStock)
        return FilterKind::LowStock;
    if (filter == stock::filterWithin3Months || filter == stock::filterExpired)
        return FilterKind::ByExpiry;
    return FilterKind::All;
}

} // namespace

StockIndex::StockIndex(QList<MedicineItem> medicines)
    : _medicines(std::move(medicines))
{
    _keys.reserve(_medicines.size());
    for (const MedicineItem &medicine : std::as_const(_medicines)) {
        Keys keys;
        keys.name = fold(medicine.medicineName);
        keys.generic = fold(medicine.genericName);
        keys.barcode = fold(medicine.barcode);
        keys.batch = fold(medicine.batchNumber);
        keys.price = medicine.packPrice();
        keys.quantity = stock::onHandQuantity(medicine);
        keys.reorderLevel = ExactAmount(medicine.reorderLevel);
        _keys.append(keys);
    }
}

QStringView StockIndex::fold(const QString &text)
{
    // The text stays shared while it holds nothing that lower case changes: barcodes,
    // and names already in lower case, cost no copy. Within ASCII that is A-Z alone.
    const char16_t *const begin = QStringView(text).utf16();
    const char16_t *const end = begin + text.size();
    const auto isAsciiCapital = [](char16_t unit) { return unit >= u'A' && unit <= u'Z'; };
    const char16_t *first = begin;
    while (first != end && *first < 0x80 && !isAsciiCapital(*first))
        ++first;
    if (first == end)
        return text;
    if (std::any_of(first, end, [](char16_t unit) { return unit >= 0x80; })) {
        // Beyond ASCII the full case rules apply, and the text may change length.
        const QString lower = text.toLower();
        char16_t *out = foldedSpace(lower.size());
        std::copy_n(QStringView(lower).utf16(), lower.size(), out);
        return QStringView(out, lower.size());
    }
    char16_t *out = foldedSpace(text.size());
    std::transform(begin, end, out, [&](char16_t unit) {
        return isAsciiCapital(unit) ? char16_t(unit + (u'a' - u'A')) : unit;
    });
    return QStringView(out, text.size());
}

QStringView StockIndex::fold(const std::optional<QString> &text)
{
    return text ? fold(*text) : QStringView();
}

char16_t *StockIndex::foldedSpace(qsizetype length)
{
    // Blocks small enough for the allocator to reuse, rather than map fresh pages from
    // the system each time a list arrives.
    constexpr qsizetype blockLength = 16 * 1024;
    if (length > _foldedSpaceLeft) {
        const qsizetype size = std::max(length, blockLength);
        _folded.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        _foldedFree = _folded.back().get();
        _foldedSpaceLeft = size;
    }
    char16_t *const space = _foldedFree;
    _foldedFree += length;
    _foldedSpaceLeft -= length;
    return space;
}

bool StockIndex::matchesSearch(const Keys &keys, QStringView needle)
{
    return keys.name.contains(needle) || keys.generic.contains(needle) || keys.barcode.contains(needle)
           || keys.batch.contains(needle);
}

std::vector<quint64> StockIndex::namePrefixes() const
{
    // The length that every name shares: the code units from there on decide.
    const QStringView first = _keys.isEmpty() ? QStringView() : _keys.first().name;
    qsizetype shared = first.size();
    for (const Keys &keys : _keys) {
        shared = std::min(shared, keys.name.size());
        shared =
            std::mismatch(first.begin(), first.begin() + shared, keys.name.begin()).first - first.begin();
    }
    // Four code units packed high to low, an absent one as 0. Where two numbers differ,
    // they order as the names do: at the first unit that differs either both names have
    // it, or the one without it ended there and is the shorter.
    std::vector<quint64> prefixes;
    prefixes.reserve(_keys.size());
    for (const Keys &keys : _keys) {
        quint64 prefix = 0;
        for (qsizetype i = shared; i < shared + 4; ++i)
            prefix = (prefix << 16) | (i < keys.name.size() ? keys.name[i].unicode() : 0);
        prefixes.push_back(prefix);
    }
    return prefixes;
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
    if (sortOrder == stock::sortAToZ || sortOrder == QStringLiteral("Z-A")) {
        // The order of the UTF-16 code units, as QString's own. Most pairs differ within
        // a few code units after what every name shares, so those are compared as one
        // number first and the whole names only where they tie.
        const std::vector<quint64> prefixes = namePrefixes();
        const auto less = [&](int a, int b) {
            return prefixes[a] != prefixes[b] ? prefixes[a] < prefixes[b]
                                              : _keys.at(a).name < _keys.at(b).name;
        };
        if (sortOrder == stock::sortAToZ)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    } else if (sortOrder == QStringLiteral("Qty: Low-High"))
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
    const FilterKind filter = filterKind(choices.stockFilter);
    // The same rules as stock::passesStockFilter, on the quantities read once per list.
    const auto passesFilter = [&](const Keys &keys, const MedicineItem &medicine) {
        switch (filter) {
        case FilterKind::All:
            return true;
        case FilterKind::InStock:
            return keys.quantity > 0;
        case FilterKind::OutOfStock:
            return keys.quantity <= 0;
        case FilterKind::LowStock:
            return keys.quantity <= keys.reorderLevel;
        case FilterKind::ByExpiry:
            break;
        }
        return stock::passesStockFilter(medicine, choices.stockFilter, now);
    };
    QList<int> rows;
    rows.reserve(_medicines.size());
    for (int i : sorted(choices.sortOrder)) {
        const Keys &keys = _keys.at(i);
        if (!anyCategory && _medicines.at(i).category != choices.category)
            continue;
        if (!needle.isEmpty() && !matchesSearch(keys, needle))
            continue;
        if (!passesFilter(keys, _medicines.at(i)))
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
