#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "features/billing/pos_receipt_line.h"
#include "shared/documents/document_layout.h"

namespace tessaro::sales_documents {

// One invoice of a buyer's combined document.
struct CombinedInvoice
{
    QList<PosReceiptLine> lines;
    QString invoiceNo;
    QString dateText;
    QString timeText;
    QString paymentMode;
    ExactAmount subtotal;
    ExactAmount tax;
    ExactAmount grandTotal;
    ExactAmount adjustment;
    ExactAmount billDiscount;
    // The line discounts as the server totalled them; none: the lines' own.
    std::optional<ExactAmount> itemDiscount;
    // The tax type the server billed ("inter" or "intra"); without one the buyer's and
    // the store's GST numbers decide.
    QString gstType;
};

// The seller and buyer printed on every page; empty texts print empty.
struct CombinedInvoicesParties
{
    QString bankAccountNo;
    QString bankBranch;
    QString bankIfsc;
    QString bankName;
    QString companyAddress;
    QString companyDl;
    QString companyFssai;
    QString companyGst;
    QString companyName;
    QString companyPan;
    QString companyPhone; // the bare number; the document adds the label
    QString customerAddress;
    QString customerDl;
    QString customerFssai;
    QString customerName;
    QString customerPan;
    QString customerPhone;
    QString customerGst;
};

struct CombinedInvoiceTotals
{
    ExactAmount itemDiscount;
    ExactAmount roundOff; // within one rupee either way
};
CombinedInvoiceTotals combinedInvoiceTotals(const CombinedInvoice &invoice);

// Whether the invoice was billed across a state border (IGST).
bool isInterstate(const CombinedInvoicesParties &parties, const CombinedInvoice &invoice);

// Every invoice as a tax invoice starting on a page of its own, in list order; an
// invoice longer than a page continues on the next with the table header repeated, and
// the PDF then carries the invoice number and the page number at the foot of every page
// (pages counted over the whole document).
documents::Document combinedInvoicesDocument(const CombinedInvoicesParties &parties,
                                             const QList<CombinedInvoice> &invoices,
                                             bool withPageMarks = false);
QByteArray buildCombinedWholesaleInvoicesPdf(const CombinedInvoicesParties &parties,
                                             const QList<CombinedInvoice> &invoices);

} // namespace tessaro::sales_documents
