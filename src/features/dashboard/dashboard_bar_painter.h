#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "shared/theme/palette.h"

class QPainter;

namespace tessaro {

// Where one day of the seven-day chart goes: its track (the full-height background
// bar), its bar and its label.
struct DashboardBarSlot
{
    QRectF track;
    // None when the value is not above zero: only the track shows.
    std::optional<QRectF> bar;
    QString label;
    // Top-left corner of the label; none when the label is wider than its slot and is
    // left out rather than overlapping its neighbours.
    std::optional<QPointF> labelAt;
    qreal labelWidth = 0;

    bool operator==(const DashboardBarSlot &) const = default;
};

// The dashboard's sales bars: one slot per point across the width, bars scaled to
// `maxValue`, the labels in a band along the bottom.
struct DashboardBarPainter
{
    // Height of the band under the bars that holds the labels.
    static constexpr qreal labelBand = 30;
    static constexpr qreal labelGap = 6;
    static constexpr qreal cornerRadius = 4;
    static constexpr qreal labelPointSize = 9;
    static inline const QColor labelColor = palette::slate400;

    // The points, oldest first, each a map holding a label and a value.
    QList<QVariantMap> data;
    QString labelKey = QStringLiteral("day");
    QString valueKey = QStringLiteral("revenue");
    // The point's amount as text, for what reads the chart out.
    QString amountKey = QStringLiteral("amount");
    // The top of the scale.
    double maxValue = 0;
    QColor color = palette::teal700;

    // How wide a label is drawn, in pixels.
    using LabelMeasure = std::function<qreal(const QString &)>;

    // The geometry on a canvas of `size`: nothing at all when there are no points or
    // `maxValue` is not above zero.
    QList<DashboardBarSlot> layout(const QSizeF &size, const LabelMeasure &labelWidth) const;

    // Draws the layout with the label font.
    void paint(QPainter &painter, const QSizeF &size) const;

    bool operator==(const DashboardBarPainter &) const = default;
};

} // namespace tessaro
