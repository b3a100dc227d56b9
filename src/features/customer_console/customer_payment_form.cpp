/*
 * Text rules for the customer console's payment and credit-limit inputs: parsing and checking
 * typed amounts, the labels and values of the payment modes and pending invoices, and the request
 * body built for a payment. Each check returns the first problem found, or nothing when the text
 * passes.
 */
#include "features/customer_console/customer_payment_form.h"

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"
#include "features/customer_console/customer_console_logic.h"
#include "features/parties/payment.h"

namespace tessaro {

// Blank or whitespace-only text yields an empty value with "Required"; anything else is parsed as
// a non-negative amount.
TypedField typedCreditLimit(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {{}, QStringLiteral("Required")};
    // The words of the customer form's own credit limit, for the same mistakes.
    return readNonNegativeMoney(QStringLiteral("Credit limit"), text);
}

// Only the problem is kept, so it can serve as a form field's check.
std::optional<QString> checkCreditLimit(const QString &text)
{
    return typedCreditLimit(text).problem;
}

const QList<std::pair<QString, QString>> &customerPaymentModes()
{
    // Each pair is the value sent with the payment, then the label shown; the list is built once
    // and shared.
    static const QList<std::pair<QString, QString>> modes{
        {QStringLiteral("cash"), QStringLiteral("Cash")},
        {QStringLiteral("online"), QStringLiteral("Online / UPI")},
        {QStringLiteral("card"), QStringLiteral("Card")},
        {QStringLiteral("bank_transfer"), QStringLiteral("Bank Transfer")},
    };
    return modes;
}

QString pendingInvoiceLabel(const LedgerTimelineItem &entry)
{
    // An invoice without its own number is labelled by id, e.g. id 17 reads "INV #17 (…) -
    // Pending: ₹…".
    return entry.number.value_or(QStringLiteral("INV #") + QString::number(entry.id)) + QStringLiteral(" (")
           + localDateText(entry.date) + QStringLiteral(") - Pending: ₹") + amountText(entry.amount);
}

std::optional<QString> checkPaymentAmount(const QString &text, const ExactAmount &pendingAmount)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    // Rupees and paise, exactly: nothing is paid below the paisa.
    const TypedField amount = readTypedField(QStringLiteral("Amount"), text, TypedKind::Money);
    if (amount.problem)
        return amount.problem;
    // Zero counts as not positive, so a payment must move at least some amount.
    if (amount.value <= 0)
        return QStringLiteral("Enter a positive amount");
    // Paying exactly the pending amount passes; anything above it is refused with the pending
    // amount named.
    if (amount.value > pendingAmount)
        return QStringLiteral("Cannot exceed pending amount (₹") + amountText(pendingAmount)
               + QLatin1Char(')');
    return std::nullopt;
}

QByteArray customerPaymentBody(qint64 invoiceId, const QString &amountText, const QString &mode,
                               const QString &referenceNo, const QString &notes)
{
    // Text that does not read as money falls back to a default-constructed ExactAmount rather than
    // failing.
    return Payment{readTypedMoney(amountText).value_or(ExactAmount()), invoiceId, mode, referenceNo, notes}
        .bodyText();
}

} // namespace tessaro
