#pragma once

#include <QWidget>

class QLabel;

namespace tessaro {

struct RetailCounterFields;

// The counter's footer: the line added last (item, batch, expiry and stock), the MRP
// value with what the customer saves, and the totals of the whole bill; or, while a cell
// holds a text that is no figure, that cell named where the total would be.
class RetailCounterFooter : public QWidget
{
    Q_OBJECT

public:
    explicit RetailCounterFooter(QWidget *parent = nullptr);

    void render(const RetailCounterFields &retail);

private:
    QLabel *_lineItem = nullptr;
    QLabel *_lineBatch = nullptr;
    QLabel *_lineExpiry = nullptr;
    QLabel *_mrpValue = nullptr;
    QLabel *_amount = nullptr;
    QLabel *_balance = nullptr;
    QLabel *_valueOfGoods = nullptr;
    QLabel *_discount = nullptr;
    QLabel *_tax = nullptr;
    QLabel *_total = nullptr;
    // The cell whose text is no figure, named under the total it keeps from being billed.
    QLabel *_unreadable = nullptr;
};

} // namespace tessaro
