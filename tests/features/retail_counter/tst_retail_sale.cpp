#include <QJsonArray>
#include <QTest>

#include "features/billing/party_lookup.h"
#include "features/retail_counter/held_bill.h"
#include "features/retail_counter/retail_counter_fields.h"
#include "features/retail_counter/retail_sale.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

using OptionalDouble = std::optional<double>;

// A batch of Paracetamol 500 sold at 50 a strip of 10 (MRP 56, 12 % GST), unless told
// otherwise.
MedicineItem medicine(qint64 id = 1, OptionalDouble salePrice = 50, OptionalDouble mrp = 56, qint64 pack = 10)
{
    MedicineItem item;
    item.id = id;
    item.batchId = id * 10;
    item.medicineName = QStringLiteral("Medicine %1").arg(id);
    item.companyName = QStringLiteral("Maker");
    item.batchNumber = QStringLiteral("B%1").arg(id);
    item.expiryDate = QStringLiteral("2030-01-01");
    item.salePrice = salePrice;
    item.mrp = mrp;
    item.unitsPerPack = pack;
    item.gstPercent = 12;
    item.availableQty = 1000;
    item.stockQty = 1000;
    return item;
}

PosCartLine line(const MedicineItem &item, double strips, double tabs, const QString &discount = "0")
{
    PosCartLine result(item);
    result.strips = strips;
    result.tabs = tabs;
    result.discountText = discount;
    return result;
}

QList<LookupItem> customers()
{
    return {LookupItem{11, "Ravi Kumar (9000000001)", QStringLiteral("retail")},
            LookupItem{12, "Walk-in Customer (9845012345)", QStringLiteral("retail")}};
}

} // namespace

Q_DECLARE_METATYPE(PosCartLine)

class TestRetailSale : public QObject
{
    Q_OBJECT

private slots:
    void validLinesHaveQuantityAndPrice_data();
    void validLinesHaveQuantityAndPrice();
    void checkoutAmounts();
    void receiptLine_data();
    void receiptLine();
    void payloadOfASale();
    void payloadWithoutPartiesGoesToTheDefaults();
    void payloadOfTwentyLinesKeepsTheirOrder();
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
    QTest::newRow("no quantity") << line(medicine(), 0, 0) << false;
    QTest::newRow("no sale price or MRP") << line(medicine(1, 0, 0), 2, 0) << false;
    QTest::newRow("MRP only") << line(medicine(1, std::nullopt, 40), 1, 0) << true;
}

void TestRetailSale::validLinesHaveQuantityAndPrice()
{
    QFETCH(PosCartLine, cartLine);
    QFETCH(bool, valid);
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
    const RetailCheckoutAmounts amounts = retailCheckoutAmounts(lines);
    QCOMPARE(amounts.subtotal, 115.0);
    QVERIFY(qAbs(amounts.tax - 12.42) < 1e-9);
    QVERIFY(qAbs(amounts.grandTotal - 115.92) < 1e-9);
}

void TestRetailSale::receiptLine_data()
{
    QTest::addColumn<double>("strips");
    QTest::addColumn<double>("tabs");
    QTest::addColumn<QString>("qtyLabel");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("qty");
    QTest::newRow("strips and tablets: tablet price") << 2.0 << 3.0 << "2 Str + 3 Tab" << 5.0 << 23.0;
    QTest::newRow("whole strips: strip price") << 2.0 << 0.0 << "2 Str" << 50.0 << 20.0;
    QTest::newRow("tablets only: tablet price") << 0.0 << 4.0 << "4 Tab" << 5.0 << 4.0;
    // A strips cell of "1.5" bills 15 tablets and once printed "2 Str"; "0.4" billed 4.
    QTest::newRow("a fraction of a strip: strips and tablets as billed")
        << 1.5 << 0.0 << "1 Str + 5 Tab" << 5.0 << 15.0;
    QTest::newRow("less than half a strip") << 0.4 << 0.0 << "4 Tab" << 5.0 << 4.0;
    QTest::newRow("loose tablets that make a strip") << 1.5 << 5.0 << "2 Str" << 50.0 << 20.0;
    QTest::newRow("a fraction of a tablet keeps its decimals") << 0.0 << 2.5 << "2.5 Tab" << 5.0 << 2.5;
}

void TestRetailSale::receiptLine()
{
    QFETCH(double, strips);
    QFETCH(double, tabs);
    const QList<PosReceiptLine> receipt = posReceiptLines({line(medicine(), strips, tabs, "10")});
    QCOMPARE(receipt.size(), 1);
    const PosReceiptLine &printed = receipt.first();
    QCOMPARE(printed.name, "Medicine 1");
    QTEST(printed.qtyLabel, "qtyLabel");
    QTEST(printed.rate, "rate");
    QTEST(printed.qty, "qty");
    // The strip selling price, not the printed MRP.
    QCOMPARE(printed.mrp, 50.0);
    QCOMPARE(printed.discountPercent, 10.0);
    QCOMPARE(printed.gstRate, 12.0);
    QCOMPARE(printed.companyName, "Maker");
    QCOMPARE(printed.batchNumber, "B1");
    QCOMPARE(printed.expiryDate, "2030-01-01");
    const PosCartLine source = line(medicine(), strips, tabs, "10");
    QCOMPARE(printed.gstAmount, source.taxAmount());
    QCOMPARE(printed.lineTotal, source.taxableTotal() + source.taxAmount());
    QCOMPARE(printed.hsnCode, std::nullopt);
    QCOMPARE(printed.packSize, std::nullopt);
    QCOMPARE(printed.freeQty, std::nullopt);
}

