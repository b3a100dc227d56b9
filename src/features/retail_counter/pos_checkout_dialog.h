#pragma once

#include <optional>

#include <QDialog>
#include <QList>

#include <qcoro/qcorotask.h>

#include "features/billing/pos_payment_mode.h"
#include "features/billing/pos_receipt_line.h"
#include "features/retail_counter/pos_checkout_confirm.h"

class QLabel;
class QPushButton;

namespace tessaro {

// The last step of a retail bill: the amount payable and the payment type, chosen with
// the mouse or one key (1 cash, 2 online, 3 account), confirmed with Enter, cancelled
// with Escape. It saves nothing; it answers once, however fast the keys come.
class PosCheckoutDialog : public QDialog
{
    Q_OBJECT

public:
    PosCheckoutDialog(QList<PosReceiptLine> lines, ExactAmount grandTotal, ExactAmount subtotal,
                      ExactAmount tax, QWidget *parent = nullptr);

    PosPaymentMode paymentMode() const { return _paymentMode; }
    void selectPaymentMode(PosPaymentMode mode);
    // The confirmation once the clerk confirmed; none while open or after a cancel.
    const std::optional<PosCheckoutConfirm> &confirmation() const { return _confirmation; }

    void confirmAndClose();
    void cancelAndClose();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // True when the key was one of the dialog's own.
    bool handleKey(QKeyEvent *event);

    const QList<PosReceiptLine> _lines;
    const ExactAmount _grandTotal;
    const ExactAmount _subtotal;
    const ExactAmount _tax;
    PosPaymentMode _paymentMode = PosPaymentMode::cash;
    // Set by the first confirm or cancel; later ones do nothing.
    bool _closing = false;
    std::optional<PosCheckoutConfirm> _confirmation;
    QList<QPushButton *> _segments;
    QLabel *_accountNote;
};

// Shows the checkout over `parent` and completes with the confirmation, or with none
// when the clerk cancels (or the screen goes away).
QCoro::Task<std::optional<PosCheckoutConfirm>> showPosCheckoutDialog(QWidget *parent,
                                                                     QList<PosReceiptLine> lines,
                                                                     ExactAmount grandTotal,
                                                                     ExactAmount subtotal, ExactAmount tax);

} // namespace tessaro
