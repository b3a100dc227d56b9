/*
 * Draws an order's progress either as six circles joined by lines, with a label under each, or as
 * one red band with an error icon when the status is REJECTED. The steps and their states come
 * from b2b::timelineSteps. The constructor reads them once to build the screen-reader name, and
 * each paint reads them again, so the widget keeps only the status text. Height follows the same
 * split: 48 px for the band and 78 px for circles with labels.
 */
#include "features/partner_orders/order_timeline.h"

#include <QPainter>
#include <QPainterPath>

#include "features/partner_orders/partner_order_rules.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

const QColor grey(0xbd, 0xbd, 0xbd);
const QColor lightGrey(0xe0, 0xe0, 0xe0);
// Diameter of each step circle in pixels; the joins, discs and label rows are all placed from it.
constexpr qreal circle = 24;

bool isRejected(const QString &status)
{
    return status == QLatin1String("REJECTED");
}

} // namespace

OrderTimeline::OrderTimeline(const QString &status, QWidget *parent)
    : QWidget(parent)
    , _status(status)
{
    setObjectName(QStringLiteral("orderTimeline"));
    // Each step becomes "LABEL state"; a DISPATCHED order reads "Order progress: PENDING done,
    // APPROVED done, INVOICED done, DISPATCHED current, DELIVERED ahead, COMPLETED ahead".
    QStringList steps;
    for (const b2b::TimelineStep &step : b2b::timelineSteps(status)) {
        const char *state = step.state == b2b::StepState::Done      ? "done"
                            : step.state == b2b::StepState::Current ? "current"
                                                                    : "ahead";
        steps << step.label + QLatin1Char(' ') + QLatin1String(state);
    }
    setAccessibleName(isRejected(status)
                          ? b2b::rejectedText
                          : QStringLiteral("Order progress: ") + steps.join(QStringLiteral(", ")));
    // The minimum equals sizeHint's height for the same status, so a layout cannot squeeze the
    // labels under the circles out of view.
    setMinimumHeight(isRejected(status) ? 48 : 78);
}

QSize OrderTimeline::sizeHint() const
{
    return QSize(520, isRejected(_status) ? 48 : 78);
}

void OrderTimeline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by one pixel so the antialiased rounded edge stays inside the widget.
    const QRectF band = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath ground;
    ground.addRoundedRect(band, 8, 8);

    if (isRejected(_status)) {
        painter.fillPath(ground, QColor(0xff, 0xeb, 0xee));
        const QRectF icon(band.left() + 14, band.center().y() - 11, 22, 22);
        paintLineIcon(painter, LineIcon::Error, icon, theme::error);
        QFont font = painter.font();
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(theme::error);
        painter.drawText(band.adjusted(46, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, b2b::rejectedText);
        return;
    }

    painter.fillPath(ground, QColor(0xf5, 0xf7, 0xfa));
    // Only REJECTED yields no steps, and that case returned above, so count is six here and the
    // slot division below never divides by zero.
    const QList<b2b::TimelineStep> steps = b2b::timelineSteps(_status);
    const int count = int(steps.size());
    // Eight pixels of margin on each side, the rest split evenly. At a 520 px width the band is
    // 518 wide and each slot is (518 - 16) / 6 ≈ 83.7 px, so circle i is centred 8 + 83.7 × (i +
    // 0.5) from the band's left.
    const qreal slot = (band.width() - 16) / count;
    const qreal circleTop = band.top() + 12;
    auto centreOf = [&](int i) {
        return QPointF(band.left() + 8 + slot * (i + 0.5), circleTop + circle / 2);
    };

    // The joins first, so the circles cover their ends.
    for (int i = 0; i + 1 < count; ++i) {
        // A join is green when the step to its left is done, so every line up to the current step
        // is green and the rest grey.
        painter.setPen(QPen(steps.at(i).state == b2b::StepState::Done ? theme::success : lightGrey, 2));
        painter.drawLine(centreOf(i) + QPointF(circle / 2, 0), centreOf(i + 1) - QPointF(circle / 2, 0));
    }
    QFont small = painter.font();
    // Labels use three quarters of the widget's font size so six of them fit their slots.
    small.setPointSizeF(small.pointSizeF() * 0.75);
    for (int i = 0; i < count; ++i) {
        const b2b::TimelineStep &step = steps.at(i);
        const QRectF disc(centreOf(i) - QPointF(circle / 2, circle / 2), QSizeF(circle, circle));
        QColor label = theme::textMuted;
        bool boldLabel = false;
        switch (step.state) {
        case b2b::StepState::Done:
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::success);
            painter.drawEllipse(disc);
            paintLineIcon(painter, LineIcon::Check, disc.adjusted(5, 5, -5, -5), Qt::white);
            break;
        // The current step is a filled disc in the primary colour with a white dot, and its label
        // is bold in that colour.
        case b2b::StepState::Current:
            painter.setPen(QPen(theme::primary, 2));
            painter.setBrush(theme::primary);
            painter.drawEllipse(disc);
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(disc.center(), 4, 4);
            label = theme::primary;
            boldLabel = true;
            break;
        case b2b::StepState::Ahead:
            painter.setPen(QPen(grey, 2));
            painter.setBrush(Qt::white);
            painter.drawEllipse(disc);
            break;
        }
        QFont font = small;
        font.setBold(boldLabel);
        painter.setFont(font);
        painter.setPen(label);
        // The label box spans the step's whole slot, centred on its circle, so a long label such
        // as DISPATCHED stays centred under it.
        const QRectF text(centreOf(i).x() - slot / 2, disc.bottom() + 6, slot, 18);
        painter.drawText(text, Qt::AlignHCenter | Qt::AlignTop, step.label);
    }
}

} // namespace tessaro
