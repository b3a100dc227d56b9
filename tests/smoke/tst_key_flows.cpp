#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include "features/auth/login_screen.h"
#include "features/parties/party_widgets.h"
#include "features/purchase/purchase_grid_rules.h"
#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_sidebar.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/await_limit.h"
#include "support/fake_http_server.h"
#include "support/real_client.h"
#include "support/replies_settled.h"
#include "support/screen_twin.h"
#include "support/test_environment.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;
using shell::api;
using shell::dataReply;
using shell::scriptPageReplies;

namespace {

const QString loginPath = QStringLiteral("/api/v1/auth/login");
constexpr int replyTimeoutMs = defaultAwaitMs;
// The most common screen of a counter PC.
const QSize counterScreen(1366, 768);
const QString shots = QStringLiteral("/tmp/key-flows-shots");

using Script = std::function<void(FakeHttpServer &)>;

// The Qt key an xdotool key name stands for, for the keys the flows press.
Qt::Key qtKey(const QString &name)
{
    static const QHash<QString, Qt::Key> keys{
        {QStringLiteral("Tab"), Qt::Key_Tab},       {QStringLiteral("Return"), Qt::Key_Return},
        {QStringLiteral("Escape"), Qt::Key_Escape}, {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down},     {QStringLiteral("F2"), Qt::Key_F2},
        {QStringLiteral("F3"), Qt::Key_F3},         {QStringLiteral("F6"), Qt::Key_F6},
        {QStringLiteral("F9"), Qt::Key_F9},         {QStringLiteral("space"), Qt::Key_Space},
    };
    return keys.value(name, Qt::Key_unknown);
}

// Whether `widget` is `name` or lies inside a widget of that name.
bool within(const QWidget *widget, const QString &name)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget->objectName() == name)
            return true;
    }
    return false;
}

// The real client signed in by keys against its own fake server, beside an offscreen
// copy of the shell that answers from a server of its own. Every key goes to both: the
// copy tells where the keys are (the client cannot be asked), and so how many Tabs
// lead to a control; what counts is what the client's server receives.
class KeyedClient
{
public:
    KeyedClient(VirtualDisplay &display, const QString &businessType, const Script &script)
        : _copyOwner(businessType)
        , server(_copyOwner.otherServer())
        , _display(display)
        , _businessType(businessType)
        , _script(script)
    {}

    bool start(QString *error)
    {
        scriptPageReplies(_copyOwner.server);
        _script(_copyOwner.server);
        AuthSession session = TestEnvironment::sampleSession();
        session.businessType = _businessType;
        server.setReply("POST", loginPath, FakeReply::json(200, TestEnvironment::signInReply(session)));
        scriptPageReplies(server);
        _script(server);
        client = std::make_unique<RealClient>(_display, server.baseUrl());
        if (!client->start(error) || !client->resizeWindow(counterScreen)) {
            *error += QStringLiteral(" (the client did not start at the counter's size)");
            return false;
        }
        {
            ScreenTwin<LoginScreen> login(counterScreen);
            // The sign-in card leans toward the pointer: only there are clicks used, to
            // reach the shell, whose keys are the subject.
            if (!client->click(login.centre(QStringLiteral("loginEmail")))
                || !client->type(QStringLiteral("clerk@example.com")) || !client->keys(QStringLiteral("Tab"))
                || !client->type(QStringLiteral("Secret 1!"))
                || !client->keys(QStringLiteral("Tab Return"))) {
                *error = QStringLiteral("the sign-in could not be typed");
                return false;
            }
        }
        if (!QTest::qWaitFor([&] { return !server.requestsTo("GET", api("/settings/company")).isEmpty(); },
                             replyTimeoutMs)) {
            *error = QStringLiteral("the shell did not come up: ") + client->output();
            return false;
        }
        copy = _copyOwner.hold<std::unique_ptr<ShellScreen>>(_copyOwner.openShell()).get();
        copy->resize(counterScreen);
        QApplication::setActiveWindow(copy);
        if (!QTest::qWaitForWindowExposed(copy) || !shell::ShellFixture::lookupsLoaded(*copy)
            || !waitUntilRepliesSettled(_copyOwner.server, _copyOwner.container())) {
            *error = QStringLiteral("the copy of the shell did not come up");
            return false;
        }
        QDir().mkpath(shots);
        return true;
    }

