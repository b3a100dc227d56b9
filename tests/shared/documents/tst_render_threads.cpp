#include <atomic>
#include <stdexcept>
#include <optional>
#include <thread>

#include <QSemaphore>
#include <QTest>

#include "shared/documents/render_threads.h"
#include "support/test_registry.h"

using namespace tessaro::documents;

class TestRenderThreads : public QObject
{
    Q_OBJECT

private slots:
    void givesTheResultOrTheError();
    void theOwnerWaitsForARunningBuild();
};

void TestRenderThreads::givesTheResultOrTheError()
{
    RenderThreads threads;
    QFuture<int> answer = threads.start([] { return 42; });
    QFuture<int> failure = threads.start([]() -> int { throw std::runtime_error("no fonts"); });
    answer.waitForFinished();
    QCOMPARE(answer.result(), 42);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, failure.waitForFinished());
}

// A build still shaping text when its dialog closes must end before the dialog does:
// the application tears down the font database right after its last window.
void TestRenderThreads::theOwnerWaitsForARunningBuild()
{
    QSemaphore started;
    QSemaphore gate;
    std::atomic_bool done = false;
    std::optional<std::thread> releaser;
    {
        RenderThreads threads;
        threads.start([&] {
            started.release();
            gate.acquire();
            done = true;
        });
        started.acquire();
        releaser.emplace([&] { gate.release(); });
    }
    QVERIFY(done);
    releaser->join();
}

TESSARO_TEST(TestRenderThreads)
#include "tst_render_threads.moc"
