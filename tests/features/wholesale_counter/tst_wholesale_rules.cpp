/*
 * Table-driven tests for the wholesale counter's rules, with no server and no screen. They cover
 * the figures a typed line yields, the units-per-pack fallback, the footer totals, expiry marks,
 * buyer labels, suggestions and matching, the tax type from two GST numbers, the posted body, the
 * bounds on free strips and discount, the rate-above-MRP question, payment modes, preview fields,
 * the credit-limit check and the bill-discount refusal. batchRow and typedLine build lines on one
 * fixed medicine and batch, and customers is a fixed list whose order the buyer tests depend on.
 */
#include <QJsonArray>
#include <QTest>

#include "features/billing/wholesale_tax_type.h"
#include "features/wholesale_counter/b2b_line_form.h"
#include "features/wholesale_counter/buyer_match.h"
#include "features/wholesale_counter/expiry_mark.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// One batch row with MRP 120 and stock 500. The batch id and units per pack are optional so the
// tests can leave them out.
MedicineSearchItem batchRow(qint64 medicineId, std::optional<qint64> batchId,
                            std::optional<qint64> unitsPerPack = std::nullopt)
{
    MedicineSearchItem row;
    row.id = medicineId;
    row.medicineName = QStringLiteral("Azee 500");
    row.batchNumber = QStringLiteral("AZ-01");
    row.batchId = batchId;
    row.unitsPerPack = unitsPerPack;
    row.stockQty = 500;
    row.mrp = 120;
    row.expiryDate = QStringLiteral("2027-03-31");
    row.companyName = QStringLiteral("Alembic");
    return row;
}

// A line as the clerk leaves it after typing: with a product and batch when `complete`.
std::shared_ptr<B2BLineForm> typedLine(const QString &rate, const QString &qty, const QString &discount = "0",
                                       double gst = 12, bool complete = true, const QString &free = "0")
{
    auto line = std::make_shared<B2BLineForm>();
    // An incomplete line has no medicine and no batch: it is not valid, and the footer totals, the
    // payload and the preview skip it.
    if (complete) {
        line->medicine = batchRow(5, 50);
        line->fillBatch(batchRow(5, 50));
    }
    line->rateText = rate;
    line->qtyText = qty;
    line->discountText = discount;
    line->freeText = free;
    line->gstPercent = test::decimalOf(gst);
    return line;
}

LookupItem customer(qint64 id, const QString &label, const QString &type)
{
    // Aggregate order: id, label, type.
    return LookupItem{id, label, type};
}

// Order matters: the typed-buyer match takes the first wholesale label holding the text, so "sun"
// finds 1 before 4. Entry 2 is the only retail customer.
const QList<LookupItem> customers{
    customer(1, "Sunrise Medicals (9000000001)", "wholesale"),
    customer(2, "Ravi Kumar (9845000000)", "retail"),
    customer(3, "City Pharma", "wholesale"),
    customer(4, "Sun", "wholesale"),
    customer(5, "Metro Drug House (80123)", "wholesale"),
};

// Ids in the order returned, so the tests also check ordering.
QList<qint64> ids(const QList<LookupItem> &items)
{
    QList<qint64> found;
    for (const LookupItem &item : items)
        found << item.id;
    return found;
}

} // namespace

// Let these types be QTest data columns.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(tessaro::ExpiryLevel)

class TestWholesaleRules : public QObject
{
    Q_OBJECT

private slots:
    void lineFigures_data();
    void lineFigures();
    void unitsPerPack_data();
    void unitsPerPack();
    void footerTotals_data();
    void footerTotals();
    void expiryMark_data();
    void expiryMark();
    void cleanLabelCutsThePhone_data();
    void cleanLabelCutsThePhone();
    void buyerSuggestions_data();
    void buyerSuggestions();
    void typedBuyer_data();
    void typedBuyer();
    void taxType_data();
    void taxType();
    void postedBody_data();
    void postedBody();
    void freeAndDiscountBounds_data();
    void freeAndDiscountBounds();
    void rateFarAboveMrp_data();
    void rateFarAboveMrp();
    void newBuyerResetsTheTaxType();
    void paymentModes_data();
    void paymentModes();
    void printedInvoice();
    void creditQuestion();
    void creditCheckIsExactAtTheLimit_data();
    void creditCheckIsExactAtTheLimit();
    void billDiscountAboveTheBill_data();
    void billDiscountAboveTheBill();
};

