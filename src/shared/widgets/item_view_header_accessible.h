#pragma once

#include <QAccessibleInterface>
#include <QPointer>

class QAbstractItemView;

namespace tessaro {

// The header of one column of an item view as a screen reader reads it: the column's
// title, where the view's header shows it. Made and kept by the view's accessible table,
// so that a reader moving through the table meets each column's name, rows or none.
class ItemViewHeaderAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    ItemViewHeaderAccessible(QAbstractItemView *view, int column);

    int column() const { return _column; }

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
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return _column; }
    int rowIndex() const override { return -1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QAbstractItemView> _view;
    int _column;
};

} // namespace tessaro
