/*
 * Payment::bodyText() is checked against exact bytes, and kept() must hold that same text.
 * amountOf() must read the amount back exactly, whether the payment was kept as text or as a JSON
 * object. Through a served CustomerRepository, a kept payment is then posted to both the customer
 * and the supplier payment endpoints, and each must receive the kept bytes unchanged.
 */
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include "core/network/kept_body.h"
#include "features/parties/customer_repository.h"
#include "features/parties/payment.h"
#include "support/async.h"
#include "support/exact_figures.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

// A payment has one writer of its body; a kept payment, whichever client kept it, is
// read for its amount exactly and goes to the server again as the bytes it was.

using namespace tessaro;
using namespace tessaro::test;

// Needed so Payment can be a QTest data column.
Q_DECLARE_METATYPE(tessaro::Payment)

class TestPayment : public QObject
{
    Q_OBJECT

private slots:
    void bodyIsWrittenAsTheServerTakesIt_data();
    void bodyIsWrittenAsTheServerTakesIt();
    void keptAmountIsReadExactly_data();
    void keptAmountIsReadExactly();
    void keptPaymentIsSentAgainByteForByte_data();
    void keptPaymentIsSentAgainByteForByte();
};

void TestPayment::bodyIsWrittenAsTheServerTakesIt_data()
{
    QTest::addColumn<Payment>("payment");
    QTest::addColumn<QByteArray>("body");
    // Keys come out in alphabetical order. With an invoice id, the empty notes are written as
    // null, and so is an empty reference in the "sixteen digits" row.
    QTest::newRow("against an invoice") << Payment{exact("1234.05"), 41, "online", "UTR 88", {}}
                                        << QByteArray(R"({"amount":1234.05,"invoiceId":41,"notes":null,)"
                                                      R"("paymentMode":"online","referenceNo":"UTR 88"})");
    // With no invoice id, invoiceId and the empty reference are left out rather than written as
    // null.
    QTest::newRow("to a supplier") << Payment{exact("250.5"), std::nullopt, "cash", {}, "Dues"}
                                   << QByteArray(R"({"amount":250.5,"notes":"Dues","paymentMode":"cash"})");
    // Sixteen significant digits, more than a double carries exactly, must be written as typed.
    QTest::newRow("sixteen digits") << Payment{exact("99999999999999.99"), 7, "cash", {}, {}}
                                    << QByteArray(R"({"amount":99999999999999.99,"invoiceId":7,"notes":null,)"
                                                  R"("paymentMode":"cash","referenceNo":null})");
    QTest::newRow("seventeen whole digits")
        << Payment{exact("12345678901234567"), std::nullopt, "cash", {}, "Dues"}
        << QByteArray(R"({"amount":12345678901234567,"notes":"Dues","paymentMode":"cash"})");
    // 10.005 is rounded once, to paise, giving 10.01.
    QTest::newRow("below the paisa, rounded once")
        << Payment{exact("10.005"), std::nullopt, "cash", {}, "Dues"}
        << QByteArray(R"({"amount":10.01,"notes":"Dues","paymentMode":"cash"})");
}

void TestPayment::bodyIsWrittenAsTheServerTakesIt()
{
    QFETCH(Payment, payment);
    QFETCH(QByteArray, body);
    QCOMPARE(payment.bodyText(), body);
    // The kept form must give back exactly the bytes bodyText() wrote.
    QCOMPARE(keptBodyText(payment.kept()), std::optional<QByteArray>(body));
}

void TestPayment::keptAmountIsReadExactly_data()
{
    QTest::addColumn<QJsonValue>("kept");
    QTest::addColumn<ExactAmount>("amount");
    QTest::newRow("sixteen digits") << Payment{exact("99999999999999.99"), 7, "cash", {}, {}}.kept()
                                    << exact("99999999999999.99");
    QTest::newRow("seventeen whole digits")
        << Payment{exact("12345678901234567"), std::nullopt, "cash", {}, "Dues"}.kept()
        << exact("12345678901234567");
    // Text that holds the key's name in a note is no amount.
    QTest::newRow("the key's name in a note")
        << keptBody(R"({"notes":"\"amount\":1","amount":250,"paymentMode":"cash"})") << exact("250");
    // Spaces around the key, colon and figure must not stop the amount being found.
    QTest::newRow("blanks around the figure")
        << keptBody(R"({ "amount" : 99999999999999.99 , "paymentMode":"cash"})")
        << exact("99999999999999.99");
    // A body without an amount reads as a default-constructed ExactAmount.
    QTest::newRow("no amount") << keptBody(R"({"paymentMode":"cash"})") << ExactAmount();
    // Payments kept as an object are read too, with the amount given either as a number or as
    // text.
    QTest::newRow("kept as an object") << QJsonValue(QJsonObject{{"amount", 300.5}}) << exact("300.5");
    QTest::newRow("kept as an object, amount as text")
        << QJsonValue(QJsonObject{{"amount", "1250.75"}}) << exact("1250.75");
}

void TestPayment::keptAmountIsReadExactly()
{
    QFETCH(QJsonValue, kept);
    QFETCH(ExactAmount, amount);
    QCOMPARE(Payment::amountOf(kept), amount);
}

void TestPayment::keptPaymentIsSentAgainByteForByte_data()
{
    QTest::addColumn<QJsonValue>("kept");
    QTest::addColumn<QByteArray>("sent");
    // Written with sixteen digits, so the row fails if the kept text were reparsed through a
    // double before sending.
    const QByteArray written = Payment{exact("99999999999999.99"), 41, "online", "UTR 88", {}}.bodyText();
    QTest::newRow("kept as written") << keptBody(written) << written;
    // As a client kept payments before it wrote them as text: the object, as Qt writes it.
    QTest::newRow("kept as an object by an older client")
        << QJsonValue(QJsonObject{{"amount", 250.5}, {"paymentMode", "cash"}})
        << QByteArray(R"({"amount":250.5,"paymentMode":"cash"})");
}

void TestPayment::keptPaymentIsSentAgainByteForByte()
{
    QFETCH(QJsonValue, kept);
    QFETCH(QByteArray, sent);
    Served<ServedFixture> fixture;
    fixture.env.signIn(TestEnvironment::sampleSession());
    // Cleared so that only the two payment posts below are counted.
    fixture.server.clearRequests();
    fixture.server.setReply(
        "POST", "/api/v1/customers/7/payments",
        FakeReply::json(201, QJsonObject{{"success", true}}));
    fixture.server.setReply(
        "POST", "/api/v1/suppliers/3/payments",
        FakeReply::json(201, QJsonObject{{"success", true}}));
    CustomerRepository &repository = fixture.env.container().read(customerRepositoryProvider);
    await(repository.recordPayment(7, kept, QUuid::createUuid()));
    await(repository.recordSupplierPayment(3, kept, QUuid::createUuid()));
    // Each endpoint must receive exactly one post, whose body is the expected bytes.
    for (const char *path : {"/api/v1/customers/7/payments", "/api/v1/suppliers/3/payments"}) {
        const RecordedRequests received = fixture.server.requestsTo("POST", QString::fromLatin1(path));
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first().body, sent);
    }
}

TESSARO_TEST(TestPayment)
#include "tst_payment.moc"
