#pragma once

#include <optional>
#include <utility>

#include <QByteArray>
#include <QList>
#include <QString>

#include "base/typed_number.h"
#include "features/parties/ledger_timeline_item.h"

// The checks and the result of the credit limit and customer payment dialogs.
namespace tessaro {

// The one reading of a typed credit limit, for its check and the limit sent: as the
// customer form reads its credit limit (readNonNegativeMoney(), naming "Credit limit");
// empty after trimming: "Required". Zero passes.
TypedField typedCreditLimit(const QString &text);
// typedCreditLimit(text).problem.
std::optional<QString> checkCreditLimit(const QString &text);

// The modes a customer pays in: value and label, in the order offered.
const QList<std::pair<QString, QString>> &customerPaymentModes();

// "INV-7 (5/3/2025) - Pending: ₹1250.00"; an entry without a number is "INV #" and its id.
QString pendingInvoiceLabel(const LedgerTimelineItem &entry);

// The received amount against the selected invoice: "Required", a text that is no
// amount in rupees and paise refused in the words of every typed amount (naming
// "Amount"), "Enter a positive amount", or "Cannot exceed pending amount (₹...)"; the
// invoice's own amount passes.
std::optional<QString> checkPaymentAmount(const QString &text, const ExactAmount &pendingAmount);

// The payment's JSON text: "amount", "invoiceId", "notes", "paymentMode", "referenceNo"
// in this order, the amount the exact rupees and paise typed, the texts as typed, an
// empty one null.
QByteArray customerPaymentBody(qint64 invoiceId, const QString &amountText, const QString &mode,
                               const QString &referenceNo, const QString &notes);

// What the payment dialog returns: the body's text, and how the clerk is told of it
// should its reply be lost ("The payment of ₹250.00").
struct CustomerPayment
{
    QByteArray body;
    QString description;
};

} // namespace tessaro
