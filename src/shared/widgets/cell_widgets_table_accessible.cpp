/*
 * Gives an item view an accessible table built cell by cell from its model, with the viewport as a
 * last child so the widgets in cells are reachable. exposeCellWidgets installs a factory once and
 * marks the view by a property; Qt then asks the factory and gets this class for marked views.
 * Children are numbered headers first, then cells row by row, then the viewport. Cell and header
 * interfaces are made when asked for, registered with QAccessible and kept by id in _cells and
 * _headers until the model changes or the table is destroyed.
 */
#include "shared/widgets/cell_widgets_table_accessible.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include "shared/widgets/item_view_cell_accessible.h"
#include "shared/widgets/item_view_header_accessible.h"

namespace tessaro {

namespace {

const char exposedProperty[] = "tessaroExposesCellWidgets";

QAccessibleInterface *cellWidgetsFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    // Null for every other object leaves Qt to its other factories and its own interfaces.
    if (!view || !view->property(exposedProperty).toBool())
        return nullptr;
    return new CellWidgetsTableAccessible(view);
}

} // namespace

CellWidgetsTableAccessible::CellWidgetsTableAccessible(QAbstractItemView *view)
    : QAccessibleWidget(view, QAccessible::Table)
{}

CellWidgetsTableAccessible::~CellWidgetsTableAccessible()
{
    // Deletes every cell and header interface this table registered.
    forgetCells();
}

QAbstractItemView *CellWidgetsTableAccessible::view() const
{
    return static_cast<QAbstractItemView *>(widget());
}

QAccessibleInterface *CellWidgetsTableAccessible::viewportInterface() const
{
    return QAccessible::queryAccessibleInterface(view()->viewport());
}

void CellWidgetsTableAccessible::forgetCells() const
{
    for (const QAccessible::Id id : std::as_const(_cells))
        QAccessible::deleteAccessibleInterface(id);
    _cells.clear();
    for (const QAccessible::Id id : std::as_const(_headers))
        QAccessible::deleteAccessibleInterface(id);
    _headers.clear();
}

int CellWidgetsTableAccessible::rowCount() const
{
    const QAbstractItemModel *model = view()->model();
    // No model means no rows; rows are counted beneath the view's root index.
    return model ? model->rowCount(view()->rootIndex()) : 0;
}

int CellWidgetsTableAccessible::columnCount() const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->columnCount(view()->rootIndex()) : 0;
}

QAccessibleInterface *CellWidgetsTableAccessible::cellAt(int row, int column) const
{
    const QAbstractItemModel *model = view()->model();
    // Out-of-range requests, or any without a model, give null before anything is cached.
    if (!model || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    const QModelIndex index = model->index(row, column, view()->rootIndex());
    const QPair<int, int> at(row, column);
    if (const auto kept = _cells.constFind(at); kept != _cells.constEnd()) {
        // A cell made before rows moved stands for another row now: it is made again.
        auto *cell = static_cast<ItemViewCellAccessible *>(QAccessible::accessibleInterface(*kept));
        // A kept id whose interface is gone, or that stands for another index, is deleted and a
        // new cell made.
        if (cell && cell->index() == index)
            return cell;
        QAccessible::deleteAccessibleInterface(*kept);
        _cells.remove(at);
    }
    auto *cell = new ItemViewCellAccessible(view(), index);
    // Registering gives Qt the interface and returns the id kept under (row, column).
    _cells.insert(at, QAccessible::registerAccessibleInterface(cell));
    return cell;
}

QAccessibleInterface *CellWidgetsTableAccessible::columnHeader(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    if (const auto kept = _headers.constFind(column); kept != _headers.constEnd()) {
        // An id whose interface is gone is dropped and a header made anew.
        if (QAccessibleInterface *header = QAccessible::accessibleInterface(*kept))
            return header;
        _headers.remove(column);
    }
    auto *header = new ItemViewHeaderAccessible(view(), column);
    _headers.insert(column, QAccessible::registerAccessibleInterface(header));
    return header;
}

int CellWidgetsTableAccessible::childCount() const
{
    // One header per column, every cell, and the viewport: 3 columns and 2 rows give 3 + 6 + 1 =
    // 10.
    return columnCount() + rowCount() * columnCount() + 1;
}

QAccessibleInterface *CellWidgetsTableAccessible::child(int index) const
{
    const int columns = columnCount();
    const int cells = rowCount() * columns;
    // Valid indexes run from 0 to columns + cells; with no columns only 0 is valid and it is the
    // viewport, so the division below never divides by zero.
    if (index < 0 || index > columns + cells)
        return nullptr;
    if (index < columns)
        return columnHeader(index);
    if (index == columns + cells)
        return viewportInterface();
    index -= columns;
    // With 3 columns, index 8 becomes 5: row 1, column 2.
    return cellAt(index / columns, index % columns);
}

int CellWidgetsTableAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    const int columns = columnCount();
    // The viewport takes the last index, columns + rows × columns.
    if (child->object() == view()->viewport())
        return columns + rowCount() * columns;
    auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
    // Only cells of this very table count; a cell of another table gives -1.
    if (!cell || cell->table() != this)
        return -1;
    if (child->role() == QAccessible::ColumnHeader)
        return cell->columnIndex();
    return columns + cell->rowIndex() * columns + cell->columnIndex();
}

