#pragma once

#include <memory>
#include <optional>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>

#include "features/medicine_stock/stock_index.h"

namespace tessaro {

// The rows of the stock table: the shown medicines of one loaded list, in the shown
// order. Holds positions into the list, never copies of its medicines, so a new
// filter over tens of thousands of rows costs one pass and one reset.
class StockTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn,
        QuantityColumn,
        UnitColumn,
        PriceColumn,
        RackColumn,
        BatchesColumn,
        ExpiryColumn,
        GenericColumn,
        CategoryColumn,
        ScheduleColumn,
        EditColumn,
        ColumnCount
    };

    explicit StockTableModel(QObject *parent = nullptr);

    // A new list or new choices: one reset.
    void setRows(std::shared_ptr<const StockIndex> index, QList<int> rows);
    // The medicine whose cache key marks a row as selected; repaints only the row that
    // was selected and `shownRow`, the one now selected (-1 when unknown).
    void setSelectedKey(const std::optional<QString> &key, int shownRow);
    // The clock the expiry colours read.
    void setNow(const QDateTime &now) { _now = now; }

    const MedicineItem &medicine(int row) const;
    bool isSelected(int row) const;
    const QDateTime &now() const { return _now; }
    // The shown medicines in order, for the stock list document.
    QList<MedicineItem> shownMedicines() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString columnTitle(int column);
    static int columnWidth(int column);
    // The columns' widths in a table `room` pixels wide: the edit column keeps its own,
    // the others share the rest in their proportions, down to `narrowestShare` of their
    // own widths. A column never goes below its entry in `floors` (0 or none: no floor);
    // the others share what is left. Where that is still too wide (beside the open side
    // pane) the long texts give way, down to `narrowestText` pixels: those past the
    // expiry date first, then the name and the rack as far as the columns up to the
    // expiry date need to stay in view. The rest of the table scrolls sideways.
    //
    // `readableName` (0: none) is given while the side pane shows the selected
    // medicine's rack: the width at which a name reads. The name keeps it while the
    // rack narrows; where the rack would have to push it below, the rack leaves the
    // table (width 0) and the name takes the room it left. Only the expiry date in
    // view takes the name below it.
    static QList<int> columnWidthsFor(int room, const QList<int> &floors = {}, int readableName = 0);
    static constexpr double narrowestShare = 0.6;
    static constexpr int narrowestText = 48;

private:
    static void giveWayToFigures(QList<int> &widths, int room, const QList<int> &floors, int readableName);
    QString cellText(const MedicineItem &medicine, int column) const;

    std::shared_ptr<const StockIndex> _index;
    QList<int> _rows;
    std::optional<QString> _selectedKey;
    // Where the selected row was last seen since the last reset, -1 when not seen.
    mutable int _selectedRow = -1;
    QDateTime _now;
};

} // namespace tessaro
