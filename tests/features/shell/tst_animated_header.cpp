/*
 * Checks that the animated header pauses while hidden and resumes from where it stopped, that its
 * frames repaint only its own rectangle, that its frame rate reaches 60 only while hovered, and
 * that a resting frame is drawn once and then copied. Each test shows a header at its size hint
 * and waits for it to be exposed before driving it. The tests use hide and show, synthetic Enter
 * and Leave events, or a paint-recording event filter.
 */
#include <QApplication>
#include <QEnterEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include "features/shell/morvane_animated_header.h"
#include "support/frames_passed.h"
#include "support/replies_settled.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestAnimatedHeader : public QObject
{
    Q_OBJECT

private slots:
    void stopsWhileHidden();
    void framesRepaintOnlyTheHeader();
    void paceRisesOnlyWhileHovered();
    void restingFramesAreDrawnOnceThenCopied();
};

void TestAnimatedHeader::stopsWhileHidden()
{
    MorvaneAnimatedHeader header;
    header.resize(header.sizeHint());
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QVERIFY(header.isAnimating());
    QTRY_VERIFY(header.progress() > 0);

    header.hide();
    QVERIFY(!header.isAnimating());
    const qreal stopped = header.progress();
    // Waiting three frames at the current rate gives the timer time to advance progress, so an
    // unchanged value shows the animation really stopped.
    QVERIFY(framesPassed(header.framesPerSecond(), 3));
    QCOMPARE(header.progress(), stopped);

    // Shown again, it goes on from where it stopped.
    header.show();
    QVERIFY(header.isAnimating());
    QTRY_VERIFY(header.progress() != stopped);
}

namespace {

// Records the regions painted on the widgets it watches.
class PaintRecorder : public QObject
{
public:
    // Every paint region each watched object received, kept in arrival order.
    QHash<QObject *, QList<QRegion>> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted[watched].append(static_cast<QPaintEvent *>(event)->region());
        // Returning false lets the widget paint as usual; the filter only observes.
        return false;
    }
};

} // namespace

void TestAnimatedHeader::framesRepaintOnlyTheHeader()
{
    // The header in a column the way the sidebar holds it, with a neighbour below.
    QWidget column;
    column.resize(260, 400);
    auto *header = new MorvaneAnimatedHeader(&column);
    header->setGeometry(QRect(QPoint(10, 20), header->sizeHint()));
    auto *neighbour = new QWidget(&column);
    neighbour->setGeometry(10, 120, 240, 200);
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    // The first paint of the whole column is over before the recording starts.
    runPostedEvents();

    PaintRecorder recorder;
    column.installEventFilter(&recorder);
    neighbour->installEventFilter(&recorder);
    header->installEventFilter(&recorder);
    const qreal start = header->progress();
    // At least three header paints must arrive, so that several animation frames are checked and
    // not just one.
    QTRY_VERIFY(recorder.painted[header].size() >= 3);
    QVERIFY(header->progress() != start);

    // No paint reaching the sibling shows that frame updates do not spill into the rest of the
    // column.
    QVERIFY(recorder.painted[neighbour].isEmpty());
    for (const QRegion &region : recorder.painted[header])
        QVERIFY(header->rect().contains(region.boundingRect()));
    // Under the header, its parent fills in nothing beyond the header's rectangle.
    for (const QRegion &region : recorder.painted[&column])
        QVERIFY(header->geometry().contains(region.boundingRect()));
}

void TestAnimatedHeader::paceRisesOnlyWhileHovered()
{
    MorvaneAnimatedHeader header;
    header.resize(header.sizeHint());
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    // Sending Leave first starts the test at the resting pace, wherever the pointer happens to be
    // when the window appears.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&header, &leave);
    QCOMPARE(header.framesPerSecond(), MorvaneAnimatedHeader::restingFramesPerSecond);
    QVERIFY(header.framesPerSecond() < 60);

    // The local, window and global positions all point to (20, 20) inside the header, so it counts
    // as hovered.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), header.mapToGlobal(QPointF(20, 20)));
    QApplication::sendEvent(&header, &enter);
    QVERIFY(header.isHovered());
    QCOMPARE(header.framesPerSecond(), 60);

    QApplication::sendEvent(&header, &leave);
    QVERIFY(!header.isHovered());
    QCOMPARE(header.framesPerSecond(), MorvaneAnimatedHeader::restingFramesPerSecond);
}

void TestAnimatedHeader::restingFramesAreDrawnOnceThenCopied()
{
    MorvaneAnimatedHeader header;
    header.resize(header.sizeHint());
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&header, &leave);
    // Progress has to move off its start before hiding freezes it, so the frame under test is not
    // the trivial first one.
    QTRY_VERIFY(header.progress() > 0.05);
    header.hide();
    const qreal at = header.progress();

    // Both images are converted to RGB32 so the grab and the direct painting are compared in one
    // format.
    const QImage shown = header.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int drawn = header.restingFramesDrawn();
    QVERIFY(drawn >= 1);
    // A second grab matching pixel for pixel, with an unchanged draw count, shows the cached frame
    // was copied rather than redrawn.
    QCOMPARE(header.grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
    QCOMPARE(header.restingFramesDrawn(), drawn);

    // The copy is what painting the frame in place gives, to the pixel.
    QImage direct(header.size(), QImage::Format_RGB32);
    {
        QPainter painter(&direct);
        header.paintFrame(painter,
                          qreal(MorvaneAnimatedHeader::restingFrame(at))
                              / MorvaneAnimatedHeader::restingFramesPerCycle,
                          false);
    }
    QCOMPARE(shown, direct);
    // The resting frame rounds down. For example, with 10 frames per cycle and progress 0.37, the
    // frame index can be at most 3.
    QVERIFY(MorvaneAnimatedHeader::restingFrame(at) <= at * MorvaneAnimatedHeader::restingFramesPerCycle);
}

TESSARO_TEST(TestAnimatedHeader)
#include "tst_animated_header.moc"
