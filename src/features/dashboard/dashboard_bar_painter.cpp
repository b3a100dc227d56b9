/*
 * Computes and draws the sales bars. layout turns each point into one slot holding its track, its
 * bar scaled against maxValue, and a label position. paint measures the labels with the real font,
 * draws every track and bar, and then draws every label that fits. Because layout takes a
 * measuring callback, the geometry can be worked out without a painter.
 */
#include "features/dashboard/dashboard_bar_painter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

// A value that is not a number counts as no sales at all.
double pointValue(const QVariantMap &point, const QString &key)
{
    bool ok = false;
    const double value = point.value(key).toDouble(&ok);
    // A missing key or text that is not a number gives ok false; infinity and NaN also count as
    // zero.
    return ok && std::isfinite(value) ? value : 0.0;
}

QFont labelFont()
{
    QFont font;
    font.setPointSizeF(DashboardBarPainter::labelPointSize);
    return font;
}

} // namespace

QList<DashboardBarSlot> DashboardBarPainter::layout(const QSizeF &size, const LabelMeasure &labelWidth) const
{
    QList<DashboardBarSlot> places;
    // The negated comparison also rejects a NaN maxValue, so no division by zero or by NaN reaches
    // the heights.
    if (data.isEmpty() || !(maxValue > 0))
        return places;

    // Each point gets an equal share of the width, and its bar takes the middle 60% with 20% on
    // each side. With 7 points on 420 pixels, a slot is 60, a bar is 36, and the first bar starts
    // at x 12.
    const qreal slot = size.width() / qreal(data.size());
    const qreal barWidth = 0.6 * slot;
    // A canvas lower than the label band has no room for bars, only for their labels.
    const qreal barArea = std::max<qreal>(0, size.height() - labelBand);
    places.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QVariantMap &point = data.at(i);
        DashboardBarSlot place;
        const qreal x = qreal(i) * slot + 0.2 * slot;
        place.track = QRectF(x, 0, barWidth, barArea);

        // A value above the scale would draw past the top; it fills the area instead.
        const qreal height = std::min<qreal>(pointValue(point, valueKey) / maxValue * barArea, barArea);
        // A zero or negative value leaves no bar, only the track.
        if (height > 0)
            place.bar = QRectF(x, barArea - height, barWidth, height);

        place.label = point.value(labelKey).toString();
        place.labelWidth = labelWidth(place.label);
        // The label is centred on the bar, and the bar is centred in its slot, so any label no
        // wider than the slot stays inside it.
        if (place.labelWidth <= slot)
            place.labelAt = QPointF(x + (barWidth - place.labelWidth) / 2, barArea + labelGap);
        places.append(place);
    }
    return places;
}

void DashboardBarPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QFont font = labelFont();
    const QFontMetricsF metrics(font, painter.device());
    const QList<DashboardBarSlot> places =
        layout(size, [&metrics](const QString &text) { return metrics.horizontalAdvance(text); });
    // No slots means nothing is drawn at all, not even the tracks.
    if (places.isEmpty())
        return;

    // save and restore give the caller back its pen, brush and font unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor trackColor = color;
    // The tracks are the bar colour at 8% opacity, drawn first so each bar covers the lower part
    // of its track.
    trackColor.setAlphaF(0.08f);
    for (const DashboardBarSlot &place : places) {
        painter.setBrush(trackColor);
        painter.drawRoundedRect(place.track, cornerRadius, cornerRadius);
        if (place.bar) {
            painter.setBrush(color);
            painter.drawRoundedRect(*place.bar, cornerRadius, cornerRadius);
        }
    }
    painter.setFont(font);
    painter.setPen(labelColor);
    for (const DashboardBarSlot &place : places) {
        if (!place.labelAt)
            continue;
        // The box is exactly the measured width; TextDontClip lets the text draw even if it
        // overruns the box slightly.
        const QRectF box(*place.labelAt, QSizeF(place.labelWidth, metrics.height()));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                         place.label);
    }
    painter.restore();
}

} // namespace tessaro
