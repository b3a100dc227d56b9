/*
 * Turns a WholesaleInvoice into the shared tax invoice page in the wholesale style, then into a
 * single-flow document and a PDF. wholesaleInvoiceTotals works out the figures the invoice may not
 * carry: the item discount, the round-off and the total discount shown. The page builder uses
 * these both in the totals column and as the class table's stated TOTAL, so the two agree. The PDF
 * is produced by renderWithPageMarks, which builds the document through a callback told whether
 * page marks are wanted.
 */
#include "features/sales_documents/wholesale_invoice.h"

#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

using namespace documents;

WholesaleInvoiceTotals wholesaleInvoiceTotals(const WholesaleInvoice &invoice)
{
    WholesaleInvoiceTotals totals;
    // Without a stated item discount, it is the discount of the TOTAL row (the last entry) of the
    // class sums, i.e. the lines' billed discounts added together.
    totals.itemDiscount = invoice.itemDiscount.value_or(
        gstClassSums(invoice.items, TaxInvoiceStyle::Wholesale, invoice.interstate).last().disc);
    // The round-off sees item and bill discount as one combined figure.
    totals.roundOff =
        taxInvoiceRoundOff(invoice.grandTotal, invoice.subtotal, totals.itemDiscount + invoice.billDiscount,
                           invoice.tax, invoice.adjustment);
    // Only a positive stated total discount is shown as given. Zero or a negative falls back to
    // item plus bill discount.
    totals.totalDiscountShown =
        invoice.totalDiscount.sign() > 0 ? invoice.totalDiscount : totals.itemDiscount + invoice.billDiscount;
    return totals;
}

TaxInvoicePage wholesaleInvoicePage(const WholesaleInvoice &invoice, bool withPageMarks)
{
    const WholesaleInvoiceTotals totals = wholesaleInvoiceTotals(invoice);
    TaxInvoicePage page;
    page.style = TaxInvoiceStyle::Wholesale;
    page.paymentMode = invoice.paymentMode;
    // The seller's phone field stays empty because the phone prints through sellerPhoneLine, its
    // label already included.
    page.seller = {invoice.companyName, invoice.companyAddress, QString(),           invoice.companyGst,
                   invoice.companyPan,  invoice.companyDl,      invoice.companyFssai};
    page.sellerPhoneLine = invoice.companyPhone;
    // A missing customer or bank detail becomes an empty string, so the receiver's rows still
    // print their labels with empty values.
    const auto given = [](const std::optional<QString> &value) { return value.value_or(QString()); };
    page.receiver = {invoice.customerName,         given(invoice.customerAddress),
                     given(invoice.customerPhone), given(invoice.customerGst),
                     given(invoice.customerPan),   given(invoice.customerDl),
                     given(invoice.customerFssai)};
    page.outstandingText = invoice.outstandingText;
    page.invoiceNumber = invoice.invoiceNumber;
    page.dateText = invoice.dateText;
    page.timeText = invoice.timeText;
    page.lines = invoice.items;
    // All seven rows print in this order, including the ones that are zero.
    page.totals = {{QStringLiteral("SUB TOTAL"), invoice.subtotal},
                   {gstPayableLabel(invoice.interstate), invoice.tax},
                   {QStringLiteral("ITEM DISCOUNT"), totals.itemDiscount},
                   {QStringLiteral("BILL DISCOUNT"), invoice.billDiscount},
                   {QStringLiteral("TOTAL DISCOUNT"), totals.totalDiscountShown},
                   {QStringLiteral("CR/DR"), invoice.adjustment},
                   {QStringLiteral("ROUND OFF"), totals.roundOff}};
    page.grandTotal = invoice.grandTotal;
    // The class table's TOTAL carries the item discount only, not the bill discount. Any
    // difference between these figures and the line sums prints as the class table's ROUND OFF
    // row.
    page.classTotals = TaxInvoicePage::ClassTotals{invoice.subtotal, totals.itemDiscount, invoice.tax};
    page.bankName = given(invoice.bankName);
    page.bankBranch = given(invoice.bankBranch);
    page.bankIfsc = given(invoice.bankIfsc);
    page.bankAccountNo = given(invoice.bankAccountNo);
    page.withPageMarks = withPageMarks;
    page.interstate = invoice.interstate;
    return page;
}

Document wholesaleInvoiceDocument(const WholesaleInvoice &invoice, bool withPageMarks)
{
    Document document;
    document.add(taxInvoiceFlow(wholesaleInvoicePage(invoice, withPageMarks)));
    return document;
}

QByteArray buildWholesaleInvoicePdf(const WholesaleInvoice &invoice)
{
    // The lambda holds the invoice by reference, so it is valid only for the duration of this
    // call.
    return renderWithPageMarks([&invoice](bool marks) { return wholesaleInvoiceDocument(invoice, marks); },
                               QStringLiteral("Tax invoice ") + invoice.invoiceNumber);
}

} // namespace tessaro::sales_documents
