/*
 * Tests the supplier return dialog against a fake HTTP server. init builds a fresh served fixture
 * for each test with a shown host widget, signs in, and records every notice the host's NoticeBar
 * shows; open calls showSupplierReturnDialog with a reload callback that only counts. Tests type a
 * quantity and reason, press confirm, then check the notices, whether the dialog stayed, the
 * recorded POST bodies and headers, and the pending bookings. cleanup destroys the fixture so the
 * dialog and host go before the server.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "core/bookings/booking_actions.h"
#include "features/purchase_returns/supplier_return_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/medicine_replies.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"
#include "support/served_fixture.h"

using namespace tessaro;
using namespace tessaro::test;

namespace {

// The page the dialog opens over: it and the dialog go after the server stopped.
struct DialogParts : ServedFixture
{
    // Deletes the dialog first; the QPointer is null if the dialog already went. The host goes
    // next and the ServedFixture base last, since members are destroyed after this body and before
    // the base.
    ~DialogParts() { delete dialog.data(); }

    std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
    // Becomes null once the dialog is destroyed, which tests wait on to see it close.
    QPointer<SupplierReturnDialog> dialog;
};

// The POST target is for medicine 8, the id amoxil() gives.
const QString returnPath = QStringLiteral("/api/v1/medicines/8/returns");
const QString medicinesPath = QStringLiteral("/api/v1/medicines");

MedicineItem amoxil()
{
    MedicineItem item;
    item.id = 8;
    item.medicineName = QStringLiteral("Amoxil 500");
    return item;
}

// Batch 41 of supplier 3, the ids the return body must carry; an undefined value leaves
// availableQty out for the "missing" row.
QJsonObject batch(const QJsonValue &available)
{
    QJsonObject value{{"id", 41}, {"batchNumber", "AMX-22"}, {"supplierId", 3}};
    if (!available.isUndefined())
        value.insert("availableQty", available);
    return value;
}

} // namespace

class TestSupplierReturnDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nothingAvailableRefusesWithoutADialog_data();
    void nothingAvailableRefusesWithoutADialog();
    void showsTheBatchAndEveryControlIsNamed();
    void badQuantitiesKeepTheDialogOpen_data();
    void badQuantitiesKeepTheDialogOpen();
    void successClosesReloadsAndRefreshes();
    void refusalKeepsWhatWasTyped_data();
    void refusalKeepsWhatWasTyped();
    void unreadableAnswerIsKept_data();
    void unreadableAnswerIsKept();
    void retryFromTheDialogKeepsItsKey();
    void pressOutsideWhileBusyKeepsTheDialog();

private:
    SupplierReturnDialog *open(const QJsonObject &batchJson);
    void confirmWith(const QString &quantity, const QString &reason = QString());
    QString lastNotice() const;

    // Optional so that init and cleanup build and destroy the whole server fixture around each
    // test.
    std::optional<Served<DialogParts>> _fixture;
    // Every notice shown since init, oldest first, read by lastNotice once the bar has dismissed
    // one.
    QList<QPair<QString, NoticeKind>> _notices;
    // Calls of the reload callback passed to showSupplierReturnDialog.
    int _reloads = 0;
};

void TestSupplierReturnDialog::init()
{
    _fixture.emplace();
    // Answers the list reload that follows a successful return.
    _fixture->server.setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Amoxil 500"})));
    _fixture->env.signIn(TestEnvironment::sampleSession());
    _fixture->host->resize(900, 600);
    _fixture->host->show();
    // Showing one notice makes the bar exist so noticeShown can be connected; it is then dismissed
    // and the record cleared, so tests see only their own notices.
    NoticeBar::show(_fixture->host.get(), "ready", NoticeKind::Neutral, 1);
    connect(NoticeBar::of(_fixture->host.get()), &NoticeBar::noticeShown, this,
            [this](const QString &text, NoticeKind kind) {
                _notices.append({text, kind});
            });
    NoticeBar::of(_fixture->host.get())->dismissCurrent();
    _notices.clear();
    _reloads = 0;
    // Drops requests made during setup, so request counts in each test start from zero.
    _fixture->env.drain();
    _fixture->server.clearRequests();
}

void TestSupplierReturnDialog::cleanup()
{
    _fixture.reset();
}

SupplierReturnDialog *TestSupplierReturnDialog::open(const QJsonObject &batchJson)
{
    _fixture->dialog = showSupplierReturnDialog(_fixture->host.get(), _fixture->env.container(), amoxil(),
                                                batchJson, [this] { ++_reloads; });
    return _fixture->dialog;
}

void TestSupplierReturnDialog::confirmWith(const QString &quantity, const QString &reason)
{
    _fixture->dialog->findChild<QLineEdit *>("returnQuantityField")->setText(quantity);
    _fixture->dialog->findChild<QPlainTextEdit *>("returnReasonField")->setPlainText(reason);
    QTest::mouseClick(_fixture->dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
}

// A notice still on screen wins; one already gone is read from the record.
QString TestSupplierReturnDialog::lastNotice() const
{
    NoticeBar *bar = NoticeBar::of(_fixture->host.get());
    if (bar && bar->isShowingNotice())
        return bar->currentText();
    return _notices.isEmpty() ? QString() : _notices.last().first;
}

void TestSupplierReturnDialog::nothingAvailableRefusesWithoutADialog_data()
{
    QTest::addColumn<QJsonValue>("available");
    QTest::newRow("zero") << QJsonValue(0);
    QTest::newRow("negative") << QJsonValue(-2);
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
}

// Zero, negative, missing and null availability each refuse before a dialog exists: open returns
// null, an error notice shows, and host has no dialog child.
void TestSupplierReturnDialog::nothingAvailableRefusesWithoutADialog()
{
    QFETCH(QJsonValue, available);
    QVERIFY(!open(batch(available)));
    QCOMPARE(lastNotice(), QStringLiteral("Cannot return a batch with zero available stock."));
    QCOMPARE(NoticeBar::of(_fixture->host.get())->currentKind(), NoticeKind::Error);
    QVERIFY(!_fixture->host->findChild<SupplierReturnDialog *>());
}

// Availability 12.6 shows as 13, so the label rounds rather than truncating; every edit and button
// needs an accessible name. The dialog is then deleted and reopened without batchNumber, which
// shows "—".
void TestSupplierReturnDialog::showsTheBatchAndEveryControlIsNamed()
{
    QVERIFY(open(batch(12.6)));
    QCOMPARE(_fixture->dialog->findChild<QLabel *>("availableLabel")->accessibleName(),
             QStringLiteral("Available Stock: 13"));
    QCOMPARE(_fixture->dialog->findChild<QLabel *>("medicineLabel")->accessibleName(),
             QStringLiteral("Medicine: Amoxil 500"));
    QCOMPARE(_fixture->dialog->findChild<QLabel *>("batchLabel")->accessibleName(),
             QStringLiteral("Batch: AMX-22"));
    for (QWidget *control : _fixture->dialog->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control)
            || qobject_cast<QPushButton *>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    delete _fixture->dialog.data();
    QJsonObject noNumber = batch(5);
    noNumber.remove("batchNumber");
    QVERIFY(open(noNumber));
    QCOMPARE(_fixture->dialog->findChild<QLabel *>("batchLabel")->accessibleName(),
             QStringLiteral("Batch: —"));
}

void TestSupplierReturnDialog::badQuantitiesKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("notice");
    QTest::newRow("text") << "abc"
                          << R"(Quantity must be a number: "abc" is not one.)";
    QTest::newRow("an exponent") << "1E2"
                                 << R"(Quantity must be a number: "1E2" is not one.)";
    QTest::newRow("half a tablet") << "12.5"
                                   << R"(Quantity must come to whole tablets: "12.5" leaves part of one.)";
    QTest::newRow("zero") << "0"
                          << "Quantity must be greater than zero";
    QTest::newRow("negative") << "-1"
                              << R"(Quantity cannot be negative: "-1" is below 0.)";
    QTest::newRow("too many") << "13"
                              << "Cannot return more than available (12)";
}

// With 12 available, each row is refused in the dialog: "1E2" though it reads as 100, "12.5" for
// leaving part of a tablet, "13" for exceeding stock. After replies settle, no POST was sent.
void TestSupplierReturnDialog::badQuantitiesKeepTheDialogOpen()
{
    QFETCH(QString, quantity);
    QFETCH(QString, notice);
    QVERIFY(open(batch(12)));
    confirmWith(quantity);
    QCOMPARE(lastNotice(), notice);
    QVERIFY(_fixture->dialog && _fixture->dialog->isVisible());
    QVERIFY(waitUntilRepliesSettled(_fixture->server, _fixture->env.container()));
    QVERIFY(_fixture->server.requestsTo("POST", returnPath).isEmpty());
}

void TestSupplierReturnDialog::successClosesReloadsAndRefreshes()
{
    _fixture->server.setReply("POST", returnPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    QVERIFY(open(batch(12)));
    // The reason's outer spaces are trimmed and it goes as both returnReason and remarks; quantity
    // goes as the JSON number 5, not a string.
    confirmWith("5", "  Expired stock  ");
    // Success destroys the dialog, shows a Success notice and calls reload exactly once.
    QVERIFY(waitUntil([&] { return !_fixture->dialog; }));
    QCOMPARE(lastNotice(), QStringLiteral("Return processed successfully"));
    QCOMPARE(NoticeBar::of(_fixture->host.get())->currentKind(), NoticeKind::Success);
    QCOMPARE(_reloads, 1);
    const RecordedRequest sent = _fixture->server.requestsTo("POST", returnPath).last();
    const QJsonObject body = sent.json().toObject();
    QCOMPARE(body.value("batchId"), QJsonValue(41));
    QCOMPARE(body.value("supplierId"), QJsonValue(3));
    QVERIFY(body.value("quantity").isDouble());
    QCOMPARE(body.value("quantity").toDouble(), 5.0);
    QCOMPARE(body.value("returnReason"), QJsonValue("Expired stock"));
    QCOMPARE(body.value("remarks"), QJsonValue("Expired stock"));
    // The stock page's list reloads so that it shows the lowered stock.
    QVERIFY(_fixture->server.waitForRequests(2));
    QVERIFY(!_fixture->server.requestsTo("GET", medicinesPath).isEmpty());
}

void TestSupplierReturnDialog::refusalKeepsWhatWasTyped_data()
{
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");
    // A 200 that is not the return's answer says nothing of the goods: the return is kept
    // to go again under its key, and the clerk reads the server's words with that.
    const auto kept = [](const QString &said) {
        return QStringLiteral("The return of 2 of Amoxil 500 is not confirmed (HTTP 200") + said
               + QStringLiteral(
                   "): the server may have recorded it. It is kept, and goes again under its first "
                   "key at the next try, which asks about it first: do not enter it again.");
    };
    // "success" as the string "true" is not taken as a boolean, so the reply's message is quoted
    // in curly quotes.
    QTest::newRow("success as text") << QJsonValue(
        QJsonObject{{"success", "true"}, {"message", "Batch locked"}})
                                     << 200
                                     << kept(QStringLiteral(", the server said: \u201CBatch locked\u201D"));
    QTest::newRow("false without message")
        << QJsonValue(QJsonObject{{"success", false}}) << 200 << kept(QString());
}

void TestSupplierReturnDialog::refusalKeepsWhatWasTyped()
{
    QFETCH(QJsonValue, reply);
    QFETCH(int, status);
    QFETCH(QString, notice);
    _fixture->server.setReply("POST", returnPath, FakeReply::json(status, reply));
    QVERIFY(open(batch(12)));
    confirmWith("2", "Damaged");
    // The dialog stays, so the wait is on isBusy rather than on it closing.
    QVERIFY(waitUntil([&] { return !_fixture->dialog->isBusy(); }));
    QCOMPARE(lastNotice(), notice);
    QVERIFY(_fixture->dialog->isVisible());
    // The typed quantity is kept, confirm is enabled again, the POST carried 2 and no reload ran.
    QCOMPARE(_fixture->dialog->findChild<QLineEdit *>("returnQuantityField")->text(), QStringLiteral("2"));
    QVERIFY(_fixture->dialog->findChild<QPushButton *>("confirmReturnButton")->isEnabled());
    QCOMPARE(
        _fixture->server.requestsTo("POST", returnPath).last().json().toObject().value("quantity").toDouble(),
        2.0);
    QCOMPARE(_reloads, 0);
}

void TestSupplierReturnDialog::unreadableAnswerIsKept_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("no success") << FakeReply::json(200, QJsonObject{{"data", "done"}});
    QTest::newRow("no data") << FakeReply::json(201, QJsonObject{{"message", "done"}});
}

// A 2xx that is not the return's answer may follow goods that went back, or not: the
// return is kept, told as not confirmed and never as recorded, and the dialog stays.
void TestSupplierReturnDialog::unreadableAnswerIsKept()
{
    QFETCH(FakeReply, reply);
    _fixture->server.setReply("POST", returnPath, reply);
    QVERIFY(open(batch(12)));
    confirmWith("5");
    QVERIFY(waitUntil([&] { return !_fixture->dialog->isBusy(); }));
    // "HTTP 20" matches both the 200 and the 201 row.
    QVERIFY2(lastNotice().contains("The return of 5 of Amoxil 500 is not confirmed (HTTP 20"),
             qPrintable(lastNotice()));
    QVERIFY(!lastNotice().contains("recorded."));
    QVERIFY(_fixture->dialog->isVisible());
    QCOMPARE(_reloads, 0);
    QCOMPARE(_fixture->server.requestsTo("POST", returnPath).size(), 1);
    // Exactly one booking stays pending for the next try.
    QCOMPARE(_fixture->env.container().read(bookingActionsProvider).pendingBookings().size(), 1);
}

void TestSupplierReturnDialog::retryFromTheDialogKeepsItsKey()
{
    // Queued replies answer in order: the first POST gets 500, the second 201.
    _fixture->server.enqueue("POST", returnPath, FakeReply::json(500, QJsonObject{{"message", "busy"}}));
    _fixture->server.enqueue("POST", returnPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    QVERIFY(open(batch(12)));
    confirmWith("5");
    QVERIFY(waitUntil([&] { return !_fixture->dialog->isBusy(); }));
    // A 500 may stand after a commit: the clerk is told, and sends the same return again.
    QTest::mouseClick(_fixture->dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
    // The second confirm asks about the pending return; answerPendingBooking presses the button
    // named sendAgainButton.
    QVERIFY(answerPendingBooking("sendAgainButton"));
    QVERIFY(waitUntil([&] { return !_fixture->dialog; }));
    const RecordedRequests sent = _fixture->server.requestsTo("POST", returnPath);
    QCOMPARE(sent.size(), 2);
    // The key is present on the first try and sent unchanged on the second.
    QVERIFY(!sent.first().header("idempotency-key").isEmpty());
    QCOMPARE(sent.last().header("idempotency-key"), sent.first().header("idempotency-key"));
}

// A dialog put away while its return runs would offer "Return" on the batch again.
void TestSupplierReturnDialog::pressOutsideWhileBusyKeepsTheDialog()
{
    // The success reply arrives 300 ms late, so the dialog is still busy while the presses below
    // run.
    _fixture->server.setReply(
        "POST", returnPath,
        FakeReply::json(200,
                        QJsonObject{{"success", true}, {"data", QJsonObject{{"returnNumber", "PR-0042"}}}})
            .after(300));
    QVERIFY(open(batch(12)));
    QVERIFY(QTest::qWaitForWindowExposed(_fixture->dialog));
    // Returns all 12 available.
    confirmWith("12");
    QVERIFY(_fixture->dialog->isBusy());
    QVERIFY(!_fixture->dialog->findChild<QPushButton *>("cancelButton")->isEnabled());
    QVERIFY(!_fixture->dialog->findChild<QPushButton *>("confirmReturnButton")->isEnabled());
    // A press on the host, Escape and close() are each tried while busy; the dialog stays visible
    // through all three.
    QTest::mousePress(_fixture->host.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(_fixture->dialog, Qt::Key_Escape);
    _fixture->dialog->close();
    QVERIFY(_fixture->dialog->isVisible());
    // Once the reply comes the dialog closes itself and the notice carries the returnNumber from
    // the reply's data object.
    QVERIFY(waitUntil([&] { return !_fixture->dialog; }));
    QCOMPARE(lastNotice(), QStringLiteral("Return PR-0042 recorded. Stock adjusted."));
    QCOMPARE(_reloads, 1);
}

TESSARO_TEST(TestSupplierReturnDialog)

#include "tst_supplier_return_dialog.moc"
