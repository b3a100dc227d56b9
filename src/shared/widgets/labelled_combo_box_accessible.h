#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tessaro {

// What a screen reader is told of a combo box: its name is its label (the box's
// accessible name, or the label whose buddy it is), its text the item it shows. Qt's
// own interface for a box on Linux gives the item as the name, so a form of boxes reads
// as a list of values and a box's label is never heard. The item is given as text, not
// as a value: the Linux bridge passes a box's text on to AT-SPI, where a screen reader
// reads it, but never its value text; and a change of item is announced as a change of
// that text.
class LabelledComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LabelledComboBoxAccessible(QComboBox *box);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

    // The item shown, as read-only text.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    QComboBox *box() const;
    QString shownItem() const;
};

// From now on every combo box of the application is answered for by a
// LabelledComboBoxAccessible. Called once the QApplication is made.
void nameComboBoxesByLabel();

} // namespace tessaro
