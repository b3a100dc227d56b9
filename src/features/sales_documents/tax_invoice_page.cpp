/*
 * Lays out the A4 tax invoice as a tree of document nodes. A title bar and a one-row parties table
 * are kept together, followed by the lines table, then a tail kept together that holds the GST
 * class table, the totals, the amount in words and a terms, bank and signature band. The exported
 * header and row builders return plain strings, which the private table builders here turn into
 * cells. The class rows come from gstClassSums, which buckets the lines by GST rate and rounds the
 * buckets so the rows add up to TOTAL. When the page states class totals, TOTAL shows those and
 * any gap becomes a ROUND OFF row. TaxInvoiceStyle switches Wholesale and Combined between header
 * and grid colours, the expiry form and width, and the amounts each line contributes.
 */
#include "features/sales_documents/tax_invoice_page.h"

#include "base/gst_halves.h"
#include "base/money_rounding.h"
#include "features/sales_documents/sales_document_format.h"
#include "shared/documents/amount_in_words.h"

namespace tessaro::sales_documents {

using namespace documents;

namespace {

const QColor grey = QColor(97, 97, 97);
const QColor lightBand = QColor(238, 238, 238);
const QColor gridGrey = QColor(189, 189, 189);
// Used for the party details and the ordinary totals rows; tableText is smaller again and is used
// for the grids.
const TextStyle detail = TextStyle{}.sized(7.5);
const TextStyle tableText = TextStyle{}.sized(6.5);

Node halfTitle(const QString &title)
{
    return text(title, TextStyle{}.sized(6.5).withBold().colored(grey));
}

Node partyName(const QString &name)
{
    return text(name.toUpper(), TextStyle{}.sized(10).withBold());
}

// The seller's half prints the address and phone line only when present, and only those detail
// rows that have a value.
Node sellerHalf(const TaxInvoicePage &page)
{
    const PartyDetails &seller = page.seller;
    QList<Node> lines{halfTitle(QStringLiteral("DETAILS OF SELLER (CONSIGNOR)")), gap(3),
                      partyName(seller.name)};
    if (!seller.address.isEmpty())
        lines << gap(1) << text(seller.address, detail);
    if (!page.sellerPhoneLine.isEmpty())
        lines << text(page.sellerPhoneLine, detail);
    lines << gap(2);
    for (const auto &[label, value] : sellerDetailRows(seller))
        lines << labelValue(label, value, detail);
    return column(lines);
}

Node receiverHalf(const TaxInvoicePage &page)
{
    // Every detail of the buyer is printed, empty when the buyer has none: another
    // firm's details standing in for missing ones would name the wrong party on a
    // document filed for GST.
    const PartyDetails &receiver = page.receiver;
    QList<Node> lines{halfTitle(QStringLiteral("DETAILS OF RECEIVER (BILLED TO)")),
                      gap(3),
                      partyName(receiver.name),
                      gap(1),
                      text(receiver.address, detail),
                      text(QStringLiteral("PHONE NO: ") + receiver.phone, detail)};
    for (const auto &[label, value] : receiverDetailRows(receiver))
        lines << labelValue(label, value, detail);
    lines << gap(2);
    // The outstanding line appears only when the page carries one with text.
    if (page.outstandingText && !page.outstandingText->isEmpty())
        lines << text(*page.outstandingText, TextStyle{}.sized(7).withBold());
    lines << gap(6) << rule(0.5) << gap(6);
    // The invoice number prints even when empty; the date and time print only when they have text.
    lines << text(QStringLiteral("Invoice No: ") + page.invoiceNumber, detail.withBold());
    if (!page.dateText.isEmpty())
        lines << labelValue(QStringLiteral("Date: "), page.dateText, detail);
    if (!page.timeText.isEmpty())
        lines << labelValue(QStringLiteral("Time: "), page.timeText, detail);
    return column(lines);
}

// TAX INVOICE sits at the left with letter spacing and the uppercased payment mode at the right,
// pushed apart by the fill; a mode of cash prints as CASH.
Node titleBar(const TaxInvoicePage &page)
{
    TextStyle title = TextStyle{}.sized(11).withBold();
    TextStyle spaced = title;
    spaced.letterSpacing = 0.5;
    BoxStyle style;
    // The parties table below draws the line under the bar.
    style.borderSides = Left | Top | Right;
    style.borderWidth = 0.8;
    style.padding = Edges::symmetric(8, 3);
    return box(
        row({text(QStringLiteral("TAX INVOICE"), spaced), fill(), text(page.paymentMode.toUpper(), title)}),
        style);
}

Node partiesBox(const TaxInvoicePage &page)
{
    // A one-row table so the line between the halves runs the full height of the taller.
    Table parties;
    parties.columns = {TableColumn::flex(), TableColumn::flex()};
    parties.rows = {{Cell(sellerHalf(page)), Cell(receiverHalf(page))}};
    parties.borders = Table::Borders::OuterAndVertical;
    parties.borderWidth = 0.8;
    parties.cellPadding = Edges::all(6);
    return table(parties);
}

// Sets the shared grid look. Wholesale gets a teal header with white bold text and the default
// border colour; other styles get a light grey header band and grey grid lines.
void styleGrid(Table &table, TaxInvoiceStyle style)
{
    table.borders = Table::Borders::Grid;
    table.bodyStyle = tableText;
    table.cellPadding = Edges::symmetric(2, 2.5);
    table.headerPadding = Edges::symmetric(2, 3);
    if (style == TaxInvoiceStyle::Wholesale) {
        table.headerBackground = bandTeal;
        table.headerStyle = tableText.withBold().colored(Qt::white);
    } else {
        table.headerBackground = lightBand;
        table.headerStyle = tableText.withBold();
        table.borderColor = gridGrey;
    }
}

Table linesTable(const TaxInvoicePage &page)
{
    Table table;
    // Thirteen columns in the order of taxInvoiceLinesHeader and taxInvoiceLineRows. The product
    // name column flexes into whatever width the twelve fixed columns, 396 in all, leave.
    table.columns = {TableColumn::fixed(36, Align::Start),  TableColumn::flex(1, Align::Start),
                     TableColumn::fixed(36, Align::Start),  TableColumn::fixed(32, Align::Center),
                     TableColumn::fixed(26, Align::Center), TableColumn::fixed(26, Align::Center),
                     TableColumn::fixed(26, Align::Center), TableColumn::fixed(48, Align::Start),
                     TableColumn::fixed(36, Align::End),    TableColumn::fixed(36, Align::End),
                     TableColumn::fixed(28, Align::End),    TableColumn::fixed(26, Align::Center),
                     TableColumn::fixed(40, Align::End)};
    if (page.style == TaxInvoiceStyle::Combined) {
        // The expiry is printed as given ("2027-06-30"), wider than the month/year form.
        table.columns[6] = TableColumn::fixed(42, Align::Center);
    }
    for (const QString &label : taxInvoiceLinesHeader())
        table.header.append(label);
    styleGrid(table, page.style);
    // Each row's strings become cells in the same order as the header.
    for (const QStringList &cells : taxInvoiceLineRows(page)) {
        QList<Cell> row;
        for (const QString &value : cells)
            row.append(value);
        table.rows.append(row);
    }
    return table;
}

// The TOTAL row the totals column states, in whole paise, its GST in the halves the
// class rows split theirs into.
GstClassSums statedClassTotal(const TaxInvoicePage::ClassTotals &stated, bool interstate)
{
    GstClassSums total;
    total.sub = roundToPaisa(stated.sub);
    total.disc = roundToPaisa(stated.disc);
    if (interstate) {
        total.igst = roundToPaisa(stated.gst);
    } else {
        const ExactGstHalves halves = splitGstHalves(roundToPaisa(stated.gst));
        total.sgst = halves.sgst;
        total.cgst = halves.cgst;
    }
    return total;
}

Table classTable(const TaxInvoicePage &page)
{
    Table table;
    // Across a border the IGST column stands where the two halves would.
    const int amountColumns = page.interstate ? 5 : 6;
    table.columns = {TableColumn::flex(1.2, Align::Start)};
    for (int i = 0; i < amountColumns; ++i)
        table.columns.append(TableColumn::flex(1, Align::End));
    for (const QString &label : taxInvoiceClassHeader(page.interstate))
        table.header.append(label);
    styleGrid(table, page.style);
    if (page.style == TaxInvoiceStyle::Wholesale) {
        // The class table has a plain header; only the lines table carries the band.
        table.headerBackground = QColor();
        // The text goes back to plain bold, since styleGrid made it white for the teal band.
        table.headerStyle = tableText.withBold();
    }
    for (const QStringList &cells : taxInvoiceClassRows(page)) {
        QList<Cell> row;
        for (const QString &value : cells)
            row.append(value);
        table.rows.append(row);
    }
    return table;
}

// One totals line: the label in a width of 90, a gap of 8, then the value right-aligned in 70. The
// grand total uses larger bold type for both.
Node totalsRow(const QString &label, const ExactAmount &value, bool grand)
{
    const TextStyle labelStyle = grand ? TextStyle{}.sized(9).withBold() : detail;
    const TextStyle valueStyle = (grand ? TextStyle{}.sized(10).withBold() : detail).aligned(Align::End);
    return padded(
        row({sized(text(label, labelStyle), 90), gap(8), sized(text(twoDecimals(value), valueStyle), 70)}),
        Edges{0, 1, 0, 1});
}

Node totalsColumn(const TaxInvoicePage &page)
{
    QList<Node> rows;
    for (const auto &[label, value] : page.totals)
        rows << totalsRow(label, value, false);
    // The totals come in the order page.totals lists them, then a rule and the grand total; the
    // whole column sits at the right edge.
    rows << gap(1) << rule(0.8) << gap(1) << totalsRow(QStringLiteral("G.TOTAL"), page.grandTotal, true);
    return align(column(rows), Align::End);
}

Node bottomBand(const TaxInvoicePage &page)
{
    const TextStyle fine = TextStyle{}.sized(5.5);
    const Node terms =
        column({text(QStringLiteral("Terms & Conditions"), TextStyle{}.sized(6.5).withBold()), gap(2),
                text(QStringLiteral("Goods once sold will not be taken back or exchanged."), fine),
                text(QStringLiteral("Bills not paid due date will attract 24% interest."), fine),
                text(QStringLiteral("All disputes subject to DUNMERE Jurisdiction only."), fine),
                text(QStringLiteral("Prescribed Sales Tax declaration will be given."), fine)});
    // The bank lines print with their labels even when a value is empty.
    const Node bank = column({text(QStringLiteral("BANK NAME : ") + page.bankName, fine),
                              text(QStringLiteral("BRANCH NAME : ") + page.bankBranch, fine),
                              text(QStringLiteral("IFSC CODE : ") + page.bankIfsc, fine),
                              text(QStringLiteral("ACCOUNT NO : ") + page.bankAccountNo, fine)});
    QList<Node> signature;
    // Without a seller name, the For line is dropped and the signature block starts with its gap.
    if (!page.seller.name.isEmpty())
        signature << text(QStringLiteral("For ") + page.seller.name.toUpper(),
                          TextStyle{}.sized(6.5).withBold().aligned(Align::End));
    signature << gap(12) << text(QStringLiteral("Authorised Signatory"), fine.aligned(Align::End))
              << text(QStringLiteral("E. & O.E."), fine.aligned(Align::End));

    Table band;
    // Three cells in widths 4:3:3: the fixed terms, the bank details and the signature block.
    band.columns = {TableColumn::flex(4), TableColumn::flex(3), TableColumn::flex(3)};
    band.rows = {{Cell(terms), Cell(bank), Cell(column(signature))}};
    band.borders = Table::Borders::Grid;
    band.cellPadding = Edges::all(4);
    if (page.style == TaxInvoiceStyle::Combined)
        band.borderColor = gridGrey;
    return table(band);
}

} // namespace

// Uses the receiver's labels and order, with empty values dropped; a seller with only a GSTIN and
// a PAN gets those two rows.
QList<QPair<QString, QString>> sellerDetailRows(const PartyDetails &seller)
{
    QList<QPair<QString, QString>> rows;
    for (const auto &[label, value] : receiverDetailRows(seller)) {
        if (!value.isEmpty())
            rows.append({label, value});
    }
    return rows;
}

QList<QPair<QString, QString>> receiverDetailRows(const PartyDetails &receiver)
{
    // Always four rows in this order, with values as they stand even when empty; each label
    // carries its own trailing space.
    return {{QStringLiteral("GSTIN: "), receiver.gst},
            {QStringLiteral("PAN NO: "), receiver.pan},
            {QStringLiteral("D.L. NO: "), receiver.dl},
            {QStringLiteral("FSSAI NO: "), receiver.fssai}};
}

QStringList taxInvoiceLinesHeader()
{
    return {QStringLiteral("HSN.C"), QStringLiteral("Product Name"), QStringLiteral("Mfr"),
            QStringLiteral("Pack"),  QStringLiteral("Qty"),          QStringLiteral("Free"),
            QStringLiteral("Exp"),   QStringLiteral("Batch No."),    QStringLiteral("M.R.P"),
            QStringLiteral("Rate"),  QStringLiteral("Disc%"),        QStringLiteral("Gst%"),
            QStringLiteral("Amount")};
}

// One row of thirteen strings per line. Combined prints the expiry as given and the line total as
// the amount; other styles format the expiry with expiryText and print the gross from grossAmount.
// A missing HSN or pack prints empty, a missing company prints -, and a free quantity of zero or
// less prints 0.
QList<QStringList> taxInvoiceLineRows(const TaxInvoicePage &page)
{
    const bool combined = page.style == TaxInvoiceStyle::Combined;
    QList<QStringList> rows;
    for (const PosReceiptLine &line : page.lines) {
        const ExactAmount free = line.freeQty.value_or(0);
        const QString expiry = combined ? batchText(line.expiryDate) : expiryText(line.expiryDate);
        const ExactAmount amount = combined ? line.lineTotal : grossAmount(line, page.style);
        rows.append({line.hsnCode.value_or(QString()), line.name,
                     line.companyName.value_or(QStringLiteral("-")), line.packSize.value_or(QString()),
                     line.qtyLabel, free > ExactAmount() ? exactQuantityText(free) : QStringLiteral("0"),
                     expiry, batchText(line.batchNumber), twoDecimals(line.mrp), twoDecimals(line.rate),
                     twoDecimals(line.discountPercent), noDecimals(line.gstRate), twoDecimals(amount)});
    }
    return rows;
}

QStringList taxInvoiceClassHeader(bool interstate)
{
    // Across a border the IGST column stands where the two halves would.
    const QStringList tax = interstate ? QStringList{QStringLiteral("IGST")}
                                       : QStringList{QStringLiteral("SGST"), QStringLiteral("CGST")};
    return QStringList{QStringLiteral("CLASS"), QStringLiteral("SUB TOTAL"), QStringLiteral("DISC")} + tax
           + QStringList{QStringLiteral("TOTAL GST"), QStringLiteral("SUB TOTAL")};
}

// Builds one row per GST class rate plus the TOTAL row, labelled GST or IGST by interstate. When
// the page states class totals, TOTAL shows them, and any paisa gap from the computed sums goes
// into a ROUND OFF row above TOTAL. For example, a stated sub total of 1000.00 against a computed
// 999.99 gives a ROUND OFF sub of 0.01.
QList<QStringList> taxInvoiceClassRows(const TaxInvoicePage &page)
{
    const QString classPrefix = page.interstate ? QStringLiteral("IGST ") : QStringLiteral("GST ");
    QList<GstClassSums> sums = gstClassSums(page.lines, page.style, page.interstate);
    QList<QString> labels;
    for (const ExactAmount &rate : gstClassRates)
        labels.append(classPrefix + twoDecimals(rate) + QLatin1Char('%'));
    if (page.classTotals) {
        const GstClassSums stated = statedClassTotal(*page.classTotals, page.interstate);
        // The round-off is worked out before the insert below, while this reference still points
        // at the computed total.
        const GstClassSums &classes = sums.last();
        const GstClassSums roundOff{
            roundToPaisa(stated.sub - classes.sub), roundToPaisa(stated.disc - classes.disc),
            roundToPaisa(stated.sgst - classes.sgst), roundToPaisa(stated.cgst - classes.cgst),
            roundToPaisa(stated.igst - classes.igst)};
        if (!roundOff.sub.isZero() || !roundOff.disc.isZero() || !roundOff.sgst.isZero()
            || !roundOff.cgst.isZero() || !roundOff.igst.isZero()) {
            sums.insert(sums.size() - 1, roundOff);
            labels.append(QStringLiteral("ROUND OFF"));
        }
        // TOTAL takes the stated figures even when no ROUND OFF row was needed.
        sums.last() = stated;
    }
    labels.append(QStringLiteral("TOTAL"));
    QList<QStringList> rows;
    // sums and labels line up: one entry per class rate, then ROUND OFF if it was inserted, then
    // TOTAL.
    for (int i = 0; i < sums.size(); ++i) {
        const GstClassSums &s = sums.at(i);
        QStringList cells{labels.at(i), twoDecimals(s.sub), twoDecimals(s.disc)};
        if (page.interstate)
            cells << twoDecimals(s.igst);
        else
            cells << twoDecimals(s.sgst) << twoDecimals(s.cgst);
        cells << twoDecimals(s.totalGst()) << twoDecimals(s.sub);
        rows.append(cells);
    }
    return rows;
}

ExactAmount grossAmount(const PosReceiptLine &line, TaxInvoiceStyle style)
{
    // Combined takes the line's own quantity, other styles the quantity read from its label, and
    // billedGross works out the gross from that.
    return billedGross(line, style == TaxInvoiceStyle::Combined ? line.qty : labelQuantity(line.qtyLabel));
}

QString gstPayableLabel(bool interstate)
{
    return interstate ? QStringLiteral("IGST PAYABLE") : QStringLiteral("GST PAYABLE");
}

QList<GstClassSums> gstClassSums(const QList<PosReceiptLine> &lines, TaxInvoiceStyle style, bool interstate)
{
    // The exact sums of each class, and of the lines whose rate is none of them, which
    // count in the TOTAL row alone.
    const qsizetype classes = gstClassRates.size();
    QList<ExactAmount> sub(classes + 1), disc(classes + 1), gst(classes + 1);
    for (const PosReceiptLine &line : lines) {
        const ExactAmount gross = grossAmount(line, style);
        // A line whose rate matches no class goes to the extra bucket at index classes.
        qsizetype at = gstClassRates.indexOf(line.gstRate);
        if (at < 0)
            at = classes;
        // Combined sums the taxable value and other styles the gross; the discount is always
        // worked out from the gross.
        sub[at] += style == TaxInvoiceStyle::Combined ? billedTaxable(line) : gross;
        disc[at] += billedDiscount(line, gross);
        gst[at] += line.gstAmount;
    }
    // Rounded so that the printed class rows add up to the printed TOTAL row, and the
    // halves of each row to the GST printed beside them.
    sub = roundedParts(sub);
    disc = roundedParts(disc);
    gst = roundedParts(gst);
    QList<GstClassSums> sums(classes + 1);
    GstClassSums &total = sums.last();
    for (qsizetype at = 0; at <= classes; ++at) {
        GstClassSums share;
        share.sub = sub.at(at);
        share.disc = disc.at(at);
        if (interstate) {
            share.igst = gst.at(at);
        } else {
            const ExactGstHalves halves = splitGstHalves(gst.at(at));
            share.sgst = halves.sgst;
            share.cgst = halves.cgst;
        }
        // The extra bucket is never stored as its own row: index classes is TOTAL itself, which
        // adds every bucket's rounded share. A line at an unlisted rate therefore makes TOTAL
        // differ from the sum of the class rows.
        if (at < classes)
            sums[at] = share;
        total.sub += share.sub;
        total.disc += share.disc;
        total.sgst += share.sgst;
        total.cgst += share.cgst;
        total.igst += share.igst;
    }
    return sums;
}

Flow taxInvoiceFlow(const TaxInvoicePage &page)
{
    // Combined prints the amount in words in the band teal; other styles print it in black.
    const QColor wordsColour = page.style == TaxInvoiceStyle::Combined ? bandTeal : QColor(Qt::black);
    // The tail stays together, so the totals always follow the last line.
    const Node tail =
        keepTogether({gap(5), text(QStringLiteral("FLASH :"), detail.withBold()), gap(2),
                      table(classTable(page)), gap(5), totalsColumn(page), gap(4),
                      text(convertNumberToWords(page.grandTotal), detail.withBold().colored(wordsColour)),
                      gap(4), rule(0.8), bottomBand(page)});
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Edges{18, 14, 18, 14};
    // The footer carries the invoice number only when the page asks for page marks.
    if (page.withPageMarks) {
        flow.footer = pageMarks(QStringLiteral("Invoice No. ") + page.invoiceNumber);
        flow.footerGap = 4;
    }
    // The title bar and parties box are kept together, and the lines table runs between them and
    // the tail.
    flow.body = {keepTogether({titleBar(page), partiesBox(page)}), gap(4), table(linesTable(page)), tail};
    return flow;
}

} // namespace tessaro::sales_documents
