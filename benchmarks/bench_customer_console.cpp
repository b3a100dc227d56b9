/*
 * Benchmarks the customer console against one generated ledger of 5,000 entries in three ways:
 * building and first painting a console inside a shown host, republishing the console state with
 * nothing changed while the customer screen shows that ledger, and scrolling the ledger timeline
 * one page at a time. The screen test gets its customer list and ledger from a fake HTTP server
 * through a signed-in test environment, and it waits for the ledger to arrive before timing. Every
 * timed block ends in a grab, so each pass includes a full paint.
 */
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include "features/customer_console/customer_console.h"
#include "features/customers/customer_screen.h"
#include "features/customer_console/customer_console_state.h"
#include "features/customers/customer_view.h"
#include "features/customer_console/ledger_timeline.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/test_environment.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// A buyer of several years: 4,000 invoices and 1,000 payments, as the server sends them.
QJsonObject yearsOfLedger()
{
    // Every fifth entry (i % 5 == 4) is a payment, which gives 4,000 invoices and 1,000 payments.
    // Entries are 30,000 s (8 h 20 min) apart, so the 5,000 of them span about 4.75 years from the
    // start date.
    QJsonArray timeline;
    const QDateTime start(QDate(2021, 1, 1), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 5000; ++i) {
        const bool payment = i % 5 == 4;
        // Amounts cycle from 250 to 1,149.
        QJsonObject entry{{"id", i + 1},
                          {"type", payment ? "payment" : "invoice"},
                          {"amount", 250 + i % 900},
                          {"date", start.addSecs(qint64(i) * 30000).toString(Qt::ISODate)}};
        // Payments alternate between cash and online by the parity of i, and they carry a
        // reference number unless i is a multiple of 3. Invoices are numbered from i + 1, padded
        // to six digits (i = 0 gives INV-000001), and are pending only when i is a multiple of 7.
        if (payment) {
            entry.insert("mode", i % 2 ? "cash" : "online");
            if (i % 3)
                entry.insert("referenceNo", QStringLiteral("UTR%1").arg(i));
        } else {
            entry.insert("number", QStringLiteral("INV-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            entry.insert("status", i % 7 ? "paid" : "pending");
        }
        timeline.append(entry);
    }
    // The summary is fixed and is not worked out from the timeline entries.
    return QJsonObject{{"summary", QJsonObject{{"openingBalance", 2000},
                                               {"totalSales", 2500000},
                                               {"totalPaid", 2420000},
                                               {"outstandingBalance", 82000},
                                               {"creditLimit", 100000},
                                               {"availableCredit", 18000}}},
                       {"timeline", timeline}};
}

CustomerModel buyer()
{
    CustomerModel customer;
    customer.id = 1;
    customer.name = "Kiran";
    customer.shopName = "Asha Medicals";
    customer.customerType = "wholesale";
    customer.phone = "9845012345";
    return customer;
}

} // namespace

class BenchCustomerConsole : public QObject
{
    Q_OBJECT

private slots:
    void firstShow();
    void publicationThatChangesNothing();
    void scrollOnePage();
};

// From the ledger to the first painted frame of the console beside the list.
void BenchCustomerConsole::firstShow()
{
    // The ledger is parsed once outside the benchmark, so the timed block counts only building,
    // showing and painting the console.
    const std::optional<LedgerData> ledger = LedgerData::fromJson(yearsOfLedger());
    QWidget host;
    host.resize(1000, 760);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The console is deleted on each pass, so every pass builds from scratch into the same exposed
    // host.
    QBENCHMARK
    {
        auto *console = new CustomerConsole(buyer(), ledger, &host);
        console->resize(host.size());
        console->show();
        console->grab();
        delete console;
    }
}

// The page already shows the buyer; the console's state announces a change of neither
// the customer nor the ledger, as the submitting flag going up and down does.
void BenchCustomerConsole::publicationThatChangesNothing()
{
    FakeHttpServer server;
    TestEnvironment env(&server);
    env.signIn(TestEnvironment::sampleSession());
    QJsonObject customer{{"id", 1}, {"name", "Kiran"}, {"customerType", "wholesale"}};
    server.setReply("GET", "/api/v1/customers",
                    FakeReply::json(200, QJsonObject{{"data", QJsonArray{customer}}}));
    server.setReply("GET", "/api/v1/customers/1/ledger",
                    FakeReply::json(200, QJsonObject{{"data", yearsOfLedger()}}));
    CustomerScreen page(env.container());
    page.selectTab(customertab::distributor);
    page.resize(1360, 800);
    page.show();
    CustomerConsoleState &console = env.container().read(customerConsoleStateProvider);
    // Timing starts only after the ledger reply has been parsed and selected, with up to 15 s
    // allowed to get there.
    QVERIFY(waitUntil([&] { return console.fields().selectedLedger().has_value(); }, 15000));
    QCoreApplication::processEvents();
    // The pane shown before timing is kept, to confirm afterwards that republishing did not switch
    // it.
    QWidget *shown = page.findChild<QStackedWidget *>("customerRightPane")->currentWidget();
    // Each pass makes two empty publications, as the submitting flag rising and falling would
    // send; the grab then forces the page to paint whatever they invalidated.
    QBENCHMARK
    {
        emit console.changed();
        emit console.changed();
        page.grab();
    }
    QCOMPARE(page.findChild<QStackedWidget *>("customerRightPane")->currentWidget(), shown);
}

// One page down and its paint, as a wheel or Page Down gives it.
void BenchCustomerConsole::scrollOnePage()
{
    CustomerConsole console(buyer(), LedgerData::fromJson(yearsOfLedger()));
    console.resize(1000, 760);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    QScrollBar *bar = console.timeline()->verticalScrollBar();
    // The scroll steps by the bar's own page step and wraps to the top once the next step would
    // reach the maximum. Every pass therefore scrolls and paints a new position, however many
    // passes QBENCHMARK runs.
    QBENCHMARK
    {
        int next = bar->value() + bar->pageStep();
        if (next >= bar->maximum())
            next = 0;
        bar->setValue(next);
        console.timeline()->viewport()->grab();
    }
}

QTEST_MAIN(BenchCustomerConsole)
#include "bench_customer_console.moc"
