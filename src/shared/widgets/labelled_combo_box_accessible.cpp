#include "shared/widgets/labelled_combo_box_accessible.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

namespace tessaro {

namespace {

const char announcedProperty[] = "tessaroAnnouncesShownItem";

QString shownItemOf(const QComboBox *box)
{
    if (box->isEditable())
        return box->lineEdit()->text();
    // A box with nothing chosen shows its placeholder, and is heard as it is seen.
    return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
}

// A screen reader learns of a new item through a change of the box's text. An editable
// box's field tells of its own edits, so only a box that cannot be typed in tells here.
void announceItemChanges(QComboBox *box)
{
    // Once for the box, however often Qt makes an interface for it.
    if (box->property(announcedProperty).toBool())
        return;
    box->setProperty(announcedProperty, true);
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box, told = shownItemOf(box)]() mutable {
        const QString shown = shownItemOf(box);
        if (box->isEditable() || shown == told)
            return;
        QAccessibleTextUpdateEvent event(box, 0, told, shown);
        told = shown;
        QAccessible::updateAccessibility(&event);
    });
}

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
{
    announceItemChanges(box);
}

void *LabelledComboBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QComboBox *LabelledComboBoxAccessible::box() const
{
    return static_cast<QComboBox *>(widget());
}

QString LabelledComboBoxAccessible::shownItem() const
{
    // Asked now, never kept: what the box shows at this moment.
    return shownItemOf(box());
}

QString LabelledComboBoxAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Value:
        return shownItem();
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

QString LabelledComboBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = shownItem();
    // AT-SPI asks for "to the end" with an end offset of -1.
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = int(shown.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return shown.mid(startOffset, endOffset - startOffset);
}

int LabelledComboBoxAccessible::characterCount() const
{
    return int(shownItem().size());
}

void LabelledComboBoxAccessible::selection(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QRect LabelledComboBoxAccessible::characterRect(int) const
{
    return {};
}

int LabelledComboBoxAccessible::offsetAtPoint(const QPoint &) const
{
    return -1;
}

QString LabelledComboBoxAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    // One run without attributes over the whole item.
    *startOffset = 0;
    *endOffset = characterCount();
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
