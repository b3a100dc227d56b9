/*
 * Projects a plus-shaped prism into perspective and draws it as a glowing wire frame.
 * projectedVertices builds both faces from one table of 12 corners, turns each vertex by the
 * animation value and scales it by its depth. paint then draws the second face's edges, the first
 * face's edges and the 12 edges joining them, and finally a faint fill of the first face.
 */
#include "features/auth/three_d_medical_cross_painter.h"

#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tessaro {

namespace {

// Corners in order around the outline, so each corner and the next (the last wrapping to the
// first) make one of the 12 edges. The arms run from -7 to 7 across and reach 21 from the centre.
constexpr std::array<std::array<double, 2>, ThreeDMedicalCrossPainter::cornerCount> crossCorners{{
    {-7, -21},
    {7, -21},
    {7, -7},
    {21, -7},
    {21, 7},
    {7, 7},
    {7, 21},
    {-7, 21},
    {-7, 7},
    {-21, 7},
    {-21, -7},
    {-7, -7},
}};
// The first face lies at z = +7 and the second at z = -7.
constexpr double halfDepth = 7;
constexpr double focalLength = 140;
constexpr double cameraDistance = 100;

const QColor cyan = QColor::fromRgb(0xFF06B6D4);

QColor withOpacity(QColor color, double opacity)
{
    // setAlphaF takes 0 to 1, so opacity 0.35 keeps 35 % of full alpha.
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

ThreeDMedicalCrossPainter::ThreeDMedicalCrossPainter(double animationValue)
    : _animationValue(animationValue)
{}

std::array<QPointF, ThreeDMedicalCrossPainter::vertexCount>
ThreeDMedicalCrossPainter::projectedVertices(const QSizeF &size) const
{
    // A value of 0 to 1 covers one turn. For example, 0.25 gives a quarter turn about y and an
    // eighth about x.
    const double angle = _animationValue * 2 * std::numbers::pi;
    const double cosHalf = std::cos(angle / 2);
    const double sinHalf = std::sin(angle / 2);
    const double cosFull = std::cos(angle);
    const double sinFull = std::sin(angle);
    std::array<QPointF, vertexCount> points;
    for (int i = 0; i < vertexCount; ++i) {
        const double x = crossCorners[i % cornerCount][0];
        const double y = crossCorners[i % cornerCount][1];
        // Vertices 12 to 23 reuse the corners of 0 to 11 through the modulo, one face deeper.
        const double z = i < cornerCount ? halfDepth : -halfDepth;
        // About the x axis by half the angle, then about the y axis by the angle.
        const double y1 = y * cosHalf - z * sinHalf;
        const double z1 = y * sinHalf + z * cosHalf;
        const double x2 = x * cosFull + z1 * sinFull;
        const double z2 = -x * sinFull + z1 * cosFull;
        // At z2 = 0 the scale is 1.4, so an arm tip 21 units out lands 29.4 px from the centre.
        const double scale = focalLength / (z2 + cameraDistance);
        // Qt's y grows downward, so the cross is mirrored vertically against a y-up frame.
        points[i] = QPointF(x2 * scale + size.width() / 2, y1 * scale + size.height() / 2);
    }
    return points;
}

void ThreeDMedicalCrossPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const auto points = projectedVertices(size);
    // Saved and restored so the antialiasing and pens set here do not leak into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen glow(withOpacity(cyan, 0.35), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    const QPen line(withOpacity(Qt::white, 0.65), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The wide translucent pen goes first so the thin white line is laid over its middle.
    const auto drawEdge = [&](int i, int j) {
        painter.setPen(glow);
        painter.drawLine(points[i], points[j]);
        painter.setPen(line);
        painter.drawLine(points[i], points[j]);
    };
    for (int j = 0; j < cornerCount; ++j)
        drawEdge(j + cornerCount, (j + 1) % cornerCount + cornerCount);
    for (int j = 0; j < cornerCount; ++j)
        drawEdge(j, (j + 1) % cornerCount);
    for (int j = 0; j < cornerCount; ++j)
        drawEdge(j, j + cornerCount);

    // Filled after every edge and without depth sorting, so it tints even edges that lie behind
    // it.
    QPolygonF face;
    for (int j = 0; j < cornerCount; ++j)
        face << points[j];
    QPainterPath facePath;
    facePath.addPolygon(face);
    facePath.closeSubpath();
    painter.fillPath(facePath, withOpacity(cyan, 0.12));
    painter.restore();
}

} // namespace tessaro
