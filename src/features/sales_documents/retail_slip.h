#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QPair>

#include "base/exact_amount.h"
#include "features/billing/pos_receipt_line.h"
#include "features/settings/invoice_settings.h"
#include "shared/documents/document_layout.h"

namespace tessaro::sales_documents {

// A retail sale as the A4 slip prints it.
struct RetailSlip
{
    QString companyName;
    QString companyAddress;
    QString companyPhone; // the whole phone line, label included
    QString companyGst;
    QString companyDl;
    QString customerName;
    std::optional<QString> customerAddress;
    QString doctorName;
    QString invoiceNumber;
    QString dateText;
    QString timeText;
    QList<PosReceiptLine> items;
    // A saved invoice's subtotal and line discounts as the server billed them; none: the
    // lines' own.
    std::optional<ExactAmount> subtotal;
    std::optional<ExactAmount> itemDiscount;
    ExactAmount tax;
    ExactAmount grandTotal;
    std::optional<InvoiceSettings> settings;
};

// The slip's own totals, worked out from its lines (their billed amounts and discounts,
// else quantity in tablets times the price of one tablet) and rounded to the paisa.
struct RetailSlipTotals
{
    ExactAmount gross;    // qty x rate over all lines
    ExactAmount discount; // the line discounts on the gross amounts
    ExactAmount roundOff; // what the amount to pay adds to gross - discount + tax
};
RetailSlipTotals retailSlipTotals(const RetailSlip &slip);

// The customer's lines at the left of the slip's head, in order; the first is bold. The
// doctor's line prints whenever the settings show the doctor, empty when there is none,
// for the pharmacist to fill in by hand.
QStringList retailSlipCustomerLines(const RetailSlip &slip);
// The totals above the amount to pay, label and amount, in order.
QList<QPair<QString, ExactAmount>> retailSlipTotalRows(const RetailSlip &slip);

// A bordered slip on A4. A bill longer than one sheet continues on further sheets, each
// bordered, with the table header repeated and the totals after the last line; the PDF
// then carries the bill number and page number at the foot of every sheet.
documents::Document retailSlipDocument(const RetailSlip &slip, bool withPageMarks = false);
QByteArray buildRetailSlipPdf(const RetailSlip &slip);

} // namespace tessaro::sales_documents
