/*
 * Answers a screen reader's questions about one column's header, keeping only the view, through a
 * QPointer, and the column number. The title comes from the model's horizontal header data.
 * Position and visibility come from the horizontal header, which only a QTableView has, so for
 * other views rect() is empty and state() reports invisible. isValid() rechecks on each call that
 * the view, its model and the column still exist.
 */
#include "shared/widgets/item_view_header_accessible.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>
#include <QWindow>

namespace tessaro {

namespace {

// The header a table view shows over its columns, if the view has one.
const QHeaderView *columnHeaderOf(const QAbstractItemView *view)
{
    const auto *table = qobject_cast<const QTableView *>(view);
    return table ? table->horizontalHeader() : nullptr;
}

} // namespace

ItemViewHeaderAccessible::ItemViewHeaderAccessible(QAbstractItemView *view, int column)
    : _view(view)
    , _column(column)
{}

bool ItemViewHeaderAccessible::isValid() const
{
    return _view && _view->model() && _column >= 0
           && _column < _view->model()->columnCount(_view->rootIndex());
}

QWindow *ItemViewHeaderAccessible::window() const
{
    return _view ? _view->window()->windowHandle() : nullptr;
}

QAccessibleInterface *ItemViewHeaderAccessible::parent() const
{
    return _view ? QAccessible::queryAccessibleInterface(_view.data()) : nullptr;
}

QString ItemViewHeaderAccessible::text(QAccessible::Text t) const
{
    if (!isValid() || t != QAccessible::Name)
        return {};
    const QAbstractItemModel *model = _view->model();
    const QString spoken = model->headerData(_column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    // Falls back to the header's display text when no AccessibleTextRole text is given.
    return spoken.isEmpty() ? model->headerData(_column, Qt::Horizontal).toString() : spoken;
}

QRect ItemViewHeaderAccessible::rect() const
{
    const QHeaderView *header = isValid() ? columnHeaderOf(_view) : nullptr;
    if (!header || header->isHidden())
        return {};
    // The section spans the header's full height. Its left edge is in the header viewport's
    // coordinates, which shift as the table scrolls sideways, so it is mapped from there to the
    // screen.
    const QRect section(header->sectionViewportPosition(_column), 0, header->sectionSize(_column),
                        header->height());
    return QRect(header->viewport()->mapToGlobal(section.topLeft()), section.size());
}

QAccessible::State ItemViewHeaderAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const QHeaderView *header = columnHeaderOf(_view);
    // A column hidden in the header is reported invisible even though its title can still be read.
    state.invisible = !header || header->isHidden() || header->isSectionHidden(_column);
    state.offscreen = state.invisible;
    return state;
}

void *ItemViewHeaderAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                   : nullptr;
}

} // namespace tessaro
