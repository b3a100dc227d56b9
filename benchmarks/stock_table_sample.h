/*
 * Builds a Document of one flow: a header block with pharmacy details, title and a teal rule; a
 * footer with a "Page %1 of %2" number; and a body of a title, an item count and a nine-column
 * stock table of rowCount rows. Text and figures are derived from the row index, so every call
 * with the same count gives the same document.
 */
#pragma once

// The foundation's sample of a long document: a stock table of 200 rows over several A4
// pages with page header, footer and "Page n of N". The documents benchmark measures it,
// and the documents of the pages are measured beside it, per row.

#include "shared/documents/document_layout.h"

namespace tessaro::bench {

using namespace tessaro::documents;

// One teal is shared by the table header background, the body title and the header rule.
inline const QColor sampleTeal(0x00, 0x69, 0x5C);

inline Document stockTable(int rowCount = 200)
{
    Table stock;
    // Nine columns match the nine header labels and the nine cells of each row. S.N. is centred,
    // and Qty and Price are end-aligned.
    stock.columns = {TableColumn::content(Align::Center),
                     TableColumn::content(),
                     TableColumn::content(Align::End),
                     TableColumn::content(),
                     TableColumn::content(Align::End),
                     TableColumn::content(),
                     TableColumn::content(),
                     TableColumn::content(),
                     TableColumn::content()};
    stock.header = {"S.N.",       "Medicine Name", "Qty",         "Unit/Pkg", "Price",
                    "Rack/Shelf", "Batch/Barcode", "Expiry Date", "Category"};
    stock.headerBackground = sampleTeal;
    stock.headerStyle = TextStyle{}.sized(7.5).withBold().colored(Qt::white);
    stock.bodyStyle = TextStyle{}.sized(7);
    stock.borderColor = QColor(0xE0, 0xE0, 0xE0);
    // Worked row i=3: qty 3*7%500=21, price "7.50", rack "R3-S3", batch "B100003X", expiry
    // "2027-04-28", category "Tablet" (odd i).
    for (int i = 1; i <= rowCount; ++i) {
        stock.rows.append({QString::number(i), QStringLiteral("Medicine number %1 250mg Capsule").arg(i),
                           QString::number(i * 7 % 500), QStringLiteral("10 tabs"),
                           QString::number(4.5 + i, 'f', 2), QStringLiteral("R%1-S%2").arg(i % 9).arg(i % 5),
                           QStringLiteral("B%1X").arg(100000 + i),
                           QStringLiteral("2027-0%1-28").arg(1 + i % 9),
                           i % 2 ? QStringLiteral("Tablet") : QStringLiteral("Capsule")});
    }
    const TextStyle grey = TextStyle{}.sized(7.5).colored(QColor(0x61, 0x61, 0x61));
    Flow flow;
    flow.margins = Edges::all(32);
    // The header row puts the pharmacy column on the left and the title column on the right, with
    // fill() between them. A 6-point gap and a 1-wide teal rule follow.
    flow.header = column(
        {row({column({text(QStringLiteral("HALCYRA PHARMACY"),
                           TextStyle{}.sized(13).withBold().colored(QColor(0x00, 0x4D, 0x40))),
                      text(QStringLiteral("12 Lake View Road, Dunmere, KA - 560001"), grey),
                      text(QStringLiteral("Phone: 98450 12345"), grey)}),
              fill(),
              column({text(QStringLiteral("MEDICINE STOCK MASTER"), TextStyle{}
                                                                        .sized(10)
                                                                        .withBold()
                                                                        .colored(QColor(0x61, 0x61, 0x61))
                                                                        .aligned(Align::End)),
                      text(QStringLiteral("GSTIN: 29ABCDE1234F1Z5"), grey.aligned(Align::End)),
                      text(QStringLiteral("Date: 14-03-2026 10:15"), grey.aligned(Align::End))})},
             0, Align::Center),
         gap(6), rule(1, sampleTeal)});
    flow.headerGap = 8;
    const TextStyle footerStyle = TextStyle{}.sized(6.5).colored(QColor(0x9E, 0x9E, 0x9E));
    // The footer is a thin grey rule, a small gap, then the company name with fill() pushing the
    // page number to the end.
    flow.footer = column({rule(0.5, QColor(0xE0, 0xE0, 0xE0)), gap(4),
                          row({text(QStringLiteral("Halcyra ERP Pharmacy & Distribution"), footerStyle),
                               fill(), pageNumber(QStringLiteral("Page %1 of %2"), footerStyle)})});
    flow.footerGap = 8;
    // The count line uses rowCount, so it always matches the number of table rows.
    flow.body = {text(QStringLiteral("CURRENT INVENTORY STOCK LEVEL"),
                      TextStyle{}.sized(11).withBold().colored(sampleTeal)),
                 text(QStringLiteral("Total Items Listed: %1").arg(rowCount),
                      TextStyle{}.sized(8.5).colored(QColor(0x75, 0x75, 0x75))),
                 gap(10), table(stock)};
    Document document;
    document.add(flow);
    return document;
}

} // namespace tessaro::bench
