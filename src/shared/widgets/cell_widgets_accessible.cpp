#include "shared/widgets/cell_widgets_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QPointer>

namespace tessaro {

namespace {

const char exposedProperty[] = "tessaroExposesCellWidgets";

// True while the factory asks Qt for the table it wraps, so that it lets Qt answer.
bool askingForQtsTable = false;

// Qt's own accessible table for the view, with the viewport added as its last child.
class CellWidgetsTable : public QAccessibleInterface
{
public:
    CellWidgetsTable(QAbstractItemView *view, QAccessibleInterface *table)
        : _view(view)
        , _table(table)
        , _tableId(QAccessible::uniqueId(table))
    {}

    ~CellWidgetsTable() override
    {
        // Qt's cache may have let the table go already (at exit, it deletes them all).
        if (QAccessible::accessibleInterface(_tableId) == _table)
            QAccessible::deleteAccessibleInterface(_tableId);
    }

    bool isValid() const override { return _view && _table->isValid(); }
    QObject *object() const override { return _view; }
    QWindow *window() const override { return _table->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return _table->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return _table->focusChild(); }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // A widget lies over its cell: it is what the point shows.
        if (QAccessibleInterface *viewport = viewportInterface()) {
            if (QAccessibleInterface *widget = viewport->childAt(x, y))
                return widget;
        }
        return _table->childAt(x, y);
    }
    QAccessibleInterface *parent() const override { return _table->parent(); }
    QAccessibleInterface *child(int index) const override
    {
        return index == _table->childCount() ? viewportInterface() : _table->child(index);
    }
    int childCount() const override { return _table->childCount() + 1; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child && _view && child->object() == _view->viewport())
            return _table->childCount();
        return _table->indexOfChild(child);
    }

    QString text(QAccessible::Text t) const override { return _table->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { _table->setText(t, text); }
    QRect rect() const override { return _table->rect(); }
    QAccessible::Role role() const override { return _table->role(); }
    QAccessible::State state() const override { return _table->state(); }
    QColor foregroundColor() const override { return _table->foregroundColor(); }
    QColor backgroundColor() const override { return _table->backgroundColor(); }
    // The table, selection and action interfaces stay Qt's.
    void *interface_cast(QAccessible::InterfaceType type) override { return _table->interface_cast(type); }

private:
    QAccessibleInterface *viewportInterface() const
    {
        return _view ? QAccessible::queryAccessibleInterface(_view->viewport()) : nullptr;
    }

    QPointer<QAbstractItemView> _view;
    QAccessibleInterface *_table;
    QAccessible::Id _tableId;
};

QAccessibleInterface *cellWidgetsFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    if (askingForQtsTable || !view || !view->property(exposedProperty).toBool())
        return nullptr;
    askingForQtsTable = true;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
    askingForQtsTable = false;
    return table ? new CellWidgetsTable(view, table) : nullptr;
}

} // namespace

void exposeCellWidgets(QAbstractItemView *view)
{
    static const bool installed = [] {
        QAccessible::installFactory(cellWidgetsFactory);
        return true;
    }();
    Q_UNUSED(installed);
    view->setProperty(exposedProperty, true);
    // Qt may have made its own interface for the view already (the view's set-up sends
    // accessibility events): it goes, and the next question gets the wrapped one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<CellWidgetsTable *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace tessaro
