#pragma once

#include <QList>
#include <QPushButton>
#include <QString>

#include "base/exact_amount.h"
#include "features/online_orders/order_status_rules.h"

class QFrame;
class QLabel;
class QWidget;

namespace tessaro {

// The screen parts the order card and the details dialog share.

// "₹125.50": rounded once to the paisa, two decimals, no grouping; "-₹2.50" below zero.
QString orderAmountText(const ExactAmount &amount);

// The status as written, in its colour on a light tint of it.
QLabel *makeOrderStatusChip(const QString &status, QWidget *parent);

// A thin light line between the parts of a card or dialog.
QFrame *makeOrderDivider(QWidget *parent);

// One button of `action`: filled in the accent colour, or red for the way out
// (outlined on the card, plain text in the dialog).
QPushButton *makeOrderActionButton(const OrderAction &action, OrderActionPlace place, QWidget *parent);

} // namespace tessaro
