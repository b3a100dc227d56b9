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
#include "stock_table_sample.h"

using namespace tessaro::documents;

namespace {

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
        output = renderPdf(tessaro::bench::stockTable());
    }
    QVERIFY(output.report.pageCount > 1);
    writeSample(QStringLiteral("stock-table.pdf"), output.bytes);
}

QTEST_MAIN(BenchDocuments)
#include "bench_documents.moc"
