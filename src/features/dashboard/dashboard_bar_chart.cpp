/*
 * Wraps DashboardBarPainter in a fixed-height widget. setPainter and setMessage store a new value
 * only when it differs, then rebuild the accessible description and schedule a repaint. paintEvent
 * draws the bars first and then any message on top.
 */
#include "features/dashboard/dashboard_bar_chart.h"

#include <QPainter>

#include "base/rupee_format.h"
#include "shared/theme/app_theme.h"

namespace tessaro {

DashboardBarChart::DashboardBarChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardChart"));
    setAccessibleName(tr("Sales Revenue Trend"));
    setFixedHeight(chartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateDescription();
}

void DashboardBarChart::setPainter(const DashboardBarPainter &painter)
{
    // Equal painters, compared member by member, skip both the description rebuild and the
    // repaint.
    if (painter == _painter)
        return;
    _painter = painter;
    updateDescription();
    update();
}

void DashboardBarChart::setMessage(const QString &message)
{
    if (message == _message)
        return;
    _message = message;
    updateDescription();
    update();
}

QSize DashboardBarChart::sizeHint() const
{
    return {420, chartHeight};
}

// A screen reader cannot see the bars, so the description reads out each day's figure.
void DashboardBarChart::updateDescription()
{
    QStringList parts;
    // The message, when there is one, is read out first, before the day figures.
    if (!_message.isEmpty())
        parts << _message;
    for (const QVariantMap &point : _painter.data) {
        // Each point contributes its label and its amount text, joined by a space; the points are
        // then joined with commas.
        parts << QStringLiteral("%1 %2").arg(point.value(_painter.labelKey).toString(),
                                             point.value(_painter.amountKey).toString());
    }
    setAccessibleDescription(parts.join(QStringLiteral(", ")));
}

void DashboardBarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    _painter.paint(painter, size());
    if (_message.isEmpty())
        return;
    QFont font = painter.font();
    font.setPointSizeF(10);
    painter.setFont(font);
    painter.setPen(theme::textMuted);
    // The message is centred over the bar area only, leaving out the 30-pixel label band; the max
    // with zero keeps the height from going negative on a widget lower than 30 pixels.
    const QRectF area(0, 0, width(), std::max(0, height() - int(DashboardBarPainter::labelBand)));
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, _message);
}

} // namespace tessaro
