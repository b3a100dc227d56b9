#include "features/sales_documents/sales_preview_pages.h"

#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "shared/documents/amount_in_words.h"

namespace tessaro::sales_documents {

namespace {

const QString accent = QStringLiteral("#0f766e");

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

// One paragraph; sizes are in logical pixels, as the previews' measures are.
QString para(const QString &html, double size, const QString &style = {}, const QString &align = {})
{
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
    return QStringLiteral("<td %1>%2</td>").arg(attributes, html);
}

QString money(const ExactAmount &value)
{
    return twoDecimals(value);
}

QString dashedRule()
{
    return QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - -");
}

} // namespace

QString retailSlipPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                              const QString &dateText, const QString &timeText)
{
    const RetailSlip slip = retailSlipFor(fields, state, QDateTime());
    const RetailSlipTotals totals = retailSlipTotals(slip);
    QString html;
    html += para(bold(esc(slip.companyName.toUpper())), 14, {}, QStringLiteral("center"));
    if (!slip.companyAddress.isEmpty())
        html += para(esc(slip.companyAddress), 8.5, {}, QStringLiteral("center"));
    QString contact;
    if (!slip.companyPhone.isEmpty())
        contact += esc(slip.companyPhone) + QStringLiteral("&nbsp;&nbsp;");
    contact += QStringLiteral("GSTIN: ") + esc(slip.companyGst);
    html += para(bold(contact), 8.5, {}, QStringLiteral("center"));
    if (!slip.companyDl.isEmpty())
        html += para(QStringLiteral("D.L. NO.: ") + esc(slip.companyDl), 8.5, {}, QStringLiteral("center"));
    html += QStringLiteral("<hr/>");

    QString left =
        para(bold(QStringLiteral("CUSTOMER NAME : ") + esc(slip.customerName.toUpper())), 8.5)
        + para(QStringLiteral("ADDRESS       : ") + esc(fields.customerAddress.value_or(QString()).toUpper()),
               8.5);
    const bool doctorAllowed = !state.invoiceSettings || state.invoiceSettings->showDoctorName;
    if (fields.doctorName && !fields.doctorName->isEmpty() && doctorAllowed)
        left += para(QStringLiteral("DOCTOR NAME   : ") + esc(fields.doctorName->toUpper()), 8.5);
    const QString right =
        para(bold(QStringLiteral("BILL NO.  : ") + esc(fields.invoiceNumber)), 8.5, {},
             QStringLiteral("right"))
        + para(QStringLiteral("BILL DATE : ") + esc(dateText), 8.5, {}, QStringLiteral("right"))
        + para(QStringLiteral("BILL TIME : ") + esc(timeText), 8.5, {}, QStringLiteral("right"));
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr>%1%2</tr></table><hr/>")
                .arg(cell(left, QStringLiteral("valign=\"top\"")),
                     cell(right, QStringLiteral("valign=\"top\" align=\"right\"")));

    html += QStringLiteral("<table width=\"100%\" border=\"0.5\" cellspacing=\"0\" cellpadding=\"2\" "
                           "style=\"font-size:8.5px; border-color:black;\">");
    html += QStringLiteral("<tr style=\"background:%1; color:white; font-weight:bold;\">").arg(accent);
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
        html += cell(money(line.qty), QStringLiteral("align=\"center\""));
        html += cell(bold(esc(line.name)));
        html += cell(esc(line.companyName.value_or(QStringLiteral("-"))));
        html += cell(esc(batchText(line.batchNumber)), QStringLiteral("align=\"center\""));
        html += cell(esc(expiryText(line.expiryDate)), QStringLiteral("align=\"center\""));
        html += cell(money(line.mrp), QStringLiteral("align=\"right\""));
        html += cell(money(line.gstRate / 2), QStringLiteral("align=\"right\""));
        html += cell(money(line.gstRate / 2), QStringLiteral("align=\"right\""));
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
    for (const auto &[label, amount] :
         QList<QPair<QString, ExactAmount>>{{QStringLiteral("Total"), totals.gross},
                                            {QStringLiteral("GST Amount"), slip.tax},
                                            {QStringLiteral("Discount"), totals.discount},
                                            {QStringLiteral("Round Off"), totals.roundOff}})
        footRight += QStringLiteral("<tr>") + cell(label, QStringLiteral("width=\"80\""))
                     + cell(money(amount), QStringLiteral("width=\"60\" align=\"right\""))
                     + QStringLiteral("</tr>");
    footRight += QStringLiteral("</table><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                "style=\"border-color:black;\"><tr>")
                 + cell(para(bold(QStringLiteral("PLEASE PAY : INR ") + money(slip.grandTotal)), 9.5))
                 + QStringLiteral("</tr></table>");
    html += QStringLiteral(
                "<table width=\"100%\" cellspacing=\"0\" style=\"margin-top:8px;\"><tr>%1%2</tr></table>")
                .arg(cell(footLeft, QStringLiteral("valign=\"bottom\"")),
                     cell(footRight, QStringLiteral("valign=\"bottom\" align=\"right\"")));
    return QStringLiteral(
               "<table width=\"100%\" border=\"0.8\" cellpadding=\"16\" cellspacing=\"0\" "
               "style=\"border-color:black; background:white; color:black;\"><tr><td>%1</td></tr></table>")
        .arg(html);
}

