#pragma once

#include <QAccessibleInterface>
#include <QPointer>

namespace tessaro {

// Qt's own accessible interface for an object, answering every question as it does.
// A subclass changes only the answers it needs to (a name, a child more) and keeps
// Qt's for the rest: the table, value and action interfaces stay Qt's.
class WrappedAccessible : public QAccessibleInterface
{
public:
    // Makes the interface for `object` around `qts`, Qt's own interface for it.
    using Maker = QAccessibleInterface *(*)(QObject *object, QAccessibleInterface *qts);

    WrappedAccessible(QObject *object, QAccessibleInterface *qts);
    ~WrappedAccessible() override;

    // From now on `object` is answered for by `make`, around Qt's own interface for it;
    // objects are told apart by their `property`, set here, one per kind of wrapper.
    static void wrap(QObject *object, const char *property, Maker make);

    bool isValid() const override;
    QObject *object() const override { return _object; }
    QWindow *window() const override { return _qts->window(); }
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        return _qts->relations(match);
    }
    QAccessibleInterface *focusChild() const override { return _qts->focusChild(); }
    QAccessibleInterface *childAt(int x, int y) const override { return _qts->childAt(x, y); }
    QAccessibleInterface *parent() const override { return _qts->parent(); }
    QAccessibleInterface *child(int index) const override { return _qts->child(index); }
    int childCount() const override { return _qts->childCount(); }
    int indexOfChild(const QAccessibleInterface *child) const override { return _qts->indexOfChild(child); }
    QString text(QAccessible::Text t) const override { return _qts->text(t); }
    void setText(QAccessible::Text t, const QString &text) override { _qts->setText(t, text); }
    QRect rect() const override { return _qts->rect(); }
    QAccessible::Role role() const override { return _qts->role(); }
    QAccessible::State state() const override { return _qts->state(); }
    QColor foregroundColor() const override { return _qts->foregroundColor(); }
    QColor backgroundColor() const override { return _qts->backgroundColor(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return _qts->interface_cast(type); }

protected:
    QAccessibleInterface *qts() const { return _qts; }

private:
    QPointer<QObject> _object;
    QAccessibleInterface *_qts;
    QAccessible::Id _qtsId;
};

} // namespace tessaro
