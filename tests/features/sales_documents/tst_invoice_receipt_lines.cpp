/*
 * Checks how receiptLinesFromInvoiceItems turns an invoice's JSON details and a business type into
 * PosReceiptLine entries, one per item, in item order. Most cases build a one-item invoice with
 * invoiceOf and read the line back with retailLine or wholesaleLine, which use the invoice type
 * "b2c_retail" or "b2b_tax" with business type "pharmacy". The rows fix strip-and-tablet labels on
 * retail lines, per-pack rates and quantities on wholesale ones, and GST taken as line total minus
 * taxable amount. They also fix the default and fallback chains for pack text, MRP, names, batch
 * and expiry, and a TypeError on wrong JSON kinds. The last case checks that this path agrees
 * field by field with sales_documents::receiptLineFromInvoiceItem.
 */
#include <stdexcept>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "base/app_error.h"
#include "features/sales_documents/invoice_receipt_lines.h"
#include "features/sales_documents/receipt_line_mapping.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using tessaro::test::exact;

namespace {

// Text that is not valid JSON, or whose top level is not an object, yields an empty object, since
// QJsonDocument gives a null document on a parse error.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The details of an invoice holding the one item.
QJsonObject invoiceOf(const QByteArray &item, const QString &invoiceType = QStringLiteral("b2c_retail"))
{
    return QJsonObject{{"invoiceType", invoiceType}, {"items", QJsonArray{parse(item)}}};
}

// A "b2c_retail" invoice with business type "pharmacy" is one of the pairings that
// wholesaleOrRetail expects to be retail.
PosReceiptLine retailLine(const QByteArray &item)
{
    const QList<PosReceiptLine> lines = receiptLinesFromInvoiceItems(invoiceOf(item), "pharmacy");
    // Throwing here makes a case fail with a message instead of calling first() on an empty list.
    if (lines.size() != 1)
        throw std::logic_error("one item gives one line");
    return lines.first();
}

// "b2b_tax" makes the line wholesale whatever the business type, as the wholesaleOrRetail rows
// show.
PosReceiptLine wholesaleLine(const QByteArray &item)
{
    const QList<PosReceiptLine> lines = receiptLinesFromInvoiceItems(invoiceOf(item, "b2b_tax"), "pharmacy");
    if (lines.size() != 1)
        throw std::logic_error("one item gives one line");
    return lines.first();
}

} // namespace

// QtTest runs each private slot as a test; a slot named X_data supplies rows that X reads with
// QFETCH, one run per row.
class TestInvoiceReceiptLines : public QObject
{
    Q_OBJECT

private slots:
    void retailStripsAndTablets_data();
    void retailStripsAndTablets();
    void wholesalePacks_data();
    void wholesalePacks();
    void nothingToDivideBy_data();
    void nothingToDivideBy();
    void wholesaleOrRetail_data();
    void wholesaleOrRetail();
    void unitsPerPack_data();
    void unitsPerPack();
    void mrpFallsBackToTheRate_data();
    void mrpFallsBackToTheRate();
    void namesAndCodes_data();
    void namesAndCodes();
    void batchAndExpiryChains_data();
    void batchAndExpiryChains();
    void wrongKindsFail_data();
    void wrongKindsFail();
    void itemsInOrder();
    void countsAsThePrintPreviewDoes_data();
    void countsAsThePrintPreviewDoes();
};

