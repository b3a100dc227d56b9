/*
 * Turns purchase-return data into the display text and colours used by the returns page, the
 * detail dialog and the printed note. It covers money, the date-range button, the status chip and
 * note badge, batch and expiry text, whole quantities, and the top-supplier card read from one
 * JSON entry. The functions do not call one another, except that the card formats its value
 * through returnAmountText.
 */
#include "features/purchase_returns/return_labels.h"

#include "base/iso_date_time.h"
#include "base/json_exact.h"
#include "base/json_read.h"
#include "base/rupee_format.h"

namespace tessaro {

QString returnAmountText(const ExactAmount &amount)
{
    return formatRupee(amount);
}

QString dateRangeLabel(const std::optional<DateRange> &range)
{
    if (!range)
        return QStringLiteral("All Dates");
    return dayRangeText(range->start, range->end);
}

// The match is exact and case-sensitive. Any other text, including "completed" in lower case, is
// shown as given on slate grey. The note badge upper-cases first, so the same status can give a
// grey chip here but a green badge on the note.
StatusChipLook statusChipLook(const QString &status)
{
    if (status == QLatin1String("COMPLETED"))
        return {QStringLiteral("Completed"), QColor(0x16, 0x65, 0x34), QColor(0xDC, 0xFC, 0xE7)};
    if (status == QLatin1String("CANCELLED"))
        return {QStringLiteral("Cancelled"), QColor(0x6B, 0x72, 0x80), QColor(0xF3, 0xF4, 0xF6)};
    if (status == QLatin1String("PENDING"))
        return {QStringLiteral("Pending"), QColor(0xC2, 0x41, 0x0C), QColor(0xFF, 0xED, 0xD5)};
    if (status == QLatin1String("APPROVED"))
        return {QStringLiteral("Approved"), QColor(0x1D, 0x4E, 0xD8), QColor(0xDB, 0xEA, 0xFE)};
    return {status, QColor(0x47, 0x55, 0x69), QColor(0xF1, 0xF5, 0xF9)};
}

NoteBadgeLook noteBadgeLook(const QString &status)
{
    const QString text = status.toUpper();
    if (text == QLatin1String("COMPLETED"))
        return {text, QColor(0xA5, 0xD6, 0xA7)};
    if (text == QLatin1String("CANCELLED"))
        return {text, QColor(0xEF, 0x9A, 0x9A)};
    return {text, QColor(Qt::white)};
}

QString detailBatchText(const QString &batchNumber, const std::optional<QString> &expiry)
{
    if (!expiry)
        return batchNumber;
    return batchNumber + QStringLiteral(" | ") + expiry->left(7);
}

QString noteExpiryText(const std::optional<QString> &expiry)
{
    if (!expiry)
        return QStringLiteral("-");
    return expiry->size() > 6 ? expiry->left(7) : *expiry;
}

QString wholeQuantityText(const ExactAmount &quantity)
{
    // As exact decimal text: a whole-number type would wrap a quantity beyond 2^63 into
    // a negative one. A quantity that rounds to nothing shows as "0", without a sign.
    return quantity.fixedText(0);
}

TopSupplierCard topSupplierCard(const QJsonObject &entry)
{
    TopSupplierCard card;
    const QJsonValue name = entry.value(QStringLiteral("supplierName"));
    // A missing name, a non-string name or an empty string all become "-".
    card.name = name.isString() && !name.toString().isEmpty() ? name.toString() : QStringLiteral("-");
    const QJsonValue count = entry.value(QStringLiteral("returnCount"));
    // A count that is neither a number nor a string leaves countText empty. With no count and no
    // value the line reads " returns · -". The value is accepted only as a number: a string value
    // also gives "-".
    const QString countText =
        count.isDouble() || count.isString() ? json::scalarText(count).value_or(QString()) : QString();
    const QJsonValue value = entry.value(QStringLiteral("totalValue"));
    const QString valueText = value.isDouble() ? returnAmountText(json::lenientExact(value, 0)) : QStringLiteral("-");
    card.subLine = countText + QStringLiteral(" returns \u00B7 ") + valueText;
    return card;
}

} // namespace tessaro
