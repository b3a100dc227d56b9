/*
 * Lays out several invoices of one buyer as tax invoice pages and renders them to a PDF.
 * combinedInvoiceTotals() supplies the item discount and round-off each page's totals block needs,
 * and isInterstate() picks the GST split. combinedInvoicesDocument() sets the seller, buyer and
 * bank on one TaxInvoicePage once, then overwrites its per-invoice fields for each invoice and
 * adds a taxInvoiceFlow(). buildCombinedWholesaleInvoicesPdf() hands that builder to
 * renderWithPageMarks, which calls it with the marks flag.
 */
#include "features/sales_documents/combined_invoices.h"

#include "base/money_rounding.h"
#include "features/billing/wholesale_tax_type.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

using namespace documents;

CombinedInvoiceTotals combinedInvoiceTotals(const CombinedInvoice &invoice)
{
    // Without a server total, the item discount is the disc of the last entry gstClassSums()
    // returns for the lines.
    CombinedInvoiceTotals totals;
    // Taken on the amount before discount, as on the single invoice: the taxable
    // amount is already discounted.
    totals.itemDiscount = invoice.itemDiscount.value_or(
        gstClassSums(invoice.lines, TaxInvoiceStyle::Combined, false).last().disc);
    // The line and bill discounts go in as one sum.
    totals.roundOff =
        taxInvoiceRoundOff(invoice.grandTotal, invoice.subtotal, totals.itemDiscount + invoice.billDiscount,
                           invoice.tax, invoice.adjustment);
    return totals;
}

bool isInterstate(const CombinedInvoicesParties &parties, const CombinedInvoice &invoice)
{
    // The gstType the server billed wins; only when interstateFromGstType() gives nothing do the
    // two GST numbers decide.
    if (const std::optional<bool> billed = interstateFromGstType(invoice.gstType))
        return *billed;
    return isInterstateSupply(parties.customerGst, parties.companyGst);
}

Document combinedInvoicesDocument(const CombinedInvoicesParties &parties,
                                  const QList<CombinedInvoice> &invoices, bool withPageMarks)
{
    // One page object serves every invoice. The parties and bank are set once, and each
    // per-invoice field is overwritten in the loop, so a per-invoice field not set there would
    // carry over from the invoice before.
    TaxInvoicePage page;
    page.style = TaxInvoiceStyle::Combined;
    page.seller = {parties.companyName, parties.companyAddress, parties.companyPhone, parties.companyGst,
                   parties.companyPan,  parties.companyDl,      parties.companyFssai};
    // The label is added only when a number exists, so no bare "PHONE NO: " prints.
    if (!parties.companyPhone.isEmpty())
        page.sellerPhoneLine = QStringLiteral("PHONE NO: ") + parties.companyPhone;
    page.receiver = {parties.customerName, parties.customerAddress, parties.customerPhone,
                     parties.customerGst,  parties.customerPan,     parties.customerDl,
                     parties.customerFssai};
    page.bankName = parties.bankName;
    page.bankBranch = parties.bankBranch;
    page.bankIfsc = parties.bankIfsc;
    page.bankAccountNo = parties.bankAccountNo;
    page.withPageMarks = withPageMarks;

    Document document;
    for (const CombinedInvoice &invoice : invoices) {
        const CombinedInvoiceTotals totals = combinedInvoiceTotals(invoice);
        page.paymentMode = invoice.paymentMode;
        page.invoiceNumber = invoice.invoiceNo;
        page.dateText = invoice.dateText;
        page.timeText = invoice.timeText;
        page.lines = invoice.lines;
        page.interstate = isInterstate(parties, invoice);
        // The totals print in this order; ITEM DISCOUNT is the combined figure, so it matches the
        // class table.
        page.totals = {{QStringLiteral("SUB TOTAL"), invoice.subtotal},
                       {QStringLiteral("DISCOUNT"), invoice.billDiscount},
                       {gstPayableLabel(page.interstate), invoice.tax},
                       {QStringLiteral("ITEM DISCOUNT"), totals.itemDiscount},
                       {QStringLiteral("CR/DR"), invoice.adjustment},
                       {QStringLiteral("ROUND OFF"), totals.roundOff}};
        // The grand total prints as billed. For the class table below, a subtotal of 1180.456 and
        // an item discount of 80.45 give a taxable 1180.46 - 80.45 = 1100.01.
        page.grandTotal = invoice.grandTotal;
        // The class table is on the taxable amounts.
        page.classTotals =
            TaxInvoicePage::ClassTotals{roundToPaisa(invoice.subtotal) - roundToPaisa(totals.itemDiscount),
                                        totals.itemDiscount, invoice.tax};
        // Each invoice's flow follows the one before it, so the pages keep list order.
        document.add(taxInvoiceFlow(page));
    }
    return document;
}

QByteArray buildCombinedWholesaleInvoicesPdf(const CombinedInvoicesParties &parties,
                                             const QList<CombinedInvoice> &invoices)
{
    // The document is passed as a builder, so renderWithPageMarks chooses the marks flag it is
    // built with; the customer's name titles the PDF.
    return renderWithPageMarks([&](bool marks) { return combinedInvoicesDocument(parties, invoices, marks); },
                               QStringLiteral("Invoices ") + parties.customerName, int(invoices.size()));
}

} // namespace tessaro::sales_documents