void TestInvoiceReceiptLines::retailStripsAndTablets_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("label");
    QTest::addColumn<ExactAmount>("qty");
    // Shared tail of each item: 10 tablets per strip, a rate of 2.5 and 3 free; the two closing
    // braces end the medicine and item objects begun in each row.
    const QByteArray tens = R"(,"unitPrice":2.5,"freeQty":3,"medicine":{"unitsPerPack":10}})";
    // 25 tablets in strips of 10 make 2 full strips with 5 tablets left over.
    QTest::newRow("25 of 10") << R"({"quantity":25)" + tens << "2 Str + 5 Tab" << exact("25");
    // With no tablets left over, only the strips print.
    QTest::newRow("20 of 10") << R"({"quantity":20)" + tens << "2 Str" << exact("20");
    // Fewer tablets than a strip print as tablets alone, and a quantity of 0 still gives "0 Tab".
    QTest::newRow("7 of 10") << R"({"quantity":7)" + tens << "7 Tab" << exact("7");
    QTest::newRow("0 of 10") << R"({"quantity":0)" + tens << "0 Tab" << exact("0");
    // A quantity sent as text is read as the same number.
    QTest::newRow("quantity as text") << R"({"quantity":"25")" + tens << "2 Str + 5 Tab" << exact("25");
}

void TestInvoiceReceiptLines::retailStripsAndTablets()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, label);
    QFETCH(ExactAmount, qty);
    const PosReceiptLine line = retailLine(item);
    QCOMPARE(line.qtyLabel, label);
    // The retail qty stays the tablet count and the rate stays the per-tablet unit price; only the
    // label is split into strips.
    QCOMPARE(line.qty, qty);
    QCOMPARE(line.rate, exact("2.5"));
    // A retail line keeps the item's own free quantity.
    QCOMPARE(line.freeQty, std::optional<ExactAmount>(exact("3")));
}

void TestInvoiceReceiptLines::wholesalePacks_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<ExactAmount>("rate");
    QTest::addColumn<ExactAmount>("packs");
    QTest::addColumn<QString>("label");
    QTest::addColumn<ExactAmount>("free");
    // In the first row, 120 tablets at 5 in packs of 10 give 12 packs at a rate of 50, a taxable
    // 600 and GST 672 - 600 = 72; the item's freeQty of 99 is expected as 0, so a wholesale line
    // does not carry it.
    QTest::addColumn<ExactAmount>("gstAmount");
    // The strips are the units billed, never worked back from the amounts; the GST is
    // what the server's line total holds over the taxable amount.
    QTest::newRow("strips from the quantity")
        << QByteArray(R"({"quantity":120,"unitPrice":5,"gstRate":12,"discountPercent":0,"lineTotal":672,
                          "freeQty":99,"medicine":{"unitsPerPack":10}})")
        << exact("50") << exact("12") << "12" << exact("0") << exact("72");
    // 100 tablets at 5 less 10 % give a taxable 450, so the GST is 504 - 450 = 54, while the rate
    // stays 50 per pack.
    QTest::newRow("10 % discount") << QByteArray(
        R"({"quantity":100,"unitPrice":5,"gstRate":12,"discountPercent":10,"lineTotal":504,
                          "medicine":{"unitsPerPack":10}})")
                                   << exact("50") << exact("10") << "10" << exact("0") << exact("54");
    // A total that is not 112 % of the taxable amount (the server rounded it) keeps its
    // paisa in the GST, so the line still adds up to it.
    QTest::newRow("the server's total as given") << QByteArray(
        R"({"quantity":50,"unitPrice":5,"gstRate":12,"lineTotal":280.01,"medicine":{"unitsPerPack":10}})")
                                                 << exact("50") << exact("5") << "5" << exact("0")
                                                 << exact("30.01");
    // A label of "11" beside an amount of 10.5 packs once made the lines disagree with
    // the subtotal.
    QTest::newRow("half strips print as billed")
        << QByteArray(
               R"({"quantity":105,"unitPrice":5,"gstRate":0,"lineTotal":525,"medicine":{"unitsPerPack":10}})")
        << exact("50") << exact("10.5") << "10.5" << exact("0") << exact("0");
}

