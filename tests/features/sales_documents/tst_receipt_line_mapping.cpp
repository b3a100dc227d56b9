#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "features/sales_documents/receipt_line_mapping.h"
#include "shared/utils/app_error.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

class TestReceiptLineMapping : public QObject
{
    Q_OBJECT

private slots:
    void retailQuantityLabels_data();
    void retailQuantityLabels();
    void wholesaleStrips_data();
    void wholesaleStrips();
    void itemWithoutMedicineOrBatch();
    void medicineAndBatchFields();
    void unitsPerPackText_data();
    void unitsPerPackText();
    void mrpFallbacks_data();
    void mrpFallbacks();
    void numbersSentAsText();
    void wrongShapesFail_data();
    void wrongShapesFail();
    void wholesaleFlagAndList();
};

void TestReceiptLineMapping::retailQuantityLabels_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    QTest::newRow("strips and tablets") << R"({"quantity":25,"medicine":{"unitsPerPack":10}})"
                                        << "2 Str + 5 Tab";
    QTest::newRow("whole strips") << R"({"quantity":20,"medicine":{"unitsPerPack":10}})"
                                  << "2 Str";
    QTest::newRow("tablets only") << R"({"quantity":7,"medicine":{"unitsPerPack":10}})"
                                  << "7 Tab";
    QTest::newRow("nothing") << R"({"quantity":0})"
                             << "0 Tab";
    QTest::newRow("a fraction of a tablet as billed") << R"({"quantity":12.5,"medicine":{"unitsPerPack":10}})"
                                                      << "1 Str + 2.5 Tab";
    QTest::newRow("strips of 15") << R"({"quantity":30,"medicine":{"unitsPerPack":15}})"
                                  << "2 Str";
    QTest::newRow("10.5 counts as 10") << R"({"quantity":21,"medicine":{"unitsPerPack":10.5}})"
                                       << "2 Str + 1 Tab";
    QTest::newRow("text 12.0 counts as 10") << R"({"quantity":25,"medicine":{"unitsPerPack":"12.0"}})"
                                            << "2 Str + 5 Tab";
}

void TestReceiptLineMapping::retailQuantityLabels()
{
    QFETCH(QString, item);
    QFETCH(QString, label);
    const PosReceiptLine line = receiptLineFromInvoiceItem(json(item.toUtf8().constData()), false);
    QCOMPARE(line.qtyLabel, label);
}

void TestReceiptLineMapping::wholesaleStrips_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    QTest::addColumn<double>("qty");
    QTest::addColumn<double>("free");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("gstAmount");
    // 120 tablets, 2 strips of them free: the tax and the strip price give 10 paid strips.
    QTest::newRow("paid and free strips")
        << R"({"quantity":120,"unitPrice":5,"gstRate":12,"lineTotal":560,"medicine":{"unitsPerPack":10}})"
        << "10" << 10.0 << 2.0 << 50.0 << 72.0;
    QTest::newRow("uneven total")
        << R"({"quantity":100,"unitPrice":5,"gstRate":12,"lineTotal":559.776,"medicine":{"unitsPerPack":10}})"
        << "9.996" << 9.996 << 0.004 << 50.0 << 60.0;
    QTest::newRow("line discount")
        << R"({"quantity":100,"unitPrice":5,"gstRate":12,"discountPercent":10,"discountAmount":50,
               "lineTotal":504,"medicine":{"unitsPerPack":10}})"
        << "10" << 10.0 << 0.0 << 50.0 << 54.0;
    // No price or a full discount leaves nothing to divide by: the packs come from the
    // units, none of them free.
    QTest::newRow("zero price") << R"({"quantity":30,"unitPrice":0,"gstRate":12,"lineTotal":0,
                                       "medicine":{"unitsPerPack":10}})"
                                << "3" << 3.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("full discount")
        << R"({"quantity":30,"unitPrice":5,"gstRate":12,"discountPercent":100,"discountAmount":150,
               "lineTotal":0,"medicine":{"unitsPerPack":10}})"
        << "3" << 3.0 << 0.0 << 50.0 << 0.0;
    QTest::newRow("zero units per pack counts as one")
        << R"({"quantity":4,"unitPrice":5,"gstRate":0,"lineTotal":20,"medicine":{"unitsPerPack":0}})"
        << "4" << 4.0 << 0.0 << 5.0 << 0.0;
    QTest::newRow("negative units per pack counts as one")
        << R"({"quantity":4,"unitPrice":5,"gstRate":0,"lineTotal":15,"medicine":{"unitsPerPack":-6}})"
        << "3" << 3.0 << 1.0 << 5.0 << 0.0;
}

