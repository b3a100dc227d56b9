#include <memory>

#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro::test;

namespace {

// A task whose answer comes long after any test should have ended; `ended`, when
// given, is set as it ends.
QCoro::Task<int> answerAfter(std::chrono::milliseconds delay, std::shared_ptr<bool> ended = nullptr)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
    if (ended)
        *ended = true;
    co_return 42;
}

} // namespace

// The tests' own helpers: a lost reply must fail its test at once, not hang the run.
class TestTestHarness : public QObject
{
    Q_OBJECT

private slots:
    void awaitReturnsTheResult();
    void awaitGivesUpAtItsDeadline();
};

void TestTestHarness::awaitReturnsTheResult()
{
    QCOMPARE(await(answerAfter(std::chrono::milliseconds(10))), 42);
}

void TestTestHarness::awaitGivesUpAtItsDeadline()
{
    bool timedOut = false;
    const auto ended = std::make_shared<bool>(false);
    try {
        await(answerAfter(std::chrono::milliseconds(400), ended), 50);
    } catch (const AwaitTimeout &) {
        timedOut = true;
    }
    QVERIFY(timedOut);
    // The task given up on still runs to its end; let it, so that its frame is freed
    // before the leak checker looks.
    QVERIFY(waitUntil([&] { return *ended; }));
}

TESSARO_TEST(TestTestHarness)
#include "tst_test_harness.moc"
