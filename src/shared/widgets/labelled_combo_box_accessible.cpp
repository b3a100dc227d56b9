#include "shared/widgets/labelled_combo_box_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace tessaro {

namespace {

QAccessibleInterface *comboBoxFactory(const QString &className, QObject *object)
{
    // Every class of box reaches "QComboBox" on its way up its class chain; a box
    // still in QWidget's constructor does not, and is asked again once it is a box.
    if (className != QLatin1String("QComboBox"))
        return nullptr;
    auto *box = qobject_cast<QComboBox *>(object);
    return box ? new LabelledComboBoxAccessible(box) : nullptr;
}

} // namespace

LabelledComboBoxAccessible::LabelledComboBoxAccessible(QComboBox *box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{}

QComboBox *LabelledComboBoxAccessible::box() const
{
    return static_cast<QComboBox *>(widget());
}

QString LabelledComboBoxAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Value:
        // Asked now, never kept: what the box shows at this moment.
        return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
    case QAccessible::Accelerator:
        return QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
    default:
        // The name: the accessible name, or the text of the label whose buddy it is.
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State LabelledComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = box()->view()->isVisible();
    state.editable = box()->isEditable();
    return state;
}

int LabelledComboBoxAccessible::childCount() const
{
    // The list it opens, and its text field when it has one.
    return box()->isEditable() ? 2 : 1;
}

QAccessibleInterface *LabelledComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(box()->view());
    if (index == 1 && box()->isEditable())
        return QAccessible::queryAccessibleInterface(box()->lineEdit());
    return nullptr;
}

int LabelledComboBoxAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    if (child->object() == box()->view())
        return 0;
    if (box()->isEditable() && child->object() == box()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface *LabelledComboBoxAccessible::childAt(int x, int y) const
{
    if (!box()->isEditable())
        return nullptr;
    const QLineEdit *field = box()->lineEdit();
    return field->rect().contains(field->mapFromGlobal(QPoint(x, y))) ? child(1) : nullptr;
}

QAccessibleInterface *LabelledComboBoxAccessible::focusChild() const
{
    // An editable box is its field's focus proxy: the field is what takes the keys.
    return box()->isEditable() ? child(1) : nullptr;
}

QStringList LabelledComboBoxAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void LabelledComboBoxAccessible::doAction(const QString &actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    if (box()->view()->isVisible())
        box()->hidePopup();
    else
        box()->showPopup();
}

QStringList LabelledComboBoxAccessible::keyBindingsForAction(const QString &) const
{
    return {};
}

void nameComboBoxesByLabel()
{
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tessaro
