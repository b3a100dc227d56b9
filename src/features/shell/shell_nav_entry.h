#pragma once

#include <QAbstractButton>

#include "features/session/shell_nav_item.h"

namespace tessaro {

// One entry of the sidebar: icon, label and a one-line subtitle. The entry of the page
// on show has a tinted background, a white bold label and an accent bar at its left
// edge; the others light up under the pointer.
class ShellNavEntry : public QAbstractButton
{
    Q_OBJECT

public:
    ShellNavEntry(int index, const ShellNavItem &item, QWidget *parent = nullptr);

    int index() const { return _index; }
    void setItem(const ShellNavItem &item);
    QString label() const { return _item.label; }
    QString subtitle() const { return _item.subtitle; }
    void setSelected(bool selected);
    bool isSelected() const { return _selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int _index;
    ShellNavItem _item;
    bool _selected = false;
};

} // namespace tessaro