void TestWholesaleRules::lineFigures_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("qty");
    QTest::addColumn<QString>("free");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<double>("taxable");
    QTest::addColumn<double>("gst");
    QTest::addColumn<double>("total");
    QTest::addColumn<bool>("valid");
    // 100 × 10 = 1000, 5% off leaves 950 taxable, 12% GST is 114, and the total is 1064.
    QTest::newRow("100 x 10, 5% off, GST 12") << "100"
                                              << "10"
                                              << "0"
                                              << "5" << true << 950.0 << 114.0 << 1064.0 << true;
    // The 3 free strips leave all three figures as in the row above.
    QTest::newRow("free strips carry no amount") << "100"
                                                 << "10"
                                                 << "3"
                                                 << "5" << true << 950.0 << 114.0 << 1064.0 << true;
    // Without a product the figures are still worked out; only validity fails.
    QTest::newRow("no product") << "100"
                                << "10"
                                << "0"
                                << "5" << false << 950.0 << 114.0 << 1064.0 << false;
    // Text that is no number counts as 0 strips, so every figure is 0.
    QTest::newRow("letters for a quantity") << "100"
                                            << "ten"
                                            << "0"
                                            << "0" << true << 0.0 << 0.0 << 0.0 << false;
    QTest::newRow("empty quantity") << "100"
                                    << ""
                                    << "0"
                                    << "0" << true << 0.0 << 0.0 << 0.0 << false;
    // Blanks are trimmed and fractions kept: 2.5 × 100 = 250, 12% of that is 30, total 280.
    QTest::newRow("fractional strips with blanks") << "100"
                                                   << " 2.5 "
                                                   << "0"
                                                   << "0" << true << 250.0 << 30.0 << 280.0 << true;
    // As at the retail counter: a line is never sold below nothing, nor priced up by a
    // negative discount.
    QTest::newRow("discount above 100 counts as 100") << "100"
                                                      << "10"
                                                      << "0"
                                                      << "150" << true << 0.0 << 0.0 << 0.0 << true;
    // The discount is clamped to 0, so 1000 taxable, 120 GST, 1120.
    QTest::newRow("a negative discount counts as 0") << "100"
                                                     << "10"
                                                     << "0"
                                                     << "-20" << true << 1000.0 << 120.0 << 1120.0 << true;
    // Zero strips make a line invalid even though its figures are all 0.
    QTest::newRow("zero strips") << "100"
                                 << "0"
                                 << "0"
                                 << "0" << true << 0.0 << 0.0 << 0.0 << false;
    // Negative strips carry through to negative figures and make the line invalid.
    QTest::newRow("negative strips") << "100"
                                     << "-2"
                                     << "0"
                                     << "0" << true << -200.0 << -24.0 << -224.0 << false;
    // An exponent is no typed figure: the rate counts as nothing (and the save refuses it).
    QTest::newRow("a rate with an exponent counts as nothing") << "1e308"
                                                               << "10"
                                                               << "0"
                                                               << "0" << true << 0.0 << 0.0 << 0.0 << true;
}

void TestWholesaleRules::lineFigures()
{
    QFETCH(QString, rate);
    QFETCH(QString, qty);
    QFETCH(QString, free);
    QFETCH(QString, discount);
    QFETCH(bool, complete);
    QFETCH(double, taxable);
    QFETCH(double, gst);
    QFETCH(double, total);
    QFETCH(bool, valid);
    const auto line = typedLine(rate, qty, discount, 12, complete, free);
    // Validity is checked on its own, before the figures.
    QCOMPARE(line->isValid(), valid);
    if (qIsInf(taxable))
        return;
    // The figures are compared as doubles; every expected value here is a whole number.
    QCOMPARE(line->taxableTotal().toDouble(), taxable);
    QCOMPARE(line->gstAmount().toDouble(), gst);
    QCOMPARE(line->lineTotal().toDouble(), total);
}

void TestWholesaleRules::unitsPerPack_data()
{
    QTest::addColumn<bool>("hasBatch");
    QTest::addColumn<std::optional<qint64>>("figure");
    QTest::addColumn<qint64>("units");
    // With no batch the fallback is 10 a pack.
    QTest::newRow("no batch") << false << std::optional<qint64>() << qint64(10);
    QTest::newRow("batch without a figure") << true << std::optional<qint64>() << qint64(10);
    QTest::newRow("15 per pack") << true << std::optional<qint64>(15) << qint64(15);
    // A figure below 1 counts as 1, so the quantity sent is never multiplied by zero or a
    // negative.
    QTest::newRow("0 counts as 1") << true << std::optional<qint64>(0) << qint64(1);
    QTest::newRow("negative counts as 1") << true << std::optional<qint64>(-4) << qint64(1);
}

void TestWholesaleRules::unitsPerPack()
{
    QFETCH(bool, hasBatch);
    QFETCH(std::optional<qint64>, figure);
    QFETCH(qint64, units);
    B2BLineForm line;
    if (hasBatch)
        line.fillBatch(batchRow(5, 50, figure));
    QCOMPARE(line.unitsPerPack(), units);
}

