/*
 * Checks the retail counter's bill logic without opening any window: which cart lines can be
 * billed, the checkout figures against the footer, the printed receipt lines, the JSON a sale
 * posts, the list of held bills kept in RetailCounterFields, and whether a chosen party still
 * matches the name shown. The helpers medicine() and line() build cart lines whose defaults make a
 * tablet cost 5, which is 50 over a strip of 10, so most expected figures can be traced by hand. A
 * seeded generator of bills feeds the payload-text check, so the same 3000 bills are tried on
 * every run. The held-bill tests call holdPosBill, recallHeldBill and deleteHeldBill in turn on
 * one RetailCounterFields, so each step sees what the one before it left.
 */
#include <cmath>
#include <limits>
#include <random>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include "base/app_error.h"
#include "features/billing/party_lookup.h"
#include "features/retail_counter/held_bill.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_fields.h"
#include "features/retail_counter/retail_sale.h"
#include "support/exact_figures.h"
#include "support/retail_sale_payload.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using tessaro::test::retailSalePayload;

namespace {

using OptionalDouble = std::optional<double>;

// A batch of Paracetamol 500 sold at 50 a strip of 10 (MRP 56, 12 % GST), unless told
// otherwise.
MedicineItem medicine(qint64 id = 1, OptionalDouble salePrice = 50, OptionalDouble mrp = 56, qint64 pack = 10)
{
    // The batch id is ten times the item id, so each medicine has a batch of its own. The 1000 in
    // stock keeps every quantity used here below what is on hand.
    MedicineItem item;
    item.id = id;
    item.batchId = id * 10;
    item.medicineName = QStringLiteral("Medicine %1").arg(id);
    item.companyName = QStringLiteral("Maker");
    item.batchNumber = QStringLiteral("B%1").arg(id);
    item.expiryDate = QStringLiteral("2030-01-01");
    // Both prices come in as optional doubles through decimalOf, so a caller can leave either out,
    // as the MRP-only rows do.
    item.salePrice = decimalOf(salePrice);
    item.mrp = decimalOf(mrp);
    // The pack size is taken as given, 0 included. The generator and the no-pack-size payload row
    // both depend on that.
    item.unitsPerPack = pack;
    item.gstPercent = 12;
    item.availableQty = 1000;
    item.stockQty = 1000;
    return item;
}

PosCartLine line(const MedicineItem &item, double strips, double tabs, const QString &discount = "0")
{
    PosCartLine result(item);
    // Strips and tablets go through ExactAmount::fromNumber, so fractional counts such as 1.5
    // strips reach the line as given. The discount stays text, as a clerk types it, for the code
    // under test to read.
    result.strips = ExactAmount::fromNumber(strips);
    result.tabs = ExactAmount::fromNumber(tabs);
    result.discountText = discount;
    return result;
}

// A bill of up to 25 lines with anything a counter could hold: fractions of strips and
// tablets, prices of any size, discounts typed as anything, ids of any size, parties or
// none.
struct GeneratedBill
{
    // Branch, customer and doctor, in that order, and any of them may be absent.
    RetailSaleParties parties;
    PosPaymentMode mode = PosPaymentMode::cash;
    QList<PosCartLine> lines;
};

GeneratedBill generatedBill(std::mt19937_64 &random)
{
    // pick(n) gives 0 to n - 1. Every helper draws from the one engine, so the order of the calls
    // decides each bill and the seed decides them all.
    const auto pick = [&random](int count) { return int(random() % unsigned(count)); };
    // Draws one of four shapes of figure. The first is a two-decimal amount up to 999.99. The
    // second is a whole number under 1000. The third is a mantissa of 1 to 2^20 scaled by 2^-60 to
    // 2^59, so it needs many digits or a large exponent. The fourth is a ratio with a divisor from
    // 3 to 999, which may have no finite decimal.
    const auto someNumber = [&]() -> double {
        switch (pick(4)) {
        case 0:
            return double(pick(100000)) / 100;
        case 1:
            return double(pick(1000));
        case 2:
            return std::ldexp(double(pick(1 << 20)) + 1, pick(120) - 60);
        default:
            return double(pick(1000)) / double(pick(997) + 3);
        }
    };
    // A quarter of the time there is no id. A quarter of the time it is a 63-bit draw less 2^61,
    // so it may be negative and may lie far past 2^53. The other half it is a small id under
    // 100000.
    const auto someId = [&]() -> std::optional<qint64> {
        switch (pick(4)) {
        case 0:
            return std::nullopt;
        case 1:
            return qint64(random() >> 1) - (qint64(1) << 61);
        default:
            return qint64(pick(100000));
        }
    };
    // The texts cover zero, fractions, 100 and over, a negative, non-numeric text, an empty text
    // and an exponent form, so the payload must carry whatever reading the counter makes of each.
    const QStringList discounts{"0", "5", "12.5", "100", "150", "-3", "abc", "", "1e2", "33.333"};
    GeneratedBill bill;
    bill.parties = RetailSaleParties{someId(), someId(), someId()};
    // A draw of 0 to 2 is cast straight to the payment mode.
    bill.mode = PosPaymentMode(pick(3));
    // A bill has from none to 25 lines, so empty bills are written too.
    for (int i = pick(26); i > 0; --i) {
        // Pack sizes run from 0 to 39. The id given here is replaced just below.
        MedicineItem item = medicine(1, someNumber(), someNumber(), pick(40));
        item.id = someId().value_or(0);
        // The batch id may be empty, as it is for a line without a batch.
        item.batchId = someId();
        // One time in three the rate is any figure from someNumber; otherwise it is one of the
        // listed rates.
        item.gstPercent =
            decimalOf(pick(3) == 0 ? someNumber() : double(QList<int>{0, 5, 12, 18, 28}.at(pick(5))));
        // A quarter of the discounts are random figures written to 17 significant digits, which is
        // enough to carry a double exactly.
        const QString discount =
            pick(4) == 0 ? QString::number(someNumber(), 'g', 17) : discounts.at(pick(int(discounts.size())));
        // Strips are a random figure half the time and otherwise a whole count under 20. Tablets
        // are a random figure half the time and otherwise 0.
        bill.lines.append(
            line(item, pick(2) ? someNumber() : pick(20), pick(2) ? someNumber() : 0, discount));
    }
    return bill;
}

// Two retail customers whose labels end in a phone number in brackets. The tests below expect the
// counter to show and match only the name in front of it.
QList<LookupItem> customers()
{
    return {LookupItem{11, "Ravi Kumar (9000000001)", QStringLiteral("retail")},
            LookupItem{12, "Walk-in Customer (9845012345)", QStringLiteral("retail")}};
}

} // namespace

