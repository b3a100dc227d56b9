#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/pos_receipt_line.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "shared/documents/document_layout.h"

namespace tessaro::sales_documents {

// A wholesale (B2B) sale as its GST tax invoice prints it.
struct WholesaleInvoice
{
    QString companyName;
    QString companyAddress;
    QString companyPhone; // the whole phone line, label included
    QString companyGst;
    QString companyPan;
    QString companyDl;
    QString companyFssai;
    std::optional<QString> bankName;
    std::optional<QString> bankBranch;
    std::optional<QString> bankIfsc;
    std::optional<QString> bankAccountNo;
    QString customerName;
    std::optional<QString> customerAddress;
    std::optional<QString> customerPhone;
    std::optional<QString> customerGst;
    std::optional<QString> customerPan;
    std::optional<QString> customerDl;
    std::optional<QString> customerFssai;
    // "OUTSTANDING: INR ... | CREDIT LIMIT: INR ..." from the counter; none prints no line.
    std::optional<QString> outstandingText;
    QString invoiceNumber;
    QString dateText;
    QString timeText;
    QString paymentMode;
    QList<PosReceiptLine> items;
    ExactAmount subtotal;
    ExactAmount tax;
    ExactAmount grandTotal;
    ExactAmount adjustment;
    ExactAmount billDiscount;
    // A total discount the server already knows; used when above 0.
    ExactAmount totalDiscount;
    // The line discounts as the server totalled them; none: the lines' own.
    std::optional<ExactAmount> itemDiscount;
    // Billed across a state border: IGST in place of CGST and SGST.
    bool interstate = false;
};

struct WholesaleInvoiceTotals
{
    ExactAmount itemDiscount;
    ExactAmount roundOff; // within one rupee either way
    ExactAmount totalDiscountShown;
};
WholesaleInvoiceTotals wholesaleInvoiceTotals(const WholesaleInvoice &invoice);

// What the invoice's pages print: its parties, lines and totals, label by label.
TaxInvoicePage wholesaleInvoicePage(const WholesaleInvoice &invoice, bool withPageMarks = false);

// One A4 page; a longer invoice continues on further pages with the table header
// repeated and the totals after the last line, and the PDF then carries the invoice
// number and page number at the foot of every page.
documents::Document wholesaleInvoiceDocument(const WholesaleInvoice &invoice, bool withPageMarks = false);
QByteArray buildWholesaleInvoicePdf(const WholesaleInvoice &invoice);

} // namespace tessaro::sales_documents
