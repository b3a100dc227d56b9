#pragma once

#include <array>

#include <QPointF>
#include <QSizeF>

class QPainter;

namespace tessaro {

// A plus-shaped cross, 14 units thick, as a wire frame turning in 3-D: one full turn
// about the vertical axis and half a turn about the horizontal one per animation
// cycle, seen in perspective. The first face is filled, drawn last and without depth
// sorting, so it always lies on top.
class ThreeDMedicalCrossPainter
{
public:
    explicit ThreeDMedicalCrossPainter(double animationValue);

    static constexpr int cornerCount = 12;
    static constexpr int vertexCount = 2 * cornerCount;

    double animationValue() const { return _animationValue; }

    void paint(QPainter &painter, const QSizeF &size) const;

    // The screen points of the 24 vertices (first face 0 to 11, second face 12 to 23)
    // on a canvas of `size`.
    std::array<QPointF, vertexCount> projectedVertices(const QSizeF &size) const;

private:
    double _animationValue;
};

} // namespace tessaro
