#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

#include <QSemaphore>
#include <QTest>

#include "core/threading/worker_thread.h"
#include "support/async.h"
#include "support/test_registry.h"

using namespace tessaro;
using tessaro::test::await;
using tessaro::test::awaitFailure;

class TestOwnedWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void givesTheResultOrTheError();
    void theOwnerWaitsForARunningWork();
};

void TestOwnedWorkerThreads::givesTheResultOrTheError()
{
    OwnedWorkerThreads threads;
    QCOMPARE(await(threads.run([] { return 42; })), 42);
    const auto failure =
        awaitFailure<std::runtime_error>(threads.run([]() -> int { throw std::runtime_error("no fonts"); }));
    QVERIFY(failure);
    QCOMPARE(QString::fromUtf8(failure->what()), QStringLiteral("no fonts"));
}

// A document still laying out text when its dialog closes must end before the dialog
// does: the application tears down the font database right after its last window.
void TestOwnedWorkerThreads::theOwnerWaitsForARunningWork()
{
    QSemaphore started;
    QSemaphore gate;
    std::atomic_bool done = false;
    std::optional<std::thread> releaser;
    std::optional<QCoro::Task<bool>> work;
    {
        OwnedWorkerThreads threads;
        work.emplace(threads.run([&] {
            started.release();
            gate.acquire();
            done = true;
            return true;
        }));
        started.acquire();
        releaser.emplace([&] { gate.release(); });
    }
    QVERIFY(done);
    releaser->join();
    QVERIFY(await(std::move(*work)));
}

TESSARO_TEST(TestOwnedWorkerThreads)
#include "tst_owned_worker_threads.moc"
