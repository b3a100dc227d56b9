#include "features/medicine_stock/stock_table_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>

#include <QColor>

#include "features/medicine/medicine_expiry.h"
#include "features/medicine_stock/stock_rules.h"

namespace tessaro {

namespace {

struct ColumnSpec
{
    const char *header;
    int width;
};

constexpr ColumnSpec columns[StockTableModel::ColumnCount] = {
    {"PRODUCT NAME", 200},
    {"QUANTITY", 100},
    {"UNIT / PKG", 90},
    {"PRICE", 130},
    {"SHELF/RACK POSITION", 160},
    {"BATCHES", 140},
    {"EXPIRY DATE", 130},
    {"FORMULA / GENERIC", 160},
    {"CATEGORY", 130},
    {"SCHEDULE", 100},
    {"EDIT", 50},
};

} // namespace

StockTableModel::StockTableModel(QObject *parent)
    : QAbstractTableModel(parent)
    , _index(std::make_shared<StockIndex>())
    , _now(QDateTime::currentDateTime())
{}

QString StockTableModel::columnTitle(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(columns[column].header) : QString();
}

int StockTableModel::columnWidth(int column)
{
    return column >= 0 && column < ColumnCount ? columns[column].width : 0;
}

QList<int> StockTableModel::columnWidthsFor(int room, const QList<int> &floors, int readableName)
{
    // While the table has the room, the name is held at the width it reads at as any
    // other floor.
    const auto floorOf = [&floors, readableName](int column) {
        const int floor = column < floors.size() ? floors.at(column) : 0;
        return column == NameColumn ? std::max(floor, readableName) : floor;
    };
    const int rest = room - columns[EditColumn].width;
    // A column held at its floor leaves the sharing; the scale of the others is found
    // again until no other one falls below its floor.
    QList<bool> held(EditColumn, false);
    double scale = 1;
    for (int pass = 0; pass <= EditColumn; ++pass) {
        int heldWidth = 0;
        int shared = 0;
        for (int column = 0; column < EditColumn; ++column) {
            if (held.at(column))
                heldWidth += floorOf(column);
            else
                shared += columns[column].width;
        }
        scale = shared > 0 ? std::max(narrowestShare, double(rest - heldWidth) / shared) : 1.0;
        bool changed = false;
        for (int column = 0; column < EditColumn; ++column) {
            if (!held.at(column) && floorOf(column) > int(columns[column].width * scale)) {
                held[column] = true;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    QList<int> widths;
    int given = 0;
    for (int column = 0; column < EditColumn; ++column) {
        widths.append(held.at(column) ? floorOf(column) : int(columns[column].width * scale));
        given += widths.last();
    }
    // What rounding left over goes to the name, which needs it most.
    if (scale > narrowestShare)
        widths[NameColumn] += std::max(0, rest - given);
    widths.append(columns[EditColumn].width);
    if (given > rest)
        giveWayToFigures(widths, room, floors, readableName);
    return widths;
}

void StockTableModel::giveWayToFigures(QList<int> &widths, int room, const QList<int> &floors,
                                       int readableName)
{
    const auto floorOf = [&floors](int column) { return column < floors.size() ? floors.at(column) : 0; };
    const auto total = [&widths](int end) {
        return std::accumulate(widths.cbegin(), widths.cbegin() + qsizetype(end), 0);
    };
    // Shrinks `texts` in their proportions by up to `excess` pixels in all, none below
    // the narrowest a text may be (nor below a floor it was given).
    const auto shrink = [&](std::initializer_list<int> texts, int excess) {
        int spare = 0;
        for (int column : texts)
            spare += std::max(0, widths.at(column) - std::max(narrowestText, floorOf(column)));
        const int taken = std::min(excess, spare);
        if (taken <= 0)
            return;
        // The first of `texts` is cut last, so that what rounding leaves over stays with it.
        int left = taken;
        for (auto it = std::rbegin(texts); it != std::rend(texts); ++it) {
            const int column = *it;
            const int own = std::max(0, widths.at(column) - std::max(narrowestText, floorOf(column)));
            const int cut = std::min({left, own, int(std::ceil(double(own) * taken / spare))});
            widths[column] -= cut;
            left -= cut;
        }
    };
    shrink({GenericColumn, CategoryColumn}, total(ColumnCount) - room);
    // How far the expiry date's edge lies past the table's.
    const auto pastExpiry = [&total, room] { return total(ExpiryColumn + 1) - room; };
    if (readableName > 0) {
        // The side pane shows the selected medicine's rack, so the rack gives way first:
        // a name cut to its first letters tells one row from another no more than an
        // empty cell would. Rather than push the name below the width it reads at, the
        // rack leaves the table and the name takes the room it left.
        shrink({RackColumn}, pastExpiry());
        if (pastExpiry() > widths.at(NameColumn) - readableName) {
            widths[RackColumn] = 0;
            widths[NameColumn] += std::max(0, -pastExpiry());
        }
    }
    // The expiry date is what a clerk beside the pane looks for: the name and the rack
    // give way until it is in view, and not further, so that the name stays readable.
    shrink({NameColumn, RackColumn}, pastExpiry());
}

void StockTableModel::setRows(std::shared_ptr<const StockIndex> index, QList<int> rows)
{
    beginResetModel();
    _index = std::move(index);
    _rows = std::move(rows);
    _selectedRow = -1;
    endResetModel();
}

void StockTableModel::setSelectedKey(const std::optional<QString> &key, int shownRow)
{
    if (key == _selectedKey)
        return;
    const int previous = _selectedRow;
    _selectedKey = key;
    _selectedRow = shownRow;
    for (int row : {previous, shownRow}) {
        if (row >= 0 && row < _rows.size())
            emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
}

const MedicineItem &StockTableModel::medicine(int row) const
{
    return _index->medicines().at(_rows.at(row));
}

bool StockTableModel::isSelected(int row) const
{
    if (!_selectedKey || row < 0 || row >= _rows.size())
        return false;
    const bool selected = medicine(row).cacheKey() == *_selectedKey;
    if (selected)
        _selectedRow = row;
    return selected;
}

QList<MedicineItem> StockTableModel::shownMedicines() const
{
    QList<MedicineItem> shown;
    shown.reserve(_rows.size());
    for (int row : _rows)
        shown.append(_index->medicines().at(row));
    return shown;
}

int StockTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

int StockTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString StockTableModel::cellText(const MedicineItem &medicine, int column) const
{
    switch (column) {
    case NameColumn:
        return medicine.medicineName;
    case QuantityColumn:
        return stock::quantityText(medicine);
    case UnitColumn:
        return stock::unitText(medicine);
    case PriceColumn:
        return stock::priceText(medicine);
    case RackColumn:
        return stock::rackText(medicine);
    case BatchesColumn:
        return stock::batchesText(medicine);
    case ExpiryColumn:
        return formatExpiry(medicine.nearestExpiry);
    case GenericColumn:
        return stock::genericText(medicine);
    case CategoryColumn:
        return stock::categoryText(medicine);
    case ScheduleColumn:
        return medicine.drugSchedule;
    default:
        break;
    }
    return {};
}

QVariant StockTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _rows.size())
        return {};
    const MedicineItem &item = medicine(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(item, column);
    case Qt::AccessibleTextRole:
        // The pencil is painted, not a widget: this is its name for screen readers.
        if (column == EditColumn)
            return QStringLiteral("Edit details, ") + item.medicineName;
        if (column == BatchesColumn && item.barcode && !item.barcode->isEmpty())
            return cellText(item, column) + QStringLiteral(", ") + *item.barcode;
        return cellText(item, column);
    case Qt::ToolTipRole:
        // A narrowed column ends its text in an ellipsis; the whole of it is here.
        if (column == EditColumn)
            return QStringLiteral("Edit details");
        return cellText(item, column);
    default:
        break;
    }
    return {};
}

QVariant StockTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return section == EditColumn ? QString() : columnTitle(section);
    if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return columnTitle(section);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::white);
    return {};
}

} // namespace tessaro
