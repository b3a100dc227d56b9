#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include "features/customer_console/customer_console_logic.h"

namespace tessaro {

// The read-only receipt of one recorded payment.
class PaymentReceiptDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PaymentReceiptDialog(PaymentReceipt receipt, QWidget *parent = nullptr);

    const PaymentReceipt &receipt() const { return _receipt; }

private:
    PaymentReceipt _receipt;
};

// Opens the receipt over `parent` without a nested event loop; completes when it closes.
QCoro::Task<void> showPaymentReceiptDialog(QWidget *parent, PaymentReceipt receipt);

} // namespace tessaro