void TestInvoiceReceiptLines::wholesalePacks()
{
    QFETCH(QByteArray, item);
    QFETCH(ExactAmount, rate);
    QFETCH(ExactAmount, packs);
    QFETCH(QString, label);
    QFETCH(ExactAmount, free);
    QFETCH(ExactAmount, gstAmount);
    // For the 280.01 row the taxable amount is 50 × 5 = 250, leaving GST of 30.01; for 105 tablets
    // in packs of 10 the qty and label are both 10.5, and the GST is 525 - 525 = 0.
    const PosReceiptLine line = wholesaleLine(item);
    QCOMPARE(line.rate, rate);
    QCOMPARE(line.qty, packs);
    QCOMPARE(line.qtyLabel, label);
    QCOMPARE(line.freeQty, std::optional<ExactAmount>(free));
    QCOMPARE(line.gstAmount, gstAmount);
}

void TestInvoiceReceiptLines::nothingToDivideBy_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("wholesale");
    QTest::addColumn<QString>("label");
    QTest::addColumn<ExactAmount>("qty");
    // In the zero-price row all 25 tablets move to the free quantity as 2.5 packs of 10, leaving
    // the qty and label at 0.
    QTest::addColumn<ExactAmount>("free");
    // With the whole price discounted away, 30 tablets are still 3 packs and none count as free.
    QTest::newRow("100 % discount") << QByteArray(
        R"({"quantity":30,"unitPrice":5,"gstRate":12,"discountPercent":100,"lineTotal":0,
                          "medicine":{"unitsPerPack":10}})")
                                    << true << "3" << exact("3") << exact("0");
    // A discount over 100 % with a non-zero total is expected to give the same 3 packs and no free
    // quantity as a full discount.
    QTest::newRow("discount above 100 %")
        << QByteArray(R"({"quantity":30,"unitPrice":5,"gstRate":12,"discountPercent":150,"lineTotal":10,
                          "medicine":{"unitsPerPack":10}})")
        << true << "3" << exact("3") << exact("0");
    // Strips at no price with no line sold beside them were given free.
    QTest::newRow("zero price: all free") << QByteArray(
        R"({"quantity":25,"unitPrice":0,"gstRate":12,"lineTotal":0,"medicine":{"unitsPerPack":10}})")
                                          << true << "0" << exact("0") << exact("2.5");
    // A units-per-pack of 0 or below is read as 1, so 4 tablets are 4 packs, and on a retail line
    // "4 Str" with no tablets left.
    QTest::newRow("wholesale, 0 units per pack counts as 1") << QByteArray(
        R"({"quantity":4,"unitPrice":5,"gstRate":0,"lineTotal":20,"medicine":{"unitsPerPack":0}})")
                                                             << true << "4" << exact("4") << exact("0");
    QTest::newRow("wholesale, -5 units per pack counts as 1") << QByteArray(
        R"({"quantity":4,"unitPrice":5,"gstRate":0,"lineTotal":15,"medicine":{"unitsPerPack":-5}})")
                                                              << true << "4" << exact("4") << exact("0");
    QTest::newRow("retail, 0 units per pack counts as 1")
        << QByteArray(R"({"quantity":4,"unitPrice":5,"lineTotal":20,"medicine":{"unitsPerPack":0}})") << false
        << "4 Str" << exact("4") << exact("0");
    QTest::newRow("retail, -5 units per pack counts as 1")
        << QByteArray(R"({"quantity":4,"unitPrice":5,"lineTotal":20,"medicine":{"unitsPerPack":-5}})")
        << false << "4 Str" << exact("4") << exact("0");
    // A GST rate of -100 % makes 1 + rate/100 zero; the row expects the line to be built anyway,
    // with 20 tablets as 2 packs and none free.
    QTest::newRow("GST of -100 %: nothing to take out") << QByteArray(
        R"({"quantity":20,"unitPrice":5,"gstRate":-100,"lineTotal":100,"medicine":{"unitsPerPack":10}})")
                                                        << true << "2" << exact("2") << exact("0");
}

