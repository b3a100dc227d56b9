#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "features/purchase_returns/supplier_return_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "support/async.h"
#include "support/fake_http_server.h"
#include "support/medicine_replies.h"
#include "support/test_environment.h"
#include "support/pending_booking_answer.h"
#include "support/test_registry.h"
#include "support/replies_settled.h"

using namespace tessaro;
using namespace tessaro::test;

Q_DECLARE_METATYPE(tessaro::test::FakeReply)

namespace {

const QString returnPath = QStringLiteral("/api/v1/medicines/8/returns");
const QString medicinesPath = QStringLiteral("/api/v1/medicines");

MedicineItem amoxil()
{
    MedicineItem item;
    item.id = 8;
    item.medicineName = QStringLiteral("Amoxil 500");
    return item;
}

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
    void unreadableSuccessIsASuccess_data();
    void unreadableSuccessIsASuccess();
    void retryFromTheDialogKeepsItsKey();
    void pressOutsideWhileBusyKeepsTheDialog();

private:
    SupplierReturnDialog *open(const QJsonObject &batchJson);
    void confirmWith(const QString &quantity, const QString &reason = QString());
    QString lastNotice() const;

    std::unique_ptr<FakeHttpServer> _server;
    std::unique_ptr<TestEnvironment> _env;
    std::unique_ptr<QWidget> _host;
    QPointer<SupplierReturnDialog> _dialog;
    QList<QPair<QString, NoticeKind>> _notices;
    int _reloads = 0;
};

void TestSupplierReturnDialog::init()
{
    _server = std::make_unique<FakeHttpServer>();
    _server->setReply("GET", medicinesPath, FakeReply::json(200, medicinePageReply({"Amoxil 500"})));
    _env = std::make_unique<TestEnvironment>(_server.get());
    _env->signIn(TestEnvironment::sampleSession());
    _host = std::make_unique<QWidget>();
    _host->resize(900, 600);
    _host->show();
    NoticeBar::show(_host.get(), "ready", NoticeKind::Neutral, 1);
    connect(NoticeBar::of(_host.get()), &NoticeBar::noticeShown, this,
            [this](const QString &text, NoticeKind kind) {
                _notices.append({text, kind});
            });
    NoticeBar::of(_host.get())->dismissCurrent();
    _notices.clear();
    _reloads = 0;
    _env->drain();
    _server->clearRequests();
}

void TestSupplierReturnDialog::cleanup()
{
    if (_env)
        _env->stopServerAndDrain();
    delete _dialog.data();
    _host.reset();
    _env.reset();
    _server.reset();
}

SupplierReturnDialog *TestSupplierReturnDialog::open(const QJsonObject &batchJson)
{
    _dialog =
        showSupplierReturnDialog(_host.get(), _env->container(), amoxil(), batchJson, [this] { ++_reloads; });
    return _dialog;
}

