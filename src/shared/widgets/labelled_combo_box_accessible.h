#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tessaro {

// What a screen reader is told of a combo box: its name is its label (the box's
// accessible name, or the label whose buddy it is), its value the item it shows. Qt's
// own interface for a box on Linux gives the item as the name too, so a form of boxes
// reads as a list of values and a box's label is never heard.
class LabelledComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit LabelledComboBoxAccessible(QComboBox *box);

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

private:
    QComboBox *box() const;
};

// From now on every combo box of the application is answered for by a
// LabelledComboBoxAccessible. Called once the QApplication is made.
void nameComboBoxesByLabel();

} // namespace tessaro
