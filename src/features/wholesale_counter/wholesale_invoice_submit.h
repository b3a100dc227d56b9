#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace tessaro {

class WholesaleCounterState;

// "Save & Print (F9)" of the wholesale counter: the checks of the invoice, the questions
// past the MRP and the credit limit, the saving (or queueing) of the invoice and its
// print. It belongs to the counter's state, so the rules hold without the page; the
// clerk's answers come through the state's prompts.
class WholesaleInvoiceSubmit : public QObject
{
    Q_OBJECT

public:
    explicit WholesaleInvoiceSubmit(WholesaleCounterState &state);

    // Checks, asks for an override past the credit limit, posts (or queues) the invoice,
    // prints it when the store prints on save, and clears the counter for the next one.
    // Does nothing while a save is under way; of two that waited on the same questions,
    // the first approved saves and the other does nothing.
    QCoro::Task<void> run();

private:
    WholesaleCounterState &_state;
};

} // namespace tessaro
