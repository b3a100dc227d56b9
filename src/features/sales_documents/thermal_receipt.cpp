/*
 * Builds the retail receipt for a thermal roll printer and renders it to PDF. The party lines,
 * item details, total rows, terms and footer each come from their own function, and
 * thermalReceiptDocument stacks them into a single column on one roll page. No figure is added up
 * here: amounts print as the receipt carries them, and thermalReceiptRoundOff lets the caller work
 * out the round-off so the printed figures reach the grand total. The paper width flag picks the
 * font sizes, margins and roll format.
 */
#include "features/sales_documents/thermal_receipt.h"

#include "base/money_rounding.h"
#include "features/sales_documents/sales_document_format.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

using namespace documents;

namespace {

// A centred row of dashes at 8 pt, with the given gaps above and below it, used as a section
// divider.
Node dashedRule(double above, double below)
{
    const QString dashes = QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - -");
    return column({gap(above), text(dashes, TextStyle{}.sized(8).aligned(Align::Center)), gap(below)});
}

// A text at the left edge and another at the right edge.
Node edgeRow(const Node &left, const Node &right)
{
    // The left node is flexed, so it takes whatever width the right node leaves, which keeps the
    // amount against the right edge; the two are 4 apart.
    return row({flex(left), right}, 4, Align::End);
}

} // namespace

QString thermalRupees(const ExactAmount &amount)
{
    return QStringLiteral("Rs ") + twoDecimals(amount);
}

QList<ThermalReceiptLine> thermalReceiptPartyLines(const ThermalReceipt &receipt)
{
    // The bill number, date and pay mode print bold. The customer line always prints, even when
    // the name is empty.
    QList<ThermalReceiptLine> lines{{QStringLiteral("BILL NO.  : ") + receipt.invoiceNumber, true},
                                    {QStringLiteral("BILL DATE : ") + receipt.dateText, true},
                                    {QStringLiteral("PAY MODE  : ") + receipt.paymentMode, true},
                                    {QStringLiteral("CUSTOMER  : ") + receipt.customerName, false}};
    // An optional detail that is present but empty counts as absent and gets no line. Only the
    // address sets the third field, printing a size smaller.
    const auto given = [](const std::optional<QString> &value) { return value && !value->isEmpty(); };
    if (given(receipt.customerGst))
        lines.append({QStringLiteral("CUST GST  : ") + *receipt.customerGst, false});
    if (given(receipt.customerAddress))
        lines.append({QStringLiteral("ADDRESS   : ") + *receipt.customerAddress, false, true});
    if (given(receipt.customerPhone))
        lines.append({QStringLiteral("CUST PHONE: ") + *receipt.customerPhone, false});
    // With no settings at all the doctor shows. With settings, showDoctorName decides. An empty
    // doctor name never prints.
    const bool showDoctor = !receipt.settings || receipt.settings->showDoctorName;
    if (!receipt.doctorName.isEmpty() && showDoctor)
        lines.append({QStringLiteral("DOCTOR    : ") + receipt.doctorName, false});
    return lines;
}

QString thermalReceiptItemDetail(const PosReceiptLine &line)
{
    // A pharmacist reads the row as quantity times the price of the unit counted: a count
    // of strips beside a tablet's price reads as a tenth of the bill. Strips go with the
    // strip's price, loose tablets with the tablet's; a count of both names the unit its
    // price is for. The amount at the right is the line's own either way.
    const QString times = QStringLiteral(" x Rs ");
    // Without a positive tablets-per-strip no strip count is possible, so the row is quantity
    // times the line's own rate.
    if (!line.tabletsPerStrip || line.tabletsPerStrip->sign() <= 0)
        return line.qtyLabel + times + twoDecimals(line.rate);
    const ExactAmount perStrip = *line.tabletsPerStrip;
    // Whole strips only, e.g. qty 25 with 10 per strip gives floor(2.5) = 2.
    const ExactAmount strips = (line.qty / perStrip).floor();
    // Fewer tablets than one strip (qty 5 of 10) keep the per-tablet rate.
    if (strips.sign() <= 0)
        return line.qtyLabel + times + twoDecimals(line.rate);
    const QString stripRate = twoDecimals(line.rate * perStrip);
    // An exact number of strips (qty 20 of 10, remainder 0) prints the strip rate plain. A
    // remainder (qty 25 leaves 5) appends "/Str" so the strip price is not read as the tablet's.
    if ((line.qty - strips * perStrip).sign() == 0)
        return line.qtyLabel + times + stripRate;
    return line.qtyLabel + times + stripRate + QStringLiteral("/Str");
}

QList<QPair<QString, ExactAmount>> thermalReceiptTotalRows(const ThermalReceipt &receipt)
{
    QList<QPair<QString, ExactAmount>> rows{{QStringLiteral("TOTAL:"), receipt.subtotal},
                                            {QStringLiteral("DISCOUNT:"), receipt.discount},
                                            {QStringLiteral("GST:"), receipt.tax}};
    // TOTAL, DISCOUNT and GST always print. CR/DR and ROUND OFF print only when they round to a
    // non-zero paisa, and then their own value is shown.
    if (!roundToPaisa(receipt.adjustment).isZero())
        rows.append({QStringLiteral("CR/DR:"), receipt.adjustment});
    if (!roundToPaisa(receipt.roundOff).isZero())
        rows.append({QStringLiteral("ROUND OFF:"), receipt.roundOff});
    return rows;
}

