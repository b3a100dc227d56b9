#pragma once

#include <QWidget>

class QLabel;

namespace tessaro {

struct WholesaleCounterFields;
struct WholesaleTotals;

// The chosen buyer's credit under the counter's header: what the buyer owes, the limit
// and what is left of it, a warning when this invoice would take the buyer past the
// limit, and the buyer's last purchase. Hidden while no buyer is chosen.
class WholesaleCounterCreditLine : public QWidget
{
    Q_OBJECT

public:
    explicit WholesaleCounterCreditLine(QWidget *parent = nullptr);

    void render(const WholesaleCounterFields &fields, const WholesaleTotals &totals);

private:
    QLabel *_outstanding = nullptr;
    QLabel *_creditLimit = nullptr;
    QLabel *_availableCredit = nullptr;
    QWidget *_exceeded = nullptr;
    QLabel *_exceededText = nullptr;
    QLabel *_lastPurchase = nullptr;
};

} // namespace tessaro