void TestReceiptLineMapping::wholesaleStrips()
{
    QFETCH(QString, item);
    QFETCH(QString, label);
    QFETCH(double, qty);
    QFETCH(double, free);
    QFETCH(double, rate);
    QFETCH(double, gstAmount);
    const PosReceiptLine line = receiptLineFromInvoiceItem(json(item.toUtf8().constData()), true);
    QCOMPARE(line.qtyLabel, label);
    QCOMPARE(line.qty, qty);
    QVERIFY(line.freeQty.has_value());
    QCOMPARE(*line.freeQty + 1, free + 1); // fuzzy around zero
    QCOMPARE(line.rate, rate);
    QCOMPARE(line.gstAmount + 1, gstAmount + 1);
    QVERIFY(std::isfinite(line.qty) && std::isfinite(*line.freeQty));
}

void TestReceiptLineMapping::itemWithoutMedicineOrBatch()
{
    const PosReceiptLine line =
        receiptLineFromInvoiceItem(json(R"({"quantity":3,"unitPrice":2.5,"gstRate":5,"lineTotal":7.88,
                                            "discountPercent":0,"freeQty":1})"),
                                   false);
    QCOMPARE(line.name, QString());
    QCOMPARE(line.hsnCode, std::nullopt);
    QCOMPARE(line.packSize, QStringLiteral("1×10"));
    QCOMPARE(line.companyName, std::nullopt);
    QCOMPARE(line.batchNumber, std::nullopt);
    QCOMPARE(line.expiryDate, std::nullopt);
    QCOMPARE(line.mrp, 2.5);
    QCOMPARE(line.rate, 2.5);
    QCOMPARE(line.qty, 3.0);
    QCOMPARE(line.lineTotal, 7.88);
    QCOMPARE(line.freeQty, 1.0);
    QCOMPARE(line.gstAmount, 7.5 * 5 / 100);
}

void TestReceiptLineMapping::medicineAndBatchFields()
{
    const PosReceiptLine snake = receiptLineFromInvoiceItem(
        json(R"({"quantity":10,"unitPrice":4,"gstRate":12,"discountPercent":5,"lineTotal":42.56,
                 "medicine":{"id":7,"medicine_name":"Dolo 650","hsn_code":"30049099","pack_size":"1×15",
                             "company_name":"Micro Labs","unitsPerPack":15},
                 "batch":{"batch_number":"DL123","expiry_date":"2027-01-31","mrp":"70.5"}})"),
        false);
    QCOMPARE(snake.name, QStringLiteral("Dolo 650"));
    QCOMPARE(snake.hsnCode, QStringLiteral("30049099"));
    QCOMPARE(snake.packSize, QStringLiteral("1×15"));
    QCOMPARE(snake.companyName, QStringLiteral("Micro Labs"));
    QCOMPARE(snake.batchNumber, QStringLiteral("DL123"));
    QCOMPARE(snake.expiryDate, QStringLiteral("2027-01-31"));
    QCOMPARE(snake.mrp, 70.5);
    QCOMPARE(snake.discountPercent, 5.0);
    QCOMPARE(snake.gstRate, 12.0);
    QCOMPARE(snake.qtyLabel, QStringLiteral("10 Tab"));

    // camelCase wins over snake_case; an id without HSN code gets the default.
    const PosReceiptLine camel = receiptLineFromInvoiceItem(
        json(R"({"medicine":{"id":"m1","medicineName":"A","medicine_name":"B","companyName":"C"},
                 "batch":{"batchNumber":"X","batch_number":"Y"}})"),
        false);
    QCOMPARE(camel.name, QStringLiteral("A"));
    QCOMPARE(camel.hsnCode, QStringLiteral("300490"));
    QCOMPARE(camel.companyName, QStringLiteral("C"));
    QCOMPARE(camel.batchNumber, QStringLiteral("X"));
}

void TestReceiptLineMapping::unitsPerPackText_data()
{
    QTest::addColumn<QString>("medicine");
    QTest::addColumn<QString>("pack");
    QTest::newRow("15") << R"({"unitsPerPack":15})"
                        << "1×15";
    QTest::newRow("10.5") << R"({"unitsPerPack":10.5})"
                          << "1×10.5";
    QTest::newRow("missing") << R"({})"
                             << "1×10";
    QTest::newRow("own pack text") << R"({"packSize":"100ml","unitsPerPack":15})"
                                   << "100ml";
}

