#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/customer_console/customer_payment_form.h"
#include "features/parties/ledger_timeline_item.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace tessaro {

class PartyFormField;

// Sends one customer payment: true once booked, false when the clerk chose not to send
// it now; throws when it failed.
using CustomerPaymentSender = std::function<QCoro::Task<bool>(CustomerPayment)>;

// "Record customer payment" against one of the pending invoices. Without any it offers
// only "Close". Given a sender, the dialog itself sends the payment: it stays open while
// the request runs (Submit and Cancel do nothing and show it) and after a failure; the
// key of each try is the session's for this customer's payment.
class RecordPaymentDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RecordPaymentDialog(QList<LedgerTimelineItem> pendingInvoices, QWidget *parent = nullptr,
                                 CustomerPaymentSender send = {});

    const std::optional<CustomerPayment> &result() const { return _result; }
    std::optional<LedgerTimelineItem> selectedInvoice() const { return _selectedInvoice; }
    bool isSaving() const { return _saving; }
    QCoro::Task<void> submit();
    // Refused while the payment is on its way: its outcome needs the dialog.
    void reject() override;

private:
    void selectInvoice(int index);
    void setSaving(bool saving);
    static QCoro::Task<bool> sendPayment(QPointer<RecordPaymentDialog> self, CustomerPaymentSender send,
                                         CustomerPayment payment);

    QList<LedgerTimelineItem> _pendingInvoices;
    CustomerPaymentSender _send;
    std::optional<LedgerTimelineItem> _selectedInvoice;
    QString _paymentMode = QStringLiteral("cash");
    QComboBox *_invoiceBox = nullptr;
    QLabel *_invoiceDetail = nullptr;
    QComboBox *_modeBox = nullptr;
    PartyFormField *_amountCtrl = nullptr;
    PartyFormField *_referenceCtrl = nullptr;
    PartyFormField *_notesCtrl = nullptr;
    QPushButton *_cancel = nullptr;
    QPushButton *_submit = nullptr;
    bool _saving = false;
    std::optional<CustomerPayment> _result;
};

// Opens the dialog over `parent` without a nested event loop and completes when it
// closes: with the payment on a valid submit, with none otherwise. With a sender, the
// payment is sent from the dialog and the result is the booked one.
QCoro::Task<std::optional<CustomerPayment>> showRecordPaymentDialog(QWidget *parent,
                                                                    QList<LedgerTimelineItem> pendingInvoices,
                                                                    CustomerPaymentSender send = {});

} // namespace tessaro