    // Keys to the client and the same keys to the copy; false for a key the copy cannot
    // be given, which would leave the two apart.
    bool keys(const QString &names)
    {
        for (const QString &name : names.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const Qt::Key key = qtKey(name);
            if (key == Qt::Key_unknown)
                return false;
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : copy;
            QTest::keyClick(target, key);
        }
        return client->keys(names);
    }

    bool type(const QString &text)
    {
        if (QWidget *target = QApplication::focusWidget())
            QTest::keyClicks(target, text);
        return client->type(text);
    }

    // Tab until the copy's keys are on a control `reached` accepts, and as many Tabs to
    // the client; false when no control within reach is accepted.
    bool tabTo(const std::function<bool(QWidget *)> &reached, const QString &what)
    {
        QStringList walked;
        for (int presses = 1; presses <= 120; ++presses) {
            QWidget *from = QApplication::focusWidget() ? QApplication::focusWidget() : copy;
            QTest::keyClick(from, Qt::Key_Tab);
            QCoreApplication::processEvents();
            QWidget *now = QApplication::focusWidget();
            walked << (now ? now->objectName() : QStringLiteral("<none>"));
            if (now && reached(now)) {
                _lastWalk = walked.join(QLatin1Char(' '));
                return client->keys(QStringList(presses, QStringLiteral("Tab")).join(QLatin1Char(' ')));
            }
        }
        _lastWalk = walked.join(QLatin1Char(' '));
        qWarning("Tab never reached %s; it went %s", qPrintable(what), qPrintable(_lastWalk));
        return false;
    }

    bool tabTo(const QString &objectName)
    {
        return tabTo([objectName](QWidget *widget) { return within(widget, objectName); }, objectName);
    }

    // The page `index` opened from its sidebar entry, with the keys on that entry.
    bool openPage(int index)
    {
        ShellNavEntry *entry = copy->sidebar()->entry(index);
        if (!tabTo([entry](QWidget *widget) { return widget == entry; }, entry->objectName()))
            return false;
        return keys(QStringLiteral("Return")) && copy->currentPage() != nullptr;
    }

    // Whether the client's server gets a request `matches` accepts within the time. The
    // copy, sent the same keys, makes the same request: its answer is awaited too, so
    // that the next keys find the copy as they find the client.
    bool serverGets(const QByteArray &method, const QString &path,
                    const std::function<bool(const RecordedRequest &)> &matches = {},
                    int timeoutMs = replyTimeoutMs)
    {
        const auto seen = [&](const FakeHttpServer &on) {
            for (const RecordedRequest &request : on.requestsTo(method, path)) {
                if (!matches || matches(request))
                    return true;
            }
            return false;
        };
        const bool got = QTest::qWaitFor([&] { return seen(server) || !client->isRunning(); }, timeoutMs)
                         && client->isRunning() && seen(server);
        if (got && QTest::qWaitFor([&] { return seen(_copyOwner.server); }, timeoutMs))
            std::ignore = waitUntilRepliesSettled(_copyOwner.server, _copyOwner.container());
        else
            qWarning("the copy never asked for %s: its keys may have gone elsewhere", qPrintable(path));
        return got;
    }

    // Waits until the copy has its answers and the client's page stays the same between
    // two looks: an answer from the server is on show then. The sidebar is left out, for
    // its header moves all the time; a page that never settles is left as it is, and the
    // checks that follow judge it.
    void settle()
    {
        QCoreApplication::processEvents();
        std::ignore = waitUntilRepliesSettled(_copyOwner.server, _copyOwner.container());
        const QRect page(ShellSidebar::fixedWidth + 4, 0,
                         counterScreen.width() - ShellSidebar::fixedWidth - 4, counterScreen.height());
        QImage last = client->grab().copy(page);
        std::ignore = QTest::qWaitFor(
            [&] {
                QTest::qWait(150);
                const QImage now = client->grab().copy(page);
                const bool same = now == last;
                last = now;
                return same;
            },
            defaultAwaitMs);
    }

    // The first `method` request to `path` the client's server gets; none, and a picture
    // of the client to look at, when none comes.
    std::optional<RecordedRequest> firstSent(const QByteArray &method, const QString &path,
                                             const QString &picture)
    {
        if (serverGets(method, path))
            return server.requestsTo(method, path).first();
        keepPicture(picture);
        return std::nullopt;
    }

    // Keeps what the client shows, for a failure to be looked at.
    void keepPicture(const QString &name) { client->grab(QStringLiteral("%1/%2.png").arg(shots, name)); }

