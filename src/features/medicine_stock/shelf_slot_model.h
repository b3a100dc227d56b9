#pragma once

#include <QAbstractListModel>
#include <QStyledItemDelegate>

namespace tessaro {

// The shelf slots of one rack as one list, so the pane holds one view however many
// shelves a rack has.
class ShelfSlotModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int ActiveRole = Qt::UserRole + 1;

    using QAbstractListModel::QAbstractListModel;

    // The slots "A1" to "A<shelves>"; `activeShelf` (from 1) is marked, 0 for none.
    void setRack(const QString &rackName, int shelves, int activeShelf);
    QString code(int row) const;
    int activeRow() const { return _active - 1; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString _rack;
    int _shelves = 0;
    int _active = 0;
};

// A slot: teal with a pin when active, white with a light border otherwise.
class ShelfSlotDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int slotWidth = 78;
    static constexpr int slotHeight = 32;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace tessaro
