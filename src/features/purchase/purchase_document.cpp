/*
 * Builds the purchase entry's printed tax invoice, plus the helpers its on-screen preview shares.
 * The public helpers format expiry, HSN and time, sum the lines into a GST breakup by rate, round
 * it to whole paise, and choose intrastate or interstate columns. The unnamed-namespace builders
 * turn these into layout nodes: the title bar, the supplier/store band, a lines table scaled to
 * the page, and a footer band with the breakup, amount in words, terms, bank details and totals.
 * purchaseEntryDocument() assembles them into one flow, and buildPurchaseEntryPdf() renders it and
 * rejects a layout that overflows.
 */
#include "features/purchase/purchase_document.h"

#include <algorithm>

#include "base/app_error.h"
#include "base/gst_halves.h"
#include "base/iso_date_time.h"
#include "base/money_rounding.h"
#include "features/billing/wholesale_tax_type.h"
#include "base/rupee_format.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "shared/documents/amount_in_words.h"
#include "shared/documents/document_painter.h"

namespace tessaro {

using namespace documents;

QString formatExpiry(const QString &text)
{
    // Without this check, "" would split into one part and come back as "" rather than "-".
    if (text.isEmpty() || text == QStringLiteral("-"))
        return QStringLiteral("-");
    const QStringList parts = text.split(QLatin1Char('-'));
    // "2026" has a single part and "6-03" has a one-character year, so both are returned as
    // written.
    if (parts.size() < 2 || parts.first().size() < 2)
        return text;
    bool number = false;
    // toInt drops a leading zero, so "03" prints as 3. Any day part after the month is ignored.
    const int month = parts.at(1).toInt(&number);
    const QString monthText = number ? QString::number(month) : parts.at(1);
    // right(2) keeps the year's last two characters, so "2026" gives "26".
    return monthText + QLatin1Char('/') + parts.first().right(2);
}

QString getHsnCode(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An all-blank entry counts as nothing keyed in and gets the default code.
    return trimmed.isEmpty() ? QStringLiteral("300490") : trimmed;
}

QList<PurchaseRateRow> purchaseRateBreakup(const QList<PurchaseLinePrintData> &lines,
                                           const ExactAmount &subtotal, const ExactAmount &discount)
{
    // The entry lowers its GST by this factor (see PurchaseTotals); using the same one
    // here keeps the rows adding up to the GST payable.
    const bool aboveZero = subtotal.sign() > 0;
    // Subtotal 1000 and discount 100 give a factor of 1 - 0.1 = 0.9. A discount of 1200 would give
    // -0.2, which is clamped to 0. A subtotal of 0 or below gives a factor of 1 and no shared
    // discount.
    const ExactAmount gstFactor = aboveZero ? max(ExactAmount(), ExactAmount(1) - discount / subtotal) : 1;
    QList<PurchaseRateRow> rows;
    for (const PurchaseLinePrintData &line : lines) {
        const ExactAmount amount = line.quantity * line.rate;
        // Each line's share is proportional to its amount: a 250 line under subtotal 1000 with
        // discount 100 takes 25.
        const ExactAmount share = aboveZero ? amount / subtotal * discount : ExactAmount();
        // The linear search keeps rows in the order each rate first appears.
        auto row = std::find_if(rows.begin(), rows.end(),
                                [&](const PurchaseRateRow &r) { return r.gstPercent == line.gstPercent; });
        if (row == rows.end()) {
            // A new row carries only its rate; its totals start at ExactAmount(), the zero used
            // above.
            rows.append(PurchaseRateRow{line.gstPercent});
            row = rows.end() - 1;
        }
        row->subtotal += amount;
        row->discount += share;
        // GST is taken on the undiscounted amount times the factor: 250 × 0.9 × 12 / 100 = 27.
        row->gst += amount * gstFactor * line.gstPercent / ExactAmount(100);
    }
    return rows;
}

ExactAmount purchaseRoundOff(const PurchasePrintInputs &inputs)
{
    // Each figure is rounded to the paisa before subtracting, as it prints, so the printed lines
    // add up to the printed grand total. Subtotal 1000, discount 100 and GST 108 against a grand
    // total of 1008 give 0.
    return roundToPaisa(
        roundToPaisa(inputs.grandTotal)
        - (roundToPaisa(inputs.subtotal) - roundToPaisa(inputs.discount) + roundToPaisa(inputs.gst)));
}

QList<PurchaseRateRow> printedRateBreakup(const QList<PurchaseRateRow> &rows)
{
    // Each column is rounded on its own, so rounding the subtotals cannot shift the discounts or
    // GST.
    QList<ExactAmount> subtotals, discounts, gsts;
    for (const PurchaseRateRow &row : rows) {
        subtotals.append(row.subtotal);
        discounts.append(row.discount);
        gsts.append(row.gst);
    }
    subtotals = roundedParts(subtotals);
    discounts = roundedParts(discounts);
    gsts = roundedParts(gsts);
    // Copying the rows keeps each unrounded rate. The indexing below relies on each rounded list
    // holding one entry per row, in the same order.
    QList<PurchaseRateRow> printed = rows;
    for (qsizetype i = 0; i < printed.size(); ++i) {
        printed[i].subtotal = subtotals.at(i);
        printed[i].discount = discounts.at(i);
        printed[i].gst = gsts.at(i);
    }
    return printed;
}

bool purchaseIsInterstate(const PurchasePrintInputs &entry, const std::optional<CompanyProfile> &company)
{
    // With no profile, the store's GSTIN is passed as none, and isInterstateSupply decides the
    // outcome.
    const std::optional<QString> storeGst =
        company ? std::optional<QString>(company->gstNumber) : std::optional<QString>();
    return isInterstateSupply(entry.supplierGst, storeGst);
}

QStringList purchaseBreakupHeader(bool interstate)
{
    if (interstate)
        return {"CLASS", "SUB TOTAL", "DISC", "IGST", "TOTAL GST"};
    return {"CLASS", "SUB TOTAL", "DISC", "SGST", "CGST", "TOTAL GST"};
}

ExactAmount PurchaseRateRow::sgst() const
{
    return splitGstHalves(gst).sgst;
}

ExactAmount PurchaseRateRow::cgst() const
{
    return splitGstHalves(gst).cgst;
}

QStringList purchaseBreakupCells(const PurchaseRateRow &row, bool interstate)
{
    // The class cell is the rate with an "IGST " or "GST " prefix and a trailing percent sign.
    QStringList cells{(interstate ? QStringLiteral("IGST ") : QStringLiteral("GST "))
                          + amountText(row.gstPercent) + QLatin1Char('%'),
                      amountText(row.subtotal), amountText(row.discount)};
    if (interstate)
        cells << amountText(row.gst);
    else
        cells << amountText(row.sgst()) << amountText(row.cgst());
    // TOTAL GST repeats the whole GST, so across a border it equals the IGST cell. The cell count
    // matches purchaseBreakupHeader(): 5 across a border, 6 otherwise.
    cells << amountText(row.gst);
    return cells;
}

PurchaseStoreBlock PurchaseStoreBlock::from(const std::optional<CompanyProfile> &profile,
                                            const QString &knownStoreName)
{
    PurchaseStoreBlock block;
    // Without a profile, only the last known name is set; every other field stays empty.
    if (!profile) {
        block.name = knownStoreName;
        return block;
    }
    // Profile values are copied as they are, empty ones included, with no fallback to
    // knownStoreName.
    block.name = profile->name;
    block.address = profile->address;
    block.phone = profile->phone;
    block.drugLicence = profile->drugLicenseNumber;
    block.gstin = profile->gstNumber;
    block.pan = profile->panNumber;
    block.bankName = profile->bankName;
    block.bankAccountNo = profile->bankAccountNo;
    block.bankIfsc = profile->bankIfsc;
    block.bankBranch = profile->bankBranch;
    return block;
}

QList<PurchaseLabelledLine> purchaseSupplierLines()
{
    return {{QStringLiteral("PHONE NO.: "), {}},
            {QStringLiteral("D.L. NO.  : "), {}},
            {QStringLiteral("FSSAI NO. : "), {}},
            {QStringLiteral("GSTIN     : "), {}}};
}

QStringList purchaseDocumentTerms()
{
    return {QStringLiteral("1. Goods once sold will not be taken back or exchanged."),
            QStringLiteral("2. Bills not paid due date will attract 24% interest."),
            QStringLiteral("3. All disputes subject to DUNMERE Jurisdiction only.")};
}

QStringList purchasePreviewTerms()
{
    return {QStringLiteral("1. Goods once sold will not be taken back."),
            QStringLiteral("2. Overdue bills attract 24% interest."),
            QStringLiteral("3. Disputes subject to DUNMERE Jurisdiction.")};
}

QList<int> purchaseLineColumnWidths()
{
    // The Qty column holds strips and loose tablets ("10 + 5 Tab"), whole on the page
    // and in the preview alike.
    return {65, -1, 45, 60, 70, 45, 74, 35, 55, 55, 45, 45, 70};
}

QString purchaseDocumentTime(const QDateTime &when)
{
    return localDateTimeText(when);
}

namespace {

const QColor lightGrey = QColor(224, 224, 224);
const QColor ruleGrey = QColor(189, 189, 189);
constexpr double frameWidth = 1;
constexpr double pageMargin = 20;

// The width inside the frame on `format`.
double innerWidth(const PageFormat &format)
{
    // The usable width is the page width less two 20-unit margins and two 1-unit frame lines, so
    // 42 units narrower than the page.
    return format.size.width() - 2 * pageMargin - 2 * frameWidth;
}

TextStyle sizedText(double size, bool bold = false)
{
    return TextStyle{}.sized(size).withBold(bold);
}

Node titleBar()
{
    BoxStyle style;
    // The body's frame draws the line under the bar.
    style.borderSides = Left | Top | Right;
    style.borderWidth = frameWidth;
    style.padding = Edges{0, 4, 0, 4};
    // Fills on both sides of the title place it between the fixed left gap and the CREDIT label.
    return box(row({gap(80), fill(), text(QStringLiteral("TAX INVOICE"), sizedText(13, true)), fill(),
                    text(QStringLiteral("CREDIT"), sizedText(11, true)), gap(10)},
                   0, Align::Center),
               style);
}

Node supplierBlock(const PurchaseDocumentInputs &inputs)
{
    QList<Node> lines{text(inputs.entry.supplierName.toUpper(), sizedText(11, true))};
    const QList<PurchaseLabelledLine> labelled = purchaseSupplierLines();
    for (int i = 0; i < labelled.size(); ++i) {
        // Only the last labelled line is bold, which relies on purchaseSupplierLines() keeping
        // GSTIN last.
        const bool gstin = i == labelled.size() - 1;
        lines << text(labelled.at(i).label + labelled.at(i).value, sizedText(8, gstin));
    }
    return column(lines, 1);
}

Node storeBlock(const PurchaseDocumentInputs &inputs, const PurchaseStoreBlock &store)
{
    const TextStyle small = sizedText(8);
    // An invalid printedAt, such as a default QDateTime, falls back to the current time, so the
    // block always shows a date and time.
    return column({text(store.name.toUpper(), sizedText(10, true)), text(store.address, small),
                   text(QStringLiteral("PHONE.: ") + store.phone, small),
                   row({text(QStringLiteral("Invoice No : "), small),
                        flex(text(inputs.entry.invoiceNo, small.withBold()))}),
                   text(QStringLiteral("Date Time  : ")
                            + purchaseDocumentTime(inputs.printedAt.isValid() ? inputs.printedAt
                                                                              : QDateTime::currentDateTime()),
                        small),
                   text(QStringLiteral("D.L. NO.   : ") + store.drugLicence, small),
                   text(QStringLiteral("GSTIN      : ") + store.gstin, small),
                   text(QStringLiteral("PAN NO.    : ") + store.pan, small)},
                  1);
}

// Two side-by-side panels of fixed widths, so that each spans the taller one's height
// and the line between them runs from top to bottom.
Node splitBand(const Node &left, double leftWidth, const Node &right, double rightWidth, Edges padding,
               int outerSides)
{
    BoxStyle leftStyle;
    leftStyle.padding = padding;
    leftStyle.borderSides = Right;
    leftStyle.borderWidth = frameWidth;
    leftStyle.width = leftWidth;
    BoxStyle rightStyle;
    rightStyle.padding = padding;
    rightStyle.width = rightWidth;
    BoxStyle outer;
    outer.borderSides = outerSides;
    outer.borderWidth = frameWidth;
    // outerSides picks which outer edges the band draws: the top band passes Bottom and the footer
    // band passes Top.
    return box(row({box(left, leftStyle), box(right, rightStyle)}), outer);
}

// A cell of the lines table: its text with a rule under it. Rows align their cells at
// the bottom, so the rules of a row's cells join into one line.
Node lineCell(const QString &value, const TextStyle &style, const QColor &ruleColour, double ruleWidth,
              const Edges &padding)
{
    BoxStyle cell;
    cell.padding = padding;
    cell.borderSides = Bottom;
    cell.borderWidth = ruleWidth;
    cell.borderColor = ruleColour;
    return box(text(value, style), cell);
}

Table linesTable(const PurchaseDocumentInputs &inputs, double width)
{
    Table table;
    // The preview's columns and paddings at the page's scale (its 12 px text is the
    // document's 8 points on A4).
    const double scale = width / purchaseSheetWidth;
    // The columns shrink with a page narrower than A4; the text shrinks with them, so
    // that no figure or column name breaks over two lines.
    const double fit = std::min(1.0, width / innerWidth(PageFormat::a4()));
    const QList<int> widths = purchaseLineColumnWidths();
    for (int c = 0; c < widths.size(); ++c) {
        // The HSN and product name columns align to the start; every other column aligns to the
        // end.
        const Align align = c <= 1 ? Align::Start : Align::End;
        // A 65 px preview column becomes 65/832 of the table's width on any page, so column
        // proportions stay the same.
        table.columns.append(widths.at(c) < 0
                                 ? TableColumn::flex(1, align)
                                 : TableColumn::fraction(double(widths.at(c)) / purchaseSheetWidth, align));
    }
    const QStringList headers{"HSN.C", "Product Name", "Pack", "Mfr",   "Batch No.", "Exp",   "Qty.",
                              "Free",  "M.R.P",        "Rate", "Disc%", "Gst%",      "Amount"};
    const auto alignOf = [&table](int column) { return table.columns.at(column).align; };
    for (int c = 0; c < headers.size(); ++c) {
        // Header text shrinks by fit like the body. The header rule is black and 1 wide, while
        // body rules are grey and 0.5 wide.
        table.header.append(lineCell(headers.at(c), sizedText(8 * fit, true).aligned(alignOf(c)), Qt::black, 1,
                                     Edges::symmetric(2 * scale, 4 * scale)));
    }
    table.headerBackground = lightGrey;
    table.headerPadding = {};
    table.cellPadding = {};
    // With table borders off, the only lines come from each cell's bottom border.
    table.borders = Table::Borders::None;
    table.cellVertical = Align::End;
    // The column names reappear on every page the lines continue onto.
    table.repeatHeader = true;
    // Horizontal padding scales with the page; vertical padding stays at 3.
    const Edges padding = Edges::symmetric(2 * scale, 3);
    for (const PurchaseLinePrintData &line : inputs.entry.lines) {
        // The Free and Disc% cells always print zero. Amount is quantity × rate with no discount,
        // the same undiscounted amount the breakup sums into its subtotals.
        const QStringList values{getHsnCode(line.hsnCode),
                                 line.medicineName.toUpper(),
                                 QString::number(line.pack) + QStringLiteral("'s"),
                                 line.manufacturer.toUpper(),
                                 line.batchNumber,
                                 formatExpiry(line.expiryDate),
                                 purchaseQuantityText(line.quantity, line.pack),
                                 QStringLiteral("0"),
                                 amountText(line.mrp),
                                 amountText(line.rate),
                                 QStringLiteral("0.00"),
                                 amountText(line.gstPercent),
                                 amountText(line.quantity * line.rate)};
        QList<Cell> cells;
        for (int c = 0; c < values.size(); ++c) {
            // The product name (column 1) and amount (column 12) are bold at 8 points; the other
            // columns are 7.5, all scaled by fit.
            const bool bold = c == 1 || c == 12;
            TextStyle style = sizedText((bold ? 8 : 7.5) * fit, bold).aligned(alignOf(c));
            // The manufacturer column does not wrap; long text is cut with an ellipsis, so it
            // cannot make a row taller.
            if (c == 3) {
                style.wrap = false;
                style.ellipsis = true;
            }
            cells.append(lineCell(values.at(c), style, ruleGrey, 0.5, padding));
        }
        table.rows.append(cells);
    }
    // Under the lines, what they miss the SUB TOTAL by, so that the Amount column adds up.
    const ExactAmount roundOff = purchaseLinesRoundOff(inputs.entry);
    // A round off of zero adds no row.
    if (!roundOff.isZero()) {
        QList<Cell> cells;
        for (int c = 0; c < headers.size(); ++c) {
            // The label goes under the product name and the figure under Amount. The other cells
            // are empty but still carry their rules, so the row's line runs unbroken.
            const QString value = c == 1    ? QStringLiteral("ROUND OFF")
                                  : c == 12 ? amountText(roundOff)
                                            : QString();
            cells.append(lineCell(value, sizedText(7.5 * fit).aligned(alignOf(c)), ruleGrey, 0.5, padding));
        }
        table.rows.append(cells);
    }
    return table;
}

Table breakupTable(const PurchaseDocumentInputs &inputs)
{
    const bool interstate = purchaseIsInterstate(inputs.entry, inputs.company);
    const QStringList header = purchaseBreakupHeader(interstate);
    Table table;
    // The class column is a little wider (flex 1.2); the figure columns share the rest equally and
    // align to the end.
    table.columns = {TableColumn::flex(1.2)};
    for (int i = 1; i < header.size(); ++i)
        table.columns.append(TableColumn::flex(1, Align::End));
    for (const QString &head : header)
        table.header.append(Cell(head));
    table.headerStyle = sizedText(6.5, true);
    table.bodyStyle = sizedText(6.5);
    table.headerBackground = lightGrey;
    table.headerPadding = Edges::all(2);
    table.cellPadding = Edges::all(2);
    table.borders = Table::Borders::Grid;
    table.borderColor = ruleGrey;
    const PurchasePrintInputs &entry = inputs.entry;
    for (const PurchaseRateRow &r :
         printedRateBreakup(purchaseRateBreakup(entry.lines, entry.subtotal, entry.discount))) {
        const QStringList values = purchaseBreakupCells(r, interstate);
        QList<Cell> cells;
        // Every cell but the last is plain text; the TOTAL GST cell is rebuilt below in bold.
        for (int c = 0; c + 1 < values.size(); ++c)
            cells.append(Cell(values.at(c)));
        cells.append(Cell(text(values.last(), sizedText(6.5, true).aligned(Align::End))));
        table.rows.append(cells);
    }
    return table;
}

Node totalRow(const QString &label, const ExactAmount &value)
{
    const TextStyle style = sizedText(8);
    return padded(row({text(label, style), fill(), text(amountText(value), style)}), Edges{0, 1.5, 0, 1.5});
}

Node footerLeft(const PurchaseDocumentInputs &inputs, const PurchaseStoreBlock &store)
{
    const TextStyle heading = sizedText(7, true);
    const TextStyle fine = sizedText(5.5);
    QList<Node> terms{text(QStringLiteral("Terms & Conditions"), heading)};
    for (const QString &line : purchaseDocumentTerms())
        terms << text(line, fine);
    const Node bank = column({text(QStringLiteral("Bank Details:"), heading),
                              text(QStringLiteral("BANK NAME : ") + store.bankName.toUpper(), fine),
                              text(QStringLiteral("A/C NO    : ") + store.bankAccountNo, fine),
                              text(QStringLiteral("IFSC CODE : ") + store.bankIfsc, fine),
                              text(QStringLiteral("BRANCH    : ") + store.bankBranch.toUpper(), fine)});
    // The amount in words is taken from the grand total, not the subtotal.
    return column({text(QStringLiteral("GST BREAKUP SUMMARY"), heading), gap(2), table(breakupTable(inputs)),
                   gap(6),
                   text(numberToWords(inputs.entry.grandTotal), sizedText(8, true)),
                   gap(6), row({flex(column(terms)), gap(8), flex(bank)})});
}

Node footerRight(const PurchaseDocumentInputs &inputs)
{
    const PurchasePrintInputs &entry = inputs.entry;
    // ITEM DISCOUNT and CR/DR always print 0. ROUND OFF is the gap that brings the printed figures
    // up to G.TOTAL.
    return column(
        {totalRow(QStringLiteral("SUB TOTAL"), entry.subtotal),
         totalRow(QStringLiteral("DISCOUNT"), entry.discount),
         totalRow(sales_documents::gstPayableLabel(purchaseIsInterstate(entry, inputs.company)), entry.gst),
         totalRow(QStringLiteral("ITEM DISCOUNT"), 0), totalRow(QStringLiteral("CR/DR"), 0),
         totalRow(QStringLiteral("ROUND OFF"), purchaseRoundOff(entry)), gap(2), rule(1), gap(2),
         row({text(QStringLiteral("G.TOTAL"), sizedText(10, true)), fill(),
              text(QStringLiteral("INR ") + amountText(entry.grandTotal), sizedText(11, true))},
             0, Align::Center),
         gap(12),
         align(text(QStringLiteral("For ") + entry.supplierName.toUpper(), sizedText(6.5, true)),
               Align::Center),
         gap(14),
         align(text(QStringLiteral("Authorised signatory E. & O.E."), sizedText(6.5)), Align::Center)});
}

} // namespace

Document purchaseEntryDocument(const PurchaseDocumentInputs &inputs)
{
    const PurchaseStoreBlock store = PurchaseStoreBlock::from(inputs.company, inputs.knownStoreName);
    Flow flow;
    flow.format = inputs.format;
    flow.margins = Edges::all(pageMargin);
    const double inner = innerWidth(inputs.format);
    BoxStyle frame;
    frame.borderSides = AllSides;
    frame.borderWidth = frameWidth;
    flow.bodyFrame = frame;
    flow.header = titleBar();
    // The same "Page n of N" footer is drawn on every page of the flow.
    flow.footer = pageNumber(QStringLiteral("Page %1 of %2"), sizedText(7).aligned(Align::End));
    flow.footerGap = 4;
    // The top band splits the inner width evenly. The footer band gives 60% to the breakup, words,
    // terms and bank details, and 40% to the totals.
    const double half = inner / 2;
    flow.body = {splitBand(supplierBlock(inputs), half, storeBlock(inputs, store), inner - half,
                           Edges::all(8), Bottom),
                 table(linesTable(inputs, inner)),
                 // The footer band stays whole, after the last line.
                 keepTogether({splitBand(footerLeft(inputs, store), inner * 0.6, footerRight(inputs),
                                         inner * 0.4, Edges::all(6), Top)})};
    Document document;
    document.add(flow);
    return document;
}

QByteArray buildPurchaseEntryPdf(const PurchaseDocumentInputs &inputs)
{
    // The rendered PDF takes its title from the invoice number.
    const PdfOutput output =
        renderPdf(purchaseEntryDocument(inputs), QStringLiteral("Purchase ") + inputs.entry.invoiceNo);
    // A page too small for the footer band would cut the totals off a filed document.
    if (output.bytes.isEmpty() || output.report.overflowed())
        throw AppError(QStringLiteral("The purchase document does not fit the page"));
    // Only a render that produced bytes and fit the page reaches this point to be completed.
    return completePdfBytes(output);
}

} // namespace tessaro