    QString lastWalk() const { return _lastWalk; }

private:
    // First, so that it goes last: it stops both servers before the copy goes.
    shell::ShellFixture _copyOwner;

public:
    // The client's server, beside the copy's.
    FakeHttpServer &server;
    std::unique_ptr<RealClient> client;
    ShellScreen *copy = nullptr;

private:
    VirtualDisplay &_display;
    QString _businessType;
    Script _script;
    QString _lastWalk;
};

} // namespace

// The counter's daily work done by a clerk who never touches the mouse, on the real
// client under a virtual X server at the common counter screen: each flow is reached
// from the sidebar with Tab and Enter and finished with keys alone.
class TestKeyFlows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void retailSale();
    void wholesaleSale();
    void purchaseEntrySubmitted();
    void paymentForTheThirdCustomer();
    void billReprintedFromTheInvoices();

private:
    VirtualDisplay _display;
};

void TestKeyFlows::initTestCase()
{
    QString error;
    QVERIFY2(_display.start(&error), qPrintable(error));
}

void TestKeyFlows::retailSale()
{
    KeyedClient keyed(_display, QStringLiteral("pharmacy"), [](FakeHttpServer &server) {
        server.setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
            if (request.queryValue("search").isEmpty())
                return FakeReply::json(200, medicinePageReply({"Paracetamol 500", "Dolo 650"}));
            return dataReply(QJsonArray{sellableMedicineRow(1, "Paracetamol 500")});
        });
        server.setReply(
            "POST", api("/invoices"),
            FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 43}, {"invoiceNumber", "INV-0043"}}}}));
    });
    QString error;
    QVERIFY2(keyed.start(&error), qPrintable(error));

    QVERIFY2(keyed.openPage(shellpage::billing), qPrintable(keyed.lastWalk()));
    QVERIFY2(keyed.tabTo(QStringLiteral("posSearchField")), "the medicine search is out of the keys' reach");
    QVERIFY(keyed.type(QStringLiteral("Para")));
    QVERIFY2(keyed.serverGets("GET", api("/medicines"),
                              [](const RecordedRequest &request) {
                                  return request.queryValue("search") == QLatin1String("Para");
                              }),
             "the medicine was not searched for");
    keyed.settle();
    keyed.keepPicture(QStringLiteral("retail-options"));
    // Enter takes the first option; the keys go on to its strips cell.
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    keyed.settle();
    QVERIFY(keyed.type(QStringLiteral("2")));
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    keyed.settle();
    keyed.keepPicture(QStringLiteral("retail-line"));
    // F9 opens the checkout; Enter confirms it in cash.
    QVERIFY(keyed.keys(QStringLiteral("F9")));
    keyed.settle();
    keyed.keepPicture(QStringLiteral("retail-checkout"));
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    const std::optional<RecordedRequest> posted =
        keyed.firstSent("POST", api("/invoices"), QStringLiteral("retail-not-saved"));
    QVERIFY2(posted, "the checkout did not save the bill");
    QVERIFY(!posted->header("idempotency-key").isEmpty());
    const QJsonArray items = posted->json().toObject().value("items").toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().toObject().value("medicineId").toInt(), 1);
    // Two strips of ten tablets.
    QCOMPARE(items.first().toObject().value("quantity").toInt(), 20);
    keyed.settle();
    keyed.keepPicture(QStringLiteral("retail-saved"));
}

