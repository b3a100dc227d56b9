/*
 * Renders the sign-in backdrop painters into offscreen images and checks their drawing rules. The
 * same inputs must give the same pixels, and the cross must be seen face on at the start. The
 * aurora painter is built from an animation value and a pointer position. Its smooth layer, the
 * dark ground plus blurred bands, can come from AuroraSmoothLayerCache, with particles painted
 * over it; that split must match a direct paint. The cache tests count blurs and unpacks to show
 * when a layer is worked out again, kept packed or dropped.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include <QImage>
#include <QPainter>
#include <QTest>

#include "features/auth/aurora_matrix_painter.h"
#include "features/auth/three_d_medical_cross_painter.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

QImage render(const AuroraMatrixPainter &painter, QSize size)
{
    // Each render starts from a transparent premultiplied canvas, so two images compare equal only
    // if every painted pixel matches.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(size));
    return image;
}

QImage render(const ThreeDMedicalCrossPainter &painter)
{
    // The cross is always painted into a fixed 120 by 120 box.
    QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    painter.paint(p, QSizeF(120, 120));
    return image;
}

} // namespace

class TestBackdropPainters : public QObject
{
    Q_OBJECT

private slots:
    void sameInputsPaintTheSameImage();
    void otherInputsPaintAnotherImage();
    void backdropIsDarkAndCoversTheCanvas();
    void crossIsSeenFaceOnAtTheStart();
    void particlesAreFixedBySeed();
    void particlesRiseWithTheAnimation();
    void pointerPull_data();
    void pointerPull();
    void untouchedPointerPullsTowardTheCorner();
    void bandThreeFollowsThePointerHeight();
    void bandOutlineRunsAlongTheWave();
    void cachedSmoothLayerPaintsTheSamePixels_data();
    void cachedSmoothLayerPaintsTheSamePixels();
    void groundFromOneRowIsTheFill_data();
    void groundFromOneRowIsTheFill();
    void smoothLayerIsWorkedOutOnlyWhenItChanges();
    void keptLayersArePackedWithoutLoss();
    void layerOnShowIsNeitherPackedNorUnpackedAgain();
};

void TestBackdropPainters::sameInputsPaintTheSameImage()
{
    const QSize size(640, 400);
    QCOMPARE(render(AuroraMatrixPainter(0.37, 210, 120), size),
             render(AuroraMatrixPainter(0.37, 210, 120), size));
    // Painting has no hidden randomness or clock: equal arguments give identical images.
    QCOMPARE(render(ThreeDMedicalCrossPainter(0.61)), render(ThreeDMedicalCrossPainter(0.61)));
}

void TestBackdropPainters::otherInputsPaintAnotherImage()
{
    const QSize size(640, 400);
    // Changing either the animation value or the pointer position changes the picture.
    QVERIFY(render(AuroraMatrixPainter(0.1, 210, 120), size)
            != render(AuroraMatrixPainter(0.4, 210, 120), size));
    QVERIFY(render(AuroraMatrixPainter(0.1, 210, 120), size)
            != render(AuroraMatrixPainter(0.1, 500, 380), size));
    QVERIFY(render(ThreeDMedicalCrossPainter(0.1)) != render(ThreeDMedicalCrossPainter(0.2)));
}

void TestBackdropPainters::backdropIsDarkAndCoversTheCanvas()
{
    const QImage image = render(AuroraMatrixPainter(0.25, 0, 0), QSize(400, 300));
    // The four corners and the centre must be fully opaque and dark, so the ground covers the
    // whole canvas.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(399, 0), QPoint(0, 299), QPoint(399, 299), QPoint(200, 150)}) {
        const QColor colour = image.pixelColor(corner);
        QCOMPARE(colour.alpha(), 255);
        QVERIFY2(colour.lightness() < 90, qPrintable(colour.name()));
    }
    // The top-left corner carries the ground's first colour, 0xFF02000A, little changed.
    const QColor topLeft = image.pixelColor(0, 0);
    // Red may differ from the ground's by up to 6 levels and blue by up to 12.
    QVERIFY(std::abs(topLeft.red() - 0x02) <= 6 && std::abs(topLeft.blue() - 0x0A) <= 12);
}

void TestBackdropPainters::crossIsSeenFaceOnAtTheStart()
{
    // At animation value zero the cross has not turned, so its projected outline is symmetric.
    const auto points = ThreeDMedicalCrossPainter(0).projectedVertices(QSizeF(120, 120));
    auto span = [&](int first) {
        double left = 1e9;
        double right = -1e9;
        for (int i = first; i < first + ThreeDMedicalCrossPainter::cornerCount; ++i) {
            left = std::min(left, points[i].x());
            right = std::max(right, points[i].x());
        }
        return std::pair{left, right};
    };
    const auto [frontLeft, frontRight] = span(0);
    // The second face's corners start at index 12.
    const auto [backLeft, backRight] = span(12);
    // The first face (z = 7) is the farther, smaller one: 42 * 140 / 107.
    QVERIFY(std::abs((frontRight - frontLeft) - 42.0 * 140 / 107) < 1e-9);
    QVERIFY(std::abs((backRight - backLeft) - 42.0 * 140 / 93) < 1e-9);
    QVERIFY(std::abs((frontRight - frontLeft) - 54.95) < 0.01);
    QVERIFY(std::abs((backRight - backLeft) - 63.23) < 0.01);
    // Centred in the box.
    QVERIFY(std::abs((frontLeft + frontRight) / 2 - 60) < 1e-9);
    QVERIFY(std::abs((backLeft + backRight) / 2 - 60) < 1e-9);
    // Corner 0 and corner 7 lie mirrored about the box's middle height of 60.
    QVERIFY(std::abs(points[0].y() + points[7].y() - 120) < 1e-9);
}

void TestBackdropPainters::particlesAreFixedBySeed()
{
    const QSizeF size(1280, 800);
    // A pointer a million pixels away is out of reach, so no particle is pulled.
    const auto far = QPointF(-1e6, -1e6);
    const auto first = AuroraMatrixPainter(0.2, far.x(), far.y()).particles(size);
    const auto second = AuroraMatrixPainter(0.2, far.x(), far.y()).particles(size);
    // Two painters with the same inputs must give the same particle count, positions, sizes and
    // alphas.
    QCOMPARE(first.size(), AuroraMatrixPainter::particleCount);
    for (int i = 0; i < first.size(); ++i) {
        QCOMPARE(first[i].center, second[i].center);
        QCOMPARE(first[i].radius, second[i].radius);
        QCOMPARE(first[i].alpha, second[i].alpha);
        QVERIFY(first[i].radius >= 0.5 && first[i].radius < 2.5);
        QVERIFY(first[i].center.x() >= 0 && first[i].center.x() < size.width());
        QVERIFY(first[i].center.y() >= 0 && first[i].center.y() < size.height());
        // (0.7 * twinkle + 0.3) * 0.7 is at most 0.7.
        QVERIFY(first[i].alpha >= 0 && first[i].alpha <= 179);
    }
}

void TestBackdropPainters::particlesRiseWithTheAnimation()
{
    const QSizeF size(1280, 800);
    const auto start = AuroraMatrixPainter(0, -1e6, -1e6).particles(size);
    const auto later = AuroraMatrixPainter(0.5, -1e6, -1e6).particles(size);
    for (int i = 0; i < start.size(); ++i) {
        QCOMPARE(later[i].center.x(), start[i].center.x());
        // Between animation values 0 and 0.5 every particle rises by 50 pixels. One that would
        // pass the top wraps to the bottom; one starting at y = 20 goes to 770 on an 800-high
        // canvas.
        double expected = start[i].center.y() - 50;
        if (expected < 0)
            expected += size.height();
        QVERIFY(std::abs(later[i].center.y() - expected) < 1e-6);
    }
}

void TestBackdropPainters::pointerPull_data()
{
    QTest::addColumn<QPointF>("particle");
    QTest::addColumn<QPointF>("pointer");
    QTest::addColumn<QPointF>("drawnAt");
    // Within 10 pixels of the pointer, including exactly 10, a particle is not moved.
    QTest::newRow("under the pointer") << QPointF(100, 100) << QPointF(105, 100) << QPointF(100, 100);
    QTest::newRow("exactly 10 away") << QPointF(100, 100) << QPointF(110, 100) << QPointF(100, 100);
    // At 150 pixels away the pull is (300 - 150) / 300 * 25 = 12.5 toward the pointer, giving x =
    // 112.5.
    QTest::newRow("150 away") << QPointF(100, 100) << QPointF(250, 100) << QPointF(112.5, 100);
    // At 100 pixels the pull is 200 / 300 * 25, about 16.67, along the direction (0.6, 0.8),
    // giving (10, 40 / 3).
    QTest::newRow("diagonal, 100 away") << QPointF(0, 0) << QPointF(60, 80) << QPointF(10, 40.0 / 3);
    // At 300 pixels and beyond, the pull has fallen to zero.
    QTest::newRow("exactly 300 away") << QPointF(0, 0) << QPointF(300, 0) << QPointF(0, 0);
    QTest::newRow("far") << QPointF(0, 0) << QPointF(800, 600) << QPointF(0, 0);
}

void TestBackdropPainters::pointerPull()
{
    QFETCH(QPointF, particle);
    QFETCH(QPointF, pointer);
    QFETCH(QPointF, drawnAt);
    const QPointF result = AuroraMatrixPainter::pullTowardPointer(particle, pointer);
    QVERIFY(std::abs(result.x() - drawnAt.x()) < 1e-9);
    QVERIFY(std::abs(result.y() - drawnAt.y()) < 1e-9);
}

void TestBackdropPainters::untouchedPointerPullsTowardTheCorner()
{
    const QSizeF size(1280, 800);
    const auto free = AuroraMatrixPainter(0.3, -1e6, -1e6).particles(size);
    // A pointer at (0, 0), the value it has before it is moved, pulls nearby particles toward the
    // top-left corner.
    const auto pulled = AuroraMatrixPainter(0.3, 0, 0).particles(size);
    int leaning = 0;
    for (int i = 0; i < free.size(); ++i) {
        const double before = std::hypot(free[i].center.x(), free[i].center.y());
        const double after = std::hypot(pulled[i].center.x(), pulled[i].center.y());
        if (before > 10 && before < 300) {
            ++leaning;
            // Only particles strictly between 10 and 300 from the corner move, coming closer by
            // (300 - d) / 300 * 25; the rest stay put.
            QVERIFY(std::abs(after - (before - (300 - before) / 300 * 25)) < 1e-9);
        } else {
            QCOMPARE(pulled[i].center, free[i].center);
        }
    }
    // Guards against the check passing when no particle lies in the pulled range.
    QVERIFY(leaning > 0);
}

void TestBackdropPainters::bandThreeFollowsThePointerHeight()
{
    const QSizeF size(1000, 800);
    const AuroraMatrixPainter untouched(0.3, 0, 0);
    const AuroraMatrixPainter centred(0.3, 0, 400);
    for (double x = 0; x <= 1000; x += 125) {
        // Pointer at the top: the wave is centred 0.45 H down instead of 0.5 H.
        QVERIFY(std::abs(untouched.waveY(3, x, size) - centred.waveY(3, x, size) + 0.05 * 800) < 1e-9);
        // The other bands ignore the pointer.
        QCOMPARE(untouched.waveY(1, x, size), centred.waveY(1, x, size));
        QCOMPARE(untouched.waveY(2, x, size), centred.waveY(2, x, size));
    }
    // At phase 0 and x = 0: 0.45 H + 45 sin(2).
    QVERIFY(std::abs(AuroraMatrixPainter(0, 0, 0).waveY(3, 0, size) - (0.45 * 800 + 45 * std::sin(2.0)))
            < 1e-9);
}

void TestBackdropPainters::bandOutlineRunsAlongTheWave()
{
    const QSizeF size(1000, 600);
    const AuroraMatrixPainter painter(0.5, 300, 300);
    // Each band's outline starts at its own fraction of the height on the left edge.
    const double starts[] = {0.2, 0.1, 0.4};
    for (int band = 1; band <= AuroraMatrixPainter::bandCount; ++band) {
        const QPolygonF outline = painter.bandOutline(band, size);
        // The outline is one start point, 101 samples along the wave from x = 0 to the right edge,
        // then the bottom-right and bottom-left corners that close the shape.
        QCOMPARE(outline.size(), 1 + 101 + 2);
        QCOMPARE(outline.first(), QPointF(0, starts[band - 1] * 600));
        QCOMPARE(outline[1], QPointF(0, painter.waveY(band, 0, size)));
        QCOMPARE(outline[101], QPointF(1000, painter.waveY(band, 1000, size)));
        QCOMPARE(outline[102], QPointF(1000, 600));
        QCOMPARE(outline[103], QPointF(0, 600));
    }
    // Each band is blurred 10 more than the one before, starting at 50 for band 1.
    QCOMPARE(AuroraMatrixPainter::bandBlurSigma(1), 50.0);
    QCOMPARE(AuroraMatrixPainter::bandBlurSigma(2), 60.0);
    QCOMPARE(AuroraMatrixPainter::bandBlurSigma(3), 70.0);
}

void TestBackdropPainters::cachedSmoothLayerPaintsTheSamePixels_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::newRow("640x400") << QSize(640, 400) << qreal(1);
    QTest::newRow("odd size") << QSize(333, 251) << qreal(1);
    QTest::newRow("scaled screen") << QSize(320, 200) << qreal(2);
}

void TestBackdropPainters::cachedSmoothLayerPaintsTheSamePixels()
{
    QFETCH(QSize, size);
    QFETCH(qreal, devicePixelRatio);
    const AuroraMatrixPainter aurora(0.37, 210, 120);
    const auto canvas = [&] {
        // The canvas is sized in device pixels while the painters are given logical sizes, so the
        // scaled-screen row checks that path too.
        QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        return image;
    };
    QImage direct = canvas();
    {
        QPainter p(&direct);
        aurora.paint(p, QSizeF(size));
    }
    QImage cached = canvas();
    AuroraSmoothLayerCache cache;
    {
        QPainter p(&cached);
        // The cached smooth layer followed by the particles must match a direct paint pixel for
        // pixel.
        AuroraMatrixPainter::drawSmoothLayer(p, cache.layer(aurora, QSizeF(size)));
        aurora.paintParticles(p, QSizeF(size));
    }
    QCOMPARE(cached, direct);
}

void TestBackdropPainters::groundFromOneRowIsTheFill_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::newRow("1366x768") << QSize(1366, 768) << QImage::Format_RGB32 << qreal(1);
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QImage::Format_RGB32 << qreal(1);
    QTest::newRow("taller than wide") << QSize(300, 1100) << QImage::Format_RGB32 << qreal(1);
    QTest::newRow("one row") << QSize(700, 1) << QImage::Format_RGB32 << qreal(1);
    QTest::newRow("premultiplied") << QSize(800, 600) << QImage::Format_ARGB32_Premultiplied << qreal(1);
    QTest::newRow("scaled screen") << QSize(683, 384) << QImage::Format_RGB32 << qreal(2);
}

// The first frame's ground is the gradient's fill, each channel within one level of it
// where a row's shift, rounded to a whole pixel, falls beside a step of the gradient.
void TestBackdropPainters::groundFromOneRowIsTheFill()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QFETCH(qreal, devicePixelRatio);
    const auto paintedBy = [&](const std::function<void(QPainter &)> &paint) {
        // Both canvases start white so any pixel the ground fails to cover would show as a
        // difference.
        QImage image(size * devicePixelRatio, format);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::white);
        QPainter painter(&image);
        paint(painter);
        return image;
    };
    const QImage filled = paintedBy([&](QPainter &p) {
        // The reference is a plain fill with the ground's gradient, compared with paintGround,
        // which copies a single row across the canvas.
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), AuroraMatrixPainter::ground(QSizeF(size)));
    });
    const QImage copied = paintedBy([&](QPainter &p) { AuroraMatrixPainter::paintGround(p, QSizeF(size)); });
    int furthest = 0;
    for (int y = 0; y < filled.height(); ++y) {
        const auto *expected = reinterpret_cast<const QRgb *>(filled.constScanLine(y));
        const auto *actual = reinterpret_cast<const QRgb *>(copied.constScanLine(y));
        for (int x = 0; x < filled.width(); ++x) {
            // The largest difference over all four channels of every pixel is kept and checked
            // below.
            furthest = std::max({furthest, std::abs(qRed(expected[x]) - qRed(actual[x])),
                                 std::abs(qGreen(expected[x]) - qGreen(actual[x])),
                                 std::abs(qBlue(expected[x]) - qBlue(actual[x])),
                                 std::abs(qAlpha(expected[x]) - qAlpha(actual[x]))});
        }
    }
    QVERIFY2(furthest <= 1, qPrintable(QStringLiteral("a channel %1 levels from the fill").arg(furthest)));
    // The row every other is copied from is the fill's own.
    QCOMPARE(copied.copy(0, 0, copied.width(), 1), filled.copy(0, 0, filled.width(), 1));
}

void TestBackdropPainters::smoothLayerIsWorkedOutOnlyWhenItChanges()
{
    const QSizeF size(320, 200);
    AuroraSmoothLayerCache cache;
    // The same painter and size twice cost only one blur.
    cache.layer(AuroraMatrixPainter(0.2, 100, 50), size);
    cache.layer(AuroraMatrixPainter(0.2, 100, 50), size);
    QCOMPARE(cache.blurCount(), 1);
    // The bands do not follow the pointer across.
    cache.layer(AuroraMatrixPainter(0.2, 260, 50), size);
    QCOMPARE(cache.blurCount(), 1);
    cache.layer(AuroraMatrixPainter(0.2, 260, 90), size);
    QCOMPARE(cache.blurCount(), 2);
    cache.layer(AuroraMatrixPainter(0.3, 260, 90), size);
    QCOMPARE(cache.blurCount(), 3);
    // A new canvas size also needs a fresh layer.
    cache.layer(AuroraMatrixPainter(0.3, 260, 90), QSizeF(300, 200));
    QCOMPARE(cache.blurCount(), 4);

    // A value seen before (the next cycle) is not blurred again, and gives the same pixels.
    const QImage first = cache.layer(AuroraMatrixPainter(0.3, 260, 90), QSizeF(300, 200)).copy();
    cache.layer(AuroraMatrixPainter(0.4, 260, 90), QSizeF(300, 200));
    QCOMPARE(cache.blurCount(), 5);
    // Returning to an earlier animation value gives the kept pixels without blurring again.
    QCOMPARE(cache.layer(AuroraMatrixPainter(0.3, 260, 90), QSizeF(300, 200)), first);
    QCOMPARE(cache.blurCount(), 5);

    // A whole cycle's layers are kept, and no more: a full cache starts again.
    for (int i = 0; i < AuroraSmoothLayerCache::maxSmallLayers; ++i)
        cache.layer(AuroraMatrixPainter(i / 100.0, 260, 90), QSizeF(300, 200));
    const int blurs = cache.blurCount();
    cache.layer(AuroraMatrixPainter(0.3, 260, 90), QSizeF(300, 200));
    QCOMPARE(cache.blurCount(), blurs + 1);
}

void TestBackdropPainters::keptLayersArePackedWithoutLoss()
{
    // A whole cycle of the sign-in stage on a 1366 by 768 screen, then the next cycle.
    const QSizeF size(1366, 768);
    constexpr int cycle = 60;
    AuroraSmoothLayerCache cache;
    // The unpacked size of one layer, used as the yardstick for what the cache holds.
    const qsizetype layerBytes = cache.layer(AuroraMatrixPainter(0, 400, 300), size).sizeInBytes();
    for (int i = 1; i < cycle; ++i)
        cache.layer(AuroraMatrixPainter(double(i) / cycle, 400, 300), size);
    // Packed, and without the room a growing buffer leaves: under a fifth of the bytes.
    QVERIFY2(cache.heldBytes() < cycle * layerBytes / 5,
             qPrintable(QStringLiteral("%1 bytes held for %2 layers of %3")
                            .arg(cache.heldBytes())
                            .arg(cycle)
                            .arg(layerBytes)));
    for (int i = 0; i < cycle; ++i) {
        const AuroraMatrixPainter aurora(double(i) / cycle, 400, 300);
        // Every layer read back equals one worked out fresh, so packing loses nothing, and no
        // extra blurs happen.
        QCOMPARE(cache.layer(aurora, size), aurora.smoothLayer(size));
    }
    QCOMPARE(cache.blurCount(), cycle);
}

void TestBackdropPainters::layerOnShowIsNeitherPackedNorUnpackedAgain()
{
    const QSizeF size(320, 200);
    AuroraSmoothLayerCache cache;
    cache.layer(AuroraMatrixPainter(0.1, 100, 50), size);
    cache.layer(AuroraMatrixPainter(0.2, 100, 50), size);
    cache.layer(AuroraMatrixPainter(0.1, 100, 50), size);
    // Going back to 0.1 after 0.2 unpacks it once.
    QCOMPARE(cache.unpackCount(), 1);
    // The frames between two steps of the bands move only the particles.
    for (int frame = 0; frame < 5; ++frame)
        cache.layer(AuroraMatrixPainter(0.1, 100 + frame, 50), size);
    QCOMPARE(cache.unpackCount(), 1);

    // While the pointer moves up and down, each layer is dropped unpacked.
    for (int frame = 0; frame < 5; ++frame)
        cache.layer(AuroraMatrixPainter(0.1 * frame, 100, 60 + frame), size);
    const qsizetype shownBytes = cache.layer(AuroraMatrixPainter(0.4, 100, 64), size).sizeInBytes();
    // Only the layer on show is held: the earlier ones were dropped without being packed, and none
    // was unpacked.
    QCOMPARE(cache.heldBytes(), shownBytes);
    QCOMPARE(cache.unpackCount(), 1);
}

TESSARO_TEST(TestBackdropPainters)
#include "tst_backdrop_painters.moc"
