#include "features/reports/report_bar_painter.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include "base/json_read.h"
#include "features/reports/report_format.h"

namespace tessaro {

namespace {

const QColor gridColor(0xe2, 0xe8, 0xf0);
const QColor axisColor(0xcb, 0xd5, 0xe1);
const QColor levelColor(0x94, 0xa3, 0xb8);
const QColor valueColor(0x33, 0x41, 0x55);

QFont textFont(ReportBarPainter::Text kind)
{
    QFont font;
    switch (kind) {
    case ReportBarPainter::Text::Level:
    case ReportBarPainter::Text::Axis:
        font.setPointSizeF(9);
        font.setWeight(QFont::DemiBold);
        break;
    case ReportBarPainter::Text::Value:
        font.setPointSizeF(8);
        font.setWeight(QFont::Bold);
        break;
    }
    return font;
}

QString axisText(const QJsonObject &row, const QString &key)
{
    // A year in front says nothing on a chart of one period: 2025-03 shows as 03.
    static const QRegularExpression leadingYear(QStringLiteral("^\\d{4}-"));
    QString text = json::scalarText(row.value(key)).value_or(QString());
    return text.replace(leadingYear, QString());
}

} // namespace

double ReportBarPainter::maxOf(const QList<QJsonObject> &rows, const QString &valueKey)
{
    double top = 0;
    for (const QJsonObject &row : rows)
        top = std::max(top, reportformat::safeDouble(row.value(valueKey)));
    return top;
}

QList<QLineF> ReportBarPainter::dashes(const QPointF &from, const QPointF &to)
{
    QList<QLineF> segments;
    const QLineF whole(from, to);
    const qreal length = whole.length();
    if (length <= 0)
        return segments;
    const QPointF unit = (to - from) / length;
    for (qreal d = 0; d < length; d += 8)
        segments.append(QLineF(from + d * unit, from + std::min<qreal>(d + 4, length) * unit));
    return segments;
}

ReportBarLayout ReportBarPainter::layout(const QSizeF &size, const TextMeasure &measure) const
{
    ReportBarLayout result;
    if (data.isEmpty())
        return result;
    const qreal width = size.width();
    const qreal height = size.height();
    const qreal plotHeight = height - topMargin - bottomMargin;
    const qreal baseY = height - bottomMargin;
    const qreal right = width - rightMargin;

    QList<QSizeF> levelBoxes;
    qreal widestLevel = 0;
    for (int i = 0; i <= 4; ++i) {
        const qreal f = i / 4.0;
        ReportBarLevel level;
        level.y = topMargin + (1 - f) * plotHeight;
        level.label = i == 0 ? QStringLiteral("₹0") : reportformat::fmtLevel(maxValue * f, maxValue / 4);
        level.gridLine = i >= 1 && i <= 3;
        levelBoxes.append(measure(level.label, Text::Level));
        widestLevel = std::max(widestLevel, levelBoxes.last().width());
        result.levels.append(level);
    }
    // The axis moves right for long level figures ("381.68"), so none is cut at the edge.
    const qreal left = std::max(leftMargin, edgeGap + widestLevel + levelGap);
    for (int i = 0; i < result.levels.size(); ++i) {
        ReportBarLevel &level = result.levels[i];
        const QSizeF box = levelBoxes.at(i);
        level.labelBox = QRectF(left - levelGap - box.width(), level.y - box.height() / 2, box.width(), box.height());
    }
    const qreal plotWidth = width - left - rightMargin;
    result.valueAxis = QLineF(left, topMargin, left, baseY);
    result.baseLine = QLineF(left, baseY, right, baseY);

    const qsizetype count = data.size();
    const qreal slot = plotWidth / qreal(count);
    const qreal barWidth = std::clamp<qreal>(0.55 * slot, 8, 48);
    const bool valueLabels = count <= maxValueLabels;
    result.bars.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QJsonObject &row = data.at(i);
        const double value = reportformat::safeDouble(row.value(valueKey));
        const double ratio = maxValue > 0 ? std::clamp(value / maxValue, 0.0, 1.0) : 0.0;
        const qreal barHeight = ratio * plotHeight;
        const qreal x = left + qreal(i) * slot + (slot - barWidth) / 2;

        ReportBarSlot bar;
        bar.bar = QRectF(x, baseY - barHeight, barWidth, std::max<qreal>(barHeight, 2));
        if (valueLabels && barHeight > 15) {
            bar.valueLabel = reportformat::fmtShort(reportformat::safeExact(row.value(valueKey)));
            const QSizeF box = measure(*bar.valueLabel, Text::Value);
            bar.valueLabelBox = QRectF(x + barWidth / 2 - box.width() / 2,
                                       baseY - barHeight - 3 - box.height(), box.width(), box.height());
        }
        bar.axisLabel = axisText(row, labelKey);
        const QSizeF box = measure(bar.axisLabel, Text::Axis);
        bar.axisLabelBox = QRectF(x + barWidth / 2 - box.width() / 2, baseY + 6, box.width(), box.height());
        result.bars.append(bar);
    }
    qreal widest = 0;
    for (const ReportBarSlot &bar : result.bars)
        widest = std::max(widest, bar.axisLabelBox.width());
    const qsizetype every = slot > 0 ? std::max<qsizetype>(1, qsizetype(std::ceil((widest + 4) / slot))) : 1;
    for (qsizetype i = 0; i < count; ++i)
        result.bars[i].axisLabelShown = i % every == 0;
    return result;
}

void ReportBarPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QFont fonts[] = {textFont(Text::Level), textFont(Text::Value), textFont(Text::Axis)};
    const QFontMetricsF metrics[] = {QFontMetricsF(fonts[0], painter.device()),
                                     QFontMetricsF(fonts[1], painter.device()),
                                     QFontMetricsF(fonts[2], painter.device())};
    const ReportBarLayout shape = layout(size, [&metrics](const QString &text, Text kind) {
        const QFontMetricsF &m = metrics[int(kind)];
        return QSizeF(m.horizontalAdvance(text), m.height());
    });
    if (shape.bars.isEmpty())
        return;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(gridColor, 1));
    for (const ReportBarLevel &level : shape.levels) {
        if (level.gridLine)
            painter.drawLines(
                dashes(QPointF(shape.valueAxis.x1(), level.y), QPointF(shape.baseLine.x2(), level.y)));
    }
    painter.setFont(fonts[int(Text::Level)]);
    painter.setPen(levelColor);
    for (const ReportBarLevel &level : shape.levels)
        painter.drawText(level.labelBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, level.label);
    painter.setPen(QPen(axisColor, 1));
    painter.drawLine(shape.valueAxis);
    painter.drawLine(shape.baseLine);

    painter.setPen(Qt::NoPen);
    const qreal baseY = shape.baseLine.y1();
    for (const ReportBarSlot &slot : shape.bars) {
        const QRectF &r = slot.bar;
        const qreal radius = std::min({cornerRadius, r.width() / 2, r.height()});
        QPainterPath path;
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + radius);
        path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        QLinearGradient fill(0, r.top(), 0, std::max(baseY, r.top() + 1));
        fill.setColorAt(0, color);
        fill.setColorAt(1, baseColor);
        painter.setBrush(fill);
        painter.drawPath(path);
    }

    painter.setFont(fonts[int(Text::Value)]);
    painter.setPen(valueColor);
    for (const ReportBarSlot &slot : shape.bars) {
        if (slot.valueLabel)
            painter.drawText(slot.valueLabelBox, Qt::AlignCenter | Qt::TextDontClip, *slot.valueLabel);
    }
    painter.setFont(fonts[int(Text::Axis)]);
    painter.setPen(levelColor);
    for (const ReportBarSlot &slot : shape.bars) {
        if (slot.axisLabelShown)
            painter.drawText(slot.axisLabelBox, Qt::AlignCenter | Qt::TextDontClip, slot.axisLabel);
    }
    painter.restore();
}

} // namespace tessaro