void TestInvoiceReceiptLines::nothingToDivideBy()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, wholesale);
    QFETCH(QString, label);
    QFETCH(ExactAmount, qty);
    QFETCH(ExactAmount, free);
    const PosReceiptLine line = wholesale ? wholesaleLine(item) : retailLine(item);
    QCOMPARE(line.qtyLabel, label);
    QCOMPARE(line.qty, qty);
    // A missing freeQty becomes -1 + 1 = 0, which never equals free + 1 for the non-negative
    // values in these rows, so each row also needs freeQty to be set.
    QCOMPARE(line.freeQty.value_or(-1) + 1, free + 1); // fuzzy around zero
}

void TestInvoiceReceiptLines::wholesaleOrRetail_data()
{
    QTest::addColumn<QString>("invoiceType");
    QTest::addColumn<QString>("businessType");
    QTest::addColumn<bool>("wholesale");
    // A line is wholesale when the invoice type is exactly "b2b_tax", whatever the business type,
    // or when the business type is "distributor"; the match is case-sensitive, so "B2B_TAX" stays
    // retail.
    QTest::newRow("tax invoice, distributor") << "b2b_tax"
                                              << "distributor" << true;
    QTest::newRow("tax invoice, both") << "b2b_tax"
                                       << "both" << true;
    QTest::newRow("tax invoice, pharmacy") << "b2b_tax"
                                           << "pharmacy" << true;
    QTest::newRow("retail bill, distributor") << "b2c_retail"
                                              << "distributor" << true;
    QTest::newRow("retail bill, both") << "b2c_retail"
                                       << "both" << false;
    QTest::newRow("retail bill, pharmacy") << "b2c_retail"
                                           << "pharmacy" << false;
    QTest::newRow("not exactly b2b_tax") << "B2B_TAX"
                                         << "pharmacy" << false;
}

void TestInvoiceReceiptLines::wholesaleOrRetail()
{
    QFETCH(QString, invoiceType);
    QFETCH(QString, businessType);
    QFETCH(bool, wholesale);
    const QJsonObject details = invoiceOf(
        R"({"quantity":120,"unitPrice":5,"gstRate":12,"lineTotal":560,"medicine":{"unitsPerPack":10}})",
        invoiceType);
    // first() is taken directly because a single item gives a single line.
    const PosReceiptLine line = receiptLinesFromInvoiceItems(details, businessType).first();
    // 120 tablets in packs of 10 print as 12 packs on a wholesale line or 12 strips with no
    // tablets on a retail one; the rate is per pack (5 × 10 = 50) or per tablet.
    QCOMPARE(line.qtyLabel, wholesale ? "12" : "12 Str");
    QCOMPARE(line.rate, ExactAmount(wholesale ? 50 : 5));
}

void TestInvoiceReceiptLines::unitsPerPack_data()
{
    QTest::addColumn<QByteArray>("medicine");
    QTest::addColumn<QString>("label"); // of 25 tablets
    QTest::addColumn<QString>("pack");
    // Each row prints 25 tablets; a missing or null count uses 10 per pack and the pack text
    // "1×10".
    QTest::newRow("missing") << QByteArray("{}") << "2 Str + 5 Tab"
                             << "1×10";
    QTest::newRow("15") << QByteArray(R"({"unitsPerPack":15})") << "1 Str + 10 Tab"
                        << "1×15";
    // Qt cannot tell 12.0 from 12 in a reply: the number 12.0 is 12.
    QTest::newRow("the number 12.0") << QByteArray(R"({"unitsPerPack":12.0})") << "2 Str + 1 Tab"
                                     << "1×12";
    // The text "12.0" is not read as a count, so the tablets split by 10 while the pack text keeps
    // the text as given; the text "12" is read as 12, giving 2 strips and 1 tablet.
    QTest::newRow("the text 12.0") << QByteArray(R"({"unitsPerPack":"12.0"})") << "2 Str + 5 Tab"
                                   << "1×12.0";
    QTest::newRow("the text 12") << QByteArray(R"({"unitsPerPack":"12"})") << "2 Str + 1 Tab"
                                 << "1×12";
    // A fractional count splits the tablets just as 10 would, but its pack text shows 10.5.
    QTest::newRow("10.5") << QByteArray(R"({"unitsPerPack":10.5})") << "2 Str + 5 Tab"
                          << "1×10.5";
    QTest::newRow("null") << QByteArray(R"({"unitsPerPack":null})") << "2 Str + 5 Tab"
                          << "1×10";
    // packSize replaces the "1×N" pack text but not the count, which still splits 25 into 1 strip
    // and 10 tablets; pack_size is read when packSize is absent, and an empty packSize is kept
    // rather than passed over.
    QTest::newRow("own pack text") << QByteArray(R"({"packSize":"100ml","unitsPerPack":15})")
                                   << "1 Str + 10 Tab"
                                   << "100ml";
    QTest::newRow("snake-case pack text") << QByteArray(R"({"pack_size":"1×6"})") << "2 Str + 5 Tab"
                                          << "1×6";
    QTest::newRow("empty pack text stops the chain")
        << QByteArray(R"({"packSize":"","pack_size":"1×6"})") << "2 Str + 5 Tab"
        << "";
}

