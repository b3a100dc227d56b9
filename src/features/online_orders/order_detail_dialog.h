#pragma once

#include <QDialog>
#include <QList>

#include "features/online_orders/online_order.h"

class QPushButton;

namespace tessaro {

// The details of one order with the buttons of its status. An action closes the
// dialog first and then asks for the change; closing it otherwise changes nothing.
class OrderDetailDialog : public QDialog
{
    Q_OBJECT

public:
    explicit OrderDetailDialog(const OnlineOrder &order, QWidget *parent = nullptr);

    const OnlineOrder &order() const { return _order; }
    QList<QPushButton *> actionButtons() const { return _buttons; }

signals:
    void statusChangeRequested(const QString &newStatus);

private:
    OnlineOrder _order;
    QList<QPushButton *> _buttons;
};

} // namespace tessaro
