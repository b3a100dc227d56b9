#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include "core/network/api_client.h"
#include "features/billing/billing_repository.h"
#include "features/billing/sale_answer.h"
#include "features/retail_counter/retail_sale.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/test_environment.h"
#include "bench_timing.h"
#include "twenty_line_bill.h"

using namespace tessaro;

namespace {

// The server's think time for one sale.
constexpr int answerMs = 20;
const RetailSaleParties parties{4, 11, 21};

int rounds()
{
    const int asked = qEnvironmentVariableIntValue("BENCH_ROUNDS");
    return asked > 0 ? asked : 60;
}

} // namespace

// A retail sale of 20 lines as the checkout confirmed by F9 saves it, to the saved
// answer, against a fake server that answers after 20 ms: the sale's own road (its body
// written, its write-ahead row committed with synchronous=FULL, the POST, the row taken
// out on the answer) beside the same POST alone (the body written and sent under its
// key). The two alternate in one run, so that both meet the same disk and load; the
// medians and their ratio are printed (goal: at most 1.1). The row's commit waits for
// the disk's flush, whose cost depends on what the machine wrote since the last one: no
// other durable write comes between the rounds, as none comes between a clerk's sales.
//   QT_QPA_PLATFORM=offscreen taskset -c 0-5 ./build-bench/bin/bench_sale_write_ahead
class BenchSaleWriteAhead : public QObject
{
    Q_OBJECT

private slots:
    void saleBesideThePostAlone();
};

void BenchSaleWriteAhead::saleBesideThePostAlone()
{
    test::FakeHttpServer server;
    server.setReply(
        "POST", QStringLiteral("/api/v1/invoices"),
        test::FakeReply::json(
            201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}})
            .after(answerMs));
    test::TestEnvironment env(&server);
    env.signIn(test::TestEnvironment::sampleSession());
    auto &billing = env.container().read(billingRepositoryProvider);
    auto &client = env.container().read(apiClientProvider);
    const QList<PosCartLine> lines = bench::twentyLineBill();

    QList<qint64> sale;
    QList<qint64> postAlone;
    QElapsedTimer clock;
    // The first of each warms the connection and the statements.
    for (int round = -1; round < rounds(); ++round) {
        clock.start();
        const BillingSubmitResult saved =
            test::await(billing.submitInvoiceText(retailSaleJson(parties, PosPaymentMode::cash, lines)));
        const qint64 saleNs = clock.nsecsElapsed();
        QCOMPARE(saved.mode, BillingSubmitMode::online);

        clock.start();
        // The very request the sale sends, its check of the answer included: a write
        // that checks none is refused before it leaves.
        ApiRequest request = sale_answer::request(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                                  retailSaleJson(parties, PosPaymentMode::cash, lines));
        test::await(client.send(std::move(request)));
        const qint64 postNs = clock.nsecsElapsed();
        if (round >= 0) {
            sale << saleNs;
            postAlone << postNs;
        }
    }
    server.close();
    bench::reportTimes("sale with its write-ahead row", sale);
    bench::reportTimes("the POST alone", postAlone);
    qInfo("ratio of the medians: %.3f (goal: at most 1.1)",
          bench::percentileMs(sale, 50) / bench::percentileMs(postAlone, 50));
}

QTEST_MAIN(BenchSaleWriteAhead)
#include "bench_sale_write_ahead.moc"
