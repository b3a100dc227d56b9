/*
 * Builds the A4 retail slip as a document tree: a head with the shop's and customer's details, a
 * bordered table of the lines, and a footer with the totals and the amount to pay.
 * retailSlipTotals() works the printed totals from the lines, or takes the server's subtotal and
 * discount when the slip carries them, and retailSlipTotalRows() hands them to the footer in
 * order. The HTML preview calls retailSlipCustomerLines() and retailSlipTotalRows() too, so both
 * show the same rows. buildRetailSlipPdf() renders once without page marks and again with them
 * only when the slip runs past one page.
 */
#include "features/sales_documents/retail_slip.h"

#include "base/money_rounding.h"
#include "features/sales_documents/sales_document_format.h"
#include "shared/documents/document_painter.h"

namespace tessaro::sales_documents {

using namespace documents;

namespace {

// Body size of the head's small lines; the centred and end-aligned styles below are made from it.
const TextStyle slipText = TextStyle{}.sized(8.5);

Node divider()
{
    return rule(0.8);
}

// Ten columns whose widths pair with the header labels in order; Product Name is the only flexible
// one and takes the width left over. Each GST rate is halved into equal SGST and CGST cells (12
// prints 6.00 and 6.00), and Amount is the taxable amount, without tax, from billedTaxable().
Table linesTable(const QList<PosReceiptLine> &items)
{
    Table table;
    table.columns = {TableColumn::fixed(22, Align::Center), TableColumn::fixed(36, Align::Center),
                     TableColumn::flex(1, Align::Start),    TableColumn::fixed(50, Align::Start),
                     TableColumn::fixed(55, Align::Center), TableColumn::fixed(40, Align::Center),
                     TableColumn::fixed(45, Align::End),    TableColumn::fixed(32, Align::End),
                     TableColumn::fixed(32, Align::End),    TableColumn::fixed(55, Align::End)};
    table.header = {"S.N",      "Qty", "Product Name", "Mfr By", "Batch No",
                    "Exp Date", "MRP", "SGST %",       "CGST %", "Amount"};
    table.borders = Table::Borders::OuterAndVertical;
    table.headerBackground = bandTeal;
    table.headerStyle = TextStyle{}.sized(8).withBold().colored(Qt::white);
    table.headerAlign = Align::Center;
    table.headerPadding = Edges::symmetric(2, 4);
    table.bodyStyle = TextStyle{}.sized(8);
    table.cellPadding = Edges::symmetric(2, 3);
    // Pre-incremented below, so serial numbers start at 1.
    int position = 0;
    for (const PosReceiptLine &line : items) {
        table.rows.append({QString::number(++position), twoDecimals(line.qty), line.name,
                           line.companyName.value_or(QStringLiteral("-")), batchText(line.batchNumber),
                           expiryText(line.expiryDate), twoDecimals(line.mrp), twoDecimals(line.gstRate / 2),
                           twoDecimals(line.gstRate / 2), twoDecimals(billedTaxable(line))});
    }
    return table;
}

// Label and amount in fixed widths of 80 and 60 with an 8-point gap, so every amount ends at the
// same right edge.
Node totalsRow(const QString &label, const ExactAmount &value)
{
    const TextStyle bold = TextStyle{}.sized(8).withBold();
    return padded(row({sized(text(label, bold), 80), gap(8),
                       sized(text(twoDecimals(value), bold.aligned(Align::End)), 60)}),
                  Edges{0, 1, 0, 1});
}

// Legal lines and the signature at the left, the totals and the boxed amount to pay at the right,
// pushed apart by fill().
Node footer(const RetailSlip &slip)
{
    const TextStyle legal = TextStyle{}.sized(7.5);
    const Node left =
        column({text(QStringLiteral("All disputes subject to local jurisdiction only."), legal),
                text(QStringLiteral("Goods once sold will not be taken back or exchanged."), legal), gap(30),
                text(QStringLiteral("Signature of Q.P"), TextStyle{}.sized(8).withBold())});
    BoxStyle payBox;
    payBox.borderSides = AllSides;
    payBox.borderWidth = 1;
    payBox.padding = Edges::symmetric(6, 4);
    // The grand total is rounded to the paisa only here, by twoDecimals().
    const Node pay = box(text(QStringLiteral("PLEASE PAY : INR ") + twoDecimals(slip.grandTotal),
                              TextStyle{}.sized(9.5).withBold()),
                         payBox);
    QList<Node> right;
    for (const auto &[label, amount] : retailSlipTotalRows(slip))
        right.append(totalsRow(label, amount));
    right << gap(4) << align(pay, Align::End);
    return row({left, fill(), column(right)}, 0, Align::End);
}

} // namespace

// Name and address are upper-cased; a missing address prints the label with nothing after it. The
// doctor's line is added when there are no settings at all or when they show the doctor, and it
// prints even when the name is empty.
QStringList retailSlipCustomerLines(const RetailSlip &slip)
{
    QStringList lines{QStringLiteral("CUSTOMER NAME : ") + slip.customerName.toUpper(),
                      QStringLiteral("ADDRESS       : ")
                          + slip.customerAddress.value_or(QString()).toUpper()};
    if (!slip.settings || slip.settings->showDoctorName)
        lines.append(QStringLiteral("DOCTOR NAME   : ") + slip.doctorName.toUpper());
    return lines;
}

// Gross, discount and round-off come from retailSlipTotals(); the GST row takes slip.tax as given,
// rounded only when printed.
QList<QPair<QString, ExactAmount>> retailSlipTotalRows(const RetailSlip &slip)
{
    const RetailSlipTotals totals = retailSlipTotals(slip);
    return {{QStringLiteral("Total"), totals.gross},
            {QStringLiteral("GST Amount"), slip.tax},
            {QStringLiteral("Discount"), totals.discount},
            {QStringLiteral("Round Off"), totals.roundOff}};
}

// Each line gives its gross from billedGross() on its own qty and its discount from
// billedDiscount() on that gross. A server subtotal or item discount, when present, replaces the
// summed figure.
RetailSlipTotals retailSlipTotals(const RetailSlip &slip)
{
    RetailSlipTotals totals;
    for (const PosReceiptLine &line : slip.items) {
        const ExactAmount gross = billedGross(line, line.qty);
        totals.gross += gross;
        totals.discount += billedDiscount(line, gross);
    }
    // In whole paise, as they print, so the printed column adds up to the amount to pay.
    totals.gross = roundToPaisa(slip.subtotal.value_or(totals.gross));
    totals.discount = roundToPaisa(slip.itemDiscount.value_or(totals.discount));
    // Worked from the paisa-rounded figures. Example: gross 100.004 prints 100.00, discount 5.00,
    // tax 4.75, grand total 100.00, so round-off = 100.00 - 99.75 = 0.25. It is not limited to one
    // rupee, unlike taxInvoiceRoundOff().
    totals.roundOff = roundToPaisa(roundToPaisa(slip.grandTotal)
                                   - (totals.gross - totals.discount + roundToPaisa(slip.tax)));
    return totals;
}

Document retailSlipDocument(const RetailSlip &slip, bool withPageMarks)
{
    const TextStyle centred = slipText.aligned(Align::Center);

    QList<Node> head;
    head.append(text(slip.companyName.toUpper(), TextStyle{}.sized(14).withBold().aligned(Align::Center)));
    if (!slip.companyAddress.isEmpty())
        head.append(text(slip.companyAddress, centred));
    head.append(gap(2));
    QList<Node> contact;
    // The phone and its 15-point gap appear only with a phone; the GSTIN line always prints, even
    // with an empty number.
    if (!slip.companyPhone.isEmpty())
        contact << text(slip.companyPhone, slipText) << gap(15);
    contact << text(QStringLiteral("GSTIN: ") + slip.companyGst, slipText.withBold());
    head.append(align(row(contact), Align::Center));
    if (!slip.companyDl.isEmpty()) {
        QString licence = slip.companyDl;
        // Strips every "D.L. NO: " already in the stored text so the label is not printed twice;
        // "D.L. NO: 20B" prints "D.L. NO.: 20B".
        licence.remove(QStringLiteral("D.L. NO: "));
        head.append(text(QStringLiteral("D.L. NO.: ") + licence, centred));
    }
    head << gap(6) << divider() << gap(4);

    QList<Node> customer;
    for (const QString &line : retailSlipCustomerLines(slip))
        customer.append(text(line, customer.isEmpty() ? slipText.withBold() : slipText));
    const TextStyle bill = slipText.aligned(Align::End);
    const Node billDetails =
        column({text(QStringLiteral("BILL NO.  : ") + slip.invoiceNumber, bill.withBold()),
                text(QStringLiteral("BILL DATE : ") + slip.dateText, bill),
                text(QStringLiteral("BILL TIME : ") + slip.timeText, bill)});
    // The customer column flexes and the bill details keep their natural width, 12 points apart.
    head.append(row({flex(column(customer)), billDetails}, 12));
    head << gap(4) << divider() << gap(6);

    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Edges::all(25);
    // The frame borders the body of every sheet, so each continued page is bordered too.
    BoxStyle frame;
    frame.borderSides = AllSides;
    frame.borderWidth = 0.8;
    frame.padding = Edges::all(16);
    flow.bodyFrame = frame;
    // Page marks go in the footer only when asked, with a 4-point gap above them.
    if (withPageMarks) {
        flow.footer = pageMarks(QStringLiteral("Bill No. ") + slip.invoiceNumber);
        flow.footerGap = 4;
    }
    // keepTogether() stops the head splitting across a page break; the footer follows the table's
    // last row.
    flow.body = {keepTogether(head), table(linesTable(slip.items)), gap(10), footer(slip)};
    Document document;
    document.add(flow);
    return document;
}

QByteArray buildRetailSlipPdf(const RetailSlip &slip)
{
    // The lambda captures the slip by reference, which holds because renderWithPageMarks() calls
    // it before returning; the default allows one plain page.
    return renderWithPageMarks([&slip](bool marks) { return retailSlipDocument(slip, marks); },
                               QStringLiteral("Invoice ") + slip.invoiceNumber);
}

} // namespace tessaro::sales_documents