void TestKeyFlows::wholesaleSale()
{
    KeyedClient keyed(_display, QStringLiteral("distributor"), [](FakeHttpServer &server) {
        server.setReply("GET", api("/customers"),
                        dataReply(QJsonArray{shell::customer(11, "Ravi Kumar", "retail", "9000000001"),
                                             shell::customer(14, "Metro Drug House", "wholesale")}));
        server.setReply("GET", api("/customers/14"),
                        dataReply(QJsonObject{{"id", 14},
                                              {"name", "Metro Drug House"},
                                              {"gstNumber", "27AAB9999C1Z1"},
                                              {"phone", "9845012345"}}));
        server.setReply("GET", api("/customers/14/ledger"),
                        dataReply(QJsonObject{{"summary", QJsonObject{{"outstandingBalance", 100},
                                                                      {"creditLimit", 90000},
                                                                      {"availableCredit", 89900}}}}));
        server.setHandler("GET", api("/medicines"), [](const RecordedRequest &request) {
            if (request.queryValue("search").isEmpty())
                return FakeReply::json(200, medicinePageReply({"Azee 500", "Dolo 650"}));
            return dataReply(QJsonArray{QJsonObject{{"id", 5},
                                                    {"batchId", 51},
                                                    {"medicineName", "Azee 500"},
                                                    {"stockQty", 120},
                                                    {"mrp", 80},
                                                    {"salePrice", 55.5},
                                                    {"batchNumber", "AZ-01"},
                                                    {"expiryDate", "2030-06-30"},
                                                    {"gstPercent", 5},
                                                    {"unitsPerPack", 10},
                                                    {"hsnCode", "300420"}}});
        });
        server.setReply(
            "POST", api("/invoices"),
            FakeReply::json(
                201, QJsonObject{{"data", QJsonObject{{"invoiceId", 42}, {"invoiceNumber", "INV-0042"}}}}));
    });
    QString error;
    QVERIFY2(keyed.start(&error), qPrintable(error));

    QVERIFY2(keyed.openPage(shellpage::billing), qPrintable(keyed.lastWalk()));
    QVERIFY2(keyed.tabTo(QStringLiteral("b2bCustomerField")), "the buyer field is out of the keys' reach");
    // The buyer typed and taken as the field is left.
    QVERIFY(keyed.type(QStringLiteral("Metro")));
    QVERIFY(keyed.keys(QStringLiteral("Tab")));
    QVERIFY2(keyed.serverGets("GET", api("/customers/14/ledger")), "the buyer was not taken");
    // F3 to the product, its search answered, Enter takes the first batch.
    QVERIFY(keyed.keys(QStringLiteral("F3")));
    QVERIFY(keyed.type(QStringLiteral("Azee")));
    QVERIFY2(keyed.serverGets("GET", api("/medicines"),
                              [](const RecordedRequest &request) {
                                  return request.queryValue("search") == QLatin1String("Azee");
                              }),
             "the product was not searched for");
    // Enter takes the first suggestion once the answer shows.
    keyed.settle();
    keyed.keepPicture(QStringLiteral("wholesale-suggestions"));
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    // The batches of the product chosen load before the keys go on.
    keyed.settle();
    QVERIFY2(keyed.tabTo(QStringLiteral("b2bQtyField")), "the quantity is out of the keys' reach");
    QVERIFY(keyed.type(QStringLiteral("2")));
    keyed.keepPicture(QStringLiteral("wholesale-line"));
    QVERIFY(keyed.keys(QStringLiteral("F9")));
    const std::optional<RecordedRequest> posted =
        keyed.firstSent("POST", api("/invoices"), QStringLiteral("wholesale-not-saved"));
    QVERIFY2(posted, "F9 did not save the bill");
    QVERIFY(!posted->header("idempotency-key").isEmpty());
    const QJsonObject bill = posted->json().toObject();
    QCOMPARE(bill.value("customerId").toInt(), 14);
    const QJsonArray items = bill.value("items").toArray();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().toObject().value("batchId").toInt(), 51);
    QCOMPARE(items.first().toObject().value("quantity").toInt(), 20);
}