QAccessibleInterface *CellWidgetsTableAccessible::childAt(int x, int y) const
{
    // A widget lies over its cell: it is what the point shows.
    if (QAccessibleInterface *viewport = viewportInterface()) {
        if (QAccessibleInterface *widget = viewport->childAt(x, y))
            return widget;
    }
    // Accessibility points are global; indexAt needs viewport coordinates.
    const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface *CellWidgetsTableAccessible::focusChild() const
{
    const QModelIndex current = view()->currentIndex();
    // The view's current index stands for the focus; none gives null.
    return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

void *CellWidgetsTableAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Qt reaches the table methods through this cast; other types go to QAccessibleWidget.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

int CellWidgetsTableAccessible::selectedCellCount() const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    // Each selected index counts, so one selected row of 3 columns counts 3.
    return selection ? int(selection->selectedIndexes().size()) : 0;
}

QList<QAccessibleInterface *> CellWidgetsTableAccessible::selectedCells() const
{
    QList<QAccessibleInterface *> cells;
    if (const QItemSelectionModel *selection = view()->selectionModel()) {
        for (const QModelIndex &index : selection->selectedIndexes()) {
            // Asking for the selected cells makes and caches their interfaces through cellAt.
            if (QAccessibleInterface *cell = cellAt(index.row(), index.column()))
                cells.append(cell);
        }
    }
    return cells;
}

QString CellWidgetsTableAccessible::columnDescription(int column) const
{
    const QAbstractItemModel *model = view()->model();
    // The horizontal header's display text for the column, empty without a model.
    return model ? model->headerData(column, Qt::Horizontal).toString() : QString();
}

QString CellWidgetsTableAccessible::rowDescription(int row) const
{
    const QAbstractItemModel *model = view()->model();
    return model ? model->headerData(row, Qt::Vertical).toString() : QString();
}

int CellWidgetsTableAccessible::selectedColumnCount() const
{
    return int(selectedColumns().size());
}

int CellWidgetsTableAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

QList<int> CellWidgetsTableAccessible::selectedColumns() const
{
    QList<int> columns;
    if (const QItemSelectionModel *selection = view()->selectionModel()) {
        // selectedColumns(0) gives one index per column whose every row is selected; only its
        // column number is kept.
        for (const QModelIndex &index : selection->selectedColumns(0))
            columns.append(index.column());
    }
    return columns;
}

QList<int> CellWidgetsTableAccessible::selectedRows() const
{
    QList<int> rows;
    if (const QItemSelectionModel *selection = view()->selectionModel()) {
        for (const QModelIndex &index : selection->selectedRows(0))
            rows.append(index.row());
    }
    return rows;
}

bool CellWidgetsTableAccessible::isColumnSelected(int column) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    // Checked under the view's root index, the level the view shows.
    return selection && selection->isColumnSelected(column, view()->rootIndex());
}

bool CellWidgetsTableAccessible::isRowSelected(int row) const
{
    const QItemSelectionModel *selection = view()->selectionModel();
    return selection && selection->isRowSelected(row, view()->rootIndex());
}

bool CellWidgetsTableAccessible::select(int row, int column, QItemSelectionModel::SelectionFlags how)
{
    QItemSelectionModel *selection = view()->selectionModel();
    const QAbstractItemModel *model = view()->model();
    // A view allowing no selection refuses every change, as does an index outside the model.
    if (!selection || !model || view()->selectionMode() == QAbstractItemView::NoSelection)
        return false;
    const QModelIndex index = model->index(row, column, view()->rootIndex());
    if (!index.isValid())
        return false;
    selection->select(index, how);
    return true;
}

bool CellWidgetsTableAccessible::selectRow(int row)
{
    // Column 0 with the Rows flag widens the change to the whole row; the column calls do the same
    // with row 0 and Columns.
    return select(row, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

bool CellWidgetsTableAccessible::selectColumn(int column)
{
    return select(0, column, QItemSelectionModel::Select | QItemSelectionModel::Columns);
}

bool CellWidgetsTableAccessible::unselectRow(int row)
{
    return select(row, 0, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

bool CellWidgetsTableAccessible::unselectColumn(int column)
{
    return select(0, column, QItemSelectionModel::Deselect | QItemSelectionModel::Columns);
}

void CellWidgetsTableAccessible::modelChange(QAccessibleTableModelChangeEvent *)
{
    // Rows and columns came or went: the cells are made again as they are asked for.
    forgetCells();
}

void exposeCellWidgets(QAbstractItemView *view)
{
    // The static's initialiser runs only on the first call, so the factory is installed once per
    // process.
    static const bool installed = [] {
        QAccessible::installFactory(cellWidgetsFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The mark comes before the earlier interface is deleted, so Qt's next query goes to the
    // factory and finds it.
    view->setProperty(exposedProperty, true);
    // Qt may have made its own interface for the view already (its set-up sends
    // accessibility events): it goes, and the next question gets this one.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
        made && !dynamic_cast<CellWidgetsTableAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace tessaro
