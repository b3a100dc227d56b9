#include <QTest>

#include "features/retail_counter/retail_sale.h"
#include "support/exact_figures.h"
#include "support/received_invoice.h"
#include "support/test_registry.h"

// The bytes the server receives for a retail sale: the price of a loose tablet is the
// strip's price over its pack, sent as that quotient, never as a double's neighbour.

using namespace tessaro;
using namespace tessaro::test;

class TestRetailSaleText : public QObject
{
    Q_OBJECT

private slots:
    void serverReceivesTheExactDecimals_data();
    void serverReceivesTheExactDecimals();
};

void TestRetailSaleText::serverReceivesTheExactDecimals_data()
{
    QTest::addColumn<double>("stripPrice");
    QTest::addColumn<int>("strips");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QByteArray>("item");

    // A discount of 2.5 typed is billed as the whole 3 % its commit makes it.
    QTest::newRow("loose tablets of a strip of 15")
        << 180.85 << 1 << 7 << "2.5"
        << QByteArray(R"({"batchId":20,"discountPercent":3,"discountType":"PERCENT","discountValue":3,)"
                      R"("gstRate":12,"medicineId":2,"quantity":22,"unitPrice":12.056666666666667})");
    // 50 / 3 is 16.666666666666668 as the shortest text of the nearest double.
    QTest::newRow("a third") << 250.0 << 0 << 4 << "0"
                             << QByteArray(R"({"batchId":20,"discountPercent":0,"discountType":"PERCENT",)"
                                           R"("discountValue":0,"gstRate":12,"medicineId":2,"quantity":4,)"
                                           R"("unitPrice":16.666666666666667})");
    // A discount typed below half a percent is billed as none, as its commit takes it.
    QTest::newRow("paise") << 1234.05 << 3 << 0 << "0.3"
                           << QByteArray(R"({"batchId":20,"discountPercent":0,"discountType":"PERCENT",)"
                                         R"("discountValue":0,"gstRate":12,"medicineId":2,"quantity":45,)"
                                         R"("unitPrice":82.27})");
}

void TestRetailSaleText::serverReceivesTheExactDecimals()
{
    QFETCH(double, stripPrice);
    QFETCH(int, strips);
    QFETCH(int, tabs);
    QFETCH(QString, discount);
    QFETCH(QByteArray, item);
    MedicineItem medicine;
    medicine.id = 2;
    medicine.batchId = 20;
    medicine.medicineName = QStringLiteral("Allegra 120");
    medicine.salePrice = test::decimalOf(stripPrice);
    medicine.unitsPerPack = 15;
    medicine.gstPercent = 12;
    medicine.availableQty = 1000;
    medicine.stockQty = 1000;
    PosCartLine line(medicine);
    line.gstPercent = 12;
    line.strips = strips;
    line.tabs = tabs;
    line.discountText = discount;

    const QByteArray sent =
        retailSaleJson(RetailSaleParties{7, 9, std::nullopt}, PosPaymentMode::cash, {line});
    QCOMPARE(receivedInvoiceBody(sent),
             R"({"branchId":7,"customerId":9,"doctorId":null,"gstType":"intra","items":[)" + item
                 + R"(],"paymentMode":"cash"})");
}

TESSARO_TEST(TestRetailSaleText)
#include "tst_retail_sale_text.moc"