// Registering these types lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(PosCartLine)
Q_DECLARE_METATYPE(RetailSaleParties)

class TestRetailSale : public QObject
{
    Q_OBJECT

private slots:
    void validLinesHaveQuantityAndPrice_data();
    void validLinesHaveQuantityAndPrice();
    void checkoutAmounts();
    void checkoutAmountsAreTheFooters_data();
    void checkoutAmountsAreTheFooters();
    void receiptLine_data();
    void receiptLine();
    void payloadOfASale();
    void payloadWithoutPartiesGoesToTheDefaults();
    void payloadOfTwentyLinesKeepsTheirOrder();
    void payloadTextIsQtsBody_data();
    void payloadTextIsQtsBody();
    void payloadTextOfGeneratedBillsIsQtsBody();
    void payloadTextRefusesANumberJsonCannotCarry();
    void holdLabelsAndNumbers();
    void holdStartsANewBillAndRecallRestores();
    void deleteDropsOnlyThatBill();
    void heldTotalCountsEveryLine();
    void holdingAnEmptyBillDoesNothing();
    void aChosenPartyStandsWhileItsNameIsShown_data();
    void aChosenPartyStandsWhileItsNameIsShown();
};

void TestRetailSale::validLinesHaveQuantityAndPrice_data()
{
    QTest::addColumn<PosCartLine>("cartLine");
    QTest::addColumn<bool>("valid");
    QTest::newRow("strips and price") << line(medicine(), 1, 0) << true;
    QTest::newRow("loose tablets only") << line(medicine(), 0, 3) << true;
    // A line with neither strips nor tablets is dropped.
    QTest::newRow("no quantity") << line(medicine(), 0, 0) << false;
    // A sale price and an MRP of 0 count as no price at all.
    QTest::newRow("no sale price or MRP") << line(medicine(1, 0, 0), 2, 0) << false;
    // With no sale price, the MRP alone is enough to bill the line.
    QTest::newRow("MRP only") << line(medicine(1, std::nullopt, 40), 1, 0) << true;
}

