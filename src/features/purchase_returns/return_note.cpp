/*
 * Lays out the printable Purchase Return Note as a document tree and splits its items across A4
 * pages. The first page carries the title bar and the two-column parties band. Every page carries
 * an items table whose serial numbers run on from the page before. Only the last page adds the
 * totals box, remarks, signature and footer line. Page breaks come from trial painting: candidate
 * pages are painted into a throwaway PDF in memory and checked for overflow, and a binary search
 * finds the most items that fit.
 */
#include "features/purchase_returns/return_note.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QStringList>

#include "base/iso_date_time.h"
#include "base/money_rounding.h"
#include "features/purchase_returns/return_labels.h"
#include "features/settings/company_profile.h"
#include "shared/documents/document_painter.h"

namespace tessaro {

using namespace documents;

namespace {

const QColor teal(0x00, 0x69, 0x5C);
const QColor greyLabel(0x61, 0x61, 0x61);
const QColor ruleGrey(0xBD, 0xBD, 0xBD);
const QColor headerGrey(0xEE, 0xEE, 0xEE);
const QColor footGrey(0x75, 0x75, 0x75);
// The title bar, the parties band and the totals box all use this border width, so their frame
// lines match.
constexpr double frameWidth = 0.8;

TextStyle style(double size, bool bold = false, bool italic = false)
{
    TextStyle value;
    value.size = size;
    value.bold = bold;
    value.italic = italic;
    return value;
}

Node titleBar(const PurchaseReturn &record)
{
    TextStyle title = style(13, true).colored(Qt::white);
    title.letterSpacing = 1;
    const NoteBadgeLook badge = noteBadgeLook(record.status);
    BoxStyle badgeBox;
    badgeBox.padding = Edges::symmetric(6, 1);
    badgeBox.background = badge.background;
    badgeBox.radius = 3;
    BoxStyle bar;
    bar.padding = Edges::symmetric(10, 6);
    bar.background = teal;
    bar.borderSides = AllSides;
    bar.borderWidth = frameWidth;
    return box(row({text(QStringLiteral("PURCHASE RETURN NOTE"), title), fill(),
                    box(text(badge.text, style(11, true).colored(teal)), badgeBox)},
                   0, Align::Center),
               bar);
}

// The node is passed in already built but is added only for a non-empty value. A store without a
// GSTIN prints no bare "GSTIN: " label.
void appendIf(QList<Node> &lines, const QString &value, const Node &node)
{
    if (!value.isEmpty())
        lines.append(node);
}

Node partiesBand(const ReturnNoteStore &store, const PurchaseReturn &record, const QString &dateText)
{
    QList<Node> ours{text(QStringLiteral("FROM (OUR STORE)"), style(7, true).colored(greyLabel)), gap(4),
                     text(store.name.toUpper(), style(11, true))};
    appendIf(ours, store.address, text(store.address, style(8)));
    appendIf(ours, store.phone, text(QStringLiteral("PHONE: ") + store.phone, style(8)));
    appendIf(ours, store.gstin, labelValue(QStringLiteral("GSTIN: "), store.gstin, style(8)));
    appendIf(ours, store.drugLicence, labelValue(QStringLiteral("D.L.: "), store.drugLicence, style(8)));

    // Only a missing name prints "SUPPLIER". A name that is present but empty prints an empty bold
    // line.
    const QString supplier =
        record.supplierName ? record.supplierName->toUpper() : QStringLiteral("SUPPLIER");
    QList<Node> theirs{text(QStringLiteral("SUPPLIER (RETURN TO)"), style(7, true).colored(greyLabel)),
                       gap(4), text(supplier, style(11, true))};
    const QString phone = record.supplierPhone.value_or(QString());
    const QString address = record.supplierAddress.value_or(QString());
    appendIf(theirs, phone, text(QStringLiteral("PHONE: ") + phone, style(8)));
    appendIf(theirs, address, text(address, style(8)));
    theirs.append(gap(6));
    theirs.append(
        runs({Run{QStringLiteral("RETURN NO: ")}, Run{record.returnNumber, true, std::nullopt, teal}},
             style(9, true)));
    theirs.append(runs({Run{QStringLiteral("DATE      : "), true}, Run{dateText, false}}, style(9)));
    const QString reason = record.reason.value_or(QString());
    if (!reason.isEmpty())
        theirs.append(runs({Run{QStringLiteral("REASON    : "), true}, Run{reason, false, true}}, style(9)));

    BoxStyle left;
    left.padding = Edges::all(8);
    left.borderSides = Right;
    left.borderWidth = frameWidth;
    BoxStyle band;
    // The band has no top border because the title bar above it is framed on all sides. Together
    // they read as one box.
    band.borderSides = Left | Right | Bottom;
    band.borderWidth = frameWidth;
    return box(row({flex(box(column(ours), left)), flex(padded(column(theirs), Edges::all(8)))}), band);
}

// firstNumber carries the serial numbering across pages. A page starting at item index 12 is
// called with 13, so its first row is numbered 13.
Node itemsTable(const QList<PurchaseReturnItem> &items, int firstNumber)
{
    Table grid;
    grid.columns = {TableColumn::fixed(24, Align::Center),
                    TableColumn::flex(1),
                    TableColumn::fixed(60),
                    TableColumn::fixed(48, Align::Center),
                    TableColumn::fixed(36, Align::Center),
                    TableColumn::fixed(72, Align::End),
                    TableColumn::fixed(72, Align::End)};
    grid.header = {"S.N", "Medicine", "Batch No.", "Expiry", "Qty", "Purchase Price", "Return Value"};
    grid.headerStyle = style(8, true);
    grid.bodyStyle = style(8);
    grid.headerBackground = headerGrey;
    grid.headerPadding = Edges::all(5);
    grid.cellPadding = Edges::all(5);
    grid.borderColor = ruleGrey;
    for (int i = 0; i < items.size(); ++i) {
        const PurchaseReturnItem &item = items.at(i);
        // An empty batch prints "-". The expiry goes through noteExpiryText, which also prints "-"
        // when there is none.
        grid.rows.append({QString::number(firstNumber + i), item.medicineName,
                          item.batchNumber.isEmpty() ? QStringLiteral("-") : item.batchNumber,
                          noteExpiryText(item.expiryDate), wholeQuantityText(item.quantity),
                          returnAmountText(item.purchasePrice), returnAmountText(item.returnValue)});
    }
    return table(grid);
}

Node totalsLine(const QString &label, const QString &value, const TextStyle &look)
{
    return row({text(label, look), fill(), text(value, look)});
}

// Builds the closing nodes once. The paginator measures pages with them and adds them to the last
// page.
QList<Node> foot(const ReturnNoteStore &store, const PurchaseReturn &record)
{
    ExactAmount quantity;
    // The values as printed, each the server's rounded once: what they miss the server's
    // total by is printed as the round-off, so the note adds up whatever way the server
    // rounded its lines.
    ExactAmount printedValues;
    for (const PurchaseReturnItem &item : record.items) {
        quantity += item.quantity;
        printedValues += roundToPaisa(item.returnValue);
    }
    // Example: two lines of 10.004 each print as 10.00, for 20.00 in all. A total of 20.008 rounds
    // to 20.01, so a Round Off line of 0.01 appears. When the difference is zero, that line is
    // left out.
    const ExactAmount roundOff = roundToPaisa(record.totalAmount) - printedValues;
    BoxStyle totals;
    totals.width = 220;
    totals.padding = Edges::all(8);
    totals.background = QColor(0xE0, 0xF2, 0xF1);
    totals.borderSides = AllSides;
    totals.borderColor = QColor(0x80, 0xCB, 0xC4);
    totals.borderWidth = frameWidth;
    totals.radius = 4;
    QList<Node> totalsLines{
        totalsLine(QStringLiteral("Total Items:"), QString::number(record.items.size()), style(9, true)),
        totalsLine(QStringLiteral("Total Qty:"), wholeQuantityText(quantity), style(9, true))};
    if (!roundOff.isZero())
        totalsLines.append(totalsLine(QStringLiteral("Round Off:"), returnAmountText(roundOff), style(9)));
    totalsLines.append({gap(3), rule(0.5, QColor(0x80, 0xCB, 0xC4)), gap(3),
                        totalsLine(QStringLiteral("TOTAL RETURN VALUE:"), returnAmountText(record.totalAmount),
                                   style(10, true).colored(teal))});
    const Node totalsBox = box(column(totalsLines, 2), totals);
    const QString remarks = record.remarks.value_or(QString());
    const Node signature = column({gap(24), text(QStringLiteral("__________________________"), style(9)),
                                   text(QStringLiteral("Authorised Signatory"), style(9, true)),
                                   text(QStringLiteral("For ") + store.name.toUpper(), style(7))});
    return {
        gap(8),
        align(totalsBox, Align::End),
        fill(),
        rule(frameWidth),
        gap(4),
        row({flex(column({text(QStringLiteral("Remarks:"), style(8, true)),
                          text(remarks.isEmpty() ? QStringLiteral("-") : remarks, style(8, false, true))})),
             align(signature, Align::Center)}),
        gap(4),
        text(QStringLiteral("This is a computer generated Purchase Return Note."),
             style(7, false, true).colored(footGrey).aligned(Align::Center))};
}

// Trial pages and final pages both come from here, with the same format and margins, so what
// fitsOnePage measures is what gets printed.
Page notePage(const QList<Node> &content)
{
    Page page;
    page.format = PageFormat::a4();
    page.margins = Edges{20, 16, 20, 16};
    page.content = column(content);
    return page;
}

// Paints one page into a memory buffer at 72 dpi and throws the bytes away; only the overflow flag
// is used. Every probe is a full paint, so splitting a long note costs several paints per page.
bool fitsOnePage(const Page &page)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    Document trial;
    trial.add(page);
    return !paintDocument(trial, writer).overflowed();
}

// The most items from `from` on that fit one page with `head` above them and, when
// `withFoot`, the foot below; at least one, so that a page always moves on.
int itemsThatFit(const QList<Node> &head, const QList<PurchaseReturnItem> &items, int from, bool withFoot,
                 const QList<Node> &footNodes)
{
    // Builds the candidate page exactly as it would be printed, with the same head, the same
    // serial numbers and, when asked, the foot.
    const auto fits = [&](int count) {
        QList<Node> content = head;
        content.append(itemsTable(items.mid(from, count), from + 1));
        if (withFoot)
            content.append(footNodes);
        return fitsOnePage(notePage(content));
    };
    // When even one item does not fit, this returns 0. The caller raises that to one. It is only
    // called with items left, so high is at least 1.
    int low = 1;
    int high = int(items.size()) - from;
    if (fits(high))
        return high;
    if (!fits(low))
        return 0;
    // From here on, low always fits and high never does; the search assumes that fitting fails for
    // good once it fails. Example: 40 items left, of which 25 fit. The probes try 20 (fits), 30
    // (no), 25 (fits), 27 (no) and 26 (no), and the result is 25.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

} // namespace

// Joins only the non-empty parts of address, city and state with ", ". With no city, the address
// runs straight into the state.
ReturnNoteStore returnNoteStore(const CompanyProfile &profile)
{
    QStringList address;
    for (const QString &part : {profile.address, profile.city, profile.state}) {
        if (!part.isEmpty())
            address.append(part);
    }
    return {profile.name, address.join(QStringLiteral(", ")), profile.phone, profile.gstNumber,
            profile.drugLicenseNumber};
}

Document purchaseReturnNoteDocument(const ReturnNoteStore &store, const PurchaseReturn &record)
{
    const QString dateText = localDateText(record.returnDate);
    const QList<Node> firstHead{titleBar(record), partiesBand(store, record, dateText), gap(8)};
    const QList<Node> footNodes = foot(store, record);
    Document document;
    const QList<PurchaseReturnItem> &items = record.items;
    int from = 0;
    bool first = true;
    while (true) {
        // Only the first page gets the title bar and parties band. Later pages begin with the
        // table.
        const QList<Node> head = first ? firstHead : QList<Node>{};
        const int remaining = int(items.size()) - from;
        // The last page: what is left fits above the foot (an empty list included).
        if (remaining == 0 || itemsThatFit(head, items, from, true, footNodes) == remaining) {
            QList<Node> content = head;
            content.append(itemsTable(items.mid(from), from + 1));
            content.append(footNodes);
            document.add(notePage(content));
            break;
        }
        // A page of items alone; when even the foot alone would not fit below the last
        // of them, the next page takes at least one item with the foot.
        int count = itemsThatFit(head, items, from, false, footNodes);
        if (count >= remaining)
            count = remaining - 1;
        // Raises a result of 0 to one item, so from always moves on and the loop ends.
        count = qMax(count, 1);
        QList<Node> content = head;
        content.append(itemsTable(items.mid(from, count), from + 1));
        document.add(notePage(content));
        from += count;
        first = false;
    }
    return document;
}

// The whole document is paginated before this final render, which paints the chosen pages again
// under a title made of "Purchase Return Note " and the return number.
QByteArray buildPurchaseReturnNotePdf(const ReturnNoteStore &store, const PurchaseReturn &record)
{
    return completePdfBytes(renderPdf(purchaseReturnNoteDocument(store, record),
                                      QStringLiteral("Purchase Return Note ") + record.returnNumber));
}

} // namespace tessaro