void TestInvoiceReceiptLines::unitsPerPack()
{
    QFETCH(QByteArray, medicine);
    QFETCH(QString, label);
    QFETCH(QString, pack);
    const PosReceiptLine line = retailLine(R"({"quantity":25,"medicine":)" + medicine + "}");
    QCOMPARE(line.qtyLabel, label);
    QCOMPARE(line.packSize, std::optional<QString>(pack));
}

void TestInvoiceReceiptLines::mrpFallsBackToTheRate_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<ExactAmount>("retail");
    QTest::addColumn<ExactAmount>("wholesale");
    // The medicine object is left open so that each row can add its own MRP and batch before
    // closing both objects.
    const QByteArray base = R"({"quantity":10,"unitPrice":4,"lineTotal":40,"medicine":{"unitsPerPack":10)";
    // With no MRP anywhere, the retail line takes the rate of 4 and the wholesale line takes the
    // per-pack rate of 4 × 10 = 40.
    QTest::newRow("no MRP anywhere: the rate") << base + "}}" << exact("4") << exact("40");
    // A batch MRP, even as text, comes before the medicine's and is not scaled by the pack on
    // wholesale lines.
    QTest::newRow("the batch's") << base + R"(,"mrp":60},"batch":{"mrp":"55.5"}})" << exact("55.5")
                                 << exact("55.5");
    QTest::newRow("the medicine's") << base + R"(,"mrp":60},"batch":{"mrp":null}})" << exact("60")
                                    << exact("60");
    // A batch MRP that is present but is not a number falls back to the rate, not to the
    // medicine's 60.
    QTest::newRow("the batch's unreadable: the rate")
        << base + R"(,"mrp":60},"batch":{"mrp":"n/a"}})" << exact("4") << exact("40");
}

void TestInvoiceReceiptLines::mrpFallsBackToTheRate()
{
    QFETCH(QByteArray, item);
    QFETCH(ExactAmount, retail);
    QFETCH(ExactAmount, wholesale);
    QCOMPARE(retailLine(item).mrp, retail);
    QCOMPARE(wholesaleLine(item).mrp, wholesale);
}

void TestInvoiceReceiptLines::namesAndCodes_data()
{
    QTest::addColumn<QByteArray>("medicine");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hsn");
    // medicineName wins over name, and the company name given here is expected to stay unset on
    // the line.
    QTest::newRow("medicineName") << QByteArray(
        R"({"medicineName":"Dolo 650","name":"Other","hsnCode":"30049099","companyName":"Micro Labs"})")
                                  << "Dolo 650"
                                  << "30049099";
    // An hsn_code in snake case is expected to give the same default code as no code at all,
    // unlike pack_size and batch_number, which are read.
    QTest::newRow("name") << QByteArray(R"({"medicineName":null,"name":"Crocin","hsn_code":"3004"})")
                          << "Crocin"
                          << "300490";
    // With neither name field present, the line is named "Medicine".
    QTest::newRow("neither") << QByteArray("{}") << "Medicine"
                             << "300490";
    // An empty medicineName is taken as it stands rather than falling through to name.
    QTest::newRow("empty name stops the chain") << QByteArray(R"({"medicineName":"","name":"Crocin"})") << ""
                                                << "300490";
}