void TestRetailSale::validLinesHaveQuantityAndPrice()
{
    QFETCH(PosCartLine, cartLine);
    QFETCH(bool, valid);
    // The line under test sits between two lines that are always kept. The count shows whether it
    // survived the filter, and the two ends show that the filter keeps bill order.
    const QList<PosCartLine> lines{line(medicine(7), 1, 0), cartLine, line(medicine(8), 0, 1)};
    const QList<PosCartLine> kept = validPosBillLines(lines);
    QCOMPARE(kept.size(), valid ? 3 : 2);
    // In bill order.
    QCOMPARE(kept.first().medicine.id, 7);
    QCOMPARE(kept.last().medicine.id, 8);
}

void TestRetailSale::checkoutAmounts()
{
    // 2 strips and 3 tablets at 50 a strip of 10, 10 % off: 115 before discount, tax
    // 12.42, 115.92 in all; a line without quantity adds nothing.
    const QList<PosCartLine> lines{line(medicine(), 2, 3, "10"), line(medicine(2), 0, 0)};
    // The 115 is 23 tablets at 5 before the discount. Tax is 12 % of 103.50, which is what is left
    // after 10 % off. The grand total is 103.50 plus 12.42, so the subtotal is taken before the
    // discount while the total is taken after it.
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts(lines);
    QCOMPARE(amounts.subtotal, exact("115"));
    QCOMPARE(amounts.tax, exact("12.42"));
    QCOMPARE(amounts.grandTotal, exact("115.92"));
}

void TestRetailSale::checkoutAmountsAreTheFooters_data()
{
    QTest::addColumn<QList<PosCartLine>>("lines");
    // Payable is the exact sum, rounded once at the end. The second row's two lines make 20.337408
    // + 72.072 = 92.409408, which is shown as 92.41.
    QTest::addColumn<QString>("payable");
    // 31.20 less 1 % with 12 % GST is 34.59456: each item rounded first made it 34.60.
    MedicineItem dolo = medicine(1, 31.2, 33, 15);
    QTest::newRow("a strip at 1 % off") << QList<PosCartLine>{line(dolo, 1, 0, "1")} << "34.59";
    // 9 tablets of a 15-pack at 31.20 a strip with 2.5 % typed, billed as the whole 3 % off,
    // and GST, 20.337408, and 1 strip and 3 tablets at 50 a strip with 1 % off and GST, 72.072.
    QTest::newRow("loose tablets at a decimal discount")
        << QList<PosCartLine>{line(dolo, 0, 9, "2.5"), line(medicine(2), 1, 3, "1")} << "92.41";
}

void TestRetailSale::checkoutAmountsAreTheFooters()
{
    QFETCH(QList<PosCartLine>, lines);
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts(lines);
    // The checkout must equal the footer field for field. Note that the checkout's subtotal is
    // compared with the footer's valueOfGoods.
    const PosTotals footer = posTotals(lines);
    QCOMPARE(amounts.grandTotal, footer.total);
    QCOMPARE(amounts.tax, footer.tax);
    QCOMPARE(amounts.subtotal, footer.valueOfGoods);
    QTEST(amountText(amounts.grandTotal), "payable");
    // The printed lines are the same figures, so the receipt's total is the checkout's.
    ExactAmount printed;
    // The receipt's line totals, summed exactly, must land on the footer's total.
    for (const PosReceiptLine &receipt : posReceiptLines(lines))
        printed += receipt.lineTotal;
    QCOMPARE(printed, footer.total);
    // A held bill of the same lines must report the same total, so the held-bills list shows what
    // the bill will sell for.
    HeldBill held;
    held.lines = lines;
    QCOMPARE(held.total(), footer.total);
}

