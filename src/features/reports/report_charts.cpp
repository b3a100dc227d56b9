/*
 * Two report widgets that paint themselves. ReportBarChart fills its ReportBarPainter's rows,
 * keys, colour and scale in setData, and hands its paint event to that painter whenever there are
 * rows. ReportShareChart gets its lines once, in the constructor, and takes its height from their
 * count times a per-kind line height. It paints each line in its own horizontal band, and each
 * line ends in a bar from drawShareBar.
 */
#include "features/reports/report_charts.h"

#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

const QColor emptyColor(0x9e, 0x9e, 0x9e);
const QColor nameColor(0x33, 0x41, 0x55);
const QColor greyText(0x64, 0x74, 0x8b);
const QString noData = QStringLiteral("No data");

// Paints the whole track in the colour at 12% opacity, then fills it from the left by the share
// clamped to 0..1: a 60-pixel track at share 0.25 fills 15 pixels, and a share of 1.4 fills all
// 60. A share of 0 or below leaves only the faint track.
void drawShareBar(QPainter &painter, const QRectF &track, const QColor &color, double share)
{
    QColor faint = color;
    faint.setAlphaF(0.12f);
    const qreal radius = track.height() / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(faint);
    painter.drawRoundedRect(track, radius, radius);
    const qreal filled = track.width() * std::clamp(share, 0.0, 1.0);
    if (filled > 0) {
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(filled, track.height())), radius, radius);
    }
}

} // namespace

ReportBarChart::ReportBarChart(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(noData);
}

void ReportBarChart::setData(const QList<QJsonObject> &rows, const QString &labelKey, const QString &valueKey,
                             const QColor &color)
{
    // When the rows, keys and colour are all the same as before, this returns early, so the scale
    // is not recomputed and no repaint is requested.
    if (_painter.data == rows && _painter.labelKey == labelKey && _painter.valueKey == valueKey
        && _painter.color == color)
        return;
    _painter.data = rows;
    _painter.labelKey = labelKey;
    _painter.valueKey = valueKey;
    _painter.color = color;
    // The scale's top is found once per new data set, not on every paint.
    _painter.maxValue = ReportBarPainter::maxOf(rows, valueKey);
    // Screen readers get "No data", or the row count such as "3 bars" for three rows.
    setAccessibleDescription(rows.isEmpty() ? noData : QStringLiteral("%1 bars").arg(rows.size()));
    update();
}

QSize ReportBarChart::sizeHint() const
{
    return QSize(400, chartHeight);
}

void ReportBarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without rows the painter is never called, and the grey text is centred in the whole widget.
    if (_painter.data.isEmpty()) {
        painter.setPen(emptyColor);
        painter.drawText(rect(), Qt::AlignCenter, noData);
        return;
    }
    _painter.paint(painter, size());
}

ReportShareChart::ReportShareChart(Kind kind, const QList<reportshares::Line> &lines, QWidget *parent)
    : QWidget(parent)
    , _kind(kind)
    , _lines(lines)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList described;
    for (const reportshares::Line &line : lines)
        described << line.name + QLatin1Char(' ') + line.amount
                         + (line.percent.isEmpty() ? QString() : QLatin1Char(' ') + line.percent);
    setAccessibleName(kind == Kind::PaymentModes ? QStringLiteral("Payment Modes")
                                                 : QStringLiteral("Category Breakdown"));
    setAccessibleDescription(lines.isEmpty() ? noData : described.join(QStringLiteral("; ")));
}

// A payment mode needs one text row beside a short bar. A category stacks 26 pixels of text, a
// 2-pixel gap and a 5-pixel bar, and the rest of its 42 pixels is spacing.
int ReportShareChart::lineHeight() const
{
    return _kind == Kind::PaymentModes ? 30 : 42;
}

QSize ReportShareChart::sizeHint() const
{
    // Four category lines ask for 4 × 42 = 168 pixels, and an empty chart asks for 40 for its "No
    // data" line. minimumSizeHint returns the same, so a layout cannot squeeze the lines together.
    return QSize(240, _lines.isEmpty() ? 40 : int(_lines.size()) * lineHeight());
}

void ReportShareChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_lines.isEmpty()) {
        painter.setPen(emptyColor);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, noData);
        return;
    }
    const qreal width = this->width();
    QFont plain = font();
    QFont strong = font();
    strong.setWeight(_kind == Kind::PaymentModes ? QFont::DemiBold : QFont::Bold);
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.85);
    for (qsizetype i = 0; i < _lines.size(); ++i) {
        const reportshares::Line &line = _lines.at(i);
        const qreal top = qreal(i) * lineHeight();
        // Payment modes are laid out from the right: a 60-pixel bar against the right edge, the
        // amount ending 12 pixels before it, and the name from x = 18 to 6 pixels before the
        // amount. At width 240 with a 50-pixel amount, the bar starts at 180, the amount spans
        // 118–168 and the name spans 18–112.
        if (_kind == Kind::PaymentModes) {
            const qreal middle = top + lineHeight() / 2.0;
            painter.setPen(Qt::NoPen);
            painter.setBrush(line.color);
            painter.drawEllipse(QPointF(5, middle), 5, 5);
            const qreal barLeft = width - 60;
            painter.setFont(strong);
            const qreal amountWidth = QFontMetricsF(strong).horizontalAdvance(line.amount);
            const QRectF amountBox(barLeft - 12 - amountWidth, top, amountWidth, lineHeight());
            painter.setPen(nameColor);
            painter.drawText(amountBox, Qt::AlignRight | Qt::AlignVCenter, line.amount);
            painter.setFont(plain);
            painter.drawText(QRectF(18, top, amountBox.left() - 24, lineHeight()),
                             Qt::AlignLeft | Qt::AlignVCenter, line.name);
            drawShareBar(painter, QRectF(barLeft, middle - 3, 60, 6), line.color, line.share);
        } else {
            // In a category line the percentage sits flush right, the coloured amount 8 pixels
            // before it, and the name runs from 0 to 8 pixels before the amount, all within the
            // top 26 pixels. Under them, 2 pixels down, comes a full-width 5-pixel bar.
            const qreal textHeight = 26;
            painter.setFont(small);
            const qreal percentWidth = QFontMetricsF(small).horizontalAdvance(line.percent);
            painter.setPen(greyText);
            const QRectF percentBox(width - percentWidth, top, percentWidth, textHeight);
            painter.drawText(percentBox, Qt::AlignRight | Qt::AlignVCenter, line.percent);
            painter.setFont(strong);
            const qreal amountWidth = QFontMetricsF(strong).horizontalAdvance(line.amount);
            const QRectF amountBox(percentBox.left() - 8 - amountWidth, top, amountWidth, textHeight);
            painter.setPen(line.color);
            painter.drawText(amountBox, Qt::AlignRight | Qt::AlignVCenter, line.amount);
            painter.setFont(plain);
            painter.setPen(nameColor);
            painter.drawText(QRectF(0, top, amountBox.left() - 8, textHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, line.name);
            drawShareBar(painter, QRectF(0, top + textHeight + 2, width, 5), line.color, line.share);
        }
    }
}

} // namespace tessaro
