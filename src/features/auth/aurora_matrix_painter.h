#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>

class QPainter;

namespace tessaro {

// The animated backdrop of the sign-in screens: a dark diagonal ground, three soft
// coloured bands that wave with the animation, and sixty twinkling particles that
// rise slowly and lean toward the pointer. Pure painting: the same values always give
// the same picture.
class AuroraMatrixPainter
{
public:
    AuroraMatrixPainter(double animationValue, double mouseX, double mouseY);

    struct Particle
    {
        QPointF center; // after the pull toward the pointer
        double radius;
        int alpha; // 0 to 255
    };

    static constexpr int bandCount = 3;
    static constexpr int particleCount = 60;
    static constexpr unsigned particleSeed = 54321;
    static constexpr double sampleStep = 10.0;
    // The ground and the bands hold nothing finer than their blur (sigma 50 to 70), so
    // they are worked out at this fraction of the size and scaled up once.
    static constexpr int smoothLayerDivisor = 8;

    double animationValue() const { return _animationValue; }
    double mouseX() const { return _mouseX; }
    double mouseY() const { return _mouseY; }
    // The phase of the waves and the twinkle: the animation value as an angle.
    double phase() const;

    // Paints the whole backdrop over the rectangle (0, 0, size).
    void paint(QPainter &painter, const QSizeF &size) const;

    // The ground with the blurred bands, at 1/smoothLayerDivisor of `size`; drawn
    // with drawSmoothLayer() it is the backdrop without its particles, which is also
    // what a frosted pane in front of the backdrop shows.
    QImage smoothLayer(const QSizeF &size) const;
    static void drawSmoothLayer(QPainter &painter, const QImage &layer);
    // The ground under the bands: a plain diagonal gradient across (0, 0, size).
    static QLinearGradient ground(const QSizeF &size);
    // The ground alone over (0, 0, size), as a fill with ground() paints it, for the
    // first frame: its rows are copied from one row worked out once.
    static void paintGround(QPainter &painter, const QSizeF &size);
    void paintParticles(QPainter &painter, const QSizeF &size) const;

    // Geometry, for the painting and for checks.
    QList<Particle> particles(const QSizeF &size) const;
    // The height of band `band` (1 to 3) at x.
    double waveY(int band, double x, const QSizeF &size) const;
    // The closed outline of band `band`: the start height at the left edge, the wave
    // sampled every 10 pixels, the bottom-right and the bottom-left corners.
    QPolygonF bandOutline(int band, const QSizeF &size) const;
    static double bandBlurSigma(int band);
    // A particle between 10 and 300 pixels from the pointer is drawn up to 25 pixels
    // closer to it; any other is left where it is.
    static QPointF pullTowardPointer(const QPointF &particle, const QPointF &pointer);

private:
    double _animationValue;
    double _mouseX;
    double _mouseY;
};

// The small blurred layers of one cycle, drawn with drawSmoothLayer(): the bands come
// back to the same values every cycle, so after the first cycle a frame only unpacks
// one and scales it up. A layer's colours change smoothly, so it packs losslessly (PNG)
// to about a sixth of its size: a cycle's layers for a 1366 by 768 screen hold under
// 1 MB rather than 4 MB for as long as the sign-in screen shows. The layer on show stays
// unpacked, and is packed only once the next one takes its place with the pointer at
// the same height: a frame that moves only the particles unpacks nothing, and while the
// pointer moves (which starts the layers again) nothing is packed. Nothing full-size
// is kept: a frame that moves only the particles scales up just the small rectangles
// it repaints.
class AuroraSmoothLayerCache
{
public:
    // The most small layers kept; a cycle of the sign-in stage needs 60.
    static constexpr int maxSmallLayers = 64;

    // The small smooth layer of `aurora` for a backdrop of `size`.
    QImage layer(const AuroraMatrixPainter &aurora, const QSizeF &size);
    // How often a layer has been worked out (blurred), for checks.
    int blurCount() const { return _blurCount; }
    // How often a kept layer has been unpacked, for checks.
    int unpackCount() const { return _unpackCount; }
    // The bytes the kept layers hold, the one on show included, for checks.
    qsizetype heldBytes() const;

private:
    int keptLayers() const;
    void packShown();

    int _blurCount = 0;
    int _unpackCount = 0;
    // By animation value, for _smallMouseY and _smallSize.
    QHash<double, QByteArray> _packedLayers;
    double _smallMouseY = 0;
    QSizeF _smallSize;
    // The layer handed out last, and whether it is still to be packed.
    std::optional<double> _shownValue;
    QImage _shown;
    bool _shownUnpacked = false;
};

} // namespace tessaro