void TestWholesaleRules::footerTotals_data()
{
    QTest::addColumn<B2BLines>("lines");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("adjustment");
    QTest::addColumn<QString>("subtotal");
    QTest::addColumn<QString>("gst");
    QTest::addColumn<QString>("payable");
    QTest::addColumn<int>("validLines");
    // One blank line: it counts in lineCount but not in validLines.
    QTest::newRow("a fresh counter") << B2BLines{std::make_shared<B2BLineForm>()} << "0.00"
                                     << "0.00"
                                     << "0.00"
                                     << "0.00"
                                     << "0.00" << 0;
    // 950 + 2 × 50 = 1050 subtotal, GST 114 + 5 = 119, payable 1169.
    QTest::newRow("two lines") << B2BLines{typedLine("100", "10", "5"), typedLine("50", "2", "0", 5)}
                               << "0.00"
                               << "0.00"
                               << "1050.00"
                               << "119.00"
                               << "1169.00" << 2;
    // 200 plus 50% GST is 300. A discount of 500 is larger, and the payable stops at 0.00 and does
    // not go negative.
    QTest::newRow("discount larger than the total") << B2BLines{typedLine("100", "2", "0", 50)} << "500"
                                                    << "0"
                                                    << "200.00"
                                                    << "100.00"
                                                    << "0.00" << 1;
    // 1064 − 50 = 1014.
    QTest::newRow("negative adjustment") << B2BLines{typedLine("100", "10", "5")} << "0"
                                         << "-50"
                                         << "950.00"
                                         << "114.00"
                                         << "1014.00" << 1;
    // A discount or adjustment that is no number counts as 0.
    QTest::newRow("inputs that are no number") << B2BLines{typedLine("100", "10", "5")} << "ten"
                                               << "abc"
                                               << "950.00"
                                               << "114.00"
                                               << "1064.00" << 1;
    // The incomplete line at 400 × 3 adds nothing. lineCount still counts it, as the last
    // comparison in footerTotals shows.
    QTest::newRow("an incomplete line changes nothing")
        << B2BLines{typedLine("100", "10", "5"), typedLine("400", "3", "0", 12, false)} << "0"
        << "0"
        << "950.00"
        << "114.00"
        << "1064.00" << 1;
}

void TestWholesaleRules::footerTotals()
{
    QFETCH(B2BLines, lines);
    QFETCH(QString, discount);
    QFETCH(QString, adjustment);
    QFETCH(QString, subtotal);
    QFETCH(QString, gst);
    QFETCH(QString, payable);
    QFETCH(int, validLines);
    const WholesaleTotals totals = WholesaleTotals::of(lines, discount, adjustment);
    // amountText gives two-decimal text, so "0.00" and "1050.00" compare as shown.
    QCOMPARE(amountText(totals.subtotal), subtotal);
    QCOMPARE(amountText(totals.gstTotal), gst);
    QCOMPARE(amountText(totals.totalPayable), payable);
    QCOMPARE(totals.validLines, validLines);
    QCOMPARE(totals.lineCount, lines.size());
}

void TestWholesaleRules::expiryMark_data()
{
    // A time of day after midnight, so a date-only expiry lands on a fraction of a day.
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 30));
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<std::optional<QString>>("expiry");
    QTest::addColumn<ExpiryLevel>("level");
    QTest::addColumn<QString>("mark");
    // Expiry exactly `days` after now, time of day included, in ISO text.
    const auto in = [&](int days) { return std::optional<QString>(now.addDays(days).toString(Qt::ISODate)); };
    // Fewer than 30 whole days (past expiry included) is Urgent, 30 to 89 is Near, and 90 or more
    // is Plain. Urgent and Near carry the same mark.
    QTest::newRow("29 whole days") << now << in(29) << ExpiryLevel::Urgent << " ⚠";
    QTest::newRow("30 whole days") << now << in(30) << ExpiryLevel::Near << " ⚠";
    QTest::newRow("89 whole days") << now << in(89) << ExpiryLevel::Near << " ⚠";
    QTest::newRow("90 whole days") << now << in(90) << ExpiryLevel::Plain << "";
    QTest::newRow("expired") << now << in(-3) << ExpiryLevel::Urgent << " ⚠";
    // That midnight is 29 whole days and 13.5 hours after now, so it counts as 29 days: Urgent.
    QTest::newRow("a date alone is its midnight")
        << now << std::optional<QString>("2027-01-13") << ExpiryLevel::Urgent << " ⚠";
    // One day later is 30 whole days and 13.5 hours: Near.
    QTest::newRow("the next midnight is 30 days on")
        << now << std::optional<QString>("2027-01-14") << ExpiryLevel::Near << " ⚠";
    // A missing expiry or text that is no date gets no mark.
    QTest::newRow("no expiry") << now << std::optional<QString>() << ExpiryLevel::Plain << "";
    QTest::newRow("not a date") << now << std::optional<QString>("03/27") << ExpiryLevel::Plain << "";
}

void TestWholesaleRules::expiryMark()
{
    QFETCH(QDateTime, now);
    QFETCH(std::optional<QString>, expiry);
    QFETCH(ExpiryLevel, level);
    QFETCH(QString, mark);
    QCOMPARE(expiryMarkFor(expiry, now), (ExpiryMark{level, mark}));
}

