/*
 * Builds the printable stock list: each medicine becomes nine text cells, the store profile
 * becomes a header block, and both are laid out as one A4 flow with a header and footer. The flow
 * is then rendered to PDF bytes. buildStockListPdf chains stockListHeader, stockListDocument,
 * renderPdf and completePdfBytes in that order. The column titles and cell texts come from the
 * public helpers, so the table and any other caller print the same strings.
 */
#include "features/medicine_stock/stock_list_pdf.h"

#include <cmath>

#include "base/app_error.h"
#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "shared/documents/document_painter.h"
#include "shared/documents/product_page_footer.h"

namespace tessaro::stock {

namespace {

using namespace documents;

const QColor darkTeal(0x00, 0x4D, 0x40);
const QColor teal(0x00, 0x69, 0x5C);
const QColor grey(0x61, 0x61, 0x61);
const QColor countGrey(0x75, 0x75, 0x75);
const QColor lightGrey(0xE0, 0xE0, 0xE0);

// Printed in place of any absent optional field.
const QString none = QStringLiteral("-");

QString orDash(const std::optional<QString> &value)
{
    return value ? *value : none;
}

// The left column holds the upper-cased name, then the address and phone lines when non-empty. The
// right column holds the title, then the GSTIN when present, then the date line, which is always
// present.
Node headerBlock(const StockListHeader &header)
{
    const TextStyle small = TextStyle{}.sized(7.5).colored(grey);
    QList<Node> left{text(header.name, TextStyle{}.sized(13).withBold().colored(darkTeal))};
    if (!header.addressLine.isEmpty())
        left.append(text(header.addressLine, small));
    if (!header.phoneLine.isEmpty())
        left.append(text(header.phoneLine, small));
    QList<Node> right{text(QStringLiteral("MEDICINE STOCK MASTER"),
                           TextStyle{}.sized(10).withBold().colored(grey).aligned(Align::End))};
    if (!header.gstinLine.isEmpty())
        right.append(text(header.gstinLine, small.aligned(Align::End)));
    right.append(text(header.dateLine, small.aligned(Align::End)));
    // Two equal flexible halves, 8 apart and centred against each other, then a teal rule with 6
    // above it and 8 below before the body starts.
    return column(
        {row({flex(column(left)), flex(column(right))}, 8, Align::Center), gap(6), rule(1, teal), gap(8)});
}

} // namespace

QStringList stockListHeaders()
{
    // The order must match stockListCells one for one, or the titles land over the wrong cells.
    return {QStringLiteral("S.N."),          QStringLiteral("Medicine Name"), QStringLiteral("Qty"),
            QStringLiteral("Unit/Pkg"),      QStringLiteral("Price"),         QStringLiteral("Rack/Shelf"),
            QStringLiteral("Batch/Barcode"), QStringLiteral("Expiry Date"),   QStringLiteral("Category")};
}

QString stockListQuantity(const MedicineItem &medicine)
{
    // Halves away from zero: 12.5 gives 13 and -2.5 gives -3.
    return QString::number(medicine.availableQty.value_or(medicine.stockQty).roundedWhole());
}

QString stockListPrice(const MedicineItem &medicine)
{
    return amountText(medicine.packPrice());
}

QStringList stockListCells(const MedicineItem &medicine, int position)
{
    // The units per pack always read as "<n> tabs". An absent rack, batch, expiry or category
    // prints as "-".
    return {QString::number(position),    medicine.medicineName,
            stockListQuantity(medicine),  QString::number(medicine.unitsPerPack) + QStringLiteral(" tabs"),
            stockListPrice(medicine),     orDash(medicine.rackLocation),
            orDash(medicine.batchNumber), medicine.expiryDate ? serverDateText(*medicine.expiryDate) : none,
            orDash(medicine.category)};
}

StockListHeader stockListHeader(const std::optional<CompanyProfile> &profile, const QString &fallbackName,
                                const QDateTime &builtAt)
{
    StockListHeader header;
    // The date line is set before the profile check, so it prints even without a profile.
    header.dateLine = QStringLiteral("Date: ") + localDateTimeText(builtAt);
    if (!profile) {
        // With no profile only the name and date are filled in; the empty lines are left out by
        // headerBlock.
        header.name = fallbackName.toUpper();
        return header;
    }
    header.name = profile->name.toUpper();
    // Only a non-empty address produces the line "address, city, state - pincode". The other three
    // parts are joined as they are, even when empty.
    if (!profile->address.isEmpty())
        header.addressLine = profile->address + QStringLiteral(", ") + profile->city + QStringLiteral(", ")
                             + profile->state + QStringLiteral(" - ") + profile->pincode;
    if (!profile->phone.isEmpty())
        header.phoneLine = QStringLiteral("Phone: ") + profile->phone;
    if (!profile->gstNumber.isEmpty())
        header.gstinLine = QStringLiteral("GSTIN: ") + profile->gstNumber;
    return header;
}

Document stockListDocument(const QList<MedicineItem> &medicines, const StockListHeader &header)
{
    Table stock;
    // The numbers are as wide as they are; the four free texts (a rack written out in
    // full, a long barcode, a server timestamp as expiry, a long category) each get a
    // share of the width and wrap inside it, so however long they run the name keeps
    // about a third of the table.
    stock.columns = {TableColumn::content(),           TableColumn::flex(1),
                     TableColumn::content(Align::End), TableColumn::content(),
                     TableColumn::content(Align::End), TableColumn::fraction(0.11),
                     TableColumn::fraction(0.13),      TableColumn::fraction(0.10),
                     TableColumn::fraction(0.11)};
    // One header cell per title, so the header has the same nine columns as the widths above.
    for (const QString &title : stockListHeaders())
        stock.header.append(Cell(title));
    stock.rows.reserve(medicines.size());
    // Pre-incremented before each row, so the first medicine gets serial number 1.
    int position = 0;
    for (const MedicineItem &medicine : medicines) {
        QList<Cell> cells;
        for (const QString &value : stockListCells(medicine, ++position))
            cells.append(Cell(value));
        stock.rows.append(cells);
    }
    // The header row is white bold text on the teal background; body text is smaller than header
    // text.
    stock.headerStyle = TextStyle{}.sized(7.5).withBold().colored(Qt::white);
    stock.bodyStyle = TextStyle{}.sized(7);
    stock.headerBackground = teal;
    // A full grid of thin light-grey lines between all cells.
    stock.borders = Table::Borders::Grid;
    stock.borderColor = lightGrey;
    stock.borderWidth = 0.5;

    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Edges::all(32);
    flow.header = headerBlock(header);
    flow.footer = productPageFooter();
    // The count printed is the length of the list passed in, which is the number of table rows.
    flow.body = {
        text(QStringLiteral("CURRENT INVENTORY STOCK LEVEL"), TextStyle{}.sized(11).withBold().colored(teal)),
        text(QStringLiteral("Total Items Listed: ") + QString::number(medicines.size()),
             TextStyle{}.sized(8.5).colored(countGrey)),
        gap(10), table(stock)};
    Document document;
    document.add(flow);
    return document;
}

QByteArray buildStockListPdf(const QList<MedicineItem> &medicines,
                             const std::optional<CompanyProfile> &profile, const QString &fallbackName,
                             const QDateTime &builtAt)
{
    const PdfOutput output =
        renderPdf(stockListDocument(medicines, stockListHeader(profile, fallbackName, builtAt)),
                  QStringLiteral("Medicine Stock Master"));
    // Empty bytes mean the layout failed. That is reported here, before completePdfBytes runs its
    // own checks.
    if (output.bytes.isEmpty())
        throw AppError(QStringLiteral("The stock list could not be laid out."));
    return completePdfBytes(output);
}

QString stockListFileName(const QDateTime &writtenAt)
{
    // Uses the local date and time of writtenAt to the second, for example 20261214_201530, so two
    // lists written in the same second get the same name.
    return QStringLiteral("medicine_stock_") + writtenAt.toString(QStringLiteral("yyyyMMdd_HHmmss"))
           + QStringLiteral(".pdf");
}

} // namespace tessaro::stock
