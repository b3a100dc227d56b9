#include <QJsonDocument>
#include <QTest>

#include "features/billing/queued_bill.h"
#include "features/refused_bills/queued_sale_amount.h"
#include "support/test_registry.h"

// A queued sale read back from its row for the clerk: what it holds and what it comes to,
// as the server bills it.

using namespace tessaro;

class TestQueuedSale : public QObject
{
    Q_OBJECT

private slots:
    void amountIsWhatTheServerBills_data();
    void amountIsWhatTheServerBills();
    void readsItsRow();
    void unreadableRowHidesNothingElse();
};

void TestQueuedSale::amountIsWhatTheServerBills_data()
{
    QTest::addColumn<QByteArray>("invoice");
    QTest::addColumn<double>("amount");
    // 2 strips of 10 at ₹5 a tablet with 12% GST.
    QTest::newRow("retail") << QByteArray(
        R"({"customerId":1,"items":[{"medicineId":1,"batchId":10,"quantity":20,)"
        R"("unitPrice":5,"gstRate":12,"discountPercent":0}]})")
                            << 112.0;
    // ₹600 less 10%, 5% GST on ₹540; the free strip at no price; less ₹20, plus ₹5.
    QTest::newRow("wholesale with a free strip, discount and adjustment")
        << QByteArray(R"({"invoiceType":"b2b_tax","customerId":13,"discountAmount":20,"adjustmentAmount":5,)"
                      R"("items":[{"medicineId":5,"batchId":51,"quantity":60,"unitPrice":10,"gstRate":5,)"
                      R"("discountPercent":10},{"medicineId":5,"batchId":51,"quantity":10,"unitPrice":0,)"
                      R"("gstRate":5,"discountPercent":0}]})")
        << 552.0;
}

void TestQueuedSale::amountIsWhatTheServerBills()
{
    QFETCH(QByteArray, invoice);
    QFETCH(double, amount);
    QCOMPARE(queuedSaleAmount(QueuedSale::fromInvoice(QJsonDocument::fromJson(invoice).object())).toDouble(),
             amount);
}

void TestQueuedSale::readsItsRow()
{
    const sql::Row row{
        {"request_key", "5f3c2a10-aaaa-4000-8000-000000000001"},
        {"payload_json",
         R"({"clientRef":"5f3c2a10-aaaa-4000-8000-000000000001","invoice":{"invoiceType":"b2b_tax",)"
         R"("customerId":13,"paymentMode":"account","gstType":"inter","items":[{"medicineId":5,)"
         R"("batchId":51,"quantity":60,"unitPrice":10,"gstRate":5,"discountPercent":2.5}]},)"
         R"("tenantId":7})"},
        {"created_at", "2026-12-16T04:30:00.000Z"},
        {"failure_reason", "Insufficient stock"},
    };
    const QueuedSale sale = QueuedBill::read(row).sale();
    QCOMPARE(sale.reference, "5f3c2a10-aaaa-4000-8000-000000000001");
    QCOMPARE(sale.shortReference(), "5f3c2a10");
    QCOMPARE(sale.tenantId, std::optional<qint64>(7));
    QCOMPARE(sale.createdAt, QDateTime(QDate(2026, 12, 16), QTime(4, 30), Qt::UTC));
    QCOMPARE(sale.reason, "Insufficient stock");
    QVERIFY(sale.wholesale);
    QCOMPARE(sale.customerId, std::optional<qint64>(13));
    QCOMPARE(sale.paymentMode, "account");
    QCOMPARE(sale.gstType, "inter");
    QVERIFY(sale.items == (QList<QueuedSaleItem>{{5, 51, 60, 10, 5, 2.5}}));
}

// A row whose text is not JSON still names its reference and reason, with nothing else.
void TestQueuedSale::unreadableRowHidesNothingElse()
{
    const QueuedSale sale = QueuedBill::read(sql::Row{
        {"request_key", "ref-broken"},
        {"payload_json", "{not json"},
        {"created_at", "yesterday"},
        {"failure_reason", "a queued bill could not be read"},
    }).sale();
    QCOMPARE(sale.reference, "ref-broken");
    QCOMPARE(sale.reason, "a queued bill could not be read");
    QVERIFY(!sale.createdAt.isValid());
    QVERIFY(!sale.customerId);
    QVERIFY(sale.items.isEmpty());
    QCOMPARE(queuedSaleAmount(sale).toDouble(), 0.0);
}

TESSARO_TEST(TestQueuedSale)
#include "tst_queued_sale_amount.moc"