void TestWholesaleRules::cleanLabelCutsThePhone_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("clean");
    // The cut starts at the first blank followed by a bracket.
    QTest::newRow("name and phone") << "City Pharma (9845012345)"
                                    << "City Pharma";
    // Everything from the first " (" onward goes, so both bracketed parts are dropped.
    QTest::newRow("two bracketed parts") << "City Pharma (North) (98450)"
                                         << "City Pharma";
    QTest::newRow("no bracket") << "City Pharma"
                                << "City Pharma";
    // With no blank before the bracket nothing is cut.
    QTest::newRow("bracket without a blank before it") << "City(Pharma)"
                                                       << "City(Pharma)";
}

void TestWholesaleRules::cleanLabelCutsThePhone()
{
    QFETCH(QString, label);
    QFETCH(QString, clean);
    QCOMPARE(party_lookup::cleanLabel(label), clean);
}

void TestWholesaleRules::buyerSuggestions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("offered");
    // Empty text offers every wholesale buyer, in list order.
    QTest::newRow("empty: every wholesale buyer") << "" << QList<qint64>{1, 3, 4, 5};
    // Matching ignores case and looks anywhere in the label: "SUN" finds 1 and 4.
    QTest::newRow("any case") << "SUN" << QList<qint64>{1, 4};
    // The phone inside the brackets is part of the label, so it matches.
    QTest::newRow("the phone counts") << "80123" << QList<qint64>{5};
    QTest::newRow("a retail customer is never offered") << "Ravi Kumar" << QList<qint64>{};
    // A leading blank is kept, and " City" matches no label.
    QTest::newRow("the text is not trimmed") << " City" << QList<qint64>{};
}

void TestWholesaleRules::buyerSuggestions()
{
    QFETCH(QString, text);
    QFETCH(QList<qint64>, offered);
    QCOMPARE(ids(wholesaleBuyerSuggestions(customers, text)), offered);
}

void TestWholesaleRules::typedBuyer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("buyer");
    // Trimmed, case-insensitive containment; the first wholesale entry in list order wins.
    QTest::newRow("the first in list order holding the text") << "sun" << std::optional<qint64>(1);
    // An exact label later in the list does not beat an earlier one that holds the text.
    QTest::newRow("even before a later exact name") << "Sun" << std::optional<qint64>(1);
    QTest::newRow("blanks around are ignored") << "  city pharma " << std::optional<qint64>(3);
    // Retail customers are never matched, even when typed in full.
    QTest::newRow("a retail customer typed in full") << "Ravi Kumar" << std::optional<qint64>();
    QTest::newRow("nobody") << "Apollo" << std::optional<qint64>();
    // Text that is blank once trimmed matches nobody.
    QTest::newRow("blank") << "   " << std::optional<qint64>();
}

void TestWholesaleRules::typedBuyer()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, buyer);
    const std::optional<LookupItem> match = matchTypedBuyer(customers, text);
    QCOMPARE(match ? std::optional<qint64>(match->id) : std::nullopt, buyer);
}

void TestWholesaleRules::taxType_data()
{
    QTest::addColumn<std::optional<QString>>("buyer");
    QTest::addColumn<std::optional<QString>>("store");
    QTest::addColumn<QString>("type");
    const std::optional<QString> none;
    // Each GST number's first two digits name its state, and the rows are read by those digits.
    const std::optional<QString> karnataka("29ABCDE1234F1Z5");
    const std::optional<QString> maharashtra("27ABCDE1234F1Z5");
    // Same state prefix for buyer and store: intra.
    QTest::newRow("same state as the store")
        << maharashtra << std::optional<QString>("27PQRSX9876K1Z2") << "intra";
    QTest::newRow("another state than the store")
        << karnataka << std::optional<QString>("27PQRSX9876K1Z2") << "inter";
    QTest::newRow("a store outside 29 and a 29 buyer")
        << karnataka << std::optional<QString>("07PQRSX9876K1Z2") << "inter";
    // Blanks around either number are trimmed before the prefixes are compared.
    QTest::newRow("blanks around either number") << std::optional<QString>(" 27ABCDE1234F1Z5")
                                                 << std::optional<QString>("27PQRSX9876K1Z2 ") << "intra";
    // A buyer with no number, or an empty one, is taken as intra.
    QTest::newRow("buyer without a number") << none << std::optional<QString>("27PQRSX9876K1Z2") << "intra";
    QTest::newRow("buyer with an empty number") << std::optional<QString>("") << maharashtra << "intra";
    // With no store number the buyer is compared with 29: a 29 buyer is intra, a 27 buyer inter.
    QTest::newRow("store unknown: 29 is within") << karnataka << none << "intra";
    QTest::newRow("store unknown: another state") << maharashtra << none << "inter";
    // A store number of blanks counts as no number.
    QTest::newRow("store number blank: 29 rule") << maharashtra << std::optional<QString>("  ") << "inter";
    QTest::newRow("store unknown, no buyer number") << none << none << "intra";
}

