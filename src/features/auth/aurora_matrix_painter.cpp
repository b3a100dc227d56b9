#include "features/auth/aurora_matrix_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "base/image_blur.h"

namespace tessaro {

namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

struct BandStyle
{
    QColor top;
    QColor middle;
    double sigma;
    double startFraction;
};

BandStyle bandStyle(int band)
{
    auto withAlpha = [](QRgb rgb, double opacity) {
        QColor color = QColor::fromRgb(rgb);
        color.setAlphaF(float(opacity));
        return color;
    };
    switch (band) {
    case 1:
        return {withAlpha(0xFF00F2FE, 0.18), withAlpha(0xFF4FACFE, 0.08), 50.0, 0.2};
    case 2:
        return {withAlpha(0xFFD946EF, 0.15), withAlpha(0xFF8B5CF6, 0.08), 60.0, 0.1};
    default:
        return {withAlpha(0xFF3B82F6, 0.12), withAlpha(0xFF1D4ED8, 0.05), 70.0, 0.4};
    }
}

// Uniform numbers in [0, 1) from a fixed generator, the same on every platform.
class UniformSource
{
public:
    explicit UniformSource(unsigned seed)
        : _engine(seed)
    {}

    double next() { return double(_engine() >> 11) * 0x1.0p-53; }

private:
    std::mt19937_64 _engine;
};

} // namespace

AuroraMatrixPainter::AuroraMatrixPainter(double animationValue, double mouseX, double mouseY)
    : _animationValue(animationValue)
    , _mouseX(mouseX)
    , _mouseY(mouseY)
{}

double AuroraMatrixPainter::phase() const
{
    return _animationValue * twoPi;
}

double AuroraMatrixPainter::bandBlurSigma(int band)
{
    return bandStyle(band).sigma;
}

double AuroraMatrixPainter::waveY(int band, double x, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    const double u = w > 0 ? x / w : 0.0;
    const double pi = std::numbers::pi;
    const double phi = phase();
    switch (band) {
    case 1:
        return 0.35 * h + 60 * std::sin(2 * pi * u + phi) + 30 * std::cos(4 * pi * u - phi);
    case 2:
        return 0.25 * h + 50 * std::sin(3 * pi * u - phi + 1) + 40 * std::cos(2 * pi * u + phi);
    default:
        // Follows the pointer's height by a tenth of its distance from the middle.
        return 0.5 * h + 0.1 * (_mouseY - 0.5 * h) + 45 * std::sin(1.5 * pi * u + phi + 2);
    }
}

QPolygonF AuroraMatrixPainter::bandOutline(int band, const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    QPolygonF outline;
    outline.reserve(int(w / sampleStep) + 4);
    outline << QPointF(0, bandStyle(band).startFraction * h);
    for (double x = 0; x <= w; x += sampleStep)
        outline << QPointF(x, waveY(band, x, size));
    outline << QPointF(w, h) << QPointF(0, h);
    return outline;
}

QPointF AuroraMatrixPainter::pullTowardPointer(const QPointF &particle, const QPointF &pointer)
{
    const double dx = pointer.x() - particle.x();
    const double dy = pointer.y() - particle.y();
    const double distance = std::hypot(dx, dy);
    if (distance <= 10 || distance >= 300)
        return particle;
    const double strength = (300 - distance) / 300 * 25;
    return {particle.x() + dx / distance * strength, particle.y() + dy / distance * strength};
}

QList<AuroraMatrixPainter::Particle> AuroraMatrixPainter::particles(const QSizeF &size) const
{
    const double w = size.width();
    const double h = size.height();
    const double phi = phase();
    const QPointF pointer(_mouseX, _mouseY);
    // The same seed on every frame gives every particle the same base values; only the
    // animation moves them.
    UniformSource random(particleSeed);
    QList<Particle> result;
    result.reserve(particleCount);
    for (int i = 0; i < particleCount; ++i) {
        const double r1 = random.next();
        const double r2 = random.next();
        const double r3 = random.next();
        const double r4 = random.next();
        const double radius = 2 * r1 + 0.5;
        const double x = r2 * w;
        double y = h > 0 ? std::fmod(r3 * h - 100 * _animationValue, h) : 0.0;
        if (y < 0)
            y += h;
        const double twinkle = std::sin(10 * r4 + phi);
        const double opacity = std::clamp((0.7 * twinkle + 0.3) * 0.7, 0.0, 1.0);
        result.append({pullTowardPointer(QPointF(x, y), pointer), radius, int(std::lround(opacity * 255))});
    }
    return result;
}

QLinearGradient AuroraMatrixPainter::ground(const QSizeF &size)
{
    QLinearGradient diagonal(QPointF(0, 0), QPointF(size.width(), size.height()));
    diagonal.setColorAt(0.0, QColor::fromRgb(0xFF02000A));
    diagonal.setColorAt(0.5, QColor::fromRgb(0xFF0F0B2A));
    diagonal.setColorAt(1.0, QColor::fromRgb(0xFF050B1A));
    return diagonal;
}

