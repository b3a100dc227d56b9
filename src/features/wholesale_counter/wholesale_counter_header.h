#pragma once

#include <QFrame>
#include <QList>

#include "features/billing/lookup_item.h"

class QComboBox;
class QLineEdit;

namespace tessaro {

class SuggestionPopup;
class WholesaleCounterCreditLine;
class WholesaleCounterState;
struct WholesaleCounterFields;
struct WholesaleTotals;

// The counter's header card: the Buyer field with the buyers it suggests, the payment
// mode and GST type, and the chosen buyer's credit below them. What is typed or chosen
// goes to the counter's state.
class WholesaleCounterHeader : public QFrame
{
    Q_OBJECT

public:
    // The buyer suggestions float over `parent`, the whole counter.
    explicit WholesaleCounterHeader(WholesaleCounterState &state, QWidget *parent = nullptr);

    QLineEdit *buyerField() const { return _buyer; }
    // The header's controls in the order Tab visits them.
    QList<QWidget *> tabChain() const;

    void render(const WholesaleCounterFields &fields, const WholesaleTotals &totals);
    // The counter is closing: the Buyer field losing the focus as it goes must not
    // change the invoice.
    void stopWatchingBuyer();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showBuyerSuggestions(const QString &text);

    WholesaleCounterState &_state;
    QLineEdit *_buyer = nullptr;
    SuggestionPopup *_buyerSuggestions = nullptr;
    QList<LookupItem> _offeredBuyers;
    QComboBox *_paymentMode = nullptr;
    QComboBox *_gstType = nullptr;
    WholesaleCounterCreditLine *_creditLine = nullptr;
};

} // namespace tessaro