void TestWholesaleRules::taxType()
{
    QFETCH(std::optional<QString>, buyer);
    QFETCH(std::optional<QString>, store);
    QFETCH(QString, type);
    QCOMPARE(gstTypeFor(buyer, store), type);
    // The documents ask the same rule.
    QCOMPARE(isInterstateSupply(buyer, store), type == QStringLiteral("inter"));
}

void TestWholesaleRules::postedBody_data()
{
    QTest::addColumn<std::optional<qint64>>("unitsPerPack");
    QTest::addColumn<std::optional<qint64>>("batchId");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("freeQuantity");
    QTest::addColumn<double>("unitPrice");
    // Strips × units per pack: 10 × 10 = 100 sold and 2 × 10 = 20 free units, at 100 / 10 = 10 a
    // unit.
    QTest::newRow("10 per pack") << std::optional<qint64>(10) << std::optional<qint64>(77) << 100.0 << 20.0
                                 << 10.0;
    // No figure falls back to 10 a pack.
    QTest::newRow("no figure: 10 per pack")
        << std::optional<qint64>() << std::optional<qint64>(77) << 100.0 << 20.0 << 10.0;
    // 150 and 30 units at 100 / 15 a unit.
    QTest::newRow("15 per pack") << std::optional<qint64>(15) << std::optional<qint64>(77) << 150.0 << 30.0
                                 << 100.0 / 15;
    // A pack of 0 counts as 1: 10 and 2 units at the full strip rate of 100.
    QTest::newRow("0 per pack counts as 1")
        << std::optional<qint64>(0) << std::optional<qint64>(77) << 10.0 << 2.0 << 100.0;
    // With no batch id the items carry no batchId key.
    QTest::newRow("a batch without id")
        << std::optional<qint64>(10) << std::optional<qint64>() << 100.0 << 20.0 << 10.0;
}

void TestWholesaleRules::postedBody()
{
    QFETCH(std::optional<qint64>, unitsPerPack);
    QFETCH(std::optional<qint64>, batchId);
    QFETCH(double, quantity);
    QFETCH(double, freeQuantity);
    QFETCH(double, unitPrice);
    WholesaleCounterFields fields;
    fields.b2bCustomerId = 13;
    fields.b2bAdjustmentText = QStringLiteral("-25.5");
    // A discount that is no number is sent as 0.
    fields.b2bDiscountText = QStringLiteral("x");
    fields.b2bGstType = QStringLiteral("inter");
    // Rate 100, 10 strips, 5% off, 12% GST, 2 free strips.
    const auto first = typedLine("100", "10", "5", 12, true, "2");
    // Refills the batch with the row's units per pack and batch id.
    first->fillBatch(batchRow(5, batchId, unitsPerPack));
    // The rate is set after the refill, so the expected unit prices all rest on 100.
    first->rateText = QStringLiteral("100");
    fields.b2bLines = {first, typedLine("70", "1", "0", 12, false)};

    const QJsonObject body = wholesaleInvoicePayload(fields, 4);
    QCOMPARE(body.value("branchId").toInteger(), 4);
    QCOMPARE(body.value("customerId").toInteger(), 13);
    QCOMPARE(body.value("adjustmentAmount").toDouble(), -25.5);
    QCOMPARE(body.value("discountAmount").toDouble(), 0.0);
    QCOMPARE(body.value("invoiceType").toString(), "b2b_tax");
    QCOMPARE(body.value("gstType").toString(), "inter");
    // No payment mode is set, and the body sends "account".
    QCOMPARE(body.value("paymentMode").toString(), "account");
    // The incomplete line is not sent; the complete one sends its sold strips at their
    // rate and its free strips as an item at no price, from the same batch.
    const QJsonArray items = body.value("items").toArray();
    QCOMPARE(items.size(), 2);
    const QJsonObject item = items.first().toObject();
    QCOMPARE(item.value("medicineId").toInteger(), 5);
    QCOMPARE(item.value("quantity").toDouble(), quantity);
    QCOMPARE(item.value("unitPrice").toDouble(), unitPrice);
    QCOMPARE(item.value("gstRate").toDouble(), 12.0);
    QCOMPARE(item.value("discountType").toString(), "PERCENT");
    QCOMPARE(item.value("discountValue").toDouble(), 5.0);
    QCOMPARE(item.value("discountPercent").toDouble(), 5.0);
    QCOMPARE(item.contains("batchId"), batchId.has_value());
    if (batchId)
        QCOMPARE(item.value("batchId").toInteger(), *batchId);
    const QJsonObject free = items.last().toObject();
    QCOMPARE(free.value("medicineId").toInteger(), 5);
    QCOMPARE(free.value("quantity").toDouble(), freeQuantity);
    QCOMPARE(free.value("unitPrice").toDouble(), 0.0);
    QCOMPARE(free.value("gstRate").toDouble(), 12.0);
    QCOMPARE(free.value("discountPercent").toDouble(), 0.0);
    // Same batch id on both items. When there is none, both values are undefined and still compare
    // equal.
    QCOMPARE(free.value("batchId"), item.value("batchId"));
}

