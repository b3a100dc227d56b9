#pragma once

#include <QFrame>
#include <QList>

#include "features/online_orders/online_order.h"

class QPushButton;

namespace tessaro {

// One order in the queue. A click anywhere outside its buttons (or Enter while it has
// the focus) opens the details; a button asks for the order's next status.
class OrderCard : public QFrame
{
    Q_OBJECT

public:
    explicit OrderCard(const OnlineOrder &order, QWidget *parent = nullptr);

    const OnlineOrder &order() const { return _order; }
    // Off while a status change of this order is being saved.
    void setActionsEnabled(bool enabled);
    QList<QPushButton *> actionButtons() const { return _buttons; }

signals:
    void tapped();
    void statusChangeRequested(const QString &newStatus);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    OnlineOrder _order;
    QList<QPushButton *> _buttons;
};

} // namespace tessaro