void TestSupplierReturnDialog::confirmWith(const QString &quantity, const QString &reason)
{
    _dialog->findChild<QLineEdit *>("returnQuantityField")->setText(quantity);
    _dialog->findChild<QPlainTextEdit *>("returnReasonField")->setPlainText(reason);
    QTest::mouseClick(_dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
}

QString TestSupplierReturnDialog::lastNotice() const
{
    NoticeBar *bar = NoticeBar::of(_host.get());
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

void TestSupplierReturnDialog::nothingAvailableRefusesWithoutADialog()
{
    QFETCH(QJsonValue, available);
    QVERIFY(!open(batch(available)));
    QCOMPARE(lastNotice(), QStringLiteral("Cannot return a batch with zero available stock."));
    QCOMPARE(NoticeBar::of(_host.get())->currentKind(), NoticeKind::Error);
    QVERIFY(!_host->findChild<SupplierReturnDialog *>());
}

void TestSupplierReturnDialog::showsTheBatchAndEveryControlIsNamed()
{
    QVERIFY(open(batch(12.6)));
    QCOMPARE(_dialog->findChild<QLabel *>("availableLabel")->accessibleName(),
             QStringLiteral("Available Stock: 13"));
    QCOMPARE(_dialog->findChild<QLabel *>("medicineLabel")->accessibleName(),
             QStringLiteral("Medicine: Amoxil 500"));
    QCOMPARE(_dialog->findChild<QLabel *>("batchLabel")->accessibleName(), QStringLiteral("Batch: AMX-22"));
    for (QWidget *control : _dialog->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(control) || qobject_cast<QPlainTextEdit *>(control)
            || qobject_cast<QPushButton *>(control))
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    delete _dialog.data();
    QJsonObject noNumber = batch(5);
    noNumber.remove("batchNumber");
    QVERIFY(open(noNumber));
    QCOMPARE(_dialog->findChild<QLabel *>("batchLabel")->accessibleName(), QStringLiteral("Batch: —"));
}

void TestSupplierReturnDialog::badQuantitiesKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("notice");
    QTest::newRow("text") << "abc"
                          << "Quantity must be greater than zero";
    QTest::newRow("zero") << "0"
                          << "Quantity must be greater than zero";
    QTest::newRow("negative") << "-1"
                              << "Quantity must be greater than zero";
    QTest::newRow("too many") << "13"
                              << "Cannot return more than available (12.0)";
}

void TestSupplierReturnDialog::badQuantitiesKeepTheDialogOpen()
{
    QFETCH(QString, quantity);
    QFETCH(QString, notice);
    QVERIFY(open(batch(12)));
    confirmWith(quantity);
    QCOMPARE(lastNotice(), notice);
    QVERIFY(_dialog && _dialog->isVisible());
    QVERIFY(waitUntilRepliesSettled(*_server, _env->container()));
    QVERIFY(_server->requestsTo("POST", returnPath).isEmpty());
}

void TestSupplierReturnDialog::successClosesReloadsAndRefreshes()
{
    _server->setReply("POST", returnPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    QVERIFY(open(batch(12)));
    confirmWith("5", "  Expired stock  ");
    QVERIFY(waitUntil([&] { return !_dialog; }));
    QCOMPARE(lastNotice(), QStringLiteral("Return processed successfully"));
    QCOMPARE(NoticeBar::of(_host.get())->currentKind(), NoticeKind::Success);
    QCOMPARE(_reloads, 1);
    const RecordedRequest sent = _server->requestsTo("POST", returnPath).last();
    const QJsonObject body = sent.json().toObject();
    QCOMPARE(body.value("batchId"), QJsonValue(41));
    QCOMPARE(body.value("supplierId"), QJsonValue(3));
    QVERIFY(body.value("quantity").isDouble());
    QCOMPARE(body.value("quantity").toDouble(), 5.0);
    QCOMPARE(body.value("returnReason"), QJsonValue("Expired stock"));
    QCOMPARE(body.value("remarks"), QJsonValue("Expired stock"));
    // The stock page's list reloads so that it shows the lowered stock.
    QVERIFY(_server->waitForRequests(2));
    QVERIFY(!_server->requestsTo("GET", medicinesPath).isEmpty());
}

void TestSupplierReturnDialog::refusalKeepsWhatWasTyped_data()
{
    QTest::addColumn<QJsonValue>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("notice");
    QTest::newRow("success as text") << QJsonValue(
        QJsonObject{{"success", "true"}, {"message", "Batch locked"}})
                                     << 200 << "Failed to process return: Exception: Batch locked";
    QTest::newRow("false without message") << QJsonValue(QJsonObject{{"success", false}}) << 200
                                           << "Failed to process return: Exception: Unknown error";
}

void TestSupplierReturnDialog::refusalKeepsWhatWasTyped()
{
    QFETCH(QJsonValue, reply);
    QFETCH(int, status);
    QFETCH(QString, notice);
    _server->setReply("POST", returnPath, FakeReply::json(status, reply));
    QVERIFY(open(batch(12)));
    confirmWith("2.5", "Damaged");
    QVERIFY(waitUntil([&] { return !_dialog->isBusy(); }));
    QCOMPARE(lastNotice(), notice);
    QVERIFY(_dialog->isVisible());
    QCOMPARE(_dialog->findChild<QLineEdit *>("returnQuantityField")->text(), QStringLiteral("2.5"));
    QVERIFY(_dialog->findChild<QPushButton *>("confirmReturnButton")->isEnabled());
    QCOMPARE(_server->requestsTo("POST", returnPath).last().json().toObject().value("quantity").toDouble(),
             2.5);
    QCOMPARE(_reloads, 0);
}

void TestSupplierReturnDialog::unreadableSuccessIsASuccess_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::newRow("not JSON") << FakeReply::text(200, "<html>saved</html>");
    QTest::newRow("a list") << FakeReply::json(201, QJsonArray{1});
    QTest::newRow("no success") << FakeReply::json(200, QJsonObject{{"data", "done"}});
}

// The goods went back: the dialog closes and says so, so nobody returns them twice.
void TestSupplierReturnDialog::unreadableSuccessIsASuccess()
{
    QFETCH(FakeReply, reply);
    _server->setReply("POST", returnPath, reply);
    QVERIFY(open(batch(12)));
    confirmWith("5");
    QVERIFY(waitUntil([&] { return !_dialog; }));
    QVERIFY(lastNotice().startsWith("Return recorded, but the server's reply could not be read."));
    QCOMPARE(_reloads, 1);
    QCOMPARE(_server->requestsTo("POST", returnPath).size(), 1);
}

void TestSupplierReturnDialog::retryFromTheDialogKeepsItsKey()
{
    _server->enqueue("POST", returnPath, FakeReply::json(500, QJsonObject{{"message", "busy"}}));
    _server->enqueue("POST", returnPath, FakeReply::json(201, QJsonObject{{"success", true}}));
    QVERIFY(open(batch(12)));
    confirmWith("5");
    QVERIFY(waitUntil([&] { return !_dialog->isBusy(); }));
    // A 500 may stand after a commit: the clerk is told, and sends the same return again.
    QTest::mouseClick(_dialog->findChild<QPushButton *>("confirmReturnButton"), Qt::LeftButton);
    QVERIFY(answerPendingBooking("sendAgainButton"));
    QVERIFY(waitUntil([&] { return !_dialog; }));
    const RecordedRequests sent = _server->requestsTo("POST", returnPath);
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent.first().header("idempotency-key").isEmpty());
    QCOMPARE(sent.last().header("idempotency-key"), sent.first().header("idempotency-key"));
}

// A dialog put away while its return runs would offer "Return" on the batch again.
void TestSupplierReturnDialog::pressOutsideWhileBusyKeepsTheDialog()
{
    _server->setReply("POST", returnPath,
                      FakeReply::json(200, QJsonObject{{"success", true},
                                                       {"data", QJsonObject{{"returnNumber", "PR-0042"}}}})
                          .after(300));
    QVERIFY(open(batch(12)));
    QVERIFY(QTest::qWaitForWindowExposed(_dialog));
    confirmWith("12");
    QVERIFY(_dialog->isBusy());
    QVERIFY(!_dialog->findChild<QPushButton *>("cancelButton")->isEnabled());
    QVERIFY(!_dialog->findChild<QPushButton *>("confirmReturnButton")->isEnabled());
    QTest::mousePress(_host.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(_dialog, Qt::Key_Escape);
    _dialog->close();
    QVERIFY(_dialog->isVisible());
    QVERIFY(waitUntil([&] { return !_dialog; }));
    QCOMPARE(lastNotice(), QStringLiteral("Return PR-0042 recorded. Stock adjusted."));
    QCOMPARE(_reloads, 1);
}

TESSARO_TEST(TestSupplierReturnDialog)

#include "tst_supplier_return_dialog.moc"