void TestKeyFlows::purchaseEntrySubmitted()
{
    KeyedClient keyed(_display, QStringLiteral("pharmacy"), [](FakeHttpServer &server) {
        server.setReply("POST", api("/purchases"),
                        FakeReply::json(201, QJsonObject{{"message", "Purchase saved"},
                                                         {"data", QJsonObject{{"lineCount", 1}}}}));
    });
    QString error;
    QVERIFY2(keyed.start(&error), qPrintable(error));
    QVERIFY2(keyed.openPage(shellpage::purchaseEntry), qPrintable(keyed.lastWalk()));
    QVERIFY2(keyed.tabTo(QStringLiteral("purchaseSupplierField")), "the supplier is out of the keys' reach");
    QVERIFY(keyed.type(QStringLiteral("Apex Distributors")));
    QVERIFY2(keyed.tabTo(QStringLiteral("purchaseInvoiceField")),
             "the invoice number is out of the keys' reach");
    QVERIFY(keyed.type(QStringLiteral("SUP-9")));
    // Into the first line's cells: the medicine, then on to the strips.
    const auto inCell = [&](int column) {
        return [&keyed, column](QWidget *widget) {
            auto *grid = keyed.copy->findChild<QAbstractItemView *>(QStringLiteral("purchaseLineGrid"));
            return grid && grid->isAncestorOf(widget) && grid->currentIndex().column() == column
                   && widget != grid && widget != grid->viewport();
        };
    };
    QVERIFY2(keyed.tabTo(QStringLiteral("purchaseLineGrid")), "the lines are out of the keys' reach");
    QVERIFY(keyed.type(QStringLiteral("Azee 500")));
    keyed.keepPicture(QStringLiteral("purchase-name"));
    QVERIFY2(keyed.tabTo(inCell(purchasegrid::StripsColumn), QStringLiteral("the strips cell")),
             qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.type(QStringLiteral("3")));
    QVERIFY2(keyed.tabTo(inCell(purchasegrid::RateColumn), QStringLiteral("the rate cell")),
             qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.type(QStringLiteral("10")));
    keyed.keepPicture(QStringLiteral("purchase-line"));
    QVERIFY(keyed.keys(QStringLiteral("F9")));
    const std::optional<RecordedRequest> posted =
        keyed.firstSent("POST", api("/purchases"), QStringLiteral("purchase-not-sent"));
    QVERIFY2(posted, "F9 did not submit the purchase");
    QVERIFY(!posted->header("idempotency-key").isEmpty());
    const QJsonObject purchase = posted->json().toObject();
    QCOMPARE(purchase.value("supplierName").toString(), QStringLiteral("Apex Distributors"));
    QCOMPARE(purchase.value("purchaseInvoiceNo").toString(), QStringLiteral("SUP-9"));
    const QJsonArray items = purchase.value("items").toArray();
    QCOMPARE(items.size(), 1);
    const QJsonObject line = items.first().toObject();
    QCOMPARE(line.value("medicineName").toString(), QStringLiteral("Azee 500"));
    // Three strips of ten tablets at 10 a strip.
    QCOMPARE(line.value("quantity").toInt(), 30);
    QCOMPARE(line.value("purchasePrice").toDouble(), 10.0);
}

