/*
 * Checks the sentence KeptPaymentCheck::finding builds about a payment kept unconfirmed, given the
 * payments its party lists on the server. One kept booking of 300.00 with a fixed send moment is
 * compared with each row's listed payments. A listed payment of exactly that figure made on the
 * sending day, earlier hours included, or later gives the "on the server" text. Anything else
 * gives the shared "not yet" text.
 */
#include <QTest>

#include "features/parties/kept_payment_check.h"
#include "core/network/kept_body.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

// What "Check first" tells of a payment kept unconfirmed, from the payments its party
// lists on the server: on the server, or not yet.

using namespace tessaro;

namespace {

using Listed = QList<KeptPaymentCheck::Listed>;

// The moment the kept payment went out; rows place listed payments relative to it.
const QDateTime sentAt(QDate(2026, 12, 14), QTime(14, 2));

} // namespace

// Registered so a list of listed payments can be a QTest data column.
Q_DECLARE_METATYPE(Listed)

class TestKeptPaymentCheck : public QObject
{
    Q_OBJECT

private slots:
    void toldWhatTheServerShows_data();
    void toldWhatTheServerShows();
};

void TestKeptPaymentCheck::toldWhatTheServerShows_data()
{
    QTest::addColumn<Listed>("listed");
    QTest::addColumn<QString>("told");
    // The verdict shared by every row where no listed payment matches.
    const QString notYet =
        QStringLiteral("its ledger shows no payment of ₹300.00 since 14-12-2026: it is not on "
                       "the server yet.");
    // Sixty seconds after sending, so the matched text shows the time one minute later.
    const QDateTime later = sentAt.addSecs(60);
    QTest::newRow("none listed") << Listed{} << notYet;
    QTest::newRow("the figure, a minute after it went")
        << Listed{{test::exact("300"), later}}
        << QStringLiteral(
               "its ledger shows a payment of ₹300.00 made 14-12-2026 14:03: it is on the server, "
               "unless that is another payment of the same figure. Sent again under its first key, "
               "it is not booked a second time.");
    // The server's clock is its own: the day it went counts whole.
    QTest::newRow("the figure, earlier the same day")
        << Listed{{test::exact("300"), sentAt.addSecs(-3600)}}
        << QStringLiteral(
               "its ledger shows a payment of ₹300.00 made 14-12-2026 13:02: it is on the server, "
               "unless that is another payment of the same figure. Sent again under its first key, "
               "it is not booked a second time.");
    // Three days earlier lies before the sending day, so even the same figure is not taken as a
    // match.
    QTest::newRow("the figure, days before") << Listed{{test::exact("300"), sentAt.addDays(-3)}} << notYet;
    // The figure must match to the paisa: 300.01 is not 300.00.
    QTest::newRow("a paisa more") << Listed{{test::exact("300.01"), later}} << notYet;
    QTest::newRow("another figure") << Listed{{test::exact("30"), later}} << notYet;
}

void TestKeptPaymentCheck::toldWhatTheServerShows()
{
    QFETCH(Listed, listed);
    QFETCH(QString, told);
    // Only action, body, key and sentAt are filled; the amount in the body is what the listed
    // figures are compared with.
    PendingBooking kept;
    kept.action = QStringLiteral("customer-payment/1");
    kept.body = keptBody(R"({"amount":300.00,"paymentMode":"cash"})");
    kept.key = "kept-key";
    kept.sentAt = sentAt;
    // The last argument names where the payments were looked up and opens the returned sentence.
    QCOMPARE(KeptPaymentCheck::finding(kept, listed, QStringLiteral("its ledger")), told);
}

TESSARO_TEST(TestKeptPaymentCheck)
#include "tst_kept_payment_check.moc"
