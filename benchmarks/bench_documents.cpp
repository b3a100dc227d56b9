// Building documents to PDF bytes: a thermal receipt of 30 sold lines on the 80 mm roll
// (goal: under 30 ms) and a stock table of 200 rows over several A4 pages (goal: under
// 1 s), each from the layout tree to the finished bytes, fonts embedded; and a saved
// invoice as the print preview prints it, from the server's copy (its JSON) through
// every figure of its lines and totals to the bytes: a retail bill of 30 lines on the
// roll and a wholesale tax invoice of 60 lines over A4 pages.
//
// With TESSARO_SAMPLE_DIR set, the two documents are also written there as
// receipt.pdf and stock-table.pdf, to look at them.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "features/billing/sales_receipt_preview_fields.h"
#include "features/sales_documents/invoice_reprint.h"
#include "features/sales_documents/sales_preview_state.h"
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

// A saved invoice of `lines` items as the server returns it: each item with its own
// figures rounded once to the paisa, the totals the sums of the items.
QJsonObject savedInvoice(int lines, bool wholesale)
{
    QJsonArray items;
    qint64 amountPaise = 0, discountPaise = 0, taxPaise = 0;
    for (int i = 1; i <= lines; ++i) {
        const qint64 pack = 10 + i % 6;
        const qint64 quantity = wholesale ? pack * (1 + i % 4) : 3 + i % 17;
        const qint64 stripPaise = 4'525 + 137 * i;
        const double percent = (i % 3) * 2.5;
        const double gst = QList<double>{0, 5, 12, 18}.at(i % 4);
        const qint64 amount = (quantity * stripPaise + pack / 2) / pack;
        const qint64 discount = qint64(double(amount) * percent / 100 + 0.5);
        const qint64 tax = qint64(double(amount - discount) * gst / 100 + 0.5);
        amountPaise += amount;
        discountPaise += discount;
        taxPaise += tax;
        items.append(QJsonObject{
            {"quantity", double(quantity)},
            {"unitPrice", double(stripPaise) / 100 / double(pack)},
            {"discountPercent", percent},
            {"gstRate", gst},
            {"discountAmount", double(discount) / 100},
            {"taxableAmount", double(amount - discount) / 100},
            {"taxAmount", double(tax) / 100},
            {"lineTotal", double(amount - discount + tax) / 100},
            {"medicine", QJsonObject{{"id", i},
                                     {"medicineName", QStringLiteral("Medicine %1 500mg Tablet").arg(i)},
                                     {"companyName", QStringLiteral("Maker %1").arg(i % 7)},
                                     {"hsnCode", "300490"},
                                     {"unitsPerPack", double(pack)}}},
            {"batch", QJsonObject{{"id", 1000 + i},
                                  {"batchNumber", QStringLiteral("B%1").arg(i)},
                                  {"expiryDate", "2027-06-30"},
                                  {"mrp", double(stripPaise + 500) / 100}}},
        });
    }
    const qint64 total = amountPaise - discountPaise + taxPaise;
    return QJsonObject{
        {"id", 42},
        {"invoiceNumber", "INV/2026-27/00042"},
        {"invoiceType", wholesale ? "b2b_tax" : "retail"},
        {"invoiceDate", "2026-12-14T18:05:00+05:30"},
        {"paymentMode", "cash"},
        {"gstType", "intra"},
        {"subtotalAmount", double(amountPaise) / 100},
        {"totalDiscount", double(discountPaise) / 100},
        {"discountAmount", 0},
        {"totalTaxAmount", double(taxPaise) / 100},
        {"totalAmount", double(total) / 100},
        {"items", items},
        {"customer", QJsonObject{{"name", "Sunrise Medicals"}, {"gstNumber", "29AAAAA0000A1Z5"}}},
    };
}

// The PDF the print preview prints of the saved invoice, every figure worked from the
// server's copy on each call.
QByteArray savedInvoicePdf(const QJsonObject &details, bool wholesale)
{
    const QString businessType = wholesale ? QStringLiteral("distributor") : QStringLiteral("pharmacy");
    const tessaro::SalesReceiptPreviewFields fields =
        tessaro::reprintPreviewFields(42, details, businessType);
    auto state = tessaro::sales_documents::SalesPreviewState::initial(fields);
    state.applyDetails(details, businessType);
    if (!wholesale)
        state.thermalOverride = true;
    return tessaro::sales_documents::salesDocumentPdf(fields, state,
                                                      QDateTime(QDate(2026, 12, 14), QTime(18, 5)));
}

void benchSavedInvoice(int lines, bool wholesale, const QString &sampleName)
{
    const QJsonObject details = savedInvoice(lines, wholesale);
    QByteArray bytes;
    QBENCHMARK
    {
        bytes = savedInvoicePdf(details, wholesale);
    }
    QVERIFY(bytes.startsWith("%PDF"));
    writeSample(sampleName, bytes);
}

} // namespace

class BenchDocuments : public QObject
{
    Q_OBJECT

private slots:
    void thermalReceipt();
    void stockTableOverPages();
    void savedRetailBillOnTheRoll();
    void savedTaxInvoiceOverPages();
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

void BenchDocuments::savedRetailBillOnTheRoll()
{
    benchSavedInvoice(30, false, QStringLiteral("saved-retail-bill.pdf"));
}

void BenchDocuments::savedTaxInvoiceOverPages()
{
    benchSavedInvoice(60, true, QStringLiteral("saved-tax-invoice.pdf"));
}

QTEST_MAIN(BenchDocuments)
#include "bench_documents.moc"