QString thermalReceiptTerms(const ThermalReceipt &receipt)
{
    // An empty text in the settings falls back to the house text, the same as having no settings.
    return receipt.settings && !receipt.settings->termsAndConditions.isEmpty()
               ? receipt.settings->termsAndConditions
               : QStringLiteral("Goods once sold will not be taken back.");
}

QString thermalReceiptFooter(const ThermalReceipt &receipt)
{
    return receipt.settings && !receipt.settings->footerNote.isEmpty()
               ? receipt.settings->footerNote
               : QStringLiteral("Thank you! Visit Again.");
}

ExactAmount thermalReceiptRoundOff(const ExactAmount &subtotal, const ExactAmount &discount,
                                   const ExactAmount &tax, const ExactAmount &adjustment,
                                   const ExactAmount &grandTotal)
{
    // Each part is rounded before it is combined, so the result is what the printed figures leave.
    // E.g. subtotal 100.00, discount 10.00, tax 4.504 → 4.50, adjustment 0, grand total 95.00:
    // 95.00 − 94.50 = 0.50.
    return roundToPaisa(
        roundToPaisa(grandTotal)
        - (roundToPaisa(subtotal) - roundToPaisa(discount) + roundToPaisa(tax) + roundToPaisa(adjustment)));
}

Document thermalReceiptDocument(const ThermalReceipt &receipt)
{
    // The narrow roll scales everything down. Every other size is derived from base: head lines
    // base−2, item detail base−1, grand total base+1.
    const double base = receipt.is50mm ? 7.5 : 9.5;
    const double nameSize = receipt.is50mm ? 10 : 12;
    const TextStyle regular = TextStyle{}.sized(base);
    const TextStyle bold = regular.withBold();
    const TextStyle small = TextStyle{}.sized(base - 2).aligned(Align::Center);

    QList<Node> parts;
    parts.append(
        text(receipt.companyName.toUpper(), TextStyle{}.sized(nameSize).withBold().aligned(Align::Center)));
    // Store address, phone and GSTIN lines appear only when non-empty.
    if (!receipt.companyAddress.isEmpty())
        parts.append(column({gap(2), text(receipt.companyAddress, small)}));
    if (!receipt.companyPhone.isEmpty())
        parts.append(text(receipt.companyPhone, small));
    if (!receipt.companyGst.isEmpty())
        parts.append(text(QStringLiteral("GSTIN: ") + receipt.companyGst, small));
    parts.append(dashedRule(4, 2));

    for (const ThermalReceiptLine &line : thermalReceiptPartyLines(receipt))
        parts.append(text(line.text, line.bold ? bold : line.smaller ? regular.sized(base - 1) : regular));
    parts.append(dashedRule(2, 2));

    // Each item takes two lines: its name in bold, then the quantity detail at the left and its
    // line total in bold at the right.
    for (const PosReceiptLine &line : receipt.items) {
        parts.append(column({gap(2), text(line.name, bold), gap(1),
                             edgeRow(text(thermalReceiptItemDetail(line), regular.sized(base - 1)),
                                     text(thermalRupees(line.lineTotal), bold)),
                             gap(2)}));
    }
    parts.append(dashedRule(2, 2));

    for (const auto &[label, amount] : thermalReceiptTotalRows(receipt))
        parts.append(edgeRow(text(label, regular), text(thermalRupees(amount), regular)));
    parts.append(gap(2));
    const TextStyle grand = bold.sized(base + 1);
    parts.append(
        edgeRow(text(QStringLiteral("GRAND TOTAL:"), grand), text(thermalRupees(receipt.grandTotal), grand)));
    parts.append(dashedRule(6, 4));

    const QString terms = thermalReceiptTerms(receipt);
    const QString footer = thermalReceiptFooter(receipt);
    parts.append(text(terms, TextStyle{}.sized(base - 2).withItalic().aligned(Align::Center)));
    parts.append(text(footer, TextStyle{}.sized(base - 1).withBold().aligned(Align::Center)));

    Page page;
    // The flag selects the 58 mm roll format and a 1.5 mm margin (2.5 mm otherwise), converted to
    // points.
    page.format = receipt.is50mm ? PageFormat::roll58() : PageFormat::roll80();
    page.margins = Edges::all((receipt.is50mm ? 1.5 : 2.5) * pointsPerMm);
    page.content = column(parts);
    // Lets a long bill lengthen the page beyond the format's length instead of running past it.
    page.growToFit = true;
    Document document;
    document.add(page);
    return document;
}

QByteArray buildThermalReceiptPdf(const ThermalReceipt &receipt)
{
    return completePdf(
        renderPdf(thermalReceiptDocument(receipt), QStringLiteral("Receipt ") + receipt.invoiceNumber));
}

} // namespace tessaro::sales_documents
