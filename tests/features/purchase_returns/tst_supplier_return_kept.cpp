#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/medicine_replies.h"
#include "support/pending_booking_answer.h"
#include "support/served_fixture.h"
#include "support/test_registry.h"

// A return of a batch whose answer was lost stays kept under its key; the clerk then
// types another quantity for the same batch. Only the kept return may go under its key:
// the clerk is told that it went, by its quantity, and that the quantity on screen did
// not, which stays in the dialog and goes on its own afterwards.

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The session's name for a return of batch 41, and where it goes.
const QString action = QStringLiteral("supplier-return/41");
const QString keptReturnPath = QStringLiteral("/api/v1/medicines/8/returns");

struct ReturnParts : ServedFixture
{
    QWidget host;
    QStringList notices;

    ReturnParts()
    {
        server.setReply("GET", QStringLiteral("/api/v1/medicines"),
                        FakeReply::json(200, medicinePageReply({"Amoxil 500"})));
        env.signIn(TestEnvironment::sampleSession());
        host.resize(900, 600);
        host.show();
        NoticeBar::show(&host, QStringLiteral("ready"), NoticeKind::Neutral, 1);
        QObject::connect(NoticeBar::of(&host), &NoticeBar::noticeShown, &host,
                         [this](const QString &text) { notices << text; });
        NoticeBar::of(&host)->dismissCurrent();
        env.drain();
        server.clearRequests();
    }

    SupplierReturnDialog *open()
    {
        MedicineItem amoxil;
        amoxil.id = 8;
        amoxil.medicineName = QStringLiteral("Amoxil 500");
        const QJsonObject batch{
            {"id", 41}, {"batchNumber", "AMX-22"}, {"supplierId", 3}, {"availableQty", 20}};
        return showSupplierReturnDialog(&host, env.container(), amoxil, batch, [] {});
    }
};

QLineEdit *quantityOf(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>("returnQuantityField");
}

void confirm(QWidget *dialog)
{
    QTest::mouseClick(dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
}

} // namespace

class TestSupplierReturnKept : public QObject
{
    Q_OBJECT

private slots:
    void returnGoesAsWritten();
    void keptReturnBesideTheTypedOne_data();
    void keptReturnBesideTheTypedOne();
};

// The server receives the return as written: its keys in the order it documents, the
// quantity as the figure read.
void TestSupplierReturnKept::returnGoesAsWritten()
{
    Served<ReturnParts> fixture;
    fixture.server.setReply("POST", keptReturnPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    QPointer<SupplierReturnDialog> dialog = fixture.open();
    QVERIFY(dialog);
    quantityOf(dialog)->setText(QStringLiteral("12"));
    dialog->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral(" Expired "));
    confirm(dialog);
    QVERIFY(waitUntil([&] { return !dialog; }));
    const RecordedRequests sent = fixture.server.requestsTo("POST", keptReturnPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().body, QByteArray(R"({"batchId":41,"supplierId":3,"quantity":12,)"
                                           R"("returnReason":"Expired","remarks":"Expired"})"));
}

void TestSupplierReturnKept::keptReturnBesideTheTypedOne_data()
{
    QTest::addColumn<FakeReply>("reply");
    // What the clerk reads of the kept return once it is booked, before the account of
    // what went and what stays.
    QTest::addColumn<QString>("keptBooked");
    // What the clerk reads of the return on screen, sent on its own afterwards.
    QTest::addColumn<QString>("typedBooked");
    QTest::newRow("numbered") << FakeReply::json(
        201, QJsonObject{{"success", true}, {"data", QJsonObject{{"returnNumber", "PR-0042"}}}})
                              << "Return PR-0042 of 5 of Amoxil 500 recorded. Stock adjusted."
                              << "Return PR-0042 recorded. Stock adjusted.";
    QTest::newRow("no number") << FakeReply::json(201, QJsonObject{{"success", true}})
                               << "Return of 5 of Amoxil 500 recorded."
                               << "Return processed successfully";
}