void TestInvoiceReceiptLines::namesAndCodes()
{
    QFETCH(QByteArray, medicine);
    QFETCH(QString, name);
    QFETCH(QString, hsn);
    const PosReceiptLine line = retailLine(R"({"medicine":)" + medicine + "}");
    QCOMPARE(line.name, name);
    QCOMPARE(line.hsnCode, std::optional<QString>(hsn));
    QCOMPARE(line.companyName, std::nullopt);
}

void TestInvoiceReceiptLines::batchAndExpiryChains_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<QString>("batch");
    QTest::addColumn<QString>("expiry");
    // The item's own batch number and expiry come before the batch object's and the medicine's.
    QTest::newRow("the item's") << QByteArray(R"({"batchNumber":"I1","expiryDate":"2027-01-31",
        "batch":{"batchNumber":"B1","expiryDate":"2028-01-01"},"medicine":{"batchNumber":"M1"}})")
                                << "I1"
                                << "2027-01-31";
    // A null item field falls through to the batch object, where camelCase comes before
    // snake_case.
    QTest::newRow("the batch's") << QByteArray(R"({"batchNumber":null,
        "batch":{"batchNumber":"B1","batch_number":"B2","expiryDate":"2028-01-01","expiry_date":"x"}})")
                                 << "B1"
                                 << "2028-01-01";
    QTest::newRow("the batch's snake case")
        << QByteArray(R"({"batch":{"batch_number":"B2","expiry_date":"12/27"},
        "medicine":{"batchNumber":"M1"}})")
        << "B2"
        << "12/27";
    // The medicine supplies a batch number but not an expiry, so its expiry of "x" is ignored and
    // the default "-" shows.
    QTest::newRow("the medicine's batch")
        << QByteArray(R"({"medicine":{"batchNumber":"M1","expiryDate":"x"}})") << "M1"
        << "-";
    QTest::newRow("none") << QByteArray("{}") << "-"
                          << "-";
    // Empty strings stop both chains at the item instead of reaching the batch.
    QTest::newRow("empty texts stop the chains") << QByteArray(
        R"({"batchNumber":"","expiryDate":"","batch":{"batchNumber":"B1","expiryDate":"2028-01-01"}})")
                                                 << ""
                                                 << "";
}

void TestInvoiceReceiptLines::batchAndExpiryChains()
{
    QFETCH(QByteArray, item);
    QFETCH(QString, batch);
    QFETCH(QString, expiry);
    const PosReceiptLine line = retailLine(item);
    QCOMPARE(line.batchNumber, std::optional<QString>(batch));
    QCOMPARE(line.expiryDate, std::optional<QString>(expiry));
}

void TestInvoiceReceiptLines::wrongKindsFail_data()
{
    QTest::addColumn<QByteArray>("details");
    // Each row puts a JSON value of the wrong kind where the code reads one: a non-object
    // medicine, batch or item, an items object instead of a list, or a number where text is
    // expected.
    QTest::newRow("medicine as text") << QByteArray(R"({"items":[{"medicine":"Dolo 650"}]})");
    QTest::newRow("batch a list") << QByteArray(R"({"items":[{"batch":[]}]})");
    QTest::newRow("item not an object") << QByteArray(R"({"items":[{},"x"]})");
    QTest::newRow("items an object") << QByteArray(R"({"items":{}})");
    QTest::newRow("name a number") << QByteArray(R"({"items":[{"medicine":{"medicineName":12}}]})");
    QTest::newRow("batch number a number") << QByteArray(R"({"items":[{"batchNumber":7}]})");
    QTest::newRow("expiry a number") << QByteArray(R"({"items":[{"batch":{"expiryDate":202701}}]})");
    QTest::newRow("HSN a number") << QByteArray(R"({"items":[{"medicine":{"hsnCode":3004}}]})");
}

