/*
 * Tests how invoice items received as JSON become receipt lines, in retail and in wholesale form.
 * Each case parses a JSON text into an object and passes it to receiptLineFromInvoiceItem, or
 * whole invoice details to receiptLinesFromInvoiceDetails. It then compares the labels, exact
 * amounts and optional fields that result. The cases cover quantity labels in strips and tablets,
 * the strip rate and GST worked from server totals, defaults for missing medicine or batch data,
 * camelCase versus snake_case keys, numbers sent as text, exact decimal reading of long figures,
 * and wrong JSON shapes raising TypeError. Wholesale lines also fold free-strip items into the
 * paid line of the same medicine and batch.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/app_error.h"
#include "features/sales_documents/receipt_line_mapping.h"
#include "base/money_rounding.h"
#include "features/sales_documents/sales_document_format.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::sales_documents;
using tessaro::test::exact;

namespace {

// Parses a JSON text into an object. A text that is not a JSON object gives an empty object, not a
// failure.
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
    void serverFiguresReadExactly_data();
    void serverFiguresReadExactly();
    void wrongShapesFail_data();
    void wrongShapesFail();
    void wholesaleFlagAndList();
    void freeStripsJoinTheirLine_data();
    void freeStripsJoinTheirLine();
};

// The retail label divides the tablet quantity by units per pack, as whole strips plus leftover
// tablets; 25 with a pack of 10 is 2 Str and 5 Tab. Either part is dropped when zero, except that
// zero quantity still prints "0 Tab".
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
    // The leftover keeps the fraction as billed: 12.5 is one strip of 10 and 2.5 tablets.
    QTest::newRow("a fraction of a tablet as billed") << R"({"quantity":12.5,"medicine":{"unitsPerPack":10}})"
                                                      << "1 Str + 2.5 Tab";
    QTest::newRow("strips of 15") << R"({"quantity":30,"medicine":{"unitsPerPack":15}})"
                                  << "2 Str";
    // A fractional pack size is cut to a whole count: with 10, 21 tablets give 2 strips and 1
    // tablet.
    QTest::newRow("10.5 counts as 10") << R"({"quantity":21,"medicine":{"unitsPerPack":10.5}})"
                                       << "2 Str + 1 Tab";
    // A pack size sent as text is expected to give the label a pack of 10 gives (25 = 2×10 + 5),
    // not that of 12.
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

// Wholesale lines are counted in strips: quantity divided by units per pack, and the rate is the
// unit price times the pack. In the first row, 120 tablets in packs of 10 give 12 strips at 5 × 10
// = 50, and GST 672 − 600 = 72.
void TestReceiptLineMapping::wholesaleStrips_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("label");
    QTest::addColumn<ExactAmount>("qty");
    QTest::addColumn<ExactAmount>("free");
    QTest::addColumn<ExactAmount>("rate");
    QTest::addColumn<ExactAmount>("gstAmount");
    // The strips are the units billed, never worked back from the amounts.
    QTest::newRow("strips from the quantity")
        << R"({"quantity":120,"unitPrice":5,"gstRate":12,"lineTotal":672,"medicine":{"unitsPerPack":10}})"
        << "12" << exact("12") << exact("0") << exact("50") << exact("72");
    // Six strips of 10 at 4.55, 25 % off: the paid strips once came back from the total
    // as 5.999 with 0.001 free.
    QTest::newRow("cheap strips with a discount")
        << R"({"quantity":60,"unitPrice":0.455,"gstRate":12,"discountPercent":25,"discountAmount":6.83,
               "lineTotal":22.93,"medicine":{"unitsPerPack":10}})"
        << "6" << exact("6") << exact("0") << exact("4.55") << exact("2.46");
    // 15 tablets in packs of 10 bill as 1.5 strips, and the label keeps the fraction.
    QTest::newRow("half a strip") << R"({"quantity":15,"unitPrice":0.455,"gstRate":12,"lineTotal":7.65,
                                        "medicine":{"unitsPerPack":10}})"
                                  << "1.5" << exact("1.5") << exact("0") << exact("4.55") << exact("0.82");
    // An unrounded total prints to the paisa, its GST with it.
    QTest::newRow("a total in fractions of a paisa")
        << R"({"quantity":100,"unitPrice":5,"gstRate":12,"lineTotal":559.776,"medicine":{"unitsPerPack":10}})"
        << "10" << exact("10") << exact("0") << exact("50") << exact("59.78");
    // Taxable is 500 less the 50 discount, 450, so GST is the 504 total less 450, 54.
    QTest::newRow("line discount")
        << R"({"quantity":100,"unitPrice":5,"gstRate":12,"discountPercent":10,"discountAmount":50,
               "lineTotal":504,"medicine":{"unitsPerPack":10}})"
        << "10" << exact("10") << exact("0") << exact("50") << exact("54");
    // Zero price and a full discount both give zero GST, and the rate is still shown: 0 for the
    // free row, 50 for the discounted one.
    QTest::newRow("zero price") << R"({"quantity":30,"unitPrice":0,"gstRate":12,"lineTotal":0,
                                       "medicine":{"unitsPerPack":10}})"
                                << "3" << exact("3") << exact("0") << exact("0") << exact("0");
    QTest::newRow("full discount")
        << R"({"quantity":30,"unitPrice":5,"gstRate":12,"discountPercent":100,"discountAmount":150,
               "lineTotal":0,"medicine":{"unitsPerPack":10}})"
        << "3" << exact("3") << exact("0") << exact("50") << exact("0");
    // Wholesale treats a pack size of zero or below as one, so 4 tablets are 4 strips at 5. Retail
    // rejects the same input in wrongShapesFail.
    QTest::newRow("zero units per pack counts as one")
        << R"({"quantity":4,"unitPrice":5,"gstRate":0,"lineTotal":20,"medicine":{"unitsPerPack":0}})"
        << "4" << exact("4") << exact("0") << exact("5") << exact("0");
    QTest::newRow("negative units per pack counts as one")
        << R"({"quantity":4,"unitPrice":5,"gstRate":0,"lineTotal":20,"medicine":{"unitsPerPack":-6}})"
        << "4" << exact("4") << exact("0") << exact("5") << exact("0");
}

void TestReceiptLineMapping::wholesaleStrips()
{
    QFETCH(QString, item);
    QFETCH(QString, label);
    QFETCH(ExactAmount, qty);
    QFETCH(ExactAmount, free);
    QFETCH(ExactAmount, rate);
    QFETCH(ExactAmount, gstAmount);
    // The second argument selects the wholesale mapping.
    const PosReceiptLine line = receiptLineFromInvoiceItem(json(item.toUtf8().constData()), true);
    QCOMPARE(line.qtyLabel, label);
    QCOMPARE(line.qty, qty);
    // A wholesale line always carries a free quantity, zero when the item has none.
    QVERIFY(line.freeQty.has_value());
    QCOMPARE(*line.freeQty, free);
    QCOMPARE(line.rate, rate);
    // As the line prints it.
    QCOMPARE(roundToPaisa(line.gstAmount), gstAmount);
}

void TestReceiptLineMapping::itemWithoutMedicineOrBatch()
{
    // With no medicine or batch object, the name is empty and the optional fields are unset. The
    // pack text falls back to 1×10, and the MRP falls back to the unit price. GST is the 7.88
    // total less 3 × 2.5 = 7.5, that is 0.38.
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
    QCOMPARE(line.mrp, exact("2.5"));
    QCOMPARE(line.rate, exact("2.5"));
    QCOMPARE(line.qty, exact("3"));
    QCOMPARE(line.lineTotal, exact("7.88"));
    QCOMPARE(line.freeQty.value(), exact("1"));
    // What the server's line total holds over the taxable amount.
    QCOMPARE(line.gstAmount, exact("0.38"));
}

void TestReceiptLineMapping::medicineAndBatchFields()
{
    // Every medicine and batch field here uses snake_case keys, and each one is read. Ten tablets
    // with a pack of 15 give only "10 Tab", as they make no whole strip.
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
    QCOMPARE(snake.mrp, exact("70.5"));
    QCOMPARE(snake.discountPercent, exact("5"));
    QCOMPARE(snake.gstRate, exact("12"));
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

// Each row builds an item holding only a medicine, so the pack text depends on that object alone.
// It is 1×N from units per pack, 1×10 when that is missing, and the medicine's own pack text when
// one is given.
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
    QTest::addColumn<ExactAmount>("mrp");
    // MRP is taken from the batch first, then from the medicine, then from the unit price. A batch
    // MRP that is not a number is skipped over the medicine's value entirely and falls to the unit
    // price, as the third row expects 4, not 50.
    QTest::newRow("batch first") << R"({"unitPrice":4,"medicine":{"mrp":50},"batch":{"mrp":45}})"
                                 << exact("45");
    QTest::newRow("medicine next") << R"({"unitPrice":4,"medicine":{"mrp":50},"batch":{}})" << exact("50");
    QTest::newRow("batch mrp not a number")
        << R"({"unitPrice":4,"medicine":{"mrp":50},"batch":{"mrp":"n/a"}})" << exact("4");
    QTest::newRow("rate last") << R"({"unitPrice":4})" << exact("4");
}

void TestReceiptLineMapping::mrpFallbacks()
{
    QFETCH(QString, item);
    QFETCH(ExactAmount, mrp);
    QCOMPARE(receiptLineFromInvoiceItem(json(item.toUtf8().constData()), false).mrp, mrp);
}

void TestReceiptLineMapping::numbersSentAsText()
{
    // Numbers written as JSON strings must give the same quantity, free quantity, rate, total and
    // GST as the same figures sent as numbers.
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

// Figures are read as exact decimals and rounded only when printed. In the last row nothing is
// given, so everything is worked from the inputs. 3 × 64.25 = 192.75, less 2.5 % (4.81875) is
// 187.93125, plus 12 % (22.55175) is 210.483.
void TestReceiptLineMapping::serverFiguresReadExactly_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<ExactAmount>("taxable");
    QTest::addColumn<ExactAmount>("tax");
    QTest::addColumn<ExactAmount>("lineTotal");
    QTest::addColumn<QString>("printedTaxable");
    // Figures the server wrote as text with more digits than a double holds: each is
    // the decimal written, and prints rounded once from it (the double nearest
    // 1000000000000.004999 is past the half and printed .01).
    QTest::newRow("a hair below half a paisa, as text")
        << R"({"quantity":1,"unitPrice":"1000000000000.004999","taxableAmount":"1000000000000.004999",
               "taxAmount":"0","lineTotal":"1000000000000.004999"})"
        << exact("1000000000000.004999") << exact("0") << exact("1000000000000.004999") << "1000000000000.00";
    // Half a paisa the server left unrounded is rounded once, up, where it prints.
    QTest::newRow("half a paisa, as a number")
        << R"({"quantity":3,"unitPrice":64.25,"discountPercent":2.5,"gstRate":0,"taxableAmount":41.305,
               "taxAmount":0,"lineTotal":41.305})"
        << exact("41.305") << exact("0") << exact("41.305") << "41.31";
    // None given: worked exactly from the quantity, the price and the percents.
    QTest::newRow("worked from the percents")
        << R"({"quantity":3,"unitPrice":64.25,"discountPercent":2.5,"gstRate":12})" << exact("187.93125")
        << exact("22.55175") << exact("210.483") << "187.93";
}

void TestReceiptLineMapping::serverFiguresReadExactly()
{
    QFETCH(QString, item);
    QFETCH(ExactAmount, taxable);
    QFETCH(ExactAmount, tax);
    QFETCH(ExactAmount, lineTotal);
    QFETCH(QString, printedTaxable);
    const PosReceiptLine line = receiptLineFromInvoiceItem(json(item.toUtf8().constData()), false);
    // The taxable amount is optional on a line, so the row first checks that it was set, whether
    // given or worked.
    QVERIFY(line.taxableAmount);
    QCOMPARE(*line.taxableAmount, taxable);
    QCOMPARE(line.gstAmount, tax);
    QCOMPARE(line.lineTotal, lineTotal);
    // The printed taxable text is rounded once from the exact figure: 41.305 prints 41.31 and
    // 187.93125 prints 187.93.
    QCOMPARE(twoDecimals(billedTaxable(line)), printedTaxable);
}

void TestReceiptLineMapping::wrongShapesFail_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("wholesale");
    QTest::newRow("medicine a list") << R"({"medicine":[]})" << false;
    QTest::newRow("batch a number") << R"({"batch":3})" << true;
    QTest::newRow("name a number") << R"({"medicine":{"medicineName":12}})" << false;
    QTest::newRow("expiry a number") << R"({"batch":{"expiryDate":202701}})" << true;
    // Retail needs a positive pack size to split strips from tablets, so zero or a negative pack
    // throws here, unlike the wholesale mapping.
    QTest::newRow("retail with no units per pack")
        << R"({"quantity":5,"medicine":{"unitsPerPack":0}})" << false;
    QTest::newRow("retail with negative units per pack")
        << R"({"quantity":5,"medicine":{"unitsPerPack":-5}})" << false;
}

void TestReceiptLineMapping::wrongShapesFail()
{
    QFETCH(QString, item);
    QFETCH(bool, wholesale);
    // Each shape, such as a list where an object belongs or a number where text belongs, must
    // raise TypeError, not yield a line with defaults.
    QVERIFY_THROWS_EXCEPTION(TypeError,
                             receiptLineFromInvoiceItem(json(item.toUtf8().constData()), wholesale));
}

void TestReceiptLineMapping::wholesaleFlagAndList()
{
    const QJsonObject details = json(R"({"invoiceType":"b2b_tax","items":[
        {"quantity":120,"unitPrice":5,"gstRate":12,"lineTotal":560,"medicine":{"medicineName":"One"}},
        {"quantity":20,"unitPrice":5,"gstRate":12,"lineTotal":112,"medicine":{"medicineName":"Two"}}]})");
    // An invoice counts as wholesale for a b2b_tax invoice type even at a pharmacy, and for a
    // distributor even with empty details. A retail invoice at a pharmacy is not wholesale.
    QVERIFY(isWholesaleInvoice(details, QStringLiteral("pharmacy")));
    QVERIFY(isWholesaleInvoice(QJsonObject(), QStringLiteral("distributor")));
    QVERIFY(!isWholesaleInvoice(json(R"({"invoiceType":"retail"})"), QStringLiteral("pharmacy")));
    // These medicines give no pack size, so the default of 10 applies: 120 tablets label "12" and
    // 20 label "2".
    const QList<PosReceiptLine> lines = receiptLinesFromInvoiceDetails(details, true);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).name, QStringLiteral("One"));
    QCOMPARE(lines.at(0).qtyLabel, QStringLiteral("12"));
    QCOMPARE(lines.at(1).qtyLabel, QStringLiteral("2"));
}

void TestReceiptLineMapping::freeStripsJoinTheirLine_data()
{
    // The counter posts free strips as an item of their own at no price, after their line.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("lines"); // name, strips, free strips
    // A and its free item share medicine 1 and batch 7, while otherBatchA differs only in batch.
    // The B items carry no ids, only a name.
    const QString a =
        QStringLiteral(R"({"medicineId":1,"batchId":7,"quantity":20,"unitPrice":5,"lineTotal":100,
                                         "medicine":{"id":1,"medicineName":"A","unitsPerPack":10}})");
    const QString freeA =
        QStringLiteral(R"({"medicineId":1,"batchId":7,"quantity":30,"unitPrice":0,"lineTotal":0,
                                             "medicine":{"id":1,"medicineName":"A","unitsPerPack":10}})");
    const QString otherBatchA = QStringLiteral(R"({"medicineId":1,"batchId":8,"quantity":10,"unitPrice":0,
                                                   "medicine":{"id":1,"medicineName":"A","unitsPerPack":10}})");
    const QString b = QStringLiteral(R"({"medicine":{"medicineName":"B","unitsPerPack":6},"quantity":6,
                                         "unitPrice":2,"lineTotal":12})");
    const QString freeB = QStringLiteral(R"({"medicine":{"medicineName":"B","unitsPerPack":6},"quantity":3,
                                             "unitPrice":0})");
    // Free items fold into the paid line whether they come after or before it. For B, 3 free
    // tablets in packs of 6 become 0.5 free strips next to 1 paid strip.
    QTest::newRow("after their line") << a + "," + freeA + "," + b << QStringList{"A 2 3", "B 1 0"};
    QTest::newRow("before their line") << freeB + "," + a + "," + b << QStringList{"A 2 0", "B 1 0.5"};
    // A free item of another batch does not join, and stands as its own line with 0 paid and 1
    // free strip. A free item with no paid line also stands alone.
    QTest::newRow("another batch stands alone") << a + "," + otherBatchA << QStringList{"A 2 0", "A 0 1"};
    QTest::newRow("none sold") << freeA << QStringList{"A 0 3"};
}

void TestReceiptLineMapping::freeStripsJoinTheirLine()
{
    QFETCH(QString, items);
    QFETCH(QStringList, lines);
    // The rows give only the item objects, so they are wrapped into an invoice details object
    // here.
    const QJsonObject details = json(("{\"items\":[" + items + "]}").toUtf8().constData());
    QStringList printed;
    for (const PosReceiptLine &line : receiptLinesFromInvoiceDetails(details, true))
        printed << line.name + " " + line.qtyLabel + " " + exactQuantityText(line.freeQty.value_or(-1));
    QCOMPARE(printed, lines);
    // A retail invoice's items are its lines as they are.
    QCOMPARE(receiptLinesFromInvoiceDetails(details, false).size(), details.value("items").toArray().size());
}

TESSARO_TEST(TestReceiptLineMapping)
#include "tst_receipt_line_mapping.moc"