QString thermalReceiptPreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                                  const QString &dateText)
{
    const bool narrow = state.is50mm();
    const double base = narrow ? 9 : 11;
    const double small = base - 2;
    const QString center = QStringLiteral("center");
    const QString light = QStringLiteral("color:#9e9e9e;");
    const ThermalReceipt receipt = thermalReceiptFor(fields, state, QDateTime());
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
    html += para(QStringLiteral("BILL NO.&nbsp;&nbsp;: ") + esc(fields.invoiceNumber), base, semi);
    html += para(QStringLiteral("BILL DATE : ") + esc(dateText), base, semi);
    const QString customer = fields.customerName && !fields.customerName->isEmpty()
                                 ? *fields.customerName
                                 : QStringLiteral("WALK-IN CUSTOMER");
    html += para(QStringLiteral("CUSTOMER&nbsp;&nbsp;: ") + esc(customer), base);
    if (fields.doctorName && !fields.doctorName->isEmpty())
        html += para(QStringLiteral("DOCTOR&nbsp;&nbsp;&nbsp;&nbsp;: ") + esc(*fields.doctorName), base);
    html += rule;
    const QString rowTable = QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr>%1%2</tr></table>");
    for (const PosReceiptLine &line : receipt.items) {
        html += para(bold(esc(line.name)), base);
        html += rowTable.arg(cell(para(esc(line.qtyLabel) + QStringLiteral(" × ₹") + money(line.rate)
                                           + QStringLiteral("&nbsp;&nbsp;(GST ") + noDecimals(line.gstRate)
                                           + QStringLiteral("%)"),
                                       base - 1)),
                             cell(para(bold(QStringLiteral("₹") + money(line.lineTotal)), base),
                                  QStringLiteral("align=\"right\"")));
    }
    html += rule;
    html += rowTable.arg(
        cell(para(QStringLiteral("TOTAL:"), base)),
        cell(para(QStringLiteral("₹") + money(receipt.subtotal), base), QStringLiteral("align=\"right\"")));
    html += rowTable.arg(
        cell(para(QStringLiteral("DISCOUNT:"), base)),
        cell(para(QStringLiteral("₹") + money(receipt.discount), base), QStringLiteral("align=\"right\"")));
    html += rowTable.arg(
        cell(para(QStringLiteral("GST:"), base)),
        cell(para(QStringLiteral("₹") + money(receipt.tax), base), QStringLiteral("align=\"right\"")));
    for (const auto &[label, amount] :
         QList<QPair<QString, ExactAmount>>{{QStringLiteral("CR/DR:"), receipt.adjustment},
                                            {QStringLiteral("ROUND OFF:"), receipt.roundOff}}) {
        if (money(amount) != money(0))
            html +=
                rowTable.arg(cell(para(label, base)), cell(para(QStringLiteral("₹") + money(amount), base),
                                                           QStringLiteral("align=\"right\"")));
    }
    const QString grand = QStringLiteral("color:%1;").arg(accent);
    html += rowTable.arg(cell(para(bold(QStringLiteral("GRAND TOTAL:")), base + 1, grand)),
                         cell(para(bold(QStringLiteral("₹") + money(receipt.grandTotal)), base + 1, grand),
                              QStringLiteral("align=\"right\"")));
    html += rule;
    html += para(QStringLiteral("<i>Goods once sold will not be taken back.</i>"), small, {}, center);
    html += para(bold(QStringLiteral("Thank you! Visit Again.")), base - 1, grand, center);
    return QStringLiteral("<div style=\"background:white; color:black;\">%1</div>").arg(html);
}