void TestInvoiceReceiptLines::wrongKindsFail()
{
    QFETCH(QByteArray, details);
    // The row passes only when the call throws a TypeError.
    QVERIFY_THROWS_EXCEPTION(TypeError, receiptLinesFromInvoiceItems(parse(details), "pharmacy"));
}

void TestInvoiceReceiptLines::itemsInOrder()
{
    // Details with no items key, or with items null, give no lines rather than an error.
    QVERIFY(receiptLinesFromInvoiceItems(QJsonObject(), "pharmacy").isEmpty());
    QVERIFY(receiptLinesFromInvoiceItems(parse(R"({"items":null})"), "pharmacy").isEmpty());
    // The names are out of alphabetical order, so a sorted result would fail; the lines must
    // follow the item order.
    const QList<PosReceiptLine> lines = receiptLinesFromInvoiceItems(
        parse(R"({"items":[{"medicine":{"name":"B"}},{"medicine":{"name":"A"}},{"medicine":{"name":"C"}}]})"),
        "pharmacy");
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0).name, "B");
    QCOMPARE(lines.at(1).name, "A");
    QCOMPARE(lines.at(2).name, "C");
}

void TestInvoiceReceiptLines::countsAsThePrintPreviewDoes_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<bool>("wholesale");
    // The retail row mixes a text quantity, a fractional total, a discount, a free quantity and a
    // text MRP; the wholesale row has a three-decimal total and a batch MRP; the last row has a
    // text count and no lineTotal or gstRate.
    QTest::newRow("retail") << QByteArray(R"({"quantity":"37","unitPrice":2.5,"gstRate":5,"lineTotal":97.13,
        "discountPercent":2,"freeQty":1,"medicine":{"unitsPerPack":15,"mrp":"3.1"}})")
                            << false;
    QTest::newRow("wholesale") << QByteArray(
        R"({"quantity":100,"unitPrice":5,"gstRate":12,"lineTotal":559.776,
        "discountPercent":0,"medicine":{"unitsPerPack":10},"batch":{"mrp":70}})")
                               << true;
    QTest::newRow("wholesale, full discount")
        << QByteArray(R"({"quantity":30,"unitPrice":5,"discountPercent":100,
        "medicine":{"unitsPerPack":"10"}})")
        << true;
}

void TestInvoiceReceiptLines::countsAsThePrintPreviewDoes()
{
    QFETCH(QByteArray, item);
    QFETCH(bool, wholesale);
    const PosReceiptLine reprint = wholesale ? wholesaleLine(item) : retailLine(item);
    // The preview builds its line from the bare item with the wholesale flag given directly,
    // without an invoice or business type.
    const PosReceiptLine preview = sales_documents::receiptLineFromInvoiceItem(parse(item), wholesale);
    // Only the counted and priced fields are compared; name, HSN code, batch and expiry are left
    // out.
    QCOMPARE(reprint.qtyLabel, preview.qtyLabel);
    QCOMPARE(reprint.qty, preview.qty);
    QCOMPARE(reprint.freeQty, preview.freeQty);
    QCOMPARE(reprint.rate, preview.rate);
    QCOMPARE(reprint.mrp, preview.mrp);
    QCOMPARE(reprint.packSize, preview.packSize);
    QCOMPARE(reprint.lineTotal, preview.lineTotal);
    QCOMPARE(reprint.gstAmount, preview.gstAmount);
    QCOMPARE(reprint.discountAmount, preview.discountAmount);
    QCOMPARE(reprint.discountPercent, preview.discountPercent);
    QCOMPARE(reprint.gstRate, preview.gstRate);
}

TESSARO_TEST(TestInvoiceReceiptLines)
#include "tst_invoice_receipt_lines.moc"
