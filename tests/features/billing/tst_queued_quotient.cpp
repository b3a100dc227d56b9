#include <QTest>

#include "base/exact_amount.h"
#include "core/sync/offline_sync_queue_service.h"
#include "features/billing/billing_repository.h"
#include "core/sync/queued_bill.h"
#include "features/billing/queued_sale.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/fake_http_server.h"
#include "support/offline_queue_fixtures.h"
#include "support/served_fixture.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

// A bill queued by an earlier build went with the price of a tablet as the shortest text
// of a double (250 / 15 as 16.666666666666668); this build sends the quotient to
// seventeen significant digits (16.666666666666667). Either text, kept in the queue,
// reads back as the exact quotient and goes again byte for byte.

using namespace tessaro;
using namespace tessaro::test;

class TestQueuedQuotient : public QObject
{
    Q_OBJECT

private slots:
    void queuedQuotientReadsBackAndGoesAgain_data();
    void queuedQuotientReadsBackAndGoesAgain();
};

void TestQueuedQuotient::queuedQuotientReadsBackAndGoesAgain_data()
{
    QTest::addColumn<QByteArray>("unitPrice");
    QTest::addColumn<QString>("strip");
    QTest::newRow("stored by an earlier build") << QByteArray("16.666666666666668") << "250";
    QTest::newRow("stored by this build") << QByteArray("16.666666666666667") << "250";
    QTest::newRow("a strip of 15 at 180.85") << QByteArray("12.056666666666667") << "180.85";
}

void TestQueuedQuotient::queuedQuotientReadsBackAndGoesAgain()
{
    QFETCH(QByteArray, unitPrice);
    QFETCH(QString, strip);
    Served<ServedFixture> served;
    served.env.signIn(TestEnvironment::sampleSession());
    served.server.setReply("POST", "/api/v1/invoices", FakeReply::drop());
    const QByteArray invoice =
        R"({"branchId":1,"customerId":1,"doctorId":null,"gstType":"intra","items":[)"
        R"({"batchId":20,"discountPercent":0,"discountType":"PERCENT","discountValue":0,)"
        R"("gstRate":12,"medicineId":2,"quantity":15,"unitPrice":)"
        + unitPrice + R"(}],"paymentMode":"cash"})";
    BillingRepository &billing = served.env.container().read(billingRepositoryProvider);
    QCOMPARE(await(billing.submitInvoiceText(invoice)).mode, BillingSubmitMode::unconfirmed);

    const sql::Rows rows = queueRows(served.env.db());
    QCOMPARE(rows.size(), 1);
    const QueuedSale sale = QueuedSale::of(QueuedBill::read(rows.first()));
    QCOMPARE(sale.items.size(), 1);
    // A strip of 15 comes back at exactly the price it was sold at.
    QCOMPARE(sale.items.first().unitPrice * 15, *ExactAmount::fromDecimalText(strip.toStdString()));

    served.server.clearRequests();
    served.server.setReply("POST", "/api/v1/invoices",
                           FakeReply::json(201, parseJson(R"({"data":{"invoiceNumber":"INV-0001"}})")));
    QCOMPARE(await(billing.syncPendingInvoices()).success, 1);
    const RecordedRequests again = served.server.requestsTo("POST", "/api/v1/invoices");
    QCOMPARE(again.size(), 1);
    QCOMPARE(again.first().body, invoice);
}

TESSARO_TEST(TestQueuedQuotient)
#include "tst_queued_quotient.moc"
