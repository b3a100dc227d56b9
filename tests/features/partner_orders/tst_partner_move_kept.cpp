#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "features/partner_orders/partner_order_rules.h"
#include "features/partner_orders/partner_orders_page.h"
#include "features/partner_orders/partner_orders_state.h"
#include "features/partner_orders/request_details_dialog.h"
#include "features/shell/tst_shell_fixture.h"
#include "shared/session/page_index.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"

// A move of a partner's request whose answer was lost stays kept under its key; the
// clerk then changes the approved quantities, or presses another move. Only the kept
// move may go under its key: the clerk is told what it booked, and that what is on screen
// did not go, which stays in the dialog and goes on its own afterwards.

using namespace tessaro;
using namespace tessaro::test;
using namespace tessaro::test::shell;

namespace {

const QString base = QStringLiteral("/purchases/b2b-orders");
const QString respondPath = api(base + QStringLiteral("/201/respond"));
const QString action = QStringLiteral("partner-order/201");

} // namespace

Q_DECLARE_METATYPE(tessaro::b2b::RequestAction)

class TestPartnerMoveKept : public QObject
{
    Q_OBJECT

private slots:
    void keptMoveBesideTheOneOnScreen_data();
    void keptMoveBesideTheOneOnScreen();
};

void TestPartnerMoveKept::keptMoveBesideTheOneOnScreen_data()
{
    QTest::addColumn<b2b::RequestAction>("pressed");
    // The approved quantity the clerk types before pressing; none keeps the 10.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("onScreen");
    // The body of what is on screen, once it goes on its own.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("other quantity") << b2b::RequestAction::Approve << "6"
                                    << "“Approve / Respond” for request 201: Dolo 650 × 6.0"
                                    << "status" << QJsonValue("PARTIALLY_APPROVED");
    QTest::newRow("other move") << b2b::RequestAction::Reject << QString() << "“Reject Order” for request 201"
                                << "status" << QJsonValue("REJECTED");
}

// An approval of 10 got a gateway's 502; the clerk typed 6 (or pressed Reject). The
// question shows both; "The same one" sends the 10 under its first key, the
// clerk reads that the 10 was booked and what is on screen was not, and the dialog stays
// with it. Pressed again, it goes on its own under a new key.
void TestPartnerMoveKept::keptMoveBesideTheOneOnScreen()
{
    QFETCH(b2b::RequestAction, pressed);
    QFETCH(QString, typed);
    QFETCH(QString, onScreen);
    QFETCH(QString, field);
    QFETCH(QJsonValue, value);
    ShellFixture fixture;
    for (const char *list : {"/partners", "/partners/pending", "/outgoing"})
        fixture.server.setReply("GET", api(base + QString::fromLatin1(list)), dataReply(QJsonArray{}));
    fixture.server.setReply("GET", api(base + "/incoming"), dataReply(QJsonArray{partnerRequest()}));
    int answered = 0;
    fixture.server.setHandler("PUT", respondPath, [&](const RecordedRequest &) {
        return answered++ == 0 ? FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}})
                               : dataReply(QJsonObject{{"id", 201}});
    });
    ShellScreen &shell = *fixture.hold<std::unique_ptr<ShellScreen>>(fixture.openShell());
    shell.state().onNavItemTapped(shellpage::b2bOrders);
    auto *page = qobject_cast<PartnerOrdersPage *>(shell.currentPage());
    QVERIFY(page);
    QVERIFY(ShellFixture::lookupsLoaded(shell));
    // The dialog maps the line to a medicine of the list it opens with.
    QVERIFY(
        waitUntil([&] { return !fixture.container().read(medicineListProvider).state().items.isEmpty(); }));
    shell.session().partnerOrders().setPanel(b2b::distributorPanel);
    QStringList notices;
    collectNotices(&shell, notices);
    const BookingActions &bookings = fixture.container().read(bookingActionsProvider);

    page->showB2BRequestDetailsDialog(partnerRequest());
    QPointer<RequestDetailsDialog> dialog =
        qobject_cast<RequestDetailsDialog *>(waitForDialog(&shell, "requestDetailsDialog"));
    QVERIFY(dialog);
    QTest::mouseClick(dialog->button(b2b::RequestAction::Approve), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return bookings.pending(action).has_value() && !dialog->isBusy(); }));
    const PendingBooking kept = *bookings.pending(action);
    const QString keptAt = kept.sentAt.toString(QStringLiteral("HH:mm"));
    const QString keptMove = QStringLiteral("“Approve / Respond” for request 201: Dolo 650 × 10.0");
    QCOMPARE(kept.description, keptMove);
    // Its notice put away: the next one shows at once.
    QVERIFY(waitUntil([&] { return NoticeBar::of(&shell)->currentText().contains("is not confirmed"); }));
    NoticeBar::of(&shell)->dismissCurrent();

    if (!typed.isEmpty()) {
        dialog->approvedField(0)->selectAll();
        QTest::keyClicks(dialog->approvedField(0), typed);
    }
    QTest::mouseClick(dialog->button(pressed), Qt::LeftButton);
    QDialog *prompt = pendingBookingPrompt();
    QVERIFY(prompt);
    const QString asked = prompt->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(asked.contains(keptMove + " sent at " + keptAt)
                 && asked.contains("On screen, not sent: " + onScreen + "."),
             qPrintable(asked));
    QVERIFY(answerPendingBooking("sendAgainButton"));

    const QString told = "Recorded: " + keptMove + ". That was the booking kept from " + keptAt
                         + ", sent again under its first key: " + keptMove
                         + ". Not sent, still on screen: " + onScreen + "; it goes on its own when sent now.";
    QVERIFY2(waitUntil([&] { return !notices.isEmpty() && notices.last() == told; }),
             qPrintable(notices.join(" | ")));
    RecordedRequests sent = fixture.server.requestsTo("PUT", respondPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), kept.key);
    QCOMPARE(sent.at(1).json().toObject().value("items").toArray().at(0).toObject().value("approvedQty"),
             QJsonValue(10));
    // What is on screen is still the clerk's, in the dialog, ready to go.
    QVERIFY(waitUntil([&] { return dialog && !dialog->isBusy(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->approvedField(0)->text(), typed.isEmpty() ? QStringLiteral("10.0") : typed);
    QVERIFY(!bookings.pending(action));

    // On its own: nothing to ask, a new key, what is on screen.
    QTest::mouseClick(dialog->button(pressed), Qt::LeftButton);
    QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    sent = fixture.server.requestsTo("PUT", respondPath);
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(2).header("idempotency-key") != kept.key);
    QCOMPARE(sent.at(2).json().toObject().value(field), value);
    QVERIFY(!bookings.pending(action));
}

TESSARO_TEST(TestPartnerMoveKept)

#include "tst_partner_move_kept.moc"
