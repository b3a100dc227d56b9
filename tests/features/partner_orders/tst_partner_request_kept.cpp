#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "features/partner_orders/create_request_dialog.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"

// A purchase request to a partner whose answer was lost stays kept under its key; the
// clerk then changes the lines on screen. Only the kept request may go under its key:
// the clerk is told which lines went, and that those on screen did not, which stay in
// the dialog and go on their own afterwards.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

const QString ordersPath = api(QStringLiteral("/purchases/b2b-orders"));
const QString requestAction = QStringLiteral("partner-order-create/9");

QJsonArray itemsOf(const RecordedRequest &request)
{
    return request.json().toObject().value("items").toArray();
}

} // namespace

class TestPartnerRequestKept : public QObject
{
    Q_OBJECT

private slots:
    void keptRequestBesideTheTypedOne();
};

// A request of Dolo 650 × 10 got a gateway's 502; the clerk changed it to 25. The
// question shows both; "The same one" sends the 10 under its first key, the
// clerk reads that the 10 went and the 25 did not, and the 25 stays in the dialog. Sent
// then on its own, it is a new request. The server holds each once.
void TestPartnerRequestKept::keptRequestBesideTheTypedOne()
{
    ShellFixture fixture;
    const QString base = ordersPath;
    fixture.server.setReply(
        "GET", base + "/partners",
        dataReply(QJsonArray{
            QJsonObject{{"id", 9}, {"name", "Apex Pharma"}, {"code", "DIST-9"}, {"connectionId", 500}}}));
    for (const char *list : {"/partners/pending", "/outgoing", "/incoming"})
        fixture.server.setReply("GET", base + QString::fromLatin1(list), dataReply(QJsonArray{}));
    int answered = 0;
    fixture.server.setHandler("POST", ordersPath, [&](const RecordedRequest &) {
        return answered++ == 0 ? FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}})
                               : FakeReply::json(201, QJsonObject{{"success", true}});
    });
    ShellScreen &shell = *fixture.hold<std::unique_ptr<ShellScreen>>(fixture.openShell());
    QStringList notices;
    collectNotices(&shell, notices);
    shell.state().onNavItemTapped(shellpage::b2bOrders);
    auto *page = qobject_cast<PartnerOrdersPage *>(shell.currentPage());
    QVERIFY(page);
    QVERIFY(waitUntil([&] { return shell.session().partnerOrders().fields().b2bPartners.size() == 1; }));
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);

    QTest::mouseClick(page->newRequestButton(), Qt::LeftButton);
    QPointer<CreateRequestDialog> dialog =
        qobject_cast<CreateRequestDialog *>(waitForDialog(&shell, "createRequestDialog"));
    QVERIFY(dialog);
    QTest::keyClicks(dialog->findChild<QLineEdit *>("lineName0"), "Dolo 650");
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !dialog->isBusy() && bookings.pending(requestAction).has_value(); }));
    const PendingBooking kept = *bookings.pending(requestAction);
    const QString keptAt = kept.sentAt.toString(QStringLiteral("HH:mm"));
    // Its notice put away: the next one shows at once.
    QVERIFY(waitUntil([&] { return NoticeBar::of(&shell)->currentText().contains("is not confirmed"); }));
    NoticeBar::of(&shell)->dismissCurrent();

    QLineEdit *quantity = dialog->findChild<QLineEdit *>("lineQty0");
    quantity->selectAll();
    QTest::keyClicks(quantity, "25");
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QDialog *prompt = pendingBookingPrompt();
    QVERIFY(prompt);
    const QString keptRequest =
        QStringLiteral("The purchase request of 1 line(s) to partner 9: Dolo 650 × 10.0");
    const QString typedRequest =
        QStringLiteral("The purchase request of 1 line(s) to partner 9: Dolo 650 × 25.0");
    const QString asked = prompt->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(asked.contains(keptRequest + " sent at " + keptAt)
                 && asked.contains("On screen, not sent: " + typedRequest + "."),
             qPrintable(asked));
    QVERIFY(answerPendingBooking("sendAgainButton"));

    const QString keptTold =
        "Purchase request sent to partner 9: Dolo 650 × 10.0. That was the booking kept from " + keptAt
        + ", sent again under its first key: " + keptRequest + ". Not sent, still on screen: " + typedRequest
        + "; it goes on its own when sent now.";
    QVERIFY2(waitUntil([&] { return !notices.isEmpty() && notices.last() == keptTold; }),
             qPrintable(notices.join(" | ")));
    RecordedRequests sent = fixture.server.requestsTo("POST", ordersPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), kept.key);
    QCOMPARE(itemsOf(sent.at(1)).at(0).toObject().value("requestedQty"), QJsonValue(10));
    // The 25 is still the clerk's, in the dialog, ready to go.
    QVERIFY(waitUntil([&] { return dialog && !dialog->isBusy(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->findChild<QLineEdit *>("lineQty0")->text(), QStringLiteral("25"));
    QVERIFY(!bookings.pending(requestAction));

    // On its own: nothing to ask, a new key, the 25.
    NoticeBar::of(&shell)->dismissCurrent();
    const qsizetype told = notices.size();
    QTest::mouseClick(dialog->submitButton(), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    sent = fixture.server.requestsTo("POST", ordersPath);
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(2).header("idempotency-key") != kept.key);
    QCOMPARE(itemsOf(sent.at(2)).at(0).toObject().value("requestedQty"), QJsonValue(25));
    QVERIFY(waitUntil([&] { return notices.size() > told; }));
    QCOMPARE(notices.last(), QStringLiteral("Purchase request sent successfully!"));
    QVERIFY(!bookings.pending(requestAction));
}

TESSARO_TEST(TestPartnerRequestKept)

#include "tst_partner_request_kept.moc"