void TestRetailSale::payloadOfASale()
{
    MedicineItem noBatch = medicine(2);
    noBatch.batchId.reset();
    const QJsonObject payload = retailSalePayload(RetailSaleParties{4, 11, 21}, PosPaymentMode::account,
                                                  {line(medicine(), 2, 3, "10"), line(noBatch, 1, 0)});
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
    QCOMPARE(payload, expected);
}

void TestRetailSale::payloadWithoutPartiesGoesToTheDefaults()
{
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
    for (int id = 20; id >= 1; --id)
        lines.append(line(medicine(id), 1, id % 3));
    const QJsonArray items =
        retailSalePayload(RetailSaleParties{}, PosPaymentMode::online, lines).value("items").toArray();
    QCOMPARE(items.size(), 20);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(items.at(i).toObject().value("medicineId").toInteger(), 20 - i);
}

void TestRetailSale::holdLabelsAndNumbers()
{
    RetailCounterFields retail;
    retail.cartLines = {line(medicine(), 1, 0)};
    QCOMPARE(holdPosBill(retail, {}), "Bill #1");
    retail.cartLines = {line(medicine(), 1, 0)};
    retail.patientText = "  ";
    QCOMPARE(holdPosBill(retail, {}), "Bill #2");
    // Recalling the first and holding again gives a number already in use.
    QVERIFY(recallHeldBill(retail, retail.heldBills.first().key));
    QCOMPARE(holdPosBill(retail, {}), "Bill #2");
    retail.cartLines = {line(medicine(), 1, 0)};
    retail.patientText = "  Asha Rao ";
    QCOMPARE(holdPosBill(retail, {}), "Asha Rao");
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
    const qint64 firstKey = retail.cartLines.first().key;

    QCOMPARE(holdPosBill(retail, customers()), "Ravi Kumar");
    QVERIFY(retail.cartLines.isEmpty());
    QCOMPARE(retail.patientId, 12);
    QCOMPARE(retail.patientText, "Walk-in Customer");
    QCOMPARE(retail.doctorId, std::nullopt);
    QCOMPARE(retail.doctorText, "");
    QCOMPARE(retail.addressText, "");
    QCOMPARE(retail.regNoText, "");
    QCOMPARE(retail.searchText, "");

    retail.searchText = "dolo";
    QVERIFY(recallHeldBill(retail, retail.heldBills.first().key));
    QVERIFY(retail.heldBills.isEmpty());
    QCOMPARE(retail.cartLines.size(), 2);
    // The same lines, with their quantities.
    QCOMPARE(retail.cartLines.first().key, firstKey);
    QCOMPARE(retail.cartLines.last().tabs, 5.0);
    QCOMPARE(retail.patientId, 11);
    QCOMPARE(retail.patientText, "Ravi Kumar");
    QCOMPARE(retail.doctorId, 21);
    QCOMPARE(retail.doctorText, "Dr. Mehta");
    QCOMPARE(retail.addressText, "12 MG Road");
    QCOMPARE(retail.regNoText, "RX-9");
    // The search is left as it is.
    QCOMPARE(retail.searchText, "dolo");
    QVERIFY(!recallHeldBill(retail, firstKey));
}

void TestRetailSale::deleteDropsOnlyThatBill()
{
    RetailCounterFields retail;
    for (int i = 0; i < 3; ++i) {
        retail.cartLines = {line(medicine(i + 1), 1, 0)};
        holdPosBill(retail, {});
    }
    const qint64 middle = retail.heldBills.at(1).key;
    QVERIFY(deleteHeldBill(retail, middle));
    QCOMPARE(retail.heldBills.size(), 2);
    QCOMPARE(retail.heldBills.first().label, "Bill #1");
    QCOMPARE(retail.heldBills.last().label, "Bill #3");
    QVERIFY(!deleteHeldBill(retail, middle));
    QVERIFY(retail.cartLines.isEmpty());
}

void TestRetailSale::heldTotalCountsEveryLine()
{
    HeldBill held;
    // A line without quantity or price counts as 0.
    held.lines = {line(medicine(), 2, 3, "10"), line(medicine(2), 0, 0), line(medicine(3, 0, 0), 4, 0)};
    QVERIFY(qAbs(held.total() - 115.92) < 1e-9);
}

void TestRetailSale::holdingAnEmptyBillDoesNothing()
{
    RetailCounterFields retail;
    retail.patientText = "Ravi";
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
    QTest::newRow("its name in other case, padded")
        << std::optional<qint64>(12) << " walk-in customer " << true;
    QTest::newRow("another name") << std::optional<qint64>(12) << "Ravi Kumar" << false;
    QTest::newRow("part of its name") << std::optional<qint64>(12) << "Walk" << false;
    QTest::newRow("nobody chosen") << std::optional<qint64>() << "Ravi Kumar" << false;
    QTest::newRow("chosen one gone from the list") << std::optional<qint64>(99) << "Ravi Kumar" << false;
}

void TestRetailSale::aChosenPartyStandsWhileItsNameIsShown()
{
    QFETCH(std::optional<qint64>, chosen);
    QFETCH(QString, text);
    QFETCH(bool, stands);
    QCOMPARE(party_lookup::stillChosen(customers(), chosen, text).has_value(), stands);
}

TESSARO_TEST(TestRetailSale)
#include "tst_retail_sale.moc"
