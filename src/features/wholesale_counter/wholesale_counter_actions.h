#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/state/generation_counter.h"
#include "features/billing/lookup_item.h"
#include "features/billing/medicine_search_item.h"
#include "features/wholesale_counter/wholesale_counter_fields.h"

class QWidget;

namespace tessaro {

class WholesaleCounterState;

// What the wholesale counter does with its state's fields: the buyer and the loading
// of the buyer's credit figures, the product and batch search of the lines, and the
// saving of the invoice. Every change is published through the state's rebuild(),
// which redraws the counter.
class WholesaleCounterActions : public QObject
{
    Q_OBJECT

public:
    // Dialogs (the credit-limit question, the print preview) open over `dialogHost`.
    WholesaleCounterActions(WholesaleCounterState &state, QWidget *dialogHost, QObject *parent = nullptr);

    WholesaleCounterFields &fields();
    const WholesaleCounterFields &fields() const;
    // Publishes a change made to the fields.
    void rebuild();

    // The buyers the Buyer field offers for `text`.
    QList<LookupItem> buyerSuggestions(const QString &text) const;
    // A buyer chosen from the suggestions: the field shows its name, the figures of the
    // buyer before are dropped at once, and this buyer's load starts.
    void chooseBuyer(const LookupItem &buyer);
    // The Buyer field lost the focus: its text decides the buyer. An empty text, or
    // one that names no wholesale buyer, leaves the invoice without a buyer.
    void leaveBuyerField();
    // Loads the buyer's ledger figures, last invoice and record, and the GST type that
    // follows from the buyer's state. Never throws; a load overtaken by the choice of
    // another buyer stores nothing.
    QCoro::Task<void> loadB2BCustomerDetails(qint64 customerId);

    void setPaymentMode(const QString &mode);
    void setGstType(const QString &type);

    void addB2BLine();
    // Removes the line; the last one is replaced by a fresh line.
    void deleteLine(const std::shared_ptr<B2BLineForm> &line);
    // The product cell was typed into: the product chosen before no longer stands, and
    // the suggestions follow the new text.
    void editProductText(const std::shared_ptr<B2BLineForm> &line, const QString &text);
    // Asks the server for the products in stock that match `text`; the answer for the
    // latest text is the one shown.
    QCoro::Task<void> searchProducts(std::shared_ptr<B2BLineForm> line, QString text);
    // Takes a suggestion as the line's product, then lists its batches in stock and
    // takes the suggested batch (else the first).
    QCoro::Task<void> chooseProduct(std::shared_ptr<B2BLineForm> line, MedicineSearchItem item);
    void chooseBatch(const std::shared_ptr<B2BLineForm> &line, int index);

    // "Save & Print (F9)": checks, asks for an override past the credit limit, posts
    // (or queues) the invoice, prints it when the store prints on save, and clears the
    // counter for the next one. Does nothing while a save is under way.
    QCoro::Task<void> submitB2BInvoice();

private:
    // The invoice goes without a buyer; loads still under way for one are dropped.
    void clearBuyer();
    void resetAfterSave();
    // Asks whether to let the invoice past the credit check; true only for an
    // administrator's "Approve Override".
    QCoro::Task<bool> askForOverride(QString title, QString message);
    // Whether to bill lines whose strip rate is far above the MRP; the safe choice is
    // the default.
    QCoro::Task<bool> askToBillAboveMrp(QString message);
    bool hasLine(const std::shared_ptr<B2BLineForm> &line) const;

    WholesaleCounterState &_state;
    QPointer<QWidget> _dialogHost;
    GenerationCounter _buyerLoads;
};

} // namespace tessaro
