/*
 * Builds the on-screen print previews, as Qt rich-text HTML, for the three sales layouts. Each
 * preview first makes the same description the printed document uses (retailSlipFor,
 * thermalReceiptFor, wholesaleInvoiceFor, each with a null QDateTime), then prints the caller's
 * date and time texts, and draws its rows from the shared row helpers so the preview lists what
 * the print will. salesPreviewHtml() picks the builder by state.layout(), and
 * salesPreviewCardWidth() gives the width of the card showing it; the retail slip is the
 * fall-through case of both. Text from the sale goes through esc() before entering the markup.
 */
#include "features/sales_documents/sales_preview_pages.h"

#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "shared/documents/amount_in_words.h"

namespace tessaro::sales_documents {

namespace {

// Colour of the previews' header bands and grand totals.
const QString accent = QStringLiteral("#0f766e");

QString esc(const QString &text)
{
    // Escapes <, >, & and " so names holding them show as text.
    return text.toHtmlEscaped();
}

// One paragraph; sizes are in logical pixels, as the previews' measures are.
QString para(const QString &html, double size, const QString &style = {}, const QString &align = {})
{
    // Example: para("x", 8.5, {}, "center") gives <p style="margin:0; font-size:8.5px;"
    // align="center">x</p>; an empty style or align adds nothing.
    return QStringLiteral("<p style=\"margin:0; font-size:%1px;%2\"%3>%4</p>")
        .arg(QString::number(size), style.isEmpty() ? QString() : QStringLiteral(" ") + style,
             align.isEmpty() ? QString() : QStringLiteral(" align=\"%1\"").arg(align), html);
}

QString bold(const QString &html)
{
    return QStringLiteral("<b>") + html + QStringLiteral("</b>");
}

QString cell(const QString &html, const QString &attributes = {})
{
    // Attributes are inserted raw, so callers pass only fixed attribute text; with none the tag
    // reads "<td >".
    return QStringLiteral("<td %1>%2</td>").arg(attributes, html);
}

QString money(const ExactAmount &value)
{
    return twoDecimals(value);
}

// Outside text escaped, its runs of blanks kept, as the printed lines line up on them.
QString spaced(const QString &text)
{
    // Rich text collapses runs of blanks, so each pair becomes two non-breaking spaces; three
    // blanks turn into one pair plus a plain space, which still keeps the width.
    return esc(text).replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
}

QString dashedRule()
{
    // A typed dashed line serves as the thermal receipt's rule.
    return QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - -");
}

} // namespace

QString retailSlipPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                              const QString &dateText, const QString &timeText)
{
    // The slip is built with a null moment; its date and time are printed from the caller's texts
    // instead.
    const RetailSlip slip = retailSlipFor(fields, state, QDateTime());
    QString html;
    html += para(bold(esc(slip.companyName.toUpper())), 14, {}, QStringLiteral("center"));
    if (!slip.companyAddress.isEmpty())
        html += para(esc(slip.companyAddress), 8.5, {}, QStringLiteral("center"));
    QString contact;
    // The two non-breaking spaces stand in for the PDF's 15-point gap between phone and GSTIN.
    if (!slip.companyPhone.isEmpty())
        contact += esc(slip.companyPhone) + QStringLiteral("&nbsp;&nbsp;");
    contact += QStringLiteral("GSTIN: ") + esc(slip.companyGst);
    html += para(bold(contact), 8.5, {}, QStringLiteral("center"));
    if (!slip.companyDl.isEmpty())
        html += para(QStringLiteral("D.L. NO.: ") + esc(slip.companyDl), 8.5, {}, QStringLiteral("center"));
    html += QStringLiteral("<hr/>");

    QString left;
    for (const QString &line : retailSlipCustomerLines(slip))
        left += para(left.isEmpty() ? bold(esc(line)) : esc(line), 8.5);
    const QString right =
        para(bold(QStringLiteral("BILL NO.  : ") + esc(fields.invoiceNumber)), 8.5, {},
             QStringLiteral("right"))
        + para(QStringLiteral("BILL DATE : ") + esc(dateText), 8.5, {}, QStringLiteral("right"))
        + para(QStringLiteral("BILL TIME : ") + esc(timeText), 8.5, {}, QStringLiteral("right"));
    // One row of two top-aligned cells: the customer's lines at the left, the bill's at the right.
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr>%1%2</tr></table><hr/>")
                .arg(cell(left, QStringLiteral("valign=\"top\"")),
                     cell(right, QStringLiteral("valign=\"top\" align=\"right\"")));

    html += QStringLiteral("<table width=\"100%\" border=\"0.5\" cellspacing=\"0\" cellpadding=\"2\" "
                           "style=\"font-size:8.5px; border-color:black;\">");
    html += QStringLiteral("<tr style=\"background:%1; color:white; font-weight:bold;\">").arg(accent);
    // Widths in logical pixels, close to the PDF's columns; 0 for Product Name gives no width
    // attribute, so it takes what is left.
    const QList<QPair<QString, int>> headers{
        {QStringLiteral("S.N"), 25},    {QStringLiteral("Qty"), 38},      {QStringLiteral("Product Name"), 0},
        {QStringLiteral("Mfr By"), 50}, {QStringLiteral("Batch No"), 55}, {QStringLiteral("Exp Date"), 40},
        {QStringLiteral("MRP"), 45},    {QStringLiteral("SGST %"), 32},   {QStringLiteral("CGST %"), 32},
        {QStringLiteral("Amount"), 55}};
    for (const auto &[label, width] : headers)
        html += cell(label, QStringLiteral("align=\"center\"")
                                + (width ? QStringLiteral(" width=\"%1\"").arg(width) : QString()));
    html += QStringLiteral("</tr>");
    int position = 0;
    for (const PosReceiptLine &line : slip.items) {
        html += QStringLiteral("<tr>");
        html += cell(QString::number(++position), QStringLiteral("align=\"center\""));
        // Quantity with two decimals, as the PDF table prints it.
        html += cell(money(line.qty), QStringLiteral("align=\"center\""));
        html += cell(bold(esc(line.name)));
        html += cell(esc(line.companyName.value_or(QStringLiteral("-"))));
        html += cell(esc(batchText(line.batchNumber)), QStringLiteral("align=\"center\""));
        html += cell(esc(expiryText(line.expiryDate)), QStringLiteral("align=\"center\""));
        html += cell(money(line.mrp), QStringLiteral("align=\"right\""));
        // The GST rate halved into SGST and CGST, as on the PDF.
        html += cell(money(line.gstRate / 2), QStringLiteral("align=\"right\""));
        html += cell(money(line.gstRate / 2), QStringLiteral("align=\"right\""));
        // The taxable amount, without tax, as in the PDF's Amount column.
        html += cell(money(billedTaxable(line)), QStringLiteral("align=\"right\""));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    const QString footLeft =
        para(QStringLiteral("All disputes subject to local jurisdiction only."), 7.5)
        + para(QStringLiteral("Goods once sold will not be taken back or exchanged."), 7.5)
        + QStringLiteral("<br/><br/>") + para(bold(QStringLiteral("Signature of Q.P")), 8);
    QString footRight =
        QStringLiteral("<table cellspacing=\"0\" style=\"font-size:8px; font-weight:bold;\">");
    for (const auto &[label, amount] : retailSlipTotalRows(slip))
        footRight += QStringLiteral("<tr>") + cell(label, QStringLiteral("width=\"80\""))
                     + cell(money(amount), QStringLiteral("width=\"60\" align=\"right\""))
                     + QStringLiteral("</tr>");
    // A one-cell bordered table stands in for the PDF's boxed amount to pay.
    footRight += QStringLiteral("</table><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                "style=\"border-color:black;\"><tr>")
                 + cell(para(bold(QStringLiteral("PLEASE PAY : INR ") + money(slip.grandTotal)), 9.5))
                 + QStringLiteral("</tr></table>");
    html += QStringLiteral(
                "<table width=\"100%\" cellspacing=\"0\" style=\"margin-top:8px;\"><tr>%1%2</tr></table>")
                .arg(cell(footLeft, QStringLiteral("valign=\"bottom\"")),
                     cell(footRight, QStringLiteral("valign=\"bottom\" align=\"right\"")));
    // One outer cell with a 0.8 border and 16 of padding stands in for the PDF's body frame; white
    // ground and black text keep the preview readable under a dark theme.
    return QStringLiteral(
               "<table width=\"100%\" border=\"0.8\" cellpadding=\"16\" cellspacing=\"0\" "
               "style=\"border-color:black; background:white; color:black;\"><tr><td>%1</td></tr></table>")
        .arg(html);
}

QString thermalReceiptPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                  const QString &dateText)
{
    // A 50 mm roll uses a base size of 9, a wider one 11; small text is two sizes below.
    const bool narrow = state.is50mm();
    const double base = narrow ? 9 : 11;
    const double small = base - 2;
    const QString center = QStringLiteral("center");
    const QString light = QStringLiteral("color:#9e9e9e;");
    ThermalReceipt receipt = thermalReceiptFor(fields, state, QDateTime());
    // The receipt's own date is replaced by the caller's text before any line is printed.
    receipt.dateText = dateText;
    QString html;
    html += para(bold(esc(receipt.companyName.toUpper())), narrow ? 12 : 14, {}, center);
    if (!receipt.companyAddress.isEmpty())
        html += para(esc(receipt.companyAddress), small, {}, center);
    if (!receipt.companyPhone.isEmpty())
        html += para(esc(receipt.companyPhone), small, {}, center);
    if (!receipt.companyGst.isEmpty())
        html += para(QStringLiteral("GSTIN: ") + esc(receipt.companyGst), small, {}, center);
    const QString rule = para(dashedRule(), small, light, center);
    html += rule;
    const QString semi = QStringLiteral("font-weight:600;");
    for (const ThermalReceiptLine &line : thermalReceiptPartyLines(receipt))
        html += para(spaced(line.text), line.smaller ? base - 1 : base, line.bold ? semi : QString());
    html += rule;
    const QString rowTable = QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr>%1%2</tr></table>");
    // Each item prints its name on one line, then its detail at the left and its line total at the
    // right.
    for (const PosReceiptLine &line : receipt.items) {
        html += para(bold(esc(line.name)), base);
        html += rowTable.arg(
            cell(para(spaced(thermalReceiptItemDetail(line)), base - 1)),
            cell(para(bold(esc(thermalRupees(line.lineTotal))), base), QStringLiteral("align=\"right\"")));
    }
    html += rule;
    // Totals from thermalReceiptTotalRows(), then the grand total one size larger in the accent
    // colour.
    for (const auto &[label, amount] : thermalReceiptTotalRows(receipt))
        html += rowTable.arg(cell(para(esc(label), base)),
                             cell(para(esc(thermalRupees(amount)), base), QStringLiteral("align=\"right\"")));
    const QString grand = QStringLiteral("color:%1;").arg(accent);
    html += rowTable.arg(cell(para(bold(QStringLiteral("GRAND TOTAL:")), base + 1, grand)),
                         cell(para(bold(esc(thermalRupees(receipt.grandTotal))), base + 1, grand),
                              QStringLiteral("align=\"right\"")));
    html += rule;
    // Terms in italics, then the footer in bold accent.
    html += para(QStringLiteral("<i>") + esc(thermalReceiptTerms(receipt)) + QStringLiteral("</i>"), small,
                 {}, center);
    html += para(bold(esc(thermalReceiptFooter(receipt))), base - 1, grand, center);
    return QStringLiteral("<div style=\"background:white; color:black;\">%1</div>").arg(html);
}