void TestReceiptLineMapping::unitsPerPackText()
{
    QFETCH(QString, medicine);
    QFETCH(QString, pack);
    QJsonObject item;
    item.insert(QStringLiteral("medicine"), json(medicine.toUtf8().constData()));
    QCOMPARE(receiptLineFromInvoiceItem(item, false).packSize, pack);
}

void TestReceiptLineMapping::mrpFallbacks_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<double>("mrp");
    QTest::newRow("batch first") << R"({"unitPrice":4,"medicine":{"mrp":50},"batch":{"mrp":45}})" << 45.0;
    QTest::newRow("medicine next") << R"({"unitPrice":4,"medicine":{"mrp":50},"batch":{}})" << 50.0;
    QTest::newRow("batch mrp not a number")
        << R"({"unitPrice":4,"medicine":{"mrp":50},"batch":{"mrp":"n/a"}})" << 4.0;
    QTest::newRow("rate last") << R"({"unitPrice":4})" << 4.0;
}

void TestReceiptLineMapping::mrpFallbacks()
{
    QFETCH(QString, item);
    QFETCH(double, mrp);
    QCOMPARE(receiptLineFromInvoiceItem(json(item.toUtf8().constData()), false).mrp, mrp);
}

void TestReceiptLineMapping::numbersSentAsText()
{
    const PosReceiptLine asText = receiptLineFromInvoiceItem(
        json(R"({"quantity":"120","unitPrice":"5","gstRate":"12","lineTotal":"560.00",
                 "medicine":{"unitsPerPack":"10"}})"),
        true);
    const PosReceiptLine asNumbers = receiptLineFromInvoiceItem(
        json(R"({"quantity":120,"unitPrice":5,"gstRate":12,"lineTotal":560,"medicine":{"unitsPerPack":10}})"),
        true);
    QCOMPARE(asText.qty, asNumbers.qty);
    QCOMPARE(asText.freeQty, asNumbers.freeQty);
    QCOMPARE(asText.rate, asNumbers.rate);
    QCOMPARE(asText.lineTotal, asNumbers.lineTotal);
    QCOMPARE(asText.gstAmount, asNumbers.gstAmount);
}

void TestReceiptLineMapping::wrongShapesFail_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("wholesale");
    QTest::newRow("medicine a list") << R"({"medicine":[]})" << false;
    QTest::newRow("batch a number") << R"({"batch":3})" << true;
    QTest::newRow("name a number") << R"({"medicine":{"medicineName":12}})" << false;
    QTest::newRow("expiry a number") << R"({"batch":{"expiryDate":202701}})" << true;
    QTest::newRow("retail with no units per pack")
        << R"({"quantity":5,"medicine":{"unitsPerPack":0}})" << false;
    QTest::newRow("retail with negative units per pack")
        << R"({"quantity":5,"medicine":{"unitsPerPack":-5}})" << false;
}

void TestReceiptLineMapping::wrongShapesFail()
{
    QFETCH(QString, item);
    QFETCH(bool, wholesale);
    QVERIFY_THROWS_EXCEPTION(TypeError,
                             receiptLineFromInvoiceItem(json(item.toUtf8().constData()), wholesale));
}

void TestReceiptLineMapping::wholesaleFlagAndList()
{
    const QJsonObject details = json(R"({"invoiceType":"b2b_tax","items":[
        {"quantity":120,"unitPrice":5,"gstRate":12,"lineTotal":560,"medicine":{"medicineName":"One"}},
        {"quantity":20,"unitPrice":5,"gstRate":12,"lineTotal":112,"medicine":{"medicineName":"Two"}}]})");
    QVERIFY(isWholesaleInvoice(details, QStringLiteral("pharmacy")));
    QVERIFY(isWholesaleInvoice(QJsonObject(), QStringLiteral("distributor")));
    QVERIFY(!isWholesaleInvoice(json(R"({"invoiceType":"retail"})"), QStringLiteral("pharmacy")));
    const QList<PosReceiptLine> lines = receiptLinesFromInvoiceDetails(details, true);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).name, QStringLiteral("One"));
    QCOMPARE(lines.at(0).qtyLabel, QStringLiteral("10"));
    QCOMPARE(lines.at(1).qtyLabel, QStringLiteral("2"));
}

TESSARO_TEST(TestReceiptLineMapping)
#include "tst_receipt_line_mapping.moc"
