#include <QImage>
#include <QPainter>
#include <QTest>

#include "features/auth/aurora_matrix_painter.h"

using namespace tessaro;

// One frame of the sign-in backdrop as the screen paints it on every animation tick:
// the ground, the three blurred bands and the sixty particles, into an image the size
// of the window (as the window's backing store is).
class BenchSignInBackdrop : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
};

void BenchSignInBackdrop::frame_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void BenchSignInBackdrop::frame()
{
    QFETCH(QSize, size);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    double value = 0;
    // The first frames pay for the image's pages and the painter's tables once; the
    // running screen pays that only on its first tick.
    for (int i = 0; i < 5; ++i) {
        QPainter painter(&target);
        AuroraMatrixPainter(0.5, 0, 0).paint(painter, QSizeF(size));
    }
    QBENCHMARK
    {
        // A new animation value on every frame, as the running animation gives.
        value = value + 1.0 / 360.0 > 1 ? 0 : value + 1.0 / 360.0;
        QPainter painter(&target);
        AuroraMatrixPainter(value, size.width() * 0.4, size.height() * 0.6).paint(painter, QSizeF(size));
    }
}

QTEST_MAIN(BenchSignInBackdrop)
#include "bench_sign_in_backdrop.moc"
