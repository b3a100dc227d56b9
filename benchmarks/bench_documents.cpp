// Building documents to PDF bytes: a thermal receipt of 30 sold lines on the 80 mm roll
// (goal: under 30 ms) and a stock table of 200 rows over several A4 pages (goal: under
// 1 s), each from the layout tree to the finished bytes, fonts embedded.
//
// With TESSARO_SAMPLE_DIR set, the two documents are also written there as
// receipt.pdf and stock-table.pdf, to look at them.

#include <QDir>
#include <QFile>
#include <QTest>

#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"

using namespace tessaro::documents;

namespace {

const QColor teal(0x00, 0x69, 0x5C);

Node dashedRule(double above, double below)
{
    QString dashes;
    for (int i = 0; i < 24; ++i)
        dashes += i == 0 ? QStringLiteral("-") : QStringLiteral(" -");
    return column({gap(above), text(dashes, TextStyle{}.sized(8).aligned(Align::Center)), gap(below)});
}

Node money(double amount, const TextStyle &style)
{
    return text(QStringLiteral("Rs ") + QString::number(amount, 'f', 2), style);
}

Document receipt()
{
    const TextStyle base = TextStyle{}.sized(9.5);
    const TextStyle small = base.sized(7.5).aligned(Align::Center);
    QList<Node> lines = {
        text(QStringLiteral("HALCYRA PHARMACY"), TextStyle{}.sized(12).withBold().aligned(Align::Center)),
        gap(2),
        text(QStringLiteral("12 Lake View Road, Dunmere 560001, near the bus stand"), small),
        text(QStringLiteral("PHONE NO: 98450 12345"), small),
        text(QStringLiteral("GSTIN: 29ABCDE1234F1Z5"), small),
        dashedRule(4, 2),
        text(QStringLiteral("BILL NO.  : INV-2026-000042"), base.withBold()),
        text(QStringLiteral("BILL DATE : 14-03-2026"), base.withBold()),
        text(QStringLiteral("PAY MODE  : CASH"), base.withBold()),
        text(QStringLiteral("CUSTOMER  : WALK-IN CUSTOMER"), base),
        dashedRule(2, 2),
    };
    double total = 0;
    for (int i = 1; i <= 30; ++i) {
        const double rate = 12.5 + i;
        const double lineTotal = rate * (1 + i % 3);
        total += lineTotal;
        // One line per sold item: 30 items in the two-line block of the full receipt
        // would not fit on the 320 mm roll.
        TextStyle name = base.sized(8.5);
        name.ellipsis = true;
        lines.append(
            row({flex(text(QStringLiteral("Medicine %1 500mg Tablet").arg(i), name)),
                 text(QStringLiteral("%1 x %2").arg(1 + i % 3).arg(rate, 0, 'f', 2), base.sized(8.5)),
                 sized(money(lineTotal, base.sized(8.5).withBold().aligned(Align::End)), 58)},
                4, Align::Center));
        lines.append(gap(1.5));
    }
    lines += {
        dashedRule(2, 2),
        row({text(QStringLiteral("TOTAL:"), base), fill(), money(total, base)}),
        row({text(QStringLiteral("GST:"), base), fill(), money(total * 0.12, base)}),
        gap(2),
        row({text(QStringLiteral("GRAND TOTAL:"), base.sized(10.5).withBold()), fill(),
             money(total * 1.12, base.sized(10.5).withBold())}),
        dashedRule(6, 4),
        text(QStringLiteral("Goods once sold will not be taken back."), small.withItalic()),
        text(QStringLiteral("Thank you! Visit Again."), base.sized(8.5).withBold().aligned(Align::Center)),
    };
    Document document;
    document.add(Page{PageFormat::roll80(), Edges::all(2.5 * pointsPerMm), column(lines)});
    return document;
}

Document stockTable()
{
    Table stock;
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
    stock.headerBackground = teal;
    stock.headerStyle = TextStyle{}.sized(7.5).withBold().colored(Qt::white);
    stock.bodyStyle = TextStyle{}.sized(7);
    stock.borderColor = QColor(0xE0, 0xE0, 0xE0);
    for (int i = 1; i <= 200; ++i) {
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
         gap(6), rule(1, teal)});
    flow.headerGap = 8;
    const TextStyle footerStyle = TextStyle{}.sized(6.5).colored(QColor(0x9E, 0x9E, 0x9E));
    flow.footer = column({rule(0.5, QColor(0xE0, 0xE0, 0xE0)), gap(4),
                          row({text(QStringLiteral("Halcyra ERP Pharmacy & Distribution"), footerStyle),
                               fill(), pageNumber(QStringLiteral("Page %1 of %2"), footerStyle)})});
    flow.footerGap = 8;
    flow.body = {
        text(QStringLiteral("CURRENT INVENTORY STOCK LEVEL"), TextStyle{}.sized(11).withBold().colored(teal)),
        text(QStringLiteral("Total Items Listed: 200"),
             TextStyle{}.sized(8.5).colored(QColor(0x75, 0x75, 0x75))),
        gap(10), table(stock)};
    Document document;
    document.add(flow);
    return document;
}

void writeSample(const QString &name, const QByteArray &bytes)
{
    const QString folder = qEnvironmentVariable("TESSARO_SAMPLE_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

class BenchDocuments : public QObject
{
    Q_OBJECT

private slots:
    void thermalReceipt();
    void stockTableOverPages();
};

void BenchDocuments::thermalReceipt()
{
    PdfOutput output;
    QBENCHMARK
    {
        output = renderPdf(receipt());
    }
    QCOMPARE(output.report.pageCount, 1);
    QVERIFY(!output.report.overflowed());
    writeSample(QStringLiteral("receipt.pdf"), output.bytes);
}

void BenchDocuments::stockTableOverPages()
{
    PdfOutput output;
    QBENCHMARK
    {
        output = renderPdf(stockTable());
    }
    QVERIFY(output.report.pageCount > 1);
    writeSample(QStringLiteral("stock-table.pdf"), output.bytes);
}

QTEST_MAIN(BenchDocuments)
#include "bench_documents.moc"