void AuroraMatrixPainter::paintGround(QPainter &painter, const QSizeF &size)
{
    const QSize area = size.toSize();
    if (area.isEmpty() || QSizeF(area) != size || painter.device()->devicePixelRatio() != 1.0
        || !painter.transform().isIdentity()) {
        painter.fillRect(QRectF(QPointF(0, 0), size), ground(size));
        return;
    }
    // The diagonal's colour at (x, y) depends on x·w + y·h alone: row y is the first row
    // moved left by y·h/w pixels. A fill works the gradient out at each of the screen's
    // million pixels, some 17 million instructions before the first frame; one long row
    // and a copy per row cost a tenth of that. Rounding a row's shift to whole pixels
    // moves a colour by under half a pixel, where the ground takes twenty pixels or more
    // to change by one level.
    const double shiftPerRow = size.height() / size.width();
    const int longest = area.width() + int(std::ceil(shiftPerRow * (area.height() - 1))) + 1;
    QImage row(longest, 1, QImage::Format_RGB32);
    {
        QPainter rowPainter(&row);
        rowPainter.fillRect(row.rect(), ground(size));
    }
    for (int y = 0; y < area.height(); ++y)
        painter.drawImage(QPoint(0, y), row, QRect(int(std::lround(y * shiftPerRow)), 0, area.width(), 1));
}

QImage AuroraMatrixPainter::smoothLayer(const QSizeF &size) const
{
    const double scale = 1.0 / smoothLayerDivisor;
    const QSize small(int(std::ceil(size.width() * scale)) + 1, int(std::ceil(size.height() * scale)) + 1);
    QImage ground(small, QImage::Format_RGB32);
    QPainter painter(&ground);
    painter.scale(scale, scale);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(small) * smoothLayerDivisor),
                     AuroraMatrixPainter::ground(size));

    QImage mask(small, QImage::Format_Alpha8);
    QImage band(small, QImage::Format_ARGB32_Premultiplied);
    for (int index = 1; index <= bandCount; ++index) {
        const BandStyle style = bandStyle(index);
        // The shape's coverage is blurred, then the band's colours are laid through it,
        // as a blur of the shape's mask does.
        mask.fill(0);
        {
            QPainter maskPainter(&mask);
            maskPainter.setRenderHint(QPainter::Antialiasing);
            maskPainter.scale(scale, scale);
            maskPainter.setPen(Qt::NoPen);
            maskPainter.setBrush(Qt::white);
            maskPainter.drawPolygon(bandOutline(index, size));
        }
        blurAlphaMask(mask, style.sigma * scale);

        QPainter bandPainter(&band);
        bandPainter.setCompositionMode(QPainter::CompositionMode_Source);
        bandPainter.scale(scale, scale);
        QLinearGradient vertical(QPointF(0, 0), QPointF(0, size.height()));
        vertical.setColorAt(0.0, style.top);
        vertical.setColorAt(0.5, style.middle);
        vertical.setColorAt(1.0, QColor(0, 0, 0, 0));
        bandPainter.fillRect(QRectF(QPointF(0, 0), QSizeF(small) * smoothLayerDivisor), vertical);
        bandPainter.resetTransform();
        bandPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        bandPainter.drawImage(0, 0, mask);
        bandPainter.end();
        painter.resetTransform();
        painter.drawImage(0, 0, band);
        painter.scale(scale, scale);
    }
    return ground;
}

void AuroraMatrixPainter::drawSmoothLayer(QPainter &painter, const QImage &layer)
{
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(layer.size()) * smoothLayerDivisor), layer);
    painter.restore();
}

void AuroraMatrixPainter::paintParticles(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color = QColor::fromRgb(0xFF00F2FE);
    for (const Particle &particle : particles(size)) {
        if (particle.alpha <= 0)
            continue;
        color.setAlpha(particle.alpha);
        painter.setBrush(color);
        painter.drawEllipse(particle.center, particle.radius, particle.radius);
    }
    painter.restore();
}

void AuroraMatrixPainter::paint(QPainter &painter, const QSizeF &size) const
{
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
    drawSmoothLayer(painter, smoothLayer(size));
    paintParticles(painter, size);
    painter.restore();
}

QImage AuroraSmoothLayerCache::layer(const AuroraMatrixPainter &aurora, const QSizeF &size)
{
    if (_smallMouseY != aurora.mouseY() || _smallSize != size || keptLayers() >= maxSmallLayers) {
        _packedLayers.clear();
        _shownValue.reset();
        _shown = QImage();
        _shownUnpacked = false;
        _smallMouseY = aurora.mouseY();
        _smallSize = size;
    }
    const double value = aurora.animationValue();
    if (_shownValue == value)
        return _shown;
    packShown();
    _shownValue = value;
    if (const auto packed = _packedLayers.constFind(value); packed != _packedLayers.cend()) {
        ++_unpackCount;
        QImage unpacked = QImage::fromData(*packed, "PNG");
        if (unpacked.format() == QImage::Format_RGB32) {
            _shown = unpacked;
            return _shown;
        }
        _packedLayers.erase(packed);
    }
    _shown = aurora.smoothLayer(size);
    _shownUnpacked = true;
    ++_blurCount;
    return _shown;
}

qsizetype AuroraSmoothLayerCache::heldBytes() const
{
    qsizetype bytes = _shown.sizeInBytes();
    for (const QByteArray &packed : _packedLayers)
        bytes += packed.capacity();
    return bytes;
}

int AuroraSmoothLayerCache::keptLayers() const
{
    return int(_packedLayers.size()) + (_shownUnpacked ? 1 : 0);
}

void AuroraSmoothLayerCache::packShown()
{
    if (!_shownUnpacked || !_shownValue)
        return;
    _shownUnpacked = false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // PNG's filters take each row as the change from its neighbour, which a smooth
    // layer makes small; zlib's fastest level then packs it almost as well as its best.
    if (buffer.open(QIODevice::WriteOnly) && _shown.save(&buffer, "PNG", 80)) {
        buffer.close();
        // The buffer grew the bytes as it wrote them, with room to spare; kept for a
        // whole cycle, a layer keeps only what it holds.
        bytes.squeeze();
        _packedLayers.insert(*_shownValue, bytes);
    }
}

} // namespace tessaro
