#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/pos_receipt_line.h"
#include "features/settings/invoice_settings.h"
#include "shared/documents/document_layout.h"

namespace tessaro::sales_documents {

// A retail sale as the thermal roll printer prints it. Texts are printed as given
// (the caller composes the phone line, the date and the payment mode's name).
struct ThermalReceipt
{
    QString companyName;
    QString companyAddress;
    QString companyPhone;
    QString companyGst;
    QString invoiceNumber;
    QString dateText;
    QString paymentMode;
    QString customerName;
    std::optional<QString> customerGst;
    std::optional<QString> customerAddress;
    std::optional<QString> customerPhone;
    QString doctorName;
    QList<PosReceiptLine> items;
    // Printed as given; the receipt adds nothing up itself. The subtotal is before the
    // discount, which is the discount given and prints on a line of its own; the
    // round-off (thermalReceiptRoundOff()) prints when there is one, so the totals add
    // up to the grand total to the paisa.
    ExactAmount subtotal;
    ExactAmount discount;
    ExactAmount tax;
    // A credit or debit of the bill, printed when there is one.
    ExactAmount adjustment;
    ExactAmount roundOff;
    ExactAmount grandTotal;
    std::optional<InvoiceSettings> settings;
    // The narrow "50 mm" paper, which is 58 mm wide.
    bool is50mm = false;
};

// What the grand total adds to TOTAL - DISCOUNT + GST + CR/DR, each figure taken as it
// prints (to the paisa). The discount printed is the discount given, so the paisa that
// rounding the bill leaves goes here, never into another figure.
ExactAmount thermalReceiptRoundOff(const ExactAmount &subtotal, const ExactAmount &discount,
                                   const ExactAmount &tax, const ExactAmount &adjustment,
                                   const ExactAmount &grandTotal);

// One text line of the receipt's head, as printed.
struct ThermalReceiptLine
{
    QString text;
    bool bold = false;
    // A line that runs long (the address), set a size smaller.
    bool smaller = false;
};

// The bill's and the customer's lines under the store's head, in order; a detail the
// bill lacks (or the doctor the settings hide) has no line.
QList<ThermalReceiptLine> thermalReceiptPartyLines(const ThermalReceipt &receipt);
// The line under an item's name: quantity and the rate of the unit counted ("2 Str x Rs
// 50.00", "5 Tab x Rs 5.00", "1 Str + 5 Tab x Rs 50.00/Str"); the GST shows in the
// totals, so a narrow roll keeps each item to two lines.
QString thermalReceiptItemDetail(const PosReceiptLine &line);
// The totals above the grand total, label and amount, in order: a zero CR/DR or round-off
// has no row.
QList<QPair<QString, ExactAmount>> thermalReceiptTotalRows(const ThermalReceipt &receipt);
// The terms and the closing line: the settings' own, else the house texts.
QString thermalReceiptTerms(const ThermalReceipt &receipt);
QString thermalReceiptFooter(const ThermalReceipt &receipt);

// The amount as the receipt prints it ("Rs 12.50").
QString thermalRupees(const ExactAmount &amount);

// One roll page, 320 mm long, that grows longer when the bill needs it: a roll printer
// cuts where the print ends, so no line of a long bill is ever dropped.
documents::Document thermalReceiptDocument(const ThermalReceipt &receipt);
QByteArray buildThermalReceiptPdf(const ThermalReceipt &receipt);

} // namespace tessaro::sales_documents
