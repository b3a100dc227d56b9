#include "shared/widgets/combo_box_name.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QPointer>

namespace tessaro {

namespace {

const char namedProperty[] = "tessaroNamedByLabel";

// True while the factory asks Qt for the box's own interface, so that Qt answers.
bool askingQt = false;

// Qt's interface for the box, its name its label's.
class LabelNamedComboBox : public QAccessibleInterface
{
public:
    LabelNamedComboBox(QComboBox *box, QAccessibleInterface *qts)
        : _box(box)
        , _qts(qts)
        , _qtsId(QAccessible::uniqueId(qts))
    {}

    ~LabelNamedComboBox() override
    {
        if (QAccessible::accessibleInterface(_qtsId) == _qts)
            QAccessible::deleteAccessibleInterface(_qtsId);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && _box && !_box->accessibleName().isEmpty())
            return _box->accessibleName();
        return _qts->text(t);
    }

    bool isValid() const override { return _box && _qts->isValid(); }
    QObject *object() const override { return _box; }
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
    void setText(QAccessible::Text t, const QString &text) override { _qts->setText(t, text); }
    QRect rect() const override { return _qts->rect(); }
    QAccessible::Role role() const override { return _qts->role(); }
    QAccessible::State state() const override { return _qts->state(); }
    void *interface_cast(QAccessible::InterfaceType type) override { return _qts->interface_cast(type); }

private:
    QPointer<QComboBox> _box;
    QAccessibleInterface *_qts;
    QAccessible::Id _qtsId;
};

QAccessibleInterface *labelNamedFactory(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    if (askingQt || !box || !box->property(namedProperty).toBool())
        return nullptr;
    askingQt = true;
    QAccessibleInterface *qts = QAccessible::queryAccessibleInterface(box);
    askingQt = false;
    return qts ? new LabelNamedComboBox(box, qts) : nullptr;
}

} // namespace

void nameComboBoxByLabel(QComboBox *box)
{
    static const bool installed = [] {
        QAccessible::installFactory(labelNamedFactory);
        return true;
    }();
    Q_UNUSED(installed);
    box->setProperty(namedProperty, true);
    // An interface Qt made already (the box's set-up may have asked) goes; the next
    // question gets the named one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<LabelNamedComboBox *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace tessaro