void TestRetailSale::receiptLine_data()
{
    QTest::addColumn<double>("strips");
    QTest::addColumn<double>("tabs");
    QTest::addColumn<QString>("qtyLabel");
    QTest::addColumn<ExactAmount>("rate");
    QTest::addColumn<ExactAmount>("qty");
    // The rate is 50 over a strip of 10, which is 5 a tablet. 2 strips and 3 tablets are 23
    // tablets.
    QTest::newRow("strips and tablets: tablet price")
        << 2.0 << 3.0 << "2 Str + 3 Tab" << exact("5") << exact("23");
    // Tablets times the price of one, as the sale is posted: a strip price beside a count
    // of tablets once printed 20 x 50.00 for two strips.
    QTest::newRow("whole strips: tablet price") << 2.0 << 0.0 << "2 Str" << exact("5") << exact("20");
    // With no strips the rate is still per tablet: 4 tablets at 5.
    QTest::newRow("tablets only: tablet price") << 0.0 << 4.0 << "4 Tab" << exact("5") << exact("4");
    // A strips cell of "1.5" bills 15 tablets and once printed "2 Str"; "0.4" billed 4.
    QTest::newRow("a fraction of a strip: strips and tablets as billed")
        << 1.5 << 0.0 << "1 Str + 5 Tab" << exact("5") << exact("15");
    // 0.4 of a 10-pack is 4 tablets. That is short of a whole strip, so only tablets are named.
    QTest::newRow("less than half a strip") << 0.4 << 0.0 << "4 Tab" << exact("5") << exact("4");
    // 1.5 strips and 5 tablets make 15 + 5 = 20 tablets, which the label folds back into 2 whole
    // strips.
    QTest::newRow("loose tablets that make a strip") << 1.5 << 5.0 << "2 Str" << exact("5") << exact("20");
    // 2.5 tablets stays 2.5 in both the label and the quantity; it is not rounded to whole
    // tablets.
    QTest::newRow("a fraction of a tablet keeps its decimals")
        << 0.0 << 2.5 << "2.5 Tab" << exact("5") << exact("2.5");
}

void TestRetailSale::receiptLine()
{
    QFETCH(double, strips);
    QFETCH(double, tabs);
    // Every row is billed at 10 % off, so the discount and GST fields can be checked beside the
    // quantities.
    const QList<PosReceiptLine> receipt = posReceiptLines({line(medicine(), strips, tabs, "10")});
    QCOMPARE(receipt.size(), 1);
    const PosReceiptLine &printed = receipt.first();
    QCOMPARE(printed.name, "Medicine 1");
    QTEST(printed.qtyLabel, "qtyLabel");
    QTEST(printed.rate, "rate");
    QTEST(printed.qty, "qty");
    // The medicine's MRP, not its selling price.
    QCOMPARE(printed.mrp, exact("56"));
    // qty times rate must give the undiscounted base of the same quantities. That holds only while
    // the rate is per tablet and qty counts tablets.
    QCOMPARE(printed.qty * printed.rate, line(medicine(), strips, tabs).baseTotal());
    QCOMPARE(printed.discountPercent, exact("10"));
    QCOMPARE(printed.gstRate, exact("12"));
    QCOMPARE(printed.companyName, "Maker");
    QCOMPARE(printed.batchNumber, "B1");
    QCOMPARE(printed.expiryDate, "2030-01-01");
    const PosCartLine source = line(medicine(), strips, tabs, "10");
    // GST and the line total must equal what the cart line computes for itself: the taxable total
    // plus the tax.
    QCOMPARE(printed.gstAmount, source.taxAmount());
    QCOMPARE(printed.lineTotal, source.taxableTotal() + source.taxAmount());
    // Fields the retail counter has no value for stay empty, not zero.
    QCOMPARE(printed.hsnCode, std::nullopt);
    QCOMPARE(printed.packSize, std::nullopt);
    QCOMPARE(printed.freeQty, std::nullopt);
}

