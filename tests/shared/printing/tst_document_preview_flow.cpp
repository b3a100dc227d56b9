#include <atomic>
#include <memory>

#include <QPushButton>
#include <QProgressBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "shared/printing/document_preview_flow.h"
#include "shared/utils/app_error.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using tessaro::test::await;
using tessaro::test::awaitFailure;

class TestDocumentPreviewFlow : public QObject
{
    Q_OBJECT

private slots:
    void showsWorkWhileABuildRuns();
    void refusesABuildThatFailedOrWroteNothing_data();
    void refusesABuildThatFailedOrWroteNothing();
    void goingMidBuildWaitsForTheBuild();
};

void TestDocumentPreviewFlow::showsWorkWhileABuildRuns()
{
    QWidget dialog;
    auto *indicator = new QProgressBar(&dialog);
    auto *save = new QPushButton(QStringLiteral("Save"), &dialog);
    dialog.show();
    DocumentPreviewFlow flow;
    flow.showWorkOn(indicator, {save});
    QVERIFY(!indicator->isVisible());
    QVERIFY(save->isEnabled());

    QSignalSpy changes(&flow, &DocumentPreviewFlow::buildingChanged);
    QSemaphore gate;
    QThread *builtOn = nullptr;
    QCoro::Task<QByteArray> running = flow.build([&] {
        builtOn = QThread::currentThread();
        gate.acquire();
        return QByteArray("%PDF-1.4");
    });
    QVERIFY(flow.isBuilding());
    QVERIFY(indicator->isVisible());
    QVERIFY(!save->isEnabled());
    gate.release();
    QCOMPARE(await(std::move(running)), QByteArray("%PDF-1.4"));
    QVERIFY(builtOn && builtOn != QThread::currentThread());
    QVERIFY(!flow.isBuilding());
    QVERIFY(!indicator->isVisible());
    QVERIFY(save->isEnabled());
    QCOMPARE(changes.size(), 2);
}

void TestDocumentPreviewFlow::refusesABuildThatFailedOrWroteNothing_data()
{
    QTest::addColumn<bool>("throws");
    QTest::addColumn<QString>("message");
    QTest::newRow("cut at a page's foot") << true << "The document does not fit its paper";
    QTest::newRow("no bytes written") << false << "The PDF could not be written.";
}

void TestDocumentPreviewFlow::refusesABuildThatFailedOrWroteNothing()
{
    QFETCH(bool, throws);
    QFETCH(QString, message);
    QWidget dialog;
    auto *save = new QPushButton(QStringLiteral("Save"), &dialog);
    DocumentPreviewFlow flow;
    flow.showWorkOn(nullptr, {save});
    const auto failure = awaitFailure<AppError>(flow.build([throws, message]() -> QByteArray {
        if (throws)
            throw AppError(message);
        return {};
    }));
    QVERIFY(failure);
    QCOMPARE(failure->message(), message);
    // The failure ends the work as a success would: the action answers again.
    QVERIFY(!flow.isBuilding());
    QVERIFY(save->isEnabled());
}

// The owner going in the middle of a build waits for it, and the build's end then
// touches nothing of the owner's.
void TestDocumentPreviewFlow::goingMidBuildWaitsForTheBuild()
{
    auto flow = std::make_unique<DocumentPreviewFlow>();
    QSemaphore started;
    QSemaphore never;
    auto finished = std::make_shared<std::atomic_bool>(false);
    QCoro::Task<QByteArray> running = flow->build([&started, &never, finished] {
        started.release();
        // Long enough that the owner surely goes while it runs.
        never.tryAcquire(1, 300);
        finished->store(true);
        return QByteArray("%PDF-1.4");
    });
    QVERIFY(started.tryAcquire(1, 5000));
    flow.reset();
    QVERIFY(finished->load());
    QCOMPARE(await(std::move(running)), QByteArray("%PDF-1.4"));
}

TESSARO_TEST(TestDocumentPreviewFlow)
#include "tst_document_preview_flow.moc"
