/*
 * Checks the exact bytes a wholesale tax invoice is posted with, as receivedInvoiceBody reads them
 * from wholesaleInvoiceJson. Each data row gives the lines as typed (rate a strip, strips,
 * discount, GST), a bill discount and an adjustment. lineOf turns each typed line into a
 * B2BLineForm on a made-up batch. The test function puts those lines in WholesaleCounterFields for
 * buyer 13 and compares the whole body for branch 4. The expected bodies show strips sent as
 * units, the strip rate divided by the units per pack, keys in alphabetical order and a credit
 * sale sent as "account".
 */
#include <QTest>

#include "features/wholesale_counter/b2b_line_form.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "support/exact_figures.h"
#include "support/received_invoice.h"
#include "support/test_registry.h"

// The bytes the server receives for a wholesale tax invoice: every figure the exact
// decimal the counter holds, never a double's neighbour of it nor an exponent.

using namespace tessaro;
using namespace tessaro::test;

namespace {

// One line as the clerk types it: rate, strips and discount stay text so the counter parses them,
// and only the GST rate is a number.
struct TypedLine
{
    QString name;
    // Serves as the medicine id and also sets the batch: the batch number is "B-" plus the id and
    // the batch id is ten times it, which is why the bodies carry batchId 10, 20, 30 and 40.
    qint64 id;
    // Divides the strip rate and multiplies the strips in the body: for the first row 64.25 / 10 =
    // 6.425 a unit and 3 strips × 10 = 30 units.
    qint64 unitsPerPack;
    QString rate;
    QString strips;
    QString discount;
    double gst;
};

// Builds a complete line, with a medicine and its batch, so the counter sends it and does not drop
// it as incomplete.
std::shared_ptr<B2BLineForm> lineOf(const TypedLine &typed)
{
    MedicineSearchItem row;
    row.id = typed.id;
    row.medicineName = typed.name;
    row.batchNumber = QStringLiteral("B-") + QString::number(typed.id);
    row.batchId = typed.id * 10;
    row.unitsPerPack = typed.unitsPerPack;
    // Stock and MRP sit far above any figure typed in the rows.
    row.stockQty = 100000;
    row.mrp = test::decimalOf(1e9);
    row.expiryDate = QStringLiteral("2030-03-31");
    auto line = std::make_shared<B2BLineForm>();
    line->medicine = row;
    // fillBatch runs before the typed texts are set, so the rate, strips and discount below are
    // the ones the line holds.
    line->fillBatch(row);
    line->rateText = typed.rate;
    line->qtyText = typed.strips;
    line->discountText = typed.discount;
    // decimalOf turns the double GST rate into the line's decimal, and the body shows it back as
    // 12, 5 or 0.
    line->gstPercent = test::decimalOf(typed.gst);
    return line;
}

} // namespace

// Lets a QList<TypedLine> be a QTest data column.
Q_DECLARE_METATYPE(QList<TypedLine>)

class TestWholesaleInvoiceText : public QObject
{
    Q_OBJECT

private slots:
    void serverReceivesTheExactDecimals_data();
    void serverReceivesTheExactDecimals();
};

// Each row has quotients that a short decimal cannot hold. 180.85 / 15 goes as 12.056666666666667,
// 100000 / 14 as 7142.8571428571429, and 99999999.99 / 10 as exactly 9999999.999. The strips in
// the third row are fractional: 1.5 × 14 = 21 units.
void TestWholesaleInvoiceText::serverReceivesTheExactDecimals_data()
{
    QTest::addColumn<QList<TypedLine>>("lines");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("adjustment");
    // The whole body is compared byte for byte, so any change in key order, number text or spacing
    // fails the row.
    QTest::addColumn<QByteArray>("body");

    // Its exact total is 41.305: a strip rate over a pack of 15 is a quotient no
    // decimal writes, sent to seventeen significant digits.
    QTest::newRow("the 41.305 bill")
        << QList<TypedLine>{{"Augmentin 625", 1, 10, "64.25", "3", "2.5", 12},
                            {"Allegra 120", 2, 15, "180.85", "1", "0", 12}}
        << "371.73"
        << ""
        << QByteArray(R"({"adjustmentAmount":0,"branchId":4,"customerId":13,"discountAmount":371.73,)"
                      R"("gstType":"intra","invoiceType":"b2b_tax","items":[)"
                      R"({"batchId":10,"discountPercent":2.5,"discountType":"PERCENT","discountValue":2.5,)"
                      R"("gstRate":12,"medicineId":1,"quantity":30,"unitPrice":6.425},)"
                      R"({"batchId":20,"discountPercent":0,"discountType":"PERCENT","discountValue":0,)"
                      R"("gstRate":12,"medicineId":2,"quantity":15,"unitPrice":12.056666666666667}],)"
                      R"("paymentMode":"account"})");
    // Typed figures a double holds only as a neighbour: 0.30 went as 0.3 by luck of
    // the shortest text, a sum of them would not.
    QTest::newRow("typed paise")
        << QList<TypedLine>{{"Dolo 650", 3, 10, "99999999.99", "1", "0.05", 5}} << "1234.05"
        << "0.30"
        << QByteArray(R"({"adjustmentAmount":0.3,"branchId":4,"customerId":13,"discountAmount":1234.05,)"
                      R"("gstType":"intra","invoiceType":"b2b_tax","items":[)"
                      R"({"batchId":30,"discountPercent":0.05,"discountType":"PERCENT","discountValue":0.05,)"
                      R"("gstRate":5,"medicineId":3,"quantity":10,"unitPrice":9999999.999}],)"
                      R"("paymentMode":"account"})");
    // Large round figures go as plain digits, never as 1e+05.
    QTest::newRow("round lakhs")
        << QList<TypedLine>{{"Insulin", 4, 14, "100000", "1.5", "0", 0}} << "100000"
        << "-25.5"
        << QByteArray(R"({"adjustmentAmount":-25.5,"branchId":4,"customerId":13,"discountAmount":100000,)"
                      R"("gstType":"intra","invoiceType":"b2b_tax","items":[)"
                      R"({"batchId":40,"discountPercent":0,"discountType":"PERCENT","discountValue":0,)"
                      R"("gstRate":0,"medicineId":4,"quantity":21,"unitPrice":7142.8571428571429}],)"
                      R"("paymentMode":"account"})");
}

void TestWholesaleInvoiceText::serverReceivesTheExactDecimals()
{
    QFETCH(QList<TypedLine>, lines);
    QFETCH(QString, discount);
    QFETCH(QString, adjustment);
    QFETCH(QByteArray, body);
    WholesaleCounterFields fields;
    fields.b2bCustomerId = 13;
    // The body shows this choice sent as "account".
    fields.b2bPaymentMode = QStringLiteral("credit");
    fields.b2bDiscountText = discount;
    fields.b2bAdjustmentText = adjustment;
    // Empties any lines the fields start with, so the body lists only the row's lines, in their
    // order.
    fields.b2bLines.clear();
    for (const TypedLine &line : lines)
        fields.b2bLines.append(lineOf(line));

    // No tax type is set here, and every body expects "intra".
    QCOMPARE(receivedInvoiceBody(wholesaleInvoiceJson(fields, 4)), body);
}

TESSARO_TEST(TestWholesaleInvoiceText)
#include "tst_wholesale_invoice_text.moc"
