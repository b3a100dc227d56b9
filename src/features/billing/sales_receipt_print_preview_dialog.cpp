/*
 * Shows a sale's preview fields as read-only plain text. describe builds the text in three runs:
 * the header fields, then one line for each receipt item, then the totals. The constructor puts
 * that text in a box above a Close button. A missing optional value prints as "-", and money
 * prints with two decimals.
 */
#include "features/billing/sales_receipt_print_preview_dialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/utils/number_text.h"

namespace tessaro {

namespace {

// Fixed notation with two decimals, so 12.5 prints as "12.50" and 3 as "3.00".
QString money(double amount)
{
    return QString::number(amount, 'f', 2);
}

// A missing value prints as a dash, so each label line is always present.
QString optionalText(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("-");
}

// A missing amount prints as a dash, as for text.
QString optionalMoney(const std::optional<double> &amount)
{
    return amount ? money(*amount) : QStringLiteral("-");
}

// One receipt line as labelled parts joined by a spaced middle dot. Free quantity, batch, expiry,
// pack and HSN appear only when the line has them. For example, position 2 with name "Tablet" and
// qty label "10" starts "2. Tablet  ·  Qty 10", and "Disc %1%" prints as "Disc 5%" for 5.
QString lineText(int position, const PosReceiptLine &line)
{
    QStringList parts{QStringLiteral("%1. %2").arg(position).arg(line.name),
                      QStringLiteral("Qty %1").arg(line.qtyLabel)};
    if (line.freeQty)
        parts << QStringLiteral("Free %1").arg(numberText(*line.freeQty));
    parts << QStringLiteral("Rate %1").arg(money(line.rate))
          << QStringLiteral("Disc %1%").arg(numberText(line.discountPercent))
          << QStringLiteral("GST %1% = %2").arg(numberText(line.gstRate), money(line.gstAmount))
          << QStringLiteral("Total %1").arg(money(line.lineTotal));
    if (line.batchNumber)
        parts << QStringLiteral("Batch %1").arg(*line.batchNumber);
    if (line.expiryDate)
        parts << QStringLiteral("Exp %1").arg(*line.expiryDate);
    if (line.packSize)
        parts << QStringLiteral("Pack %1").arg(*line.packSize);
    if (line.hsnCode)
        parts << QStringLiteral("HSN %1").arg(*line.hsnCode);
    parts << QStringLiteral("MRP %1").arg(money(line.mrp));
    // The separator keeps one item on one line of the preview.
    return parts.join(QStringLiteral("  ·  "));
}

} // namespace

SalesReceiptPrintPreviewDialog::SalesReceiptPrintPreviewDialog(SalesReceiptPreviewFields fields,
                                                               QWidget *parent)
    : QDialog(parent)
    , _fields(std::move(fields))
{
    setObjectName(QStringLiteral("salesReceiptPrintPreviewDialog"));
    setWindowTitle(tr("Print Preview"));
    setAccessibleName(tr("Print Preview"));
    resize(640, 520);

    auto *layout = new QVBoxLayout(this);
    // The text is built once, from the fields the dialog was given.
    auto *text = new QPlainTextEdit(describe(_fields), this);
    text->setObjectName(QStringLiteral("salesReceiptPreviewText"));
    text->setAccessibleName(tr("Invoice details"));
    text->setReadOnly(true);
    // Stretch 1 gives the text box all the height the button row leaves.
    layout->addWidget(text, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName(QStringLiteral("salesReceiptPreviewCloseButton"));
    close->setAccessibleName(tr("Close"));
    // Close in a button box emits rejected, so the dialog always ends with the Rejected result;
    // nothing here accepts it.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The header list ends with an empty entry, and another empty entry follows the items, so the
// items sit between blank lines. With no items, two blank lines come together before the totals.
QString SalesReceiptPrintPreviewDialog::describe(const SalesReceiptPreviewFields &fields)
{
    QStringList text{
        QStringLiteral("Invoice id: %1")
            .arg(fields.invoiceId ? QString::number(*fields.invoiceId) : QStringLiteral("-")),
        QStringLiteral("Invoice number: %1").arg(fields.invoiceNumber),
        QStringLiteral("Payment mode: %1").arg(posPaymentModeName(fields.paymentMode)),
        QStringLiteral("Business type: %1").arg(fields.businessType),
        QStringLiteral("Customer: %1").arg(optionalText(fields.customerName)),
        QStringLiteral("GSTIN: %1").arg(optionalText(fields.customerGst)),
        QStringLiteral("Doctor: %1").arg(optionalText(fields.doctorName)),
        QStringLiteral("Address: %1").arg(optionalText(fields.customerAddress)),
        QStringLiteral("Phone: %1").arg(optionalText(fields.customerPhone)),
        QStringLiteral("PAN: %1").arg(optionalText(fields.customerPan)),
        QStringLiteral("DL: %1").arg(optionalText(fields.customerDl)),
        QStringLiteral("FSSAI: %1").arg(optionalText(fields.customerFssai)),
        QStringLiteral("Outstanding: %1").arg(optionalText(fields.outstandingText)),
        QString(),
    };
    // Positions count from 1 for the printed numbering.
    for (int index = 0; index < fields.items.size(); ++index)
        text << lineText(index + 1, fields.items.at(index));
    text << QString() << QStringLiteral("Subtotal: %1").arg(money(fields.subtotal))
         << QStringLiteral("Tax: %1").arg(money(fields.tax))
         << QStringLiteral("Discount: %1").arg(optionalMoney(fields.billDiscount))
         << QStringLiteral("Adjustment: %1").arg(optionalMoney(fields.adjustment))
         << QStringLiteral("Grand total: %1").arg(money(fields.grandTotal));
    return text.join(QLatin1Char('\n'));
}

} // namespace tessaro
