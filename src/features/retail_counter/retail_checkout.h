#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_checkout_confirm.h"

namespace tessaro {

class RetailCounterState;

// The end of a retail bill: the checks before the checkout, the checkout itself, and
// the saving (or queueing) of the sale. It belongs to the counter's state, not to its
// page, so a sale being saved still ends properly when the clerk leaves the page
// meanwhile; the clerk's answers come through the state's prompts.
class RetailCheckout : public QObject
{
    Q_OBJECT

public:
    explicit RetailCheckout(RetailCounterState &state);

    // Whether the bill may go to the checkout now: a line to bill, no sale being saved or
    // checkout open, a price and quantity on some line and every schedule met. Says why
    // not (a notice, the schedule question) when a line is there.
    bool ready();
    // The bill command: the checkout over the bill's valid lines, then the sale. Does
    // nothing while a checkout is open or a sale is being saved.
    QCoro::Task<void> run();
    // Saves (or queues) the sale of `lines` as the checkout confirmed it, opens the print
    // preview when the store prints on save, and starts a new bill.
    QCoro::Task<void> complete(PosCheckoutConfirm confirm, QList<PosCartLine> lines);

private:
    RetailCounterState &_state;
    // The checkout is open: a second bill command does not open another.
    bool _checkingOut = false;
};

} // namespace tessaro
