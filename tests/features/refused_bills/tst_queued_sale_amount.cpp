#include <QJsonDocument>
#include <QTest>

#include "core/sync/queued_bill.h"
#include "features/billing/queued_sale.h"
#include "base/rupee_format.h"
#include "features/refused_bills/queued_sale_amount.h"
#include "features/refused_bills/refused_bills_model.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

// A queued sale read back from its row for the clerk: what it holds and what it comes to,
// as the server bills it.

using namespace tessaro;
using tessaro::test::exact;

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
    QTest::addColumn<QString>("amount");
    // 2 strips of 10 at ₹5 a tablet with 12% GST.
    QTest::newRow("retail") << QByteArray(
        R"({"customerId":1,"items":[{"medicineId":1,"batchId":10,"quantity":20,)"
        R"("unitPrice":5,"gstRate":12,"discountPercent":0}]})")
                            << "112.00";
    // ₹600 less 10%, 5% GST on ₹540; the free strip at no price; less ₹20, plus ₹5.
    QTest::newRow("wholesale with a free strip, discount and adjustment")
        << QByteArray(R"({"invoiceType":"b2b_tax","customerId":13,"discountAmount":20,"adjustmentAmount":5,)"
                      R"("items":[{"medicineId":5,"batchId":51,"quantity":60,"unitPrice":10,"gstRate":5,)"
                      R"("discountPercent":10},{"medicineId":5,"batchId":51,"quantity":10,"unitPrice":0,)"
                      R"("gstRate":5,"discountPercent":0}]})")
        << "552.00";
    // As the wholesale counter queues it: Augmentin 3 strips of 10 at 64.25 less 2.5 %,
    // Allegra a strip of 15 at 180.85 (a tablet's price the seventeen-digit quotient),
    // 12 % GST on both, less a bill discount of 371.73: exactly 41.305, half a paisa that
    // a sum of doubles loses (41.30) and the server books as 41.31.
    QTest::newRow("wholesale with a bill discount near its total")
        << QByteArray(R"({"adjustmentAmount":0,"customerId":13,"discountAmount":371.73,"invoiceType":"b2b_tax",)"
                      R"("items":[{"batchId":61,"discountPercent":2.5,"gstRate":12,"medicineId":6,"quantity":30,)"
                      R"("unitPrice":6.425},{"batchId":71,"discountPercent":0,"gstRate":12,"medicineId":7,)"
                      R"("quantity":15,"unitPrice":12.056666666666667}]})")
        << "41.31";
    // A strip and a half of 15 at 972.83: 1459.245 exactly, while the posted quotient read
    // as its decimal gives 1459.2449999...
    QTest::newRow("wholesale, a half strip of a quotient price")
        << QByteArray(R"({"invoiceType":"b2b_tax","customerId":13,"items":[{"medicineId":1,"quantity":22.5,)"
                      R"("unitPrice":64.855333333333334,"gstRate":0,"discountPercent":0}]})")
        << "1459.25";
    // A row of figures kept as text (never written so, yet readable) reads the same.
    QTest::newRow("figures as text")
        << QByteArray(R"({"invoiceType":"b2b_tax","discountAmount":"0.30","items":[{"medicineId":5,)"
                      R"("quantity":"2.5","unitPrice":"1000000","gstRate":"0","discountPercent":"0"}]})")
        << "2499999.70";
}

void TestQueuedSale::amountIsWhatTheServerBills()
{
    QFETCH(QByteArray, invoice);
    QFETCH(QString, amount);
    const QueuedSale sale = QueuedSale::fromInvoice(QJsonDocument::fromJson(invoice).object());
    QCOMPARE(amountText(queuedSaleAmount(sale)), amount);
    // The Refused Bills list gives that figure, as the notice does.
    const RefusedBillsModel refused(
        {sale}, [](const QueuedSale &) { return QString(); }, [](const QueuedSale &) { return QString(); });
    QCOMPARE(refused.index(0, RefusedBillsModel::AmountColumn).data().toString(),
             QStringLiteral("₹") + indianGrouping(amount.section(QLatin1Char('.'), 0, 0)) + QLatin1Char('.')
                 + amount.section(QLatin1Char('.'), 1));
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
    const QueuedSale sale = QueuedSale::of(QueuedBill::read(row));
    QCOMPARE(sale.reference, "5f3c2a10-aaaa-4000-8000-000000000001");
    QCOMPARE(sale.shortReference(), "5f3c2a10");
    QCOMPARE(sale.tenantId, std::optional<qint64>(7));
    QCOMPARE(sale.createdAt, QDateTime(QDate(2026, 12, 16), QTime(4, 30), Qt::UTC));
    QCOMPARE(sale.reason, "Insufficient stock");
    QVERIFY(sale.wholesale);
    QCOMPARE(sale.customerId, std::optional<qint64>(13));
    QCOMPARE(sale.paymentMode, "account");
    QCOMPARE(sale.gstType, "inter");
    QVERIFY(sale.items == (QList<QueuedSaleItem>{{5, 51, 60, 10, 5, exact("2.5")}}));
}

// A row whose text is not JSON still names its reference and reason, with nothing else.
void TestQueuedSale::unreadableRowHidesNothingElse()
{
    const QueuedSale sale = QueuedSale::of(QueuedBill::read(sql::Row{
        {"request_key", "ref-broken"},
        {"payload_json", "{not json"},
        {"created_at", "yesterday"},
        {"failure_reason", "a queued bill could not be read"},
    }));
    QCOMPARE(sale.reference, "ref-broken");
    QCOMPARE(sale.reason, "a queued bill could not be read");
    QVERIFY(!sale.createdAt.isValid());
    QVERIFY(!sale.customerId);
    QVERIFY(sale.items.isEmpty());
    QVERIFY(queuedSaleAmount(sale).isZero());
}

TESSARO_TEST(TestQueuedSale)
#include "tst_queued_sale_amount.moc"
