/*
 * Answers a screen reader's questions about one cell of an item view, reading the view and its
 * model afresh on each call. The view is held through a QPointer and the cell through a
 * QPersistentModelIndex, so isValid() turns false once the view is destroyed or the cell's row or
 * column is removed. Most methods check it first and answer empty when it fails.
 * columnHeaderCells() reaches the column's header only through the view's own accessible table.
 */
#include "shared/widgets/item_view_cell_accessible.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QWindow>

#include "shared/widgets/cell_widgets_table_accessible.h"

namespace tessaro {

ItemViewCellAccessible::ItemViewCellAccessible(QAbstractItemView *view, const QModelIndex &index)
    : _view(view)
    , _index(index)
{}

bool ItemViewCellAccessible::isValid() const
{
    return _view && _index.isValid();
}

QWindow *ItemViewCellAccessible::window() const
{
    return _view ? _view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ItemViewCellAccessible::parent() const
{
    return _view ? QAccessible::queryAccessibleInterface(_view.data()) : nullptr;
}

QString ItemViewCellAccessible::text(QAccessible::Text t) const
{
    if (!isValid())
        return {};
    switch (t) {
    case QAccessible::Name: {
        const QString spoken = _index.data(Qt::AccessibleTextRole).toString();
        // A cell with no AccessibleTextRole text is read by the text it shows.
        return spoken.isEmpty() ? _index.data(Qt::DisplayRole).toString() : spoken;
    }
    case QAccessible::Description:
        return _index.data(Qt::AccessibleDescriptionRole).toString();
    default:
        return {};
    }
}

QRect ItemViewCellAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect inViewport = _view->visualRect(_index);
    // visualRect() is in viewport coordinates; only its corner needs mapping to the screen, since
    // the size is unchanged.
    return QRect(_view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

QAccessible::State ItemViewCellAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QRect inViewport = _view->visualRect(_index);
    // A cell scrolled out of the viewport counts as invisible and offscreen alike.
    state.invisible = !inViewport.intersects(_view->viewport()->rect());
    state.offscreen = state.invisible;
    const Qt::ItemFlags flags = _index.flags();
    state.selectable =
        (flags & Qt::ItemIsSelectable) && _view->selectionMode() != QAbstractItemView::NoSelection;
    state.selected = isSelected();
    state.focusable = _view->focusPolicy() != Qt::NoFocus;
    // Focused only when the view holds the keyboard focus and this cell is its current index.
    state.focused = state.focusable && _view->hasFocus() && _view->currentIndex() == _index;
    state.disabled = !(flags & Qt::ItemIsEnabled) || !_view->isEnabled();
    state.editable = flags & Qt::ItemIsEditable;
    return state;
}

void *ItemViewCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                   : nullptr;
}

QList<QAccessibleInterface *> ItemViewCellAccessible::columnHeaderCells() const
{
    // A screen reader moving along a row names each cell by the header over it.
    auto *table = dynamic_cast<CellWidgetsTableAccessible *>(parent());
    // Only a parent that is a CellWidgetsTableAccessible can name the header; any other parent
    // leaves the cell without one.
    QAccessibleInterface *header = table && isValid() ? table->columnHeader(_index.column()) : nullptr;
    if (!header)
        return {};
    return {header};
}

bool ItemViewCellAccessible::isSelected() const
{
    return isValid() && _view->selectionModel() && _view->selectionModel()->isSelected(_index);
}

} // namespace tessaro