void TestWholesaleRules::freeAndDiscountBounds_data()
{
    QTest::addColumn<QString>("free");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("freeShown");
    QTest::addColumn<QString>("discountShown");
    QTest::addColumn<double>("freeSent");
    QTest::addColumn<double>("discountSent");
    // 2 free strips are 20 units on a 10-unit pack.
    QTest::newRow("within bounds") << "2"
                                   << "5"
                                   << "2"
                                   << "5" << 20.0 << 5.0;
    // Negative free strips send no free item, and settleBounds shows them as 0.
    QTest::newRow("negative free: none") << "-3"
                                         << "5"
                                         << "0"
                                         << "5" << 0.0 << 5.0;
    // The discount is clamped to 100 both in the body and in the shown text.
    QTest::newRow("discount above 100") << "0"
                                        << "150"
                                        << "0"
                                        << "100" << 0.0 << 100.0;
    QTest::newRow("negative discount") << "0"
                                       << "-10"
                                       << "0"
                                       << "0" << 0.0 << 0.0;
    // Text that is no number is left as typed but sends 0 free units and a 0% discount.
    QTest::newRow("not numbers stay as typed") << "x"
                                               << "y"
                                               << "x"
                                               << "y" << 0.0 << 0.0;
}

void TestWholesaleRules::freeAndDiscountBounds()
{
    QFETCH(QString, free);
    QFETCH(QString, discount);
    WholesaleCounterFields fields;
    const auto line = typedLine("100", "1", discount, 12, true, free);
    fields.b2bLines = {line};
    // Qty 1, Free -3 once posted a stock movement of -20 units.
    const QJsonArray items = wholesaleInvoicePayload(fields, 1).value("items").toArray();
    // Items priced at 0 are the free ones; their units are summed, and each priced item must carry
    // the clamped discount.
    double freeSent = 0;
    for (const QJsonValue &item : items) {
        if (item.toObject().value("unitPrice").toDouble() == 0)
            freeSent += item.toObject().value("quantity").toDouble();
        else
            QTEST(item.toObject().value("discountPercent").toDouble(), "discountSent");
    }
    QTEST(freeSent, "freeSent");
    // The sold item stays 1 strip × 10 units whatever the free strips are.
    QCOMPARE(items.first().toObject().value("quantity").toDouble(), 10.0);
    // A discount above 100 still leaves a taxable amount of 0 or more.
    QVERIFY(fields.b2bLines.first()->taxableTotal() >= 0);

    // settleBounds rewrites the typed free and discount texts to their bounded values.
    line->settleBounds();
    QTEST(line->freeText, "freeShown");
    QTEST(line->discountText, "discountShown");
}

void TestWholesaleRules::rateFarAboveMrp_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<double>("mrp");
    QTest::addColumn<bool>("warned");
    // The warning needs a rate strictly above twice the MRP: 220 against 110 is not warned, 220.01
    // is.
    QTest::newRow("2500 against 110") << "2500" << 110.0 << true;
    QTest::newRow("twice the MRP") << "220" << 110.0 << false;
    QTest::newRow("just past twice") << "220.01" << 110.0 << true;
    QTest::newRow("below the MRP") << "95" << 110.0 << false;
    // An MRP of 0 never warns.
    QTest::newRow("no MRP known") << "2500" << 0.0 << false;
}

void TestWholesaleRules::rateFarAboveMrp()
{
    QFETCH(QString, rate);
    QFETCH(double, mrp);
    QFETCH(bool, warned);
    WholesaleCounterFields fields;
    const auto first = typedLine(rate, "1");
    first->medicine->mrp = test::decimalOf(mrp);
    // The incomplete second line at 5000 is not counted in the question.
    fields.b2bLines = {first, typedLine("5000", "1", "0", 12, false)};
    QCOMPARE(fields.b2bLines.first()->rateFarAboveMrp(), warned);
    // Only complete lines are asked about.
    const std::optional<QString> question = rateAboveMrpMessage(fields);
    QCOMPARE(question.has_value(), warned);
    if (warned) {
        // Rate and MRP are shown with two decimals after the medicine's name.
        QVERIFY2(question->contains(QStringLiteral("Azee 500: rate ₹")
                                    + QString::number(rate.toDouble(), 'f', 2)
                                    + QStringLiteral(" a strip, MRP ₹") + QString::number(mrp, 'f', 2)),
                 qPrintable(*question));
    }
}

void TestWholesaleRules::newBuyerResetsTheTaxType()
{
    WholesaleCounterFields fields;
    fields.b2bGstType = QStringLiteral("inter");
    // Clearing the buyer's figures puts the tax type back to intra.
    fields.clearBuyerFigures();
    QCOMPARE(fields.b2bGstType, "intra");
}

