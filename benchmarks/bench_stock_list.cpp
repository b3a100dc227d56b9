// The stock list PDF from the shown rows to the finished bytes, at 1,000 rows (about
// 25 A4 pages; goal: under 2 s on one core) and 10,000 rows (goal: at most 11 times
// the 1,000-row figure, so no step of the layout grows faster than the rows).
//
// With TESSARO_SAMPLE_DIR set, the 1,000-row list is also written there as
// stock-list.pdf, to look at it.

#include <QDir>
#include <QFile>
#include <QTest>

#include "features/medicine_stock/stock_list_pdf.h"

using namespace tessaro;

namespace {

QList<MedicineItem> medicines(int count)
{
    QList<MedicineItem> list;
    list.reserve(count);
    const QStringList categories{"Tablets", "Syrups", "Capsules", "Injections"};
    for (int i = 1; i <= count; ++i) {
        MedicineItem item;
        item.id = i;
        item.medicineName = QStringLiteral("Medicine %1 %2 mg").arg(i).arg(50 * (i % 13 + 1));
        item.stockQty = i % 240;
        item.unitsPerPack = i % 3 == 0 ? 15 : 10;
        item.mrp = ExactAmount::fraction(125 + 10 * (i % 97), 10);
        item.salePrice = ExactAmount(i % 4 == 0 ? 0 : 11 + i % 90);
        item.rackLocation = QStringLiteral("%1%2").arg(QChar(u'A' + i % 6)).arg(i % 12 + 1);
        item.batchNumber = QStringLiteral("BT%1").arg(100000 + i);
        item.expiryDate = QStringLiteral("2027-%1-28").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        item.category = categories.at(i % categories.size());
        list.append(item);
    }
    return list;
}

const QDateTime builtAt(QDate(2026, 12, 14), QTime(20, 15));

} // namespace

class BenchStockList : public QObject
{
    Q_OBJECT

private slots:
    void build_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("1000 rows") << 1000;
        QTest::newRow("10000 rows") << 10000;
    }

    void build()
    {
        QFETCH(int, rows);
        const QList<MedicineItem> list = medicines(rows);
        CompanyProfile profile;
        profile.name = QStringLiteral("Rao Medicals");
        profile.address = QStringLiteral("12 MG Road");
        profile.phone = QStringLiteral("9876543210");
        QByteArray pdf;
        QBENCHMARK
        {
            pdf = stock::buildStockListPdf(list, profile, QString(), builtAt);
        }
        QVERIFY(pdf.startsWith("%PDF"));
        const QString folder = qEnvironmentVariable("TESSARO_SAMPLE_DIR");
        if (!folder.isEmpty() && rows == 1000) {
            QFile file(QDir(folder).filePath(QStringLiteral("stock-list.pdf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(pdf);
        }
    }
};

QTEST_MAIN(BenchStockList)
#include "bench_stock_list.moc"
