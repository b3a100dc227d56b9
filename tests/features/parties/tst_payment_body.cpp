#include <functional>

#include <QTest>

#include "features/customer_console/customer_payment_form.h"
#include "features/parties/parties_fixture.h"
#include "core/network/kept_body.h"
#include "base/typed_number.h"
#include "features/suppliers/supplier_view.h"
#include "support/async.h"
#include "support/test_registry.h"

// The bytes the server receives for a payment or a credit limit typed in rupees and paise: the exact
// decimal typed, kept as it was while the booking waits, never a double's neighbour of
// it nor an exponent.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::parties;

namespace {

// Books the typed amount as a payment of one kind through its state: the path it posts
// to, and what the clerk is told once it is booked (the supplier page reloads its list
// and payments instead, so nothing there).
using Booking = std::function<std::pair<QString, QString>(PartiesFixture &, const QString &typed)>;

std::pair<QString, QString> customerPayment(PartiesFixture &f, const QString &typed)
{
    f.serveLedgers({7});
    const QJsonValue body = keptBody(
        customerPaymentBody(41, typed, QStringLiteral("online"), QStringLiteral("UTR 88"), QString()));
    await(f.consoleState().recordPayment(7, body, QStringLiteral("The payment")));
    return {customerPath(7) + QStringLiteral("/payments"),
            f.consoleState().fields().message.value_or(QString())};
}

std::pair<QString, QString> supplierPayment(PartiesFixture &f, const QString &typed)
{
    f.servePayments({3});
    await(f.suppliersState().recordSupplierPayment(3, keptBody(settlementBody(typed)),
                                                   QStringLiteral("The payment")));
    return {supplierPaymentsPath(3), QString()};
}

std::pair<QString, QString> creditLimit(PartiesFixture &f, const QString &typed)
{
    f.server.setReply("GET", customerPath(7), data(customer(7, QStringLiteral("Asha"))));
    await(f.consoleState().updateCreditLimit(7, *readTypedFigure(typed)));
    return {customerPath(7) + QStringLiteral("/credit-limit"),
            f.consoleState().fields().message.value_or(QString())};
}

} // namespace

Q_DECLARE_METATYPE(Booking)

class TestPaymentBody : public QObject
{
    Q_OBJECT

private slots:
    void serverReceivesTheTypedDecimal_data();
    void serverReceivesTheTypedDecimal();
};

void TestPaymentBody::serverReceivesTheTypedDecimal_data()
{
    QTest::addColumn<Booking>("book");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("amount");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("told");

    const struct
    {
        const char *name;
        const char *typed;
        const char *sent;
        const char *told;
    } amounts[] = {
        {"paise", "1234.05", "1234.05", "₹1,234.05"},
        {"a crore less a paisa", "99999999.99", "99999999.99", "₹9,99,99,999.99"},
        // Sixteen digits: a double's neighbour ends in .98.
        {"sixteen digits", "99999999999999.99", "99999999999999.99", "₹9,99,99,99,99,99,999.99"},
        {"seventeen whole digits", "12345678901234567", "12345678901234567", "₹12,34,56,78,90,12,34,567.00"},
        {"trailing zero dropped", "0.30", "0.3", "₹0.30"},
        {"a round lakh", "100000", "100000", "₹1,00,000.00"},
        // Beyond what a double holds: its neighbour would go as 12345678901234568.
        {"more digits than a double", "12345678901234567.89", "12345678901234567.89",
         "₹12,34,56,78,90,12,34,567.89"},
        // A double writes this one as 1e+16.
        {"round beyond a double's whole numbers", "10000000000000000", "10000000000000000",
         "₹10,00,00,00,00,00,00,000.00"},
    };
    for (const auto &row : amounts) {
        QTest::addRow("customer, %s", row.name)
            << Booking(customerPayment) << row.typed << QByteArray(row.sent)
            << QByteArray(R"(,"invoiceId":41,"notes":null,"paymentMode":"online","referenceNo":"UTR 88"})")
            << QString::fromUtf8(row.told);
        QTest::addRow("supplier, %s", row.name)
            << Booking(supplierPayment) << row.typed << QByteArray(row.sent)
            << QByteArray(R"(,"notes":"Manual dues settlement payment","paymentMode":"cash"})") << QString();
        QTest::addRow("credit limit, %s", row.name)
            << Booking(creditLimit) << row.typed << QByteArray(row.sent) << QByteArray("}") << QString();
    }
}

void TestPaymentBody::serverReceivesTheTypedDecimal()
{
    QFETCH(Booking, book);
    QFETCH(QString, typed);
    QFETCH(QByteArray, amount);
    QFETCH(QByteArray, rest);
    QFETCH(QString, told);
    PartiesFixture f;
    // The payment as the server books it: its amount the decimal it received, as text.
    const auto booked = [](const RecordedRequest &request) {
        const QByteArray after = request.body.mid(request.body.indexOf(R"("amount":)") + 9);
        const QByteArray amount = after.left(after.indexOf(','));
        return data(QJsonObject{{"id", 1}, {"amount", QString::fromLatin1(amount)}}, 201);
    };
    f.server.setHandler("POST", customerPath(7) + QStringLiteral("/payments"), booked);
    f.server.setHandler("POST", supplierPaymentsPath(3), booked);
    f.server.setReply("PUT", customerPath(7) + QStringLiteral("/credit-limit"), data(QJsonValue()));

    const auto [path, message] = book(f, typed);

    const QByteArray method = path.endsWith(QStringLiteral("/credit-limit")) ? "PUT" : "POST";
    const QByteArray key = method == "PUT" ? R"({"creditLimit":)" : R"({"amount":)";
    const RecordedRequests received = f.server.requestsTo(method, path);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.first().body, key + amount + rest);
    if (!told.isEmpty())
        QCOMPARE(message, QStringLiteral("Payment of ") + told + QStringLiteral(" recorded."));
}

TESSARO_TEST(TestPaymentBody)
#include "tst_payment_body.moc"