void TestWholesaleRules::paymentModes_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("sent");
    // Credit is sent as "account", UPI and bank as "online", and cash as it is.
    QTest::newRow("credit") << "credit"
                            << "account";
    QTest::newRow("cash") << "cash"
                          << "cash";
    QTest::newRow("upi") << "upi"
                         << "online";
    QTest::newRow("bank") << "bank"
                          << "online";
}

void TestWholesaleRules::paymentModes()
{
    QFETCH(QString, choice);
    QFETCH(QString, sent);
    WholesaleCounterFields fields;
    fields.b2bPaymentMode = choice;
    QCOMPARE(wholesaleInvoicePayload(fields, 1).value("paymentMode").toString(), sent);
    // The preview's payment mode must name the same value the payload sends.
    QCOMPARE(posPaymentModeName(wholesalePreviewFields(fields).paymentMode), sent);
}

void TestWholesaleRules::printedInvoice()
{
    WholesaleCounterFields fields;
    fields.b2bPaymentMode = QStringLiteral("cash");
    const auto first = typedLine("100", "10", "5", 12, true, "2");
    first->pack = QStringLiteral("1×10");
    fields.b2bLines = {first, typedLine("400", "3", "0", 12, false)};
    fields.b2bAdjustmentText = QStringLiteral("10");
    fields.b2bDiscountText = QStringLiteral("4");
    CustomerModel buyer;
    buyer.name = QStringLiteral("Anil Shah");
    buyer.shopName = QStringLiteral("City Pharma");
    buyer.gstNumber = QStringLiteral("27ABCDE1234F1Z5");
    buyer.phone = QStringLiteral("9845012345");
    fields.b2bCustomer = buyer;
    fields.b2bOutstanding = 4500;
    fields.b2bCreditLimit = 50000;

    // 1000 gross, less 50 item discount, plus 114 GST, less the 4 bill discount, plus the 10
    // adjustment: 1070. The subtotal shows 1000, before the item discount.
    const SalesReceiptPreviewFields preview = wholesalePreviewFields(fields);
    QCOMPARE(preview.businessType, "distributor");
    QCOMPARE(preview.paymentMode, PosPaymentMode::cash);
    QCOMPARE(preview.subtotal, ExactAmount(1000));
    QCOMPARE(preview.tax, ExactAmount(114));
    QCOMPARE(preview.grandTotal, ExactAmount(1070));
    QCOMPARE(preview.adjustment.value(), ExactAmount(10));
    QCOMPARE(preview.billDiscount.value(), ExactAmount(4));
    QCOMPARE(preview.customerName, "City Pharma");
    QCOMPARE(preview.customerGst, "27ABCDE1234F1Z5");
    QCOMPARE(preview.customerPhone, "9845012345");
    QCOMPARE(preview.customerAddress, std::nullopt);
    QCOMPARE(preview.doctorName, std::nullopt);
    QCOMPARE(preview.outstandingText, "OUTSTANDING: INR 4500.00 | CREDIT LIMIT: INR 50000.00");
    // The incomplete line is not printed.
    QCOMPARE(preview.items.size(), 1);
    const PosReceiptLine &line = preview.items.first();
    QCOMPARE(line.name, "Azee 500");
    // The quantity label is the 10 strips as typed, not the units; the 2 free strips go in
    // freeQty.
    QCOMPARE(line.qtyLabel, "10");
    QCOMPARE(line.qty, ExactAmount(10));
    QCOMPARE(line.rate, ExactAmount(100));
    QCOMPARE(line.gstAmount, ExactAmount(114));
    QCOMPARE(line.lineTotal, ExactAmount(1064));
    QCOMPARE(line.freeQty.value(), ExactAmount(2));
    QCOMPARE(line.batchNumber, "AZ-01");
    QCOMPARE(line.expiryDate, "2027-03-31");
    QCOMPARE(line.packSize, "1×10");
    QCOMPARE(line.mrp, ExactAmount(120));
    QCOMPARE(line.hsnCode, "300490");
    // The maker, as the server's copy of the invoice names it.
    QCOMPARE(line.companyName, "Alembic");

    // Without a shop name the buyer's own name; without figures no balance line.
    fields.b2bCustomer->shopName = QString();
    fields.b2bOutstanding = 0;
    fields.b2bCreditLimit = 0;
    QCOMPARE(wholesalePreviewFields(fields).customerName, "Anil Shah");
    QCOMPARE(wholesalePreviewFields(fields).outstandingText, std::nullopt);
}

void TestWholesaleRules::creditQuestion()
{
    // 45000 + 6000 = 51000, which is 1000 over the limit of 50000.
    QCOMPARE(creditLimitExceededMessage(45000, 6000, 50000),
             "This sale will put the customer outstanding at ₹51000.00, exceeding their credit limit of "
             "₹50000.00 by ₹1000.00.\n\nDo you want to request an Admin Override and approve this invoice?");
}

