#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>

#include <QCoreApplication>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>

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
    void theApplicationWaitsForItsWorkAsItQuits();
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

// Work handed off the UI thread by no owner of its own (a large reply decoded) still ends
// before the program does: the quit waits for it.
void TestOwnedWorkerThreads::theApplicationWaitsForItsWorkAsItQuits()
{
    QSemaphore started;
    std::atomic_bool done = false;
    QCoro::Task<bool> work = runOffUiThread([&] {
        started.release();
        // Long enough that a quit which did not wait would come first.
        QThread::msleep(300);
        done = true;
        return true;
    });
    started.acquire();
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QTimer limit; // a loop that does not end fails here instead of hanging
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    limit.start(tessaro::test::defaultAwaitMs);
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(done);
    QVERIFY(await(std::move(work)));
}

TESSARO_TEST(TestOwnedWorkerThreads)
#include "tst_owned_worker_threads.moc"
