#pragma once

#include <optional>

#include <QDialog>
#include <QList>

#include <qcoro/qcorotask.h>

#include "features/customer/customer_console_logic.h"
#include "features/customer/customer_payment_form.h"
#include "features/customer/ledger_timeline_item.h"

class QComboBox;
class QLabel;

namespace tessaro {

class PartyFormField;

// "Update credit limit": one field that opens with the current limit (two decimals).
class CreditLimitDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CreditLimitDialog(double currentLimit, QWidget *parent = nullptr);

    // The limit of the last valid "Update".
    std::optional<double> result() const { return _result; }
    void submit();

private:
    PartyFormField *_limitCtrl;
    std::optional<double> _result;
};

// "Record customer payment" against one of the pending invoices. Without any it offers
// only "Close".
class RecordPaymentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RecordPaymentDialog(QList<LedgerTimelineItem> pendingInvoices, QWidget *parent = nullptr);

    const std::optional<CustomerPayment> &result() const { return _result; }
    std::optional<LedgerTimelineItem> selectedInvoice() const { return _selectedInvoice; }
    void submit();

private:
    void selectInvoice(int index);

    QList<LedgerTimelineItem> _pendingInvoices;
    QUuid _idempotencyKey;
    std::optional<LedgerTimelineItem> _selectedInvoice;
    QString _paymentMode = QStringLiteral("cash");
    QComboBox *_invoiceBox = nullptr;
    QComboBox *_modeBox = nullptr;
    PartyFormField *_amountCtrl = nullptr;
    PartyFormField *_referenceCtrl = nullptr;
    PartyFormField *_notesCtrl = nullptr;
    std::optional<CustomerPayment> _result;
};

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

// A centred progress ring over the page while invoices load. The flow that opened it
// closes it; Escape closes it too and cancels that flow, so a reply that never comes
// never keeps the clerk waiting.
class InvoiceWaitingDialog : public QDialog
{
    Q_OBJECT

public:
    explicit InvoiceWaitingDialog(QWidget *parent = nullptr);

    // Opens it window-modal and returns at once; it is deleted once closed.
    static InvoiceWaitingDialog *showOver(QWidget *parent);
    void finish();
};

// Each opens its dialog over `parent` without a nested event loop and completes when it
// closes: with the input on a valid submit, with none otherwise.
QCoro::Task<std::optional<double>> showCreditLimitDialog(QWidget *parent, double currentLimit);
QCoro::Task<std::optional<CustomerPayment>>
showRecordPaymentDialog(QWidget *parent, QList<LedgerTimelineItem> pendingInvoices);
QCoro::Task<void> showPaymentReceiptDialog(QWidget *parent, PaymentReceipt receipt);

} // namespace tessaro