QString taxInvoicePreviewHtml(const SalesReceiptPreviewFields &fields, const SalesPreviewState &state,
                              const QString &dateText, const QString &timeText)
{
    const WholesaleInvoice invoice = wholesaleInvoiceFor(fields, state, QDateTime());
    const WholesaleInvoiceTotals totals = wholesaleInvoiceTotals(invoice);
    auto infoRow = [](const QString &label, const QString &value) {
        if (value.isEmpty())
            return QString();
        return para(bold(esc(label) + QStringLiteral(": ")) + esc(value), 8);
    };
    const QString grid =
        QStringLiteral("border=\"1\" cellspacing=\"0\" cellpadding=\"3\" style=\"border-color:black;\"");
    QString html;
    html +=
        QStringLiteral("<table width=\"100%\" %1><tr>%2%3</tr></table>")
            .arg(grid,
                 cell(para(bold(QStringLiteral("TAX INVOICE")), 13, QStringLiteral("letter-spacing:0.5px;"))),
                 cell(para(bold(esc(invoice.paymentMode)), 13), QStringLiteral("align=\"right\"")));

    QString seller = para(bold(QStringLiteral("DETAILS OF SELLER (CONSIGNOR)")), 7);
    seller += para(
        bold(state.loadingCompany ? QStringLiteral("Loading…") : esc(invoice.companyName.toUpper())), 12);
    if (!invoice.companyAddress.isEmpty())
        seller += para(esc(invoice.companyAddress), 8);
    if (!invoice.companyPhone.isEmpty())
        seller += para(esc(invoice.companyPhone), 8);
    seller += infoRow(QStringLiteral("GSTIN"), invoice.companyGst)
              + infoRow(QStringLiteral("PAN NO"), invoice.companyPan)
              + infoRow(QStringLiteral("D.L. NO"), invoice.companyDl)
              + infoRow(QStringLiteral("FSSAI NO"), invoice.companyFssai);

    // As on the printed invoice, a detail the buyer lacks stays empty: another firm's
    // details in its place would name the wrong party.
    QString receiver = para(bold(QStringLiteral("DETAILS OF RECEIVER (BILLED TO)")), 7);
    receiver += para(bold(esc(invoice.customerName.toUpper())), 12);
    receiver += para(esc(invoice.customerAddress.value_or(QString())), 8);
    receiver += para(QStringLiteral("PHONE NO: ") + esc(invoice.customerPhone.value_or(QString())), 8);
    receiver += infoRow(QStringLiteral("GSTIN"), invoice.customerGst.value_or(QString()))
                + infoRow(QStringLiteral("PAN NO"), invoice.customerPan.value_or(QString()))
                + infoRow(QStringLiteral("D.L. NO"), invoice.customerDl.value_or(QString()))
                + infoRow(QStringLiteral("FSSAI NO"), invoice.customerFssai.value_or(QString()));
    if (invoice.outstandingText && !invoice.outstandingText->isEmpty())
        receiver += para(bold(esc(*invoice.outstandingText)), 8);
    receiver += QStringLiteral("<hr/>")
                + para(bold(QStringLiteral("Invoice No: ") + esc(invoice.invoiceNumber)), 8)
                + infoRow(QStringLiteral("Date"), dateText) + infoRow(QStringLiteral("Time"), timeText);
    html += QStringLiteral("<table width=\"100%\" %1><tr>%2%3</tr></table>")
                .arg(grid, cell(seller, QStringLiteral("width=\"50%\" valign=\"top\"")),
                     cell(receiver, QStringLiteral("width=\"50%\" valign=\"top\"")));

    html += QStringLiteral("<table width=\"100%\" %1 style=\"font-size:7.5px;\"><tr style=\"background:%2; "
                           "color:white; font-weight:bold;\">")
                .arg(grid, accent);
    for (const QString &header :
         {QStringLiteral("HSN.C"), QStringLiteral("Product Name"), QStringLiteral("Mfr"),
          QStringLiteral("Pack"), QStringLiteral("Qty"), QStringLiteral("Free"), QStringLiteral("Exp"),
          QStringLiteral("Batch No."), QStringLiteral("M.R.P"), QStringLiteral("Rate"),
          QStringLiteral("Disc%"), QStringLiteral("Gst%"), QStringLiteral("Amount")})
        html += cell(header);
    html += QStringLiteral("</tr>");
    for (const PosReceiptLine &line : invoice.items) {
        html += QStringLiteral("<tr>") + cell(esc(line.hsnCode.value_or(QString())))
                + cell(QStringLiteral("<span style=\"font-weight:600;\">") + esc(line.name)
                       + QStringLiteral("</span>"))
                + cell(esc(line.companyName.value_or(QStringLiteral("-"))))
                + cell(esc(line.packSize.value_or(QString()))) + cell(esc(line.qtyLabel))
                + cell(exactQuantityText(line.freeQty.value_or(0))) + cell(esc(expiryText(line.expiryDate)))
                + cell(esc(line.batchNumber.value_or(QString()))) + cell(money(line.mrp))
                + cell(money(line.rate)) + cell(noDecimals(line.discountPercent))
                + cell(noDecimals(line.gstRate))
                + cell(bold(money(grossAmount(line, TaxInvoiceStyle::Wholesale)))) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>") + para(bold(QStringLiteral("FLASH :")), 9);

    html +=
        QStringLiteral("<table width=\"100%\" %1 style=\"font-size:7.5px;\"><tr style=\"font-weight:bold;\">")
            .arg(grid);
    const bool interstate = invoice.interstate;
    const QStringList taxHeaders = interstate ? QStringList{QStringLiteral("IGST")}
                                              : QStringList{QStringLiteral("SGST"), QStringLiteral("CGST")};
    for (const QString &header :
         QStringList{QStringLiteral("CLASS"), QStringLiteral("SUB TOTAL"), QStringLiteral("DISC")}
             + taxHeaders + QStringList{QStringLiteral("TOTAL GST"), QStringLiteral("SUB TOTAL")})
        html += cell(header);
    html += QStringLiteral("</tr>");
    const QList<GstClassSums> sums = gstClassSums(invoice.items, TaxInvoiceStyle::Wholesale, interstate);
    for (int row = 0; row < sums.size(); ++row) {
        const GstClassSums &sum = sums.at(row);
        const bool total = row == gstClassRates.size();
        const QString label = total ? bold(QStringLiteral("TOTAL"))
                                    : (interstate ? QStringLiteral("IGST ") : QStringLiteral("GST "))
                                          + money(gstClassRates.at(row)) + QStringLiteral("%");
        const QString taxCells =
            interstate ? cell(money(sum.igst)) : cell(money(sum.sgst)) + cell(money(sum.cgst));
        html += QStringLiteral("<tr>") + cell(label) + cell(money(sum.sub)) + cell(money(sum.disc)) + taxCells
                + cell(money(sum.totalGst())) + cell(money(sum.sub)) + QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    QString totalRows = QStringLiteral("<table cellspacing=\"0\" style=\"font-size:8.5px;\">");
    const QList<QPair<QString, ExactAmount>> rows{
        {QStringLiteral("SUB TOTAL"), invoice.subtotal},
        {gstPayableLabel(interstate), invoice.tax},
        {QStringLiteral("ITEM DISCOUNT"), totals.itemDiscount},
        {QStringLiteral("BILL DISCOUNT"), invoice.billDiscount},
        {QStringLiteral("TOTAL DISCOUNT"), totals.totalDiscountShown},
        {QStringLiteral("CR/DR"), invoice.adjustment},
        {QStringLiteral("ROUND OFF"), totals.roundOff}};
    for (const auto &[label, amount] : rows)
        totalRows += QStringLiteral("<tr>") + cell(label, QStringLiteral("width=\"110\""))
                     + cell(money(amount), QStringLiteral("width=\"80\" align=\"right\""))
                     + QStringLiteral("</tr>");
    totalRows += QStringLiteral("<tr><td colspan=\"2\"><hr/></td></tr><tr>")
                 + cell(para(bold(QStringLiteral("G.TOTAL")), 11))
                 + cell(para(bold(money(invoice.grandTotal)), 12), QStringLiteral("align=\"right\""))
                 + QStringLiteral("</tr></table>");
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\"><tr>%1%2</tr></table>")
                .arg(cell(para(bold(esc(documents::convertNumberToWords(invoice.grandTotal))), 8.5,
                               QStringLiteral("color:%1;").arg(accent)),
                          QStringLiteral("valign=\"top\"")),
                     cell(totalRows, QStringLiteral("valign=\"top\" align=\"right\"")));

    const QString terms = para(bold(QStringLiteral("Terms &amp; Conditions")), 7.5)
                          + para(QStringLiteral("Goods once sold will not be taken back or exchanged."), 6.5)
                          + para(QStringLiteral("Bills not paid due date will attract 24% interest."), 6.5)
                          + para(QStringLiteral("All disputes subject to DUNMERE Jurisdiction only."), 6.5)
                          + para(QStringLiteral("Prescribed Sales Tax declaration will be given."), 6.5);
    const QString bank =
        para(QStringLiteral("BANK NAME : ") + esc(invoice.bankName.value_or(QString())), 6.5)
        + para(QStringLiteral("BRANCH NAME : ") + esc(invoice.bankBranch.value_or(QString())), 6.5)
        + para(QStringLiteral("IFSC CODE : ") + esc(invoice.bankIfsc.value_or(QString())), 6.5)
        + para(QStringLiteral("ACCOUNT NO : ") + esc(invoice.bankAccountNo.value_or(QString())), 6.5);
    QString signature;
    if (state.company && !invoice.companyName.isEmpty())
        signature += para(bold(QStringLiteral("For ") + esc(invoice.companyName.toUpper())), 7.5, {},
                          QStringLiteral("right"));
    signature += QStringLiteral("<br/>")
                 + para(QStringLiteral("Authorised Signatory"), 6.5, {}, QStringLiteral("right"))
                 + para(QStringLiteral("E. &amp; O.E."), 6.5, {}, QStringLiteral("right"));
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
    const QString date = previewDateText(moment);
    const QString time = previewTimeText(moment);
    switch (state.layout()) {
    case SalesLayout::Thermal:
        return thermalReceiptPreviewHtml(fields, state, date);
    case SalesLayout::TaxInvoice:
        return taxInvoicePreviewHtml(fields, state, date, time);
    case SalesLayout::RetailSlip:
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
