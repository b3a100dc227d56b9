#pragma once

#include <QAccessibleInterface>
#include <QPersistentModelIndex>
#include <QPointer>

class QAbstractItemView;

namespace tessaro {

// One cell of an item view as a screen reader reads it: its text, where it lies, whether
// it is chosen, and its row and column. Made and kept by the view's accessible table.
class ItemViewCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    ItemViewCellAccessible(QAbstractItemView *view, const QModelIndex &index);

    // The model index the cell stands for, invalid once its row or column is gone.
    QModelIndex index() const { return _index; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return _index.column(); }
    int rowIndex() const override { return _index.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QAbstractItemView> _view;
    QPersistentModelIndex _index;
};

} // namespace tessaro
