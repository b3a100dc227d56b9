/*
 * Wraps Qt's accessible table for a view so that the viewport, and through it the widgets placed
 * in cells, appear as one more child. The viewport sits at index qts()->childCount(), one past
 * Qt's own children, and every other question is passed on to qts().
 */
#include "shared/widgets/cell_widgets_accessible.h"

#include <QAbstractItemView>

#include "shared/widgets/wrapped_accessible.h"

namespace tessaro {

namespace {

// Qt's own accessible table for the view, with the viewport added as its last child.
class CellWidgetsTable : public WrappedAccessible
{
public:
    using WrappedAccessible::WrappedAccessible;

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A widget lies over its cell: it is what the point shows.
        if (QAccessibleInterface *viewport = viewportInterface()) {
            // The viewport's childAt gives the widget under the point or null; on null Qt's table
            // answers with its cell.
            if (QAccessibleInterface *widget = viewport->childAt(x, y))
                return widget;
        }
        return qts()->childAt(x, y);
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == qts()->childCount() ? viewportInterface() : qts()->child(index);
    }
    int childCount() const override { return qts()->childCount() + 1; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QAbstractItemView *view = this->view();
        // The viewport is recognised by its object; any other child is looked up in Qt's table.
        if (child && view && child->object() == view->viewport())
            return qts()->childCount();
        return qts()->indexOfChild(child);
    }

private:
    QAbstractItemView *view() const { return qobject_cast<QAbstractItemView *>(object()); }
    QAccessibleInterface *viewportInterface() const
    {
        const QAbstractItemView *view = this->view();
        return view ? QAccessible::queryAccessibleInterface(view->viewport()) : nullptr;
    }
};

} // namespace

void exposeCellWidgets(QAbstractItemView *view)
{
    WrappedAccessible::wrap(view, "tessaroExposesCellWidgets",
                            [](QObject *object, QAccessibleInterface *qts) {
                                // The lambda gets the view and Qt's interface for it and returns
                                // the wrapper over them.
                                return static_cast<QAccessibleInterface *>(new CellWidgetsTable(object, qts));
                            });
}

} // namespace tessaro
