#include <QSignalSpy>
#include <QTest>

#include "base/paced_loop.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestPacedLoop : public QObject
{
    Q_OBJECT

private slots:
    void paceIsCappedAtSixty_data();
    void paceIsCappedAtSixty();
    void framesFollowTheTimeRun();
    void stoppedItKeepsItsPlaceAndSendsNoFrames();
};

void TestPacedLoop::paceIsCappedAtSixty_data()
{
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("paced");
    QTest::newRow("slow") << 10 << 10;
    QTest::newRow("at the cap") << 60 << 60;
    QTest::newRow("above the cap") << 240 << 60;
    QTest::newRow("none") << 0 << 1;
}

void TestPacedLoop::paceIsCappedAtSixty()
{
    QFETCH(int, asked);
    QFETCH(int, paced);
    PacedLoop loop(1000, asked);
    QCOMPARE(loop.framesPerSecond(), paced);
    loop.setFramesPerSecond(asked);
    QCOMPARE(loop.framesPerSecond(), paced);
}

void TestPacedLoop::framesFollowTheTimeRun()
{
    PacedLoop loop(100000, 20);
    QSignalSpy frames(&loop, &PacedLoop::frame);
    QElapsedTimer clock;
    clock.start();
    loop.start();
    QVERIFY(loop.isRunning());
    QTRY_VERIFY(frames.count() >= 3);
    const qint64 elapsed = clock.elapsed();
    // The value is the time run over the cycle, whatever the number of frames.
    QVERIFY(loop.value() > 0);
    QVERIFY(loop.value() <= elapsed / 100000.0);
    QCOMPARE(frames.last().first().toDouble(), loop.value());
}

void TestPacedLoop::stoppedItKeepsItsPlaceAndSendsNoFrames()
{
    PacedLoop loop(100000, 60);
    QSignalSpy frames(&loop, &PacedLoop::frame);
    loop.start();
    QTRY_VERIFY(frames.count() >= 2);
    loop.stop();
    QVERIFY(!loop.isRunning());
    const double stoppedAt = loop.value();
    const int framesSoFar = frames.count();
    QTest::qWait(150);
    QCOMPARE(frames.count(), framesSoFar);
    QCOMPARE(loop.value(), stoppedAt);

    // Started again, it goes on from its place rather than from the time it stood.
    QElapsedTimer clock;
    clock.start();
    loop.start();
    QTRY_VERIFY(frames.count() > framesSoFar);
    QVERIFY(loop.value() > stoppedAt);
    // Its last frame before the stop may have come up to one frame's time earlier.
    QVERIFY(loop.value() <= stoppedAt + (clock.elapsed() + 1000 / 60 + 1) / 100000.0);
}

TESSARO_TEST(TestPacedLoop)
#include "tst_paced_loop.moc"