void TestWholesaleRules::creditCheckIsExactAtTheLimit_data()
{
    using test::exact;
    QTest::addColumn<ExactAmount>("outstanding");
    QTest::addColumn<ExactAmount>("totalPayable");
    QTest::addColumn<ExactAmount>("limit");
    QTest::addColumn<QString>("exceededBy"); // empty: within the limit
    // Each sum below lands on the limit exactly; in binary the last two land above it.
    QTest::newRow("a paisa to the limit") << exact("99999.99") << exact("0.01") << exact("100000.00") << "";
    QTest::newRow("0.1 + 0.2 against 0.3") << exact("0.1") << exact("0.2") << exact("0.3") << "";
    QTest::newRow("38732.98 + 887.16 against 39620.14")
        << exact("38732.98") << exact("887.16") << exact("39620.14") << "";
    // 100000.01 against 100000.00 goes over by 0.01.
    QTest::newRow("a paisa over") << exact("99999.99") << exact("0.02") << exact("100000.00") << "0.01";
    // The bill counts as the footer shows it: 41.305 is 41.31.
    QTest::newRow("a half paisa rounds the bill up")
        << exact("99958.69") << exact("41.305") << exact("99999.99") << "0.01";
}

void TestWholesaleRules::creditCheckIsExactAtTheLimit()
{
    QFETCH(ExactAmount, outstanding);
    QFETCH(ExactAmount, totalPayable);
    QFETCH(ExactAmount, limit);
    QFETCH(QString, exceededBy);
    // The check and the message must agree, and the message must name the excess with two
    // decimals.
    QCOMPARE(exceedsCreditLimit(outstanding, totalPayable, limit), !exceededBy.isEmpty());
    if (!exceededBy.isEmpty())
        QVERIFY2(creditLimitExceededMessage(outstanding, totalPayable, limit)
                     .contains(QStringLiteral(" by ₹") + exceededBy + QLatin1Char('.')),
                 qPrintable(creditLimitExceededMessage(outstanding, totalPayable, limit)));
}

void TestWholesaleRules::billDiscountAboveTheBill_data()
{
    // Two strips at 100 with 12 % GST: a bill of 224.00 before the CR/DR.
    QTest::addColumn<QString>("discount");
    // An empty discount or adjustment counts as none.
    QTest::addColumn<QString>("adjustment");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("none") << ""
                          << ""
                          << "";
    // A discount equal to the bill is allowed.
    QTest::newRow("the whole bill") << "224"
                                    << "0"
                                    << "";
    QTest::newRow("a paisa more")
        << "224.01"
        << "0"
        << "The bill discount of ₹224.01 is more than the bill of ₹224.00. Please correct the discount.";
    QTest::newRow("a slipped digit")
        << "2240"
        << ""
        << "The bill discount of ₹2240.00 is more than the bill of ₹224.00. Please correct the discount.";
    // The bill less its credit is 224 − 150 = 74, and a discount of 100 is above it.
    QTest::newRow("more than the bill less its credit")
        << "100"
        << "-150"
        << "The bill discount of ₹100.00 is more than the bill of ₹74.00. Please correct the discount.";
    // The bill plus its debit is 224 + 30 = 254, and a discount of 250 fits.
    QTest::newRow("within the bill and its debit") << "250"
                                                   << "30"
                                                   << "";
    // The credit is the wrong figure, not a discount of nothing.
    QTest::newRow("a credit above the bill")
        << "0"
        << "-300"
        << "The CR/DR Adj of ₹-300.00 is a credit above the bill of ₹224.00. Please correct the CR/DR Adj.";
    // When the credit alone exceeds the bill, the refusal names the CR/DR Adj, not the discount.
    QTest::newRow("a credit above the bill beside a discount")
        << "10"
        << "-224.01"
        << "The CR/DR Adj of ₹-224.01 is a credit above the bill of ₹224.00. Please correct the CR/DR Adj.";
    // A credit equal to the whole bill is allowed.
    QTest::newRow("a credit of the whole bill") << "0"
                                                << "-224"
                                                << "";
}

void TestWholesaleRules::billDiscountAboveTheBill()
{
    QFETCH(QString, discount);
    QFETCH(QString, adjustment);
    QFETCH(QString, refusal);
    WholesaleCounterFields fields;
    // A valid line of 2 × 100 at 12% makes the 224.00 bill; the incomplete line adds nothing.
    fields.b2bLines = {typedLine("100", "2"), typedLine("400", "3", "0", 12, false)};
    fields.b2bDiscountText = discount;
    fields.b2bAdjustmentText = adjustment;
    // No refusal compares as an empty string.
    QCOMPARE(billDiscountAboveBillMessage(fields).value_or(QString()), refusal);
}

TESSARO_TEST(TestWholesaleRules)
#include "tst_wholesale_rules.moc"