void TestKeyFlows::paymentForTheThirdCustomer()
{
    KeyedClient keyed(_display, QStringLiteral("pharmacy"), [](FakeHttpServer &server) {
        server.setReply("GET", api("/customers"),
                        dataReply(QJsonArray{shell::customer(11, "Ravi Kumar", "retail", "9000000001"),
                                             shell::customer(12, "Walk-in Customer", "retail", "9845012345"),
                                             shell::customer(13, "Sunita Patil", "retail", "9822001122"),
                                             shell::customer(14, "Metro Drug House", "retail")}));
        for (const int id : {11, 12, 13, 14}) {
            const QJsonArray timeline{QJsonObject{
                {"id", 700 + id}, {"type", "invoice"}, {"amount", 1000}, {"date", "2026-12-04T10:00:00Z"}}};
            server.setReply("GET", api(QStringLiteral("/customers/%1/ledger").arg(id)),
                            dataReply(QJsonObject{{"summary", QJsonObject{{"outstandingBalance", 1000},
                                                                          {"creditLimit", 5000},
                                                                          {"availableCredit", 4000}}},
                                                  {"timeline", timeline}}));
            server.setReply("POST", api(QStringLiteral("/customers/%1/payments").arg(id)),
                            FakeReply::json(201, QJsonObject{{"success", true}}));
        }
    });
    QString error;
    QVERIFY2(keyed.start(&error), qPrintable(error));
    QVERIFY2(keyed.openPage(shellpage::customers), qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.serverGets("GET", api("/customers")));
    keyed.settle();
    // The list as it shows, top to bottom; the keys go down it to the third.
    QList<PartyRow *> rows;
    for (PartyRow *row :
         keyed.copy->currentPage()->findChildren<PartyRow *>(QStringLiteral("customerTile"))) {
        if (row->isVisible())
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end(), [](PartyRow *a, PartyRow *b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    QVERIFY2(rows.size() >= 3, "the list does not show three customers");
    const qint64 third = rows.at(2)->property("customerId").toLongLong();
    QVERIFY2(keyed.tabTo([&](QWidget *widget) { return widget == rows.first(); },
                         QStringLiteral("the first customer")),
             qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.keys(QStringLiteral("Down Down Return")));
    const QString ledger = api(QStringLiteral("/customers/%1/ledger").arg(third));
    QVERIFY2(keyed.serverGets("GET", ledger), "Enter did not open the third customer");
    keyed.settle();
    QVERIFY2(keyed.tabTo(QStringLiteral("recordPaymentButton")), qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    const QString title = QStringLiteral("Record customer payment");
    QVERIFY2(QTest::qWaitFor([&] { return keyed.client->windowTitled(title).isValid(); }, replyTimeoutMs),
             "Enter on Record Payment opened no dialog");
    const bool hasKeys = QTest::qWaitFor([&] { return keyed.client->focusIsOn(title); }, replyTimeoutMs);
    if (!hasKeys)
        keyed.keepPicture(QStringLiteral("payment-dialog-without-keys"));
    QVERIFY2(hasKeys, "the payment dialog did not take the keys");
    // The amount owed is offered; the keys go on to Submit Payment.
    QVERIFY2(keyed.tabTo(QStringLiteral("paymentSubmit")), qPrintable(keyed.lastWalk()));
    keyed.keepPicture(QStringLiteral("payment-dialog"));
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    const QString payments = api(QStringLiteral("/customers/%1/payments").arg(third));
    const std::optional<RecordedRequest> posted =
        keyed.firstSent("POST", payments, QStringLiteral("payment-not-sent"));
    QVERIFY2(posted, "the payment was not sent");
    QVERIFY(!posted->header("idempotency-key").isEmpty());
    const QJsonObject payment = posted->json().toObject();
    QCOMPARE(payment.value("invoiceId").toInteger(), 700 + third);
    QCOMPARE(payment.value("amount").toDouble(), 1000.0);
}

void TestKeyFlows::billReprintedFromTheInvoices()
{
    KeyedClient keyed(_display, QStringLiteral("pharmacy"), [](FakeHttpServer &server) {
        server.setReply(
            "GET", api("/invoices"),
            FakeReply::json(
                200,
                QJsonObject{{"success", true},
                            {"data", QJsonArray{QJsonObject{{"id", 90},
                                                            {"invoiceNumber", "INV-0090"},
                                                            {"totalAmount", "1050"},
                                                            {"createdAt", "2026-12-01T10:00:00Z"}}}},
                            {"pagination",
                             QJsonObject{{"page", 1}, {"limit", 20}, {"total", 1}, {"totalPages", 1}}}}));
        server.setReply(
            "GET", api("/invoices/90"),
            dataReply(QJsonObject{
                {"invoiceNumber", "INV-0090"},
                {"paymentMode", "cash"},
                {"subtotalAmount", 1000},
                {"totalTaxAmount", 50},
                {"totalAmount", 1050},
                {"createdAt", "2026-12-01T10:00:00Z"},
                {"customer", QJsonObject{{"name", "Ravi Kumar"}}},
                {"items", QJsonArray{QJsonObject{{"quantity", 200},
                                                 {"unitPrice", 50},
                                                 {"gstRate", 5},
                                                 {"lineTotal", 1050},
                                                 {"medicine", QJsonObject{{"medicineName", "Dolo 650"},
                                                                          {"unitsPerPack", 10}}}}}}}));
    });
    QString error;
    QVERIFY2(keyed.start(&error), qPrintable(error));
    QVERIFY2(keyed.openPage(shellpage::invoices), qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.serverGets("GET", api("/invoices")));
    keyed.settle();
    // Enter on the bill's card opens its preview, with its Print.
    QVERIFY2(keyed.tabTo(QStringLiteral("invoiceHistoryList")), qPrintable(keyed.lastWalk()));
    QVERIFY(keyed.keys(QStringLiteral("Return")));
    QVERIFY2(keyed.serverGets("GET", api("/invoices/90")), "Enter on the bill did not ask for it");
    const QString title = QStringLiteral("Sales Invoice Print Preview");
    const bool shown =
        QTest::qWaitFor([&] { return keyed.client->windowTitled(title).isValid(); }, replyTimeoutMs);
    if (!shown)
        keyed.keepPicture(QStringLiteral("reprint-no-preview"));
    QVERIFY2(shown, "the print preview did not open");
    keyed.keepPicture(QStringLiteral("reprint-preview"));
    // Esc puts it away again, once it holds the keys.
    QVERIFY2(QTest::qWaitFor([&] { return keyed.client->focusIsOn(title); }, replyTimeoutMs),
             "the print preview did not take the keys");
    QVERIFY(keyed.keys(QStringLiteral("Escape")));
    QVERIFY2(QTest::qWaitFor([&] { return !keyed.client->windowTitled(title).isValid(); }, replyTimeoutMs),
             "Esc did not close the print preview");
    QVERIFY2(keyed.client->isRunning(), qPrintable(keyed.client->output()));
}

TESSARO_TEST(TestKeyFlows)
#include "tst_key_flows.moc"
