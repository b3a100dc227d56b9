#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>

class QAbstractItemView;

namespace tessaro {

// An item view as a screen reader walks it, widgets in its cells included. Qt's own
// table lists the cells but not the widgets placed in them (setIndexWidget,
// setCellWidget): a row's buttons, reachable by Tab, would be missing from the tree.
// Its children are the column headers, then the cells, row by row, and last the
// viewport, whose children are those widgets.
class CellWidgetsTableAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CellWidgetsTableAccessible(QAbstractItemView *view);
    ~CellWidgetsTableAccessible() override;

    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override;
    // The header over `column`, which every cell of that column names as its own.
    QAccessibleInterface *columnHeader(int column) const;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    QAbstractItemView *view() const;
    QAccessibleInterface *viewportInterface() const;
    void forgetCells() const;
    bool select(int row, int column, QItemSelectionModel::SelectionFlags how);

    // The cells and headers asked for so far, by row and column and by column; each is
    // Qt's cache's to hold.
    mutable QHash<QPair<int, int>, QAccessible::Id> _cells;
    mutable QHash<int, QAccessible::Id> _headers;
};

// From now on `view` is answered for by a CellWidgetsTableAccessible.
void exposeCellWidgets(QAbstractItemView *view);

} // namespace tessaro