void TestRetailSale::payloadOfASale()
{
    // Medicine 2 loses its batch, to show that a missing batch is sent as an explicit null and not
    // left out.
    MedicineItem noBatch = medicine(2);
    noBatch.batchId.reset();
    const QJsonObject payload = retailSalePayload(RetailSaleParties{4, 11, 21}, PosPaymentMode::account,
                                                  {line(medicine(), 2, 3, "10"), line(noBatch, 1, 0)});
    // Quantities go in tablets and prices go per tablet. 2 strips and 3 tablets become 23 at 5,
    // and 1 strip of 10 becomes 10 at 5. Every number is written as a double, because QJsonValue
    // holds numbers that way.
    const QJsonObject expected{
        {"branchId", 4.0},
        {"customerId", 11.0},
        {"doctorId", 21.0},
        {"gstType", "intra"},
        {"paymentMode", "account"},
        {"items", QJsonArray{QJsonObject{{"medicineId", 1.0},
                                         {"batchId", 10.0},
                                         {"quantity", 23.0},
                                         {"unitPrice", 5.0},
                                         {"gstRate", 12.0},
                                         {"discountType", "PERCENT"},
                                         {"discountValue", 10.0},
                                         {"discountPercent", 10.0}},
                             QJsonObject{{"medicineId", 2.0},
                                         {"batchId", QJsonValue::Null},
                                         {"quantity", 10.0},
                                         {"unitPrice", 5.0},
                                         {"gstRate", 12.0},
                                         {"discountType", "PERCENT"},
                                         {"discountValue", 0.0},
                                         {"discountPercent", 0.0}}}},
    };
    // QJsonObject equality compares every key, so an extra or missing field fails here as surely
    // as a wrong value does.
    QCOMPARE(payload, expected);
}

void TestRetailSale::payloadWithoutPartiesGoesToTheDefaults()
{
    // With no parties, the branch and the customer both default to 1, while the doctor goes as
    // null.
    const QJsonObject payload =
        retailSalePayload(RetailSaleParties{}, PosPaymentMode::cash, {line(medicine(), 1, 0)});
    QCOMPARE(payload.value("branchId").toDouble(), 1.0);
    QCOMPARE(payload.value("customerId").toDouble(), 1.0);
    QVERIFY(payload.value("doctorId").isNull());
    QCOMPARE(payload.value("paymentMode").toString(), "cash");
}

