/*
 * Tests how an online order is read from server JSON by OnlineOrder::fromJson, written back by
 * toJson, and shown: its amount text, status colour, tab filters and the buttons each status
 * offers. Reading is checked from both sides: accepted shapes (ids as numbers or text, amounts as
 * numbers or decimal text, missing or null fields given defaults) and refused shapes, which must
 * throw TypeError. Many rows build their JSON from an object holding only the id and tenant, with
 * the member under test appended. The round trip reads the fixture's order, writes it, and reads
 * the result again to compare equal.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "base/app_error.h"
#include "features/online_orders/online_order.h"
#include "features/online_orders/order_status_rules.h"
#include "features/online_orders/order_widgets.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"
#include "tst_online_orders_fixture.h"

using namespace tessaro;
using namespace tessaro::test::orders;
using tessaro::test::exact;

namespace {

// Left without its closing brace so that withMinimal can append further members before closing it.
const QByteArray minimal = R"({"id":17,"tenantId":7)";

// Appends rest after a comma and closes the brace; an empty rest closes at once. For example, rest
// "totalAmount":125 gives {"id":17,"tenantId":7,"totalAmount":125}, and an empty rest gives
// {"id":17,"tenantId":7}.
QJsonObject withMinimal(const QByteArray &rest)
{
    return parseObject(minimal + (rest.isEmpty() ? QByteArray("}") : "," + rest + "}"));
}

} // namespace

class TestOnlineOrderRecords : public QObject
{
    Q_OBJECT

private slots:
    void readsAnOrder();
    void readsIds_data();
    void readsIds();
    void readsAmounts_data();
    void readsAmounts();
    void readsTextsAndStatuses_data();
    void readsTextsAndStatuses();
    void missingDatesReadAsNow();
    void refusesMisshapenOrders_data();
    void refusesMisshapenOrders();
    void writesBackWhatItRead();
    void tabsAskForTheirStatuses_data();
    void tabsAskForTheirStatuses();
    void statusesOfferTheirButtons_data();
    void statusesOfferTheirButtons();
    void statusColours_data();
    void statusColours();
    void amountTexts();
};

// Each field of the fixture's order 17 and its one item is checked, so a field that fromJson drops
// or misnames fails here; with this call both statuses read as PAID.
void TestOnlineOrderRecords::readsAnOrder()
{
    const OnlineOrder read = OnlineOrder::fromJson(order(17, "PAID"));
    QCOMPARE(read.id, 17);
    QCOMPARE(read.tenantId, 7);
    QCOMPARE(read.externalOrderId, "APP-17");
    QCOMPARE(read.customerName, "Customer 17");
    QCOMPARE(read.customerMobile, "9876543210");
    QCOMPARE(read.deliveryAddress, "12 MG Road, Pune");
    QCOMPARE(read.paymentStatus, "PAID");
    QCOMPARE(read.orderStatus, "PAID");
    QCOMPARE(read.totalAmount, exact("125.5"));
    // QDateTime equality compares the instant, so the read date must name 09:00 UTC, whatever zone
    // it is held in.
    QCOMPARE(read.createdAt, QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC));
    QCOMPARE(read.items.size(), 1);
    const OnlineOrderItem &line = read.items.first();
    QCOMPARE(line.id, 170);
    QCOMPARE(line.onlineOrderId, 17);
    QCOMPARE(line.medicineId, 301);
    QCOMPARE(line.medicineName, "Paracetamol 500");
    QCOMPARE(line.quantity, exact("2"));
    QCOMPARE(line.price, exact("12.5"));
    QCOMPARE(line.lineTotal, exact("25"));
}

// The id may come as a number or as text, and text is trimmed before it is parsed; the tenant id
// is accepted as text too.
void TestOnlineOrderRecords::readsIds_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("id");
    QTest::newRow("integer") << QByteArray(R"({"id":17,"tenantId":7})") << qint64(17);
    QTest::newRow("text") << QByteArray(R"({"id":"17","tenantId":"7"})") << qint64(17);
    QTest::newRow("text with blanks") << QByteArray(R"({"id":" 17 ","tenantId":7})") << qint64(17);
    // Qt's JSON reader keeps no difference between 17 and 17.0, so the real-number
    // form is read as the integer it equals.
    QTest::newRow("17.0") << QByteArray(R"({"id":17.0,"tenantId":7})") << qint64(17);
}

void TestOnlineOrderRecords::readsIds()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, id);
    QCOMPARE(OnlineOrder::fromJson(parseObject(json)).id, id);
}

// total is the exact decimal text that is kept, with trailing zeros dropped ("125.50" becomes
// "125.5"); shown is orderAmountText's rupee text with two places. Missing or null amounts read as
// zero.
void TestOnlineOrderRecords::readsAmounts_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number") << QByteArray(R"("totalAmount":125)") << "125"
                            << "₹125.00";
    QTest::newRow("numeric text") << QByteArray(R"("totalAmount":"125.50")") << "125.5"
                                  << "₹125.50";
    QTest::newRow("text with blanks") << QByteArray(R"("totalAmount":" 99.9 ")") << "99.9"
                                      << "₹99.90";
    QTest::newRow("number of a tenth") << QByteArray(R"("totalAmount":0.3)") << "0.3"
                                       << "₹0.30";
    // Half a paisa is shown rounded up from the decimal the server wrote; a double holds
    // these below the half.
    QTest::newRow("half a paisa") << QByteArray(R"("totalAmount":"1.005")") << "1.005"
                                  << "₹1.01";
    // A fifteen-digit integer part leaves a double no room for the paisa, so ".675" rounds up to
    // ".68" only if the decimal text is kept exact.
    QTest::newRow("half a paisa of a large total")
        << QByteArray(R"("totalAmount":"123456789012345.675")") << "123456789012345.675"
        << "₹123456789012345.68";
    // For a negative amount the minus sign comes before the rupee sign.
    QTest::newRow("below zero") << QByteArray(R"("totalAmount":"-2.5")") << "-2.5"
                                << "-₹2.50";
    QTest::newRow("missing") << QByteArray() << "0"
                             << "₹0.00";
    QTest::newRow("null") << QByteArray(R"("totalAmount":null)") << "0"
                          << "₹0.00";
}

// Both checks run on the same read value: a loss in reading shows in decimalText, and a rounding
// fault shows in the display text.
void TestOnlineOrderRecords::readsAmounts()
{
    QFETCH(QByteArray, rest);
    QFETCH(QString, total);
    QFETCH(QString, shown);
    const OnlineOrder read = OnlineOrder::fromJson(withMinimal(rest));
    QCOMPARE(read.totalAmount.decimalText(), total);
    QCOMPARE(orderAmountText(read.totalAmount), shown);
}

// Missing or null statuses default to PLACED and PENDING, and the external id defaults to empty; a
// status the code does not know is kept as written.
void TestOnlineOrderRecords::readsTextsAndStatuses_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("orderStatus");
    QTest::addColumn<QString>("paymentStatus");
    QTest::addColumn<QString>("externalOrderId");
    QTest::newRow("missing") << QByteArray() << "PLACED"
                             << "PENDING"
                             << "";
    QTest::newRow("null") << QByteArray(R"("orderStatus":null,"paymentStatus":null,"externalOrderId":null)")
                          << "PLACED"
                          << "PENDING"
                          << "";
    QTest::newRow("unknown status kept")
        << QByteArray(R"("orderStatus":"ON_HOLD","paymentStatus":"REFUNDED")") << "ON_HOLD"
        << "REFUNDED"
        << "";
}

// The rows carry nothing beyond the id, tenant and statuses, so the customer name must read as
// empty and the item list as empty.
void TestOnlineOrderRecords::readsTextsAndStatuses()
{
    QFETCH(QByteArray, rest);
    QFETCH(QString, orderStatus);
    QFETCH(QString, paymentStatus);
    QFETCH(QString, externalOrderId);
    const OnlineOrder read = OnlineOrder::fromJson(withMinimal(rest));
    QCOMPARE(read.orderStatus, orderStatus);
    QCOMPARE(read.paymentStatus, paymentStatus);
    QCOMPARE(read.externalOrderId, externalOrderId);
    QCOMPARE(read.customerName, "");
    QVERIFY(read.items.isEmpty());
}

// The read times are bracketed by two clock readings taken around fromJson; a null createdAt and
// an absent updatedAt must both fall between them.
void TestOnlineOrderRecords::missingDatesReadAsNow()
{
    const QDateTime before = QDateTime::currentDateTime();
    const OnlineOrder read = OnlineOrder::fromJson(withMinimal(R"("createdAt":null)"));
    const QDateTime after = QDateTime::currentDateTime();
    QVERIFY(read.createdAt >= before && read.createdAt <= after);
    QVERIFY(read.updatedAt >= before && read.updatedAt <= after);
}

// Each row is well-formed JSON with one member of the wrong kind or value, so only fromJson's own
// checks can refuse it. An id given as text must be an integer: "17.0" is refused, though the
// number 17.0 is accepted.
void TestOnlineOrderRecords::refusesMisshapenOrders_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no id") << QByteArray(R"({"tenantId":7})");
    QTest::newRow("null id") << QByteArray(R"({"id":null,"tenantId":7})");
    QTest::newRow("fractional id") << QByteArray(R"({"id":17.5,"tenantId":7})");
    QTest::newRow("id text not an integer") << QByteArray(R"({"id":"17.0","tenantId":7})");
    QTest::newRow("id bool") << QByteArray(R"({"id":true,"tenantId":7})");
    // A status change sends the id back; past 2^53 it would name a neighbouring order.
    QTest::newRow("id text past 2^53") << QByteArray(R"({"id":"9007199254740993","tenantId":7})");
    // 9007199254740993 is 2^53 + 1; as a JSON number it becomes a double, which rounds it to 2^53,
    // so it is refused rather than read as a different id.
    QTest::newRow("id number rounded to 2^53") << QByteArray(R"({"id":9007199254740993,"tenantId":7})");
    QTest::newRow("no tenant") << QByteArray(R"({"id":17})");
    QTest::newRow("amount text") << QByteArray(R"({"id":17,"tenantId":7,"totalAmount":"abc"})");
    QTest::newRow("amount bool") << QByteArray(R"({"id":17,"tenantId":7,"totalAmount":true})");
    QTest::newRow("name a number") << QByteArray(R"({"id":17,"tenantId":7,"customerName":5})");
    QTest::newRow("status a number") << QByteArray(R"({"id":17,"tenantId":7,"orderStatus":1})");
    QTest::newRow("bad date") << QByteArray(R"({"id":17,"tenantId":7,"createdAt":"yesterday"})");
    // Dates must come as text; a bare number is refused rather than read as a count of seconds.
    QTest::newRow("date a number") << QByteArray(R"({"id":17,"tenantId":7,"updatedAt":1700000000})");
    QTest::newRow("items an object") << QByteArray(R"({"id":17,"tenantId":7,"items":{}})");
    QTest::newRow("item not an object") << QByteArray(R"({"id":17,"tenantId":7,"items":[3]})");
    QTest::newRow("item without id") << QByteArray(
        R"({"id":17,"tenantId":7,"items":[{"onlineOrderId":17,"medicineId":1}]})");
    QTest::newRow("item quantity text") << QByteArray(
        R"({"id":17,"tenantId":7,"items":[{"id":1,"onlineOrderId":17,"medicineId":1,"quantity":"two"}]})");
}

// The first check ensures the row parsed, so the throw is known to come from fromJson and not from
// the empty object a failed parse would give.
void TestOnlineOrderRecords::refusesMisshapenOrders()
{
    QFETCH(QByteArray, json);
    QVERIFY(!parseObject(json).isEmpty());
    QVERIFY_THROWS_EXCEPTION(TypeError, OnlineOrder::fromJson(parseObject(json)));
}

// The written object has twelve top-level keys and seven per item, and the date goes out as UTC
// ISO text with milliseconds. Reading it back must compare equal to the first read, so for this
// order toJson and fromJson undo each other.
void TestOnlineOrderRecords::writesBackWhatItRead()
{
    const OnlineOrder read = OnlineOrder::fromJson(order(17, "READY"));
    const QJsonObject written = read.toJson();
    QCOMPARE(written.keys().size(), 12);
    // Amounts go as their exact decimal text, which a JSON number would hold as a double.
    QCOMPARE(written.value("totalAmount").toString(), "125.5");
    QCOMPARE(written.value("createdAt").toString(), "2026-03-05T09:00:00.000Z");
    QCOMPARE(written.value("items").toArray().first().toObject().keys().size(), 7);
    QCOMPARE(OnlineOrder::fromJson(written), read);
}

// Seven tabs, each mapped to the statuses it asks the server for; New Orders covers both PLACED
// and PAID, and Preparing covers both PREPARING and READY.
void TestOnlineOrderRecords::tabsAskForTheirStatuses_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("new") << 0 << "New Orders" << QStringList{"PLACED", "PAID"};
    QTest::newRow("accepted") << 1 << "Accepted" << QStringList{"ACCEPTED"};
    QTest::newRow("preparing") << 2 << "Preparing" << QStringList{"PREPARING", "READY"};
    QTest::newRow("out") << 3 << "Out For Delivery" << QStringList{"OUT_FOR_DELIVERY"};
    QTest::newRow("delivered") << 4 << "Delivered" << QStringList{"DELIVERED"};
    QTest::newRow("cancelled") << 5 << "Cancelled" << QStringList{"CANCELLED"};
    // A rejected order is reachable under a tab of its own.
    QTest::newRow("rejected") << 6 << "Rejected" << QStringList{"REJECTED"};
}

void TestOnlineOrderRecords::tabsAskForTheirStatuses()
{
    QFETCH(int, tab);
    QFETCH(QString, label);
    QFETCH(QStringList, statuses);
    // The label list must have exactly orderstab::count entries, so adding a tab means updating
    // both.
    QCOMPARE(orderTabLabels().size(), orderstab::count);
    QCOMPARE(orderTabLabels().at(tab), label);
    QCOMPARE(statusFiltersForTab(tab), statuses);
}

// Card and dialog labels differ only for rejection ("Reject Order" against "Reject"); next lists
// the new statuses in button order. Final statuses, the lower-case "placed" and the unknown
// ON_HOLD offer no buttons, so matching is case-sensitive.
void TestOnlineOrderRecords::statusesOfferTheirButtons_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("card");
    QTest::addColumn<QStringList>("dialog");
    QTest::addColumn<QStringList>("next");
    QTest::newRow("PLACED") << "PLACED" << QStringList{"Reject Order", "Accept Order"}
                            << QStringList{"Reject", "Accept Order"} << QStringList{"REJECTED", "ACCEPTED"};
    QTest::newRow("PAID") << "PAID" << QStringList{"Reject Order", "Accept Order"}
                          << QStringList{"Reject", "Accept Order"} << QStringList{"REJECTED", "ACCEPTED"};
    QTest::newRow("ACCEPTED") << "ACCEPTED" << QStringList{"Mark Preparing"} << QStringList{"Mark Preparing"}
                              << QStringList{"PREPARING"};
    QTest::newRow("PREPARING") << "PREPARING" << QStringList{"Mark Ready"} << QStringList{"Mark Ready"}
                               << QStringList{"READY"};
    QTest::newRow("READY") << "READY" << QStringList{"Out for Delivery"} << QStringList{"Out for Delivery"}
                           << QStringList{"OUT_FOR_DELIVERY"};
    QTest::newRow("OUT_FOR_DELIVERY") << "OUT_FOR_DELIVERY" << QStringList{"Mark Delivered"}
                                      << QStringList{"Mark Delivered"} << QStringList{"DELIVERED"};
    for (const char *final : {"DELIVERED", "REJECTED", "CANCELLED", "placed", "ON_HOLD"})
        QTest::newRow(final) << final << QStringList() << QStringList() << QStringList();
}

// Buttons are compared by position: the i-th card and dialog actions lead to the i-th next status,
// and only the one leading to REJECTED is flagged as rejecting.
void TestOnlineOrderRecords::statusesOfferTheirButtons()
{
    QFETCH(QString, status);
    QFETCH(QStringList, card);
    QFETCH(QStringList, dialog);
    QFETCH(QStringList, next);
    // Collects the labels in button order, so a swapped order fails the comparison.
    const auto labels = [](const QList<OrderAction> &actions) {
        QStringList texts;
        for (const OrderAction &action : actions)
            texts.append(action.label);
        return texts;
    };
    const QList<OrderAction> onCard = orderActions(status, OrderActionPlace::Card);
    const QList<OrderAction> inDialog = orderActions(status, OrderActionPlace::Dialog);
    QCOMPARE(labels(onCard), card);
    QCOMPARE(labels(inDialog), dialog);
    for (qsizetype i = 0; i < next.size(); ++i) {
        QCOMPARE(onCard.at(i).newStatus, next.at(i));
        QCOMPARE(inDialog.at(i).newStatus, next.at(i));
        QCOMPARE(onCard.at(i).rejects, next.at(i) == "REJECTED");
    }
}

// PLACED and PAID share a colour, as do PREPARING and READY, and REJECTED and CANCELLED; any other
// status, such as ON_HOLD, gets the fallback colour.
void TestOnlineOrderRecords::statusColours_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("colour");
    QTest::newRow("PLACED") << "PLACED"
                            << "#6366f1";
    QTest::newRow("PAID") << "PAID"
                          << "#6366f1";
    QTest::newRow("ACCEPTED") << "ACCEPTED"
                              << "#8b5cf6";
    QTest::newRow("PREPARING") << "PREPARING"
                               << "#f59e0b";
    QTest::newRow("READY") << "READY"
                           << "#f59e0b";
    QTest::newRow("OUT_FOR_DELIVERY") << "OUT_FOR_DELIVERY"
                                      << "#0ea5e9";
    QTest::newRow("DELIVERED") << "DELIVERED"
                               << "#10b981";
    QTest::newRow("REJECTED") << "REJECTED"
                              << "#ef4444";
    QTest::newRow("CANCELLED") << "CANCELLED"
                               << "#ef4444";
    QTest::newRow("other") << "ON_HOLD"
                           << "#64748b";
}

// QColor::name() gives lower-case #rrggbb, so the expected strings must be lower case.
void TestOnlineOrderRecords::statusColours()
{
    QFETCH(QString, status);
    QFETCH(QString, colour);
    QCOMPARE(orderStatusColor(status).name(), colour);
}

// orderAmountText takes plain integers as well as exact decimals; 123456.789 is rounded to two
// places, giving ₹123456.79.
void TestOnlineOrderRecords::amountTexts()
{
    QCOMPARE(orderAmountText(125), "₹125.00");
    QCOMPARE(orderAmountText(exact("123456.789")), "₹123456.79");
    QCOMPARE(orderAmountText(0), "₹0.00");
}

TESSARO_TEST(TestOnlineOrderRecords)
#include "tst_online_order_records.moc"
