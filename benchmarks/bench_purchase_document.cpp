// The purchase document's PDF bytes for imports of hundreds of lines: 200 and 1,000
// lines (about 25 A4 pages). Goals: the 1,000-line document in at most 5 times the time
// of the 200-line one, so the layout grows no faster than the lines, and under 2 s on
// one core.
//
// With TESSARO_SAMPLE_DIR set, the 1,000-line document is also written there as
// purchase-1000.pdf, to look at it.

#include <algorithm>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "features/purchase/purchase_document.h"

using namespace tessaro;

namespace {

PurchaseDocumentInputs purchaseOf(int count)
{
    PurchaseDocumentInputs inputs;
    inputs.entry.supplierName = QStringLiteral("Apex Pharma Distributors");
    inputs.entry.invoiceNo = QStringLiteral("APD/2026/0417");
    const int rates[] = {5, 12, 18, 0};
    ExactAmount gst;
    for (int i = 1; i <= count; ++i) {
        PurchaseLinePrintData line;
        line.medicineName = QStringLiteral("Medicine %1 500mg Tablet").arg(i);
        line.batchNumber = QStringLiteral("B%1").arg(10000 + i);
        line.expiryDate = QStringLiteral("2027-%1").arg(1 + i % 12);
        line.quantity = 1 + i % 9;
        line.rate = ExactAmount::fraction(25, 2) + ExactAmount(i % 40);
        line.mrp = line.rate * ExactAmount::fraction(14, 10);
        line.gstPercent = rates[i % 4];
        line.manufacturer = QStringLiteral("Sun Pharmaceutical Industries");
        line.hsnCode = i % 3 ? QStringLiteral("30049099") : QString();
        inputs.entry.lines.append(line);
        inputs.entry.subtotal += line.quantity * line.rate;
        gst += line.quantity * line.rate * line.gstPercent / ExactAmount(100);
    }
    inputs.entry.discount = 250;
    inputs.entry.gst = gst * (ExactAmount(1) - inputs.entry.discount / inputs.entry.subtotal);
    inputs.entry.grandTotal = inputs.entry.subtotal - inputs.entry.discount + inputs.entry.gst;
    inputs.printedAt = QDateTime::currentDateTime();
    return inputs;
}

qint64 bestOfThree(const PurchaseDocumentInputs &inputs)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = buildPurchaseEntryPdf(inputs);
        best = std::min(best, timer.elapsed());
        if (bytes.isEmpty())
            return -1;
    }
    return best;
}

} // namespace

class BenchPurchaseDocument : public QObject
{
    Q_OBJECT

private slots:
    void pdfBytes_data()
    {
        QTest::addColumn<int>("lines");
        QTest::newRow("200 lines") << 200;
        QTest::newRow("1000 lines") << 1000;
    }
    void pdfBytes()
    {
        QFETCH(int, lines);
        const PurchaseDocumentInputs inputs = purchaseOf(lines);
        QByteArray bytes;
        QBENCHMARK
        {
            bytes = buildPurchaseEntryPdf(inputs);
        }
        QVERIFY(!bytes.isEmpty());
        const QString folder = qEnvironmentVariable("TESSARO_SAMPLE_DIR");
        if (!folder.isEmpty() && lines == 1000) {
            QFile file(QDir(folder).filePath(QStringLiteral("purchase-1000.pdf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
    }

    // Both sizes in the same run, best of three each: the ratio the goal is about.
    void growth()
    {
        const qint64 small = bestOfThree(purchaseOf(200));
        const qint64 large = bestOfThree(purchaseOf(1000));
        QVERIFY(small > 0 && large > 0);
        const double ratio = double(large) / double(std::max<qint64>(1, small));
        qInfo("200 lines: %lld ms, 1000 lines: %lld ms, ratio %.2f", small, large, ratio);
        QVERIFY2(ratio <= 5.0, qPrintable(QString::number(ratio)));
    }
};

QTEST_MAIN(BenchPurchaseDocument)
#include "bench_purchase_document.moc"
