#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace tessaro {

class WholesaleCounterState;
struct WholesaleCounterFields;
struct WholesaleTotals;

// The counter's totals: how many lines are complete, the counter's keys, the subtotal
// and GST, the bill discount and credit/debit adjustment as typed, and what the buyer
// pays. The two typed figures go to the counter's state. While a typed figure would
// have the save refuse the invoice, no Total Payable is shown: the footer says why.
class WholesaleCounterFooter : public QWidget
{
    Q_OBJECT

public:
    explicit WholesaleCounterFooter(WholesaleCounterState &state, QWidget *parent = nullptr);

    // The discount and adjustment fields, in the order Tab visits them.
    QList<QWidget *> tabChain() const;

    void render(const WholesaleCounterFields &fields, const WholesaleTotals &totals);

private:
    QLabel *_itemsCount = nullptr;
    QLabel *_subtotal = nullptr;
    QLabel *_gstTotal = nullptr;
    QLineEdit *_billDiscount = nullptr;
    QLineEdit *_adjustment = nullptr;
    QLabel *_totalPayable = nullptr;
    QLabel *_totalRefusal = nullptr;
};

} // namespace tessaro