void TestRetailSale::payloadOfTwentyLinesKeepsTheirOrder()
{
    QList<PosCartLine> lines;
    // Ids run from 20 down to 1, so a payload sorted by id would fail. Tablets vary from 0 to 2
    // across the lines.
    for (int id = 20; id >= 1; --id)
        lines.append(line(medicine(id), 1, id % 3));
    const QJsonArray items =
        retailSalePayload(RetailSaleParties{}, PosPaymentMode::online, lines).value("items").toArray();
    QCOMPARE(items.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(items.at(i).toObject().value("medicineId").toInteger(), 20 - i);
}

void TestRetailSale::payloadTextIsQtsBody_data()
{
    QTest::addColumn<RetailSaleParties>("parties");
    QTest::addColumn<PosPaymentMode>("mode");
    QTest::addColumn<QList<PosCartLine>>("lines");
    const RetailSaleParties everyParty{4, 11, 21};
    MedicineItem noBatch = medicine(2);
    noBatch.batchId.reset();
    // 33.33 over a 7-pack has no finite decimal per tablet. The GST is one tenth of a percent.
    MedicineItem odd = medicine(3, 33.33, 40, 7);
    odd.gstPercent = ExactAmount::fraction(1, 10);
    MedicineItem noGst = medicine(4);
    noGst.gstPercent.reset();
    // 2^53 + 1 is the first positive integer a double cannot hold. Sent through a double, it would
    // come out as 2^53.
    const qint64 beyondDoubles = (qint64(1) << 53) + 1;
    MedicineItem hugeIds = medicine();
    hugeIds.id = beyondDoubles;
    hugeIds.batchId = -beyondDoubles;
    // An empty bill without parties must still be written the same way.
    QTest::newRow("no lines, no parties")
        << RetailSaleParties{} << PosPaymentMode::cash << QList<PosCartLine>{};
    QTest::newRow("every party, a line without batch")
        << everyParty << PosPaymentMode::account
        << QList<PosCartLine>{line(medicine(), 2, 3, "10"), line(noBatch, 1, 0)};
    QTest::newRow("doctor only") << RetailSaleParties{std::nullopt, std::nullopt, 21}
                                 << PosPaymentMode::online << QList<PosCartLine>{line(medicine(), 1, 0)};
    QTest::newRow("fractions of strips, tablets, prices and tax")
        << everyParty << PosPaymentMode::cash << QList<PosCartLine>{line(odd, 1.5, 0.25, "12.5")};
    QTest::newRow("discounts typed as anything")
        << everyParty << PosPaymentMode::cash
        << QList<PosCartLine>{line(medicine(), 1, 0, "abc"), line(medicine(), 1, 0, "150"),
                              line(medicine(), 1, 0, "-5"), line(medicine(), 1, 0, ""),
                              line(medicine(), 1, 0, "33.3333333333")};
    QTest::newRow("no tax, no quantity, no price")
        << everyParty << PosPaymentMode::cash
        << QList<PosCartLine>{line(noGst, 0, 0), line(medicine(5, 0, 0), 1, 0)};
    // Negative ids and the largest qint64 are here too, so ids have to be written as integers.
    QTest::newRow("ids beyond what a double holds")
        << RetailSaleParties{beyondDoubles, -beyondDoubles, std::numeric_limits<qint64>::max()}
        << PosPaymentMode::account << QList<PosCartLine>{line(hugeIds, 1, 0)};
    // 1e17 for a strip of 1 and 1e-9 over a pack of 3 probe both ends of the figures the text must
    // spell out.
    QTest::newRow("huge and tiny prices")
        << everyParty << PosPaymentMode::cash
        << QList<PosCartLine>{line(medicine(6, 1e17, 1e18, 1), 3, 0), line(medicine(7, 1e-9, 1, 3), 1, 1)};
    // No sale price and a pack size of 0: the tablet price has no pack to divide by.
    QTest::newRow("MRP only, no pack size")
        << everyParty << PosPaymentMode::cash
        << QList<PosCartLine>{line(medicine(8, std::nullopt, 41, 0), 2, 1)};
}

void TestRetailSale::payloadTextIsQtsBody()
{
    QFETCH(RetailSaleParties, parties);
    QFETCH(PosPaymentMode, mode);
    QFETCH(QList<PosCartLine>, lines);
    // An empty string means the payload's text and the text Qt writes agree. Any other string
    // describes how they differ.
    QCOMPARE(differenceFromQtsBody(parties, mode, lines), QString());
}

void TestRetailSale::payloadTextOfGeneratedBillsIsQtsBody()
{
    // A fixed seed makes the 3000 bills the same on every run.
    std::mt19937_64 random(46);
    for (int i = 0; i < 3000; ++i) {
        const GeneratedBill bill = generatedBill(random);
        const QString difference = differenceFromQtsBody(bill.parties, bill.mode, bill.lines);
        // The check stops at the first bill that differs and names its index, so that bill can be
        // rebuilt from the same seed.
        if (!difference.isEmpty())
            QFAIL(
                qPrintable(QStringLiteral("bill ") + QString::number(i) + QStringLiteral(": ") + difference));
    }
}

void TestRetailSale::payloadTextRefusesANumberJsonCannotCarry()
{
    // A figure no JSON number carries never reaches a line: the catalogue reads it as no
    // figure at all, and the counter adds no medicine without a price.
    const QJsonObject row{{"id", 3},           {"medicineName", "Endless"}, {"salePrice", "Infinity"},
                          {"mrp", "NaN"},      {"gstPercent", "-Infinity"}, {"unitsPerPack", 10},
                          {"availableQty", 10}};
    // The three figures arrive as strings, which no JSON number can hold.
    const MedicineItem endless = MedicineItem::fromApi(row, 1);
    QCOMPARE(endless.salePrice, std::nullopt);
    QCOMPARE(endless.mrp, std::nullopt);
    QCOMPARE(endless.gstPercent, std::nullopt);
    // With no price readable, the pack price is the default, empty amount.
    QCOMPARE(endless.packPrice(), ExactAmount());
}

void TestRetailSale::holdLabelsAndNumbers()
{
    RetailCounterFields retail;
    retail.cartLines = {line(medicine(), 1, 0)};
    // Here each bill number is one past the count of bills already held. None held gives #1 and
    // one held gives #2. After the recall one bill is held again, so #2 comes back.
    QCOMPARE(holdPosBill(retail, {}), "Bill #1");
    retail.cartLines = {line(medicine(), 1, 0)};
    // A patient name of spaces counts as none, so the bill still gets a number.
    retail.patientText = "  ";
    QCOMPARE(holdPosBill(retail, {}), "Bill #2");
    // Recalling the first and holding again gives a number already in use.
    QVERIFY(recallHeldBill(retail, retail.heldBills.first().key));
    QCOMPARE(holdPosBill(retail, {}), "Bill #2");
    retail.cartLines = {line(medicine(), 1, 0)};
    // A patient name is trimmed and used as the label in place of a number.
    retail.patientText = "  Asha Rao ";
    QCOMPARE(holdPosBill(retail, {}), "Asha Rao");
    // Two bills labelled Bill #2, and the named one.
    QCOMPARE(retail.heldBills.size(), 3);
}

void TestRetailSale::holdStartsANewBillAndRecallRestores()
{
    RetailCounterFields retail;
    retail.cartLines = {line(medicine(), 2, 0), line(medicine(2), 0, 5)};
    retail.patientId = 11;
    retail.patientText = "Ravi Kumar";
    retail.doctorId = 21;
    retail.doctorText = "Dr. Mehta";
    retail.addressText = "12 MG Road";
    retail.regNoText = "RX-9";
    retail.searchText = "para";
    // The first line's key is kept, to check that recall returns the same lines with the same
    // keys.
    const qint64 firstKey = retail.cartLines.first().key;

    // With a patient chosen, the label is the patient's name. The new bill then starts on customer
    // 12 from the list passed in, shown without its phone part. The doctor, address, Reg.No. and
    // search are all cleared.
    QCOMPARE(holdPosBill(retail, customers()), "Ravi Kumar");
    QVERIFY(retail.cartLines.isEmpty());
    QCOMPARE(retail.patientId, 12);
    QCOMPARE(retail.patientText, "Walk-in Customer");
    QCOMPARE(retail.doctorId, std::nullopt);
    QCOMPARE(retail.doctorText, "");
    QCOMPARE(retail.addressText, "");
    QCOMPARE(retail.regNoText, "");
    QCOMPARE(retail.searchText, "");

    // The search is changed before the recall, to show that recalling leaves it alone.
    retail.searchText = "dolo";
    QVERIFY(recallHeldBill(retail, retail.heldBills.first().key));
    QVERIFY(retail.heldBills.isEmpty());
    QCOMPARE(retail.cartLines.size(), 2);
    // The same lines, with their quantities.
    QCOMPARE(retail.cartLines.first().key, firstKey);
    QCOMPARE(retail.cartLines.last().tabs, ExactAmount(5));
    QCOMPARE(retail.patientId, 11);
    QCOMPARE(retail.patientText, "Ravi Kumar");
    QCOMPARE(retail.doctorId, 21);
    QCOMPARE(retail.doctorText, "Dr. Mehta");
    QCOMPARE(retail.addressText, "12 MG Road");
    QCOMPARE(retail.regNoText, "RX-9");
    // The search is left as it is.
    QCOMPARE(retail.searchText, "dolo");
    // With the held list now empty, a recall by any key returns false.
    QVERIFY(!recallHeldBill(retail, firstKey));
}

void TestRetailSale::deleteDropsOnlyThatBill()
{
    RetailCounterFields retail;
    for (int i = 0; i < 3; ++i) {
        retail.cartLines = {line(medicine(i + 1), 1, 0)};
        // Three one-line carts are held in turn, labelled #1 to #3.
        holdPosBill(retail, {});
    }
    const qint64 middle = retail.heldBills.at(1).key;
    // Deleting the middle bill leaves the other labels as they were; numbers are not reassigned.
    QVERIFY(deleteHeldBill(retail, middle));
    QCOMPARE(retail.heldBills.size(), 2);
    QCOMPARE(retail.heldBills.first().label, "Bill #1");
    QCOMPARE(retail.heldBills.last().label, "Bill #3");
    // A second delete of the same key finds nothing and returns false.
    QVERIFY(!deleteHeldBill(retail, middle));
    // Deleting touches only the held list, never the cart.
    QVERIFY(retail.cartLines.isEmpty());
}

void TestRetailSale::heldTotalCountsEveryLine()
{
    HeldBill held;
    // A line without quantity or price counts as 0.
    held.lines = {line(medicine(), 2, 3, "10"), line(medicine(2), 0, 0), line(medicine(3, 0, 0), 4, 0)};
    // Only the first line adds anything: 23 tablets at 5, 10 % off and 12 % GST, which comes to
    // 115.92.
    QCOMPARE(held.total(), exact("115.92"));
}

void TestRetailSale::holdingAnEmptyBillDoesNothing()
{
    RetailCounterFields retail;
    retail.patientText = "Ravi";
    // Holding an empty cart returns no label and leaves both the list and the patient text as they
    // were.
    QCOMPARE(holdPosBill(retail, customers()), std::nullopt);
    QVERIFY(retail.heldBills.isEmpty());
    QCOMPARE(retail.patientText, "Ravi");
}

void TestRetailSale::aChosenPartyStandsWhileItsNameIsShown_data()
{
    QTest::addColumn<std::optional<qint64>>("chosen");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("stands");
    QTest::newRow("its name") << std::optional<qint64>(12) << "Walk-in Customer" << true;
    // Case and surrounding spaces are ignored.
    QTest::newRow("its name in other case, padded")
        << std::optional<qint64>(12) << " walk-in customer " << true;
    QTest::newRow("another name") << std::optional<qint64>(12) << "Ravi Kumar" << false;
    // Only the whole name matches, not a part of it.
    QTest::newRow("part of its name") << std::optional<qint64>(12) << "Walk" << false;
    QTest::newRow("nobody chosen") << std::optional<qint64>() << "Ravi Kumar" << false;
    // An id that is not in the list cannot stand, whatever the text.
    QTest::newRow("chosen one gone from the list") << std::optional<qint64>(99) << "Ravi Kumar" << false;
}

void TestRetailSale::aChosenPartyStandsWhileItsNameIsShown()
{
    QFETCH(std::optional<qint64>, chosen);
    QFETCH(QString, text);
    QFETCH(bool, stands);
    // stillChosen returns an optional, and only whether it holds a value is checked here.
    QCOMPARE(party_lookup::stillChosen(customers(), chosen, text).has_value(), stands);
}

TESSARO_TEST(TestRetailSale)
#include "tst_retail_sale.moc"