// A return of 5 got a gateway's 502; the clerk typed 8. The question shows both; "Send
// the kept one again" sends the 5 under its first key, the clerk reads that 5 went and 8
// did not, and the 8 stays in the dialog. Sent then on its own, it is a new return. The
// server holds each once.
void TestSupplierReturnKept::keptReturnBesideTheTypedOne()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, keptBooked);
    QFETCH(QString, typedBooked);
    Served<ReturnParts> fixture;
    int answered = 0;
    fixture.server.setHandler("POST", keptReturnPath, [&](const RecordedRequest &) {
        return answered++ == 0 ? FakeReply::json(502, QJsonObject{{"message", "Bad gateway"}}) : reply;
    });
    const BookingActions &bookings = fixture.env.container().read(bookingActionsProvider);

    QPointer<SupplierReturnDialog> dialog = fixture.open();
    QVERIFY(dialog);
    quantityOf(dialog)->setText(QStringLiteral("5"));
    confirm(dialog);
    QVERIFY(waitUntil([&] { return !dialog->isBusy() && bookings.pending(action).has_value(); }));
    const PendingBooking kept = *bookings.pending(action);
    const QString keptAt = kept.sentAt.toString(QStringLiteral("HH:mm"));
    // Its notice put away: the next one shows at once.
    QVERIFY(
        waitUntil([&] { return NoticeBar::of(&fixture.host)->currentText().contains("is not confirmed"); }));
    NoticeBar::of(&fixture.host)->dismissCurrent();

    quantityOf(dialog)->setText(QStringLiteral("8"));
    confirm(dialog);
    QDialog *prompt = pendingBookingPrompt();
    QVERIFY(prompt);
    const QString asked = prompt->findChild<QLabel *>("alertMessage")->text();
    QVERIFY2(asked.contains("The return of 5 of Amoxil 500 sent at " + keptAt)
                 && asked.contains("On screen, not sent: The return of 8 of Amoxil 500."),
             qPrintable(asked));
    QVERIFY(answerPendingBooking("sendAgainButton"));

    const QString told = keptBooked + " That was the booking kept from " + keptAt
                         + ", sent again under its first key: The return of 5 of Amoxil 500. Not sent, still "
                           "on screen: The return of 8 of Amoxil 500; it goes on its own when sent now.";
    QVERIFY2(waitUntil([&] { return !fixture.notices.isEmpty() && fixture.notices.last() == told; }),
             qPrintable(fixture.notices.join(" | ")));
    QVERIFY(!fixture.notices.last().contains("successfully"));
    RecordedRequests sent = fixture.server.requestsTo("POST", keptReturnPath);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent.at(1).header("idempotency-key"), kept.key);
    QCOMPARE(sent.at(1).json().toObject().value("quantity"), QJsonValue(5));
    // The 8 is still the clerk's, in the dialog, ready to go.
    QVERIFY(waitUntil([&] { return dialog && !dialog->isBusy(); }));
    QVERIFY(dialog->isVisible());
    QCOMPARE(quantityOf(dialog)->text(), QStringLiteral("8"));
    QVERIFY(!bookings.pending(action));

    // On its own: nothing to ask, a new key, the 8.
    NoticeBar::of(&fixture.host)->dismissCurrent();
    const qsizetype heard = fixture.notices.size();
    confirm(dialog);
    QVERIFY(waitUntil([&] { return !dialog; }));
    sent = fixture.server.requestsTo("POST", keptReturnPath);
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent.at(2).header("idempotency-key") != kept.key);
    QCOMPARE(sent.at(2).json().toObject().value("quantity"), QJsonValue(8));
    QVERIFY(waitUntil([&] { return fixture.notices.size() > heard; }));
    QCOMPARE(fixture.notices.last(), typedBooked);
    QVERIFY(!bookings.pending(action));
}

TESSARO_TEST(TestSupplierReturnKept)

#include "tst_supplier_return_kept.moc"