QString taxInvoicePreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                              const QString &dateText, const QString &timeText)
{
    // Date and time are set on the invoice before wholesaleInvoicePage() runs, so the page carries
    // the caller's texts.
    WholesaleInvoice invoice = wholesaleInvoiceFor(fields, state, QDateTime());
    invoice.dateText = dateText;
    invoice.timeText = timeText;
    // The rows the printed invoice carries, from the same page description.
    const TaxInvoicePage page = wholesaleInvoicePage(invoice);
    // The bold label runs straight into the value, so labels carry their own separator, as "Date:
    // " does.
    auto infoRow = [](const QString &label, const QString &value) {
        return para(bold(esc(label)) + esc(value), 8);
    };
    const QString grid =
        QStringLiteral("border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-color:black;\"");
    // Every header label and cell value is escaped; the header row's style comes from the caller.
    auto tableRows = [](const QStringList &header, const QList<QStringList> &rows,
                        const QString &headerStyle) {
        QString html = QStringLiteral("<tr style=\"") + headerStyle + QStringLiteral("\">");
        for (const QString &label : header)
            html += cell(esc(label));
        html += QStringLiteral("</tr>");
        for (const QStringList &cells : rows) {
            html += QStringLiteral("<tr>");
            for (const QString &value : cells)
                html += cell(esc(value));
            html += QStringLiteral("</tr>");
        }
        return html;
    };
    QString html;
    html +=
        QStringLiteral("<table width=\"100%\" %1><tr>%2%3</tr></table>")
            .arg(grid,
                 cell(para(bold(QStringLiteral("TAX INVOICE")), 13, QStringLiteral("letter-spacing:0.5px;"))),
                 cell(para(bold(esc(page.paymentMode.toUpper())), 13), QStringLiteral("align=\"right\"")));

    QString seller = para(bold(QStringLiteral("DETAILS OF SELLER (CONSIGNOR)")), 7);
    seller +=
        para(bold(state.loadingCompany ? QStringLiteral("Loading…") : esc(page.seller.name.toUpper())), 12);
    if (!page.seller.address.isEmpty())
        seller += para(esc(page.seller.address), 8);
    if (!page.sellerPhoneLine.isEmpty())
        seller += para(esc(page.sellerPhoneLine), 8);
    for (const auto &[label, value] : sellerDetailRows(page.seller))
        seller += infoRow(label, value);

    // As on the printed invoice, a detail the buyer lacks stays empty: another firm's
    // details in its place would name the wrong party.
    QString receiver = para(bold(QStringLiteral("DETAILS OF RECEIVER (BILLED TO)")), 7);
    receiver += para(bold(esc(page.receiver.name.toUpper())), 12);
    receiver += para(esc(page.receiver.address), 8);
    receiver += para(QStringLiteral("PHONE NO: ") + esc(page.receiver.phone), 8);
    for (const auto &[label, value] : receiverDetailRows(page.receiver))
        receiver += infoRow(label, value);
    // Printed only when the page has a non-empty outstanding text.
    if (page.outstandingText && !page.outstandingText->isEmpty())
        receiver += para(bold(esc(*page.outstandingText)), 8);
    receiver +=
        QStringLiteral("<hr/>") + para(bold(QStringLiteral("Invoice No: ") + esc(page.invoiceNumber)), 8);
    if (!page.dateText.isEmpty())
        receiver += infoRow(QStringLiteral("Date: "), page.dateText);
    if (!page.timeText.isEmpty())
        receiver += infoRow(QStringLiteral("Time: "), page.timeText);
    html += QStringLiteral("<table width=\"100%\" %1><tr>%2%3</tr></table>")
                .arg(grid, cell(seller, QStringLiteral("width=\"50%\" valign=\"top\"")),
                     cell(receiver, QStringLiteral("width=\"50%\" valign=\"top\"")));

    // The items table, then the FLASH heading, then the tax class table whose header depends on
    // page.interstate.
    html += QStringLiteral("<table width=\"100%\" %1 style=\"font-size:7.5px;\">").arg(grid)
            + tableRows(taxInvoiceLinesHeader(), taxInvoiceLineRows(page),
                        QStringLiteral("background:%1; color:white; font-weight:bold;").arg(accent))
            + QStringLiteral("</table>") + para(bold(QStringLiteral("FLASH :")), 9);
    html += QStringLiteral("<table width=\"100%\" %1 style=\"font-size:7.5px;\">").arg(grid)
            + tableRows(taxInvoiceClassHeader(page.interstate), taxInvoiceClassRows(page),
                        QStringLiteral("font-weight:bold;"))
            + QStringLiteral("</table>");

    QString totalRows = QStringLiteral("<table cellspacing=\"0\" style=\"font-size:8.5px;\">");
    // The page's totals in its order, then a rule and the grand total.
    for (const auto &[label, amount] : page.totals)
        totalRows += QStringLiteral("<tr>") + cell(esc(label), QStringLiteral("width=\"110\""))
                     + cell(money(amount), QStringLiteral("width=\"80\" align=\"right\""))
                     + QStringLiteral("</tr>");
    totalRows += QStringLiteral("<tr><td colspan=\"2\"><hr/></td></tr><tr>")
                 + cell(para(bold(QStringLiteral("G.TOTAL")), 11))
                 + cell(para(bold(money(page.grandTotal)), 12), QStringLiteral("align=\"right\""))
                 + QStringLiteral("</tr></table>");
    // The grand total in words at the left in the accent colour, the totals at the right.
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr>%1%2</tr></table>")
                .arg(cell(para(bold(esc(documents::convertNumberToWords(page.grandTotal))), 8.5,
                               QStringLiteral("color:%1;").arg(accent)),
                          QStringLiteral("valign=\"top\"")),
                     cell(totalRows, QStringLiteral("valign=\"top\" align=\"right\"")));

    // Fixed text does not pass through esc(), so the ampersand is written as &amp; by hand.
    const QString terms = para(bold(QStringLiteral("Terms &amp; Conditions")), 7.5)
                          + para(QStringLiteral("Goods once sold will not be taken back or exchanged."), 6.5)
                          + para(QStringLiteral("Bills not paid due date will attract 24% interest."), 6.5)
                          + para(QStringLiteral("All disputes subject to DUNMERE Jurisdiction only."), 6.5)
                          + para(QStringLiteral("Prescribed Sales Tax declaration will be given."), 6.5);
    const QString bank = para(QStringLiteral("BANK NAME : ") + esc(page.bankName), 6.5)
                         + para(QStringLiteral("BRANCH NAME : ") + esc(page.bankBranch), 6.5)
                         + para(QStringLiteral("IFSC CODE : ") + esc(page.bankIfsc), 6.5)
                         + para(QStringLiteral("ACCOUNT NO : ") + esc(page.bankAccountNo), 6.5);
    QString signature;
    // The "For" line needs a seller name; the signatory lines print either way.
    if (!page.seller.name.isEmpty())
        signature += para(bold(QStringLiteral("For ") + esc(page.seller.name.toUpper())), 7.5, {},
                          QStringLiteral("right"));
    signature += QStringLiteral("<br/>")
                 + para(QStringLiteral("Authorised Signatory"), 6.5, {}, QStringLiteral("right"))
                 + para(QStringLiteral("E. &amp; O.E."), 6.5, {}, QStringLiteral("right"));
    // Terms, bank details and signature in three cells of 40, 30 and 30 percent.
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                           "style=\"border-color:#bdbdbd;\"><tr>%1%2%3</tr></table>")
                .arg(cell(terms, QStringLiteral("width=\"40%\" valign=\"top\"")),
                     cell(bank, QStringLiteral("width=\"30%\" valign=\"middle\"")),
                     cell(signature, QStringLiteral("width=\"30%\" valign=\"top\"")));
    return QStringLiteral("<div style=\"background:white; color:black; font-size:8px;\">%1</div>").arg(html);
}

QString salesPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                         const QDateTime &moment)
{
    // Date and time are formatted once from the moment; the thermal receipt takes only the date.
    const QString date = previewDateText(moment);
    const QString time = previewTimeText(moment);
    switch (state.layout()) {
    case SalesLayout::Thermal:
        return thermalReceiptPreviewHtml(fields, state, date);
    case SalesLayout::TaxInvoice:
        return taxInvoicePreviewHtml(fields, state, date, time);
    case SalesLayout::RetailSlip:
        // The retail case breaks out to the return below, which also takes any value outside the
        // three cases.
        break;
    }
    return retailSlipPreviewHtml(fields, state, date, time);
}

int salesPreviewCardWidth(const SalesPreviewState &state)
{
    switch (state.layout()) {
    case SalesLayout::Thermal:
        return state.is50mm() ? 260 : 340;
    case SalesLayout::TaxInvoice:
        return 720;
    case SalesLayout::RetailSlip:
        break;
    }
    return 560;
}

} // namespace tessaro::sales_documents
