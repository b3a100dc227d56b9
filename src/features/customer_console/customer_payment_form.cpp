#include "features/customer_console/customer_payment_form.h"

#include <QJsonValue>

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "base/typed_number.h"
#include "features/customer_console/customer_console_logic.h"

namespace tessaro {

namespace {

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

std::optional<QString> checkCreditLimit(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    const std::optional<double> limit = readTypedDecimal(text);
    if (!limit || *limit < 0)
        return QStringLiteral("Enter a valid positive number");
    return std::nullopt;
}

const QList<std::pair<QString, QString>> &customerPaymentModes()
{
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
    return entry.number.value_or(QStringLiteral("INV #") + QString::number(entry.id)) + QStringLiteral(" (")
           + localDateText(entry.date) + QStringLiteral(") - Pending: ₹") + amountText(entry.amount);
}

std::optional<QString> checkPaymentAmount(const QString &text, double pendingAmount)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    // Rupees and paise, exactly: nothing is paid below the paisa.
    const std::optional<ExactAmount> amount = readTypedMoney(text);
    if (!amount || *amount <= 0)
        return QStringLiteral("Enter a positive amount");
    if (*amount > ExactAmount::fromNumber(pendingAmount))
        return QStringLiteral("Cannot exceed pending amount (₹") + amountText(pendingAmount)
               + QLatin1Char(')');
    return std::nullopt;
}

QJsonObject customerPaymentMap(qint64 invoiceId, const QString &amountText, const QString &mode,
                               const QString &referenceNo, const QString &notes)
{
    return QJsonObject{
        {QStringLiteral("invoiceId"), invoiceId},
        {QStringLiteral("amount"), readTypedMoney(amountText).value_or(ExactAmount()).toDouble()},
        {QStringLiteral("paymentMode"), mode},
        {QStringLiteral("referenceNo"), textOrNull(referenceNo)},
        {QStringLiteral("notes"), textOrNull(notes)},
    };
}

} // namespace tessaro
