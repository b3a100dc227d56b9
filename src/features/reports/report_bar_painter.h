#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QJsonObject>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace tessaro {

// One bar of a report chart with its texts.
struct ReportBarSlot
{
    // At least 2 pixels high: a zero value is a strip on the base line.
    QRectF bar;
    QString axisLabel;
    QRectF axisLabelBox;
    // Labels wider than their slot would run into each other: then only every n-th bar,
    // the first included, shows its label.
    bool axisLabelShown = true;
    // Only with 12 bars or fewer and a bar over 15 pixels high.
    std::optional<QString> valueLabel;
    QRectF valueLabelBox;

    bool operator==(const ReportBarSlot &) const = default;
};

// One of the five value levels: its label left of the axis and, for the three inner
// levels, a dashed grid line.
struct ReportBarLevel
{
    qreal y = 0;
    QString label;
    QRectF labelBox;
    bool gridLine = false;

    bool operator==(const ReportBarLevel &) const = default;
};

struct ReportBarLayout
{
    QList<ReportBarLevel> levels;
    QLineF valueAxis;
    QLineF baseLine;
    QList<ReportBarSlot> bars;

    bool operator==(const ReportBarLayout &) const = default;
};

// The bar chart of the reports page: a value axis with five levels, one bar per row in
// list order, scaled to `maxValue`. The geometry is a pure function of the rows and the
// size (layout), the drawing a thin pass over it (paint), like the dashboard's bars.
struct ReportBarPainter
{
    // The least room left of the value axis; more when a level figure needs it.
    static constexpr qreal leftMargin = 48;
    // Between a level figure and the axis, and between the figure and the left edge.
    static constexpr qreal levelGap = 8;
    static constexpr qreal edgeGap = 2;
    static constexpr qreal topMargin = 15;
    static constexpr qreal rightMargin = 15;
    static constexpr qreal bottomMargin = 25;
    static constexpr qreal cornerRadius = 6;
    static constexpr int maxValueLabels = 12;
    static inline const QColor baseColor{0x2d, 0xd4, 0xbf};

    enum class Text {
        Level,
        Value,
        Axis,
    };
    // The size of `text` in the font of its kind.
    using TextMeasure = std::function<QSizeF(const QString &text, Text kind)>;

    QList<QJsonObject> data;
    QString labelKey;
    QString valueKey;
    double maxValue = 0;
    QColor color;

    // The largest of 0 and the rows' values.
    static double maxOf(const QList<QJsonObject> &rows, const QString &valueKey);

    ReportBarLayout layout(const QSizeF &size, const TextMeasure &measure) const;
    void paint(QPainter &painter, const QSizeF &size) const;

    // Dashes of 4 pixels with gaps of 4 from `from` to `to`, the last cut at the end.
    static QList<QLineF> dashes(const QPointF &from, const QPointF &to);
};

} // namespace tessaro
