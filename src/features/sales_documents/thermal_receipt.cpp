#include "features/sales_documents/thermal_receipt.h"

#include "base/money_rounding.h"
#include "features/sales_documents/sales_document_format.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

using namespace documents;

namespace {

QString rupees(const ExactAmount &amount)
{
    return QStringLiteral("Rs ") + twoDecimals(amount);
}

Node dashedRule(double above, double below)
{
    const QString dashes = QStringLiteral("- - - - - - - - - - - - - - - - - - - - - - - -");
    return column({gap(above), text(dashes, TextStyle{}.sized(8).aligned(Align::Center)), gap(below)});
}

// A text at the left edge and another at the right edge.
Node edgeRow(const Node &left, const Node &right)
{
    return row({flex(left), right}, 4, Align::End);
}

} // namespace

ExactAmount thermalReceiptRoundOff(const ExactAmount &subtotal, const ExactAmount &discount,
                                   const ExactAmount &tax, const ExactAmount &adjustment,
                                   const ExactAmount &grandTotal)
{
    return roundToPaisa(
        roundToPaisa(grandTotal)
        - (roundToPaisa(subtotal) - roundToPaisa(discount) + roundToPaisa(tax) + roundToPaisa(adjustment)));
}

Document thermalReceiptDocument(const ThermalReceipt &receipt)
{
    const double base = receipt.is50mm ? 7.5 : 9.5;
    const double nameSize = receipt.is50mm ? 10 : 12;
    const TextStyle regular = TextStyle{}.sized(base);
    const TextStyle bold = regular.withBold();
    const TextStyle small = TextStyle{}.sized(base - 2).aligned(Align::Center);

    QList<Node> parts;
    parts.append(
        text(receipt.companyName.toUpper(), TextStyle{}.sized(nameSize).withBold().aligned(Align::Center)));
    if (!receipt.companyAddress.isEmpty())
        parts.append(column({gap(2), text(receipt.companyAddress, small)}));
    if (!receipt.companyPhone.isEmpty())
        parts.append(text(receipt.companyPhone, small));
    if (!receipt.companyGst.isEmpty())
        parts.append(text(QStringLiteral("GSTIN: ") + receipt.companyGst, small));
    parts.append(dashedRule(4, 2));

    parts.append(text(QStringLiteral("BILL NO.  : ") + receipt.invoiceNumber, bold));
    parts.append(text(QStringLiteral("BILL DATE : ") + receipt.dateText, bold));
    parts.append(text(QStringLiteral("PAY MODE  : ") + receipt.paymentMode, bold));
    parts.append(text(QStringLiteral("CUSTOMER  : ") + receipt.customerName, regular));
    if (receipt.customerGst && !receipt.customerGst->isEmpty())
        parts.append(text(QStringLiteral("CUST GST  : ") + *receipt.customerGst, regular));
    if (receipt.customerAddress && !receipt.customerAddress->isEmpty())
        parts.append(
            text(QStringLiteral("ADDRESS   : ") + *receipt.customerAddress, regular.sized(base - 1)));
    if (receipt.customerPhone && !receipt.customerPhone->isEmpty())
        parts.append(text(QStringLiteral("CUST PHONE: ") + *receipt.customerPhone, regular));
    const bool showDoctor = !receipt.settings || receipt.settings->showDoctorName;
    if (!receipt.doctorName.isEmpty() && showDoctor)
        parts.append(text(QStringLiteral("DOCTOR    : ") + receipt.doctorName, regular));
    parts.append(dashedRule(2, 2));

    for (const PosReceiptLine &line : receipt.items) {
        const QString quantity = line.qtyLabel + QStringLiteral(" x Rs ") + twoDecimals(line.rate);
        parts.append(column(
            {gap(2), text(line.name, bold), gap(1),
             edgeRow(text(quantity, regular.sized(base - 1)), text(rupees(line.lineTotal), bold)), gap(2)}));
    }
    parts.append(dashedRule(2, 2));

    parts.append(edgeRow(text(QStringLiteral("TOTAL:"), regular), text(rupees(receipt.subtotal), regular)));
    parts.append(
        edgeRow(text(QStringLiteral("DISCOUNT:"), regular), text(rupees(receipt.discount), regular)));
    parts.append(edgeRow(text(QStringLiteral("GST:"), regular), text(rupees(receipt.tax), regular)));
    if (!roundToPaisa(receipt.adjustment).isZero())
        parts.append(
            edgeRow(text(QStringLiteral("CR/DR:"), regular), text(rupees(receipt.adjustment), regular)));
    if (!roundToPaisa(receipt.roundOff).isZero())
        parts.append(
            edgeRow(text(QStringLiteral("ROUND OFF:"), regular), text(rupees(receipt.roundOff), regular)));
    parts.append(gap(2));
    const TextStyle grand = bold.sized(base + 1);
    parts.append(
        edgeRow(text(QStringLiteral("GRAND TOTAL:"), grand), text(rupees(receipt.grandTotal), grand)));
    parts.append(dashedRule(6, 4));

    const QString terms = receipt.settings && !receipt.settings->termsAndConditions.isEmpty()
                              ? receipt.settings->termsAndConditions
                              : QStringLiteral("Goods once sold will not be taken back.");
    const QString footer = receipt.settings && !receipt.settings->footerNote.isEmpty()
                               ? receipt.settings->footerNote
                               : QStringLiteral("Thank you! Visit Again.");
    parts.append(text(terms, TextStyle{}.sized(base - 2).withItalic().aligned(Align::Center)));
    parts.append(text(footer, TextStyle{}.sized(base - 1).withBold().aligned(Align::Center)));

    Page page;
    page.format = receipt.is50mm ? PageFormat::roll58() : PageFormat::roll80();
    page.margins = Edges::all((receipt.is50mm ? 1.5 : 2.5) * pointsPerMm);
    page.content = column(parts);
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
