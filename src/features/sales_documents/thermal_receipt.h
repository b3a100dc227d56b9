#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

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
    // line discounts, which print on a line of their own so the totals add up.
    double subtotal = 0;
    double discount = 0;
    double tax = 0;
    double grandTotal = 0;
    std::optional<InvoiceSettings> settings;
    // The narrow "50 mm" paper, which is 58 mm wide.
    bool is50mm = false;
};

// The discount that takes the subtotal and the tax to the grand total: what the line
// discounts come to, worked out of the same figures the receipt prints, each rounded to
// the paisa, so TOTAL - DISCOUNT + GST is the GRAND TOTAL to the paisa.
double thermalReceiptDiscount(double subtotal, double tax, double grandTotal);

// One roll page, 320 mm long, that grows longer when the bill needs it: a roll printer
// cuts where the print ends, so no line of a long bill is ever dropped.
documents::Document thermalReceiptDocument(const ThermalReceipt &receipt);
QByteArray buildThermalReceiptPdf(const ThermalReceipt &receipt);

} // namespace tessaro::sales_documents
