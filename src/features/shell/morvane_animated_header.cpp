#include "features/shell/morvane_animated_header.h"

#include <algorithm>
#include <cmath>

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "base/paced_loop.h"
#include "shared/widgets/line_icon.h"
#include "features/shell/shell_palette.h"

namespace tessaro {

namespace {

constexpr qreal pi = 3.14159265358979323846;
constexpr int cardHeight = 58;
constexpr int outerMargin = 8;
constexpr int badgeSize = 34;
constexpr qreal cardRadius = 14;

QColor mix(const QColor &from, const QColor &to, qreal t)
{
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// Text with two hard shadows under it, the way the wordmark is printed on the packs.
void drawShadowedText(QPainter &painter, const QPointF &at, const QString &text, const QColor &color,
                      const QColor &firstShadow)
{
    painter.setPen(withAlpha(Qt::black, 0.55));
    painter.drawText(at + QPointF(1.6, 1.8), text);
    painter.setPen(withAlpha(firstShadow, 0.7));
    painter.drawText(at + QPointF(0.8, 0.8), text);
    painter.setPen(color);
    painter.drawText(at, text);
}

} // namespace

MorvaneAnimatedHeader::MorvaneAnimatedHeader(QWidget *parent)
    : QWidget(parent)
    , _loop(new PacedLoop(cycleMs, restingFramesPerSecond, this))
{
    setObjectName(QStringLiteral("morvaneAnimatedHeader"));
    setAccessibleName(QStringLiteral("Morvane Zevo"));
    setAccessibleDescription(QStringLiteral("Pharmacy & distribution"));
    setAttribute(Qt::WA_Hover);
    // It fills its rectangle with the sidebar's colour itself, so a frame repaints the
    // header alone and not the sidebar's layers beneath it as well.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The pace: at rest the fastest motion is the cross's corner, about 7 pixels from the
    // badge's centre and turning once per cycle (15 px/s), so 15 frames a second move it
    // by less than a pixel; the rest wobble is 7 px/s at most and the border's colours
    // step by under 3 levels a frame. Hovered, the wobble reaches 75 px/s and needs the
    // full 60. Only the header's own rectangle is repainted: the card never leaves it.
    connect(_loop, &PacedLoop::frame, this, qOverload<>(&QWidget::update));
}

qreal MorvaneAnimatedHeader::progress() const
{
    return _loop->value();
}

bool MorvaneAnimatedHeader::isAnimating() const
{
    return _loop->isRunning();
}

int MorvaneAnimatedHeader::framesPerSecond() const
{
    return _loop->framesPerSecond();
}

QSize MorvaneAnimatedHeader::sizeHint() const
{
    return {240, cardHeight + 2 * outerMargin};
}

QSize MorvaneAnimatedHeader::minimumSizeHint() const
{
    return {180, cardHeight + 2 * outerMargin};
}

QPointF MorvaneAnimatedHeader::wobble(qreal progress, bool hovered)
{
    if (hovered)
        return {std::sin(progress * 24 * pi) * 3, std::cos(progress * 20 * pi) * 2};
    return {std::sin(progress * 8 * pi) * 0.8, std::cos(progress * 6 * pi) * 0.5};
}

void MorvaneAnimatedHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Started when first shown; it goes on where it stopped when shown again.
    _loop->start();
}

void MorvaneAnimatedHeader::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden, or the window minimised (the window system's hide): no frames for nobody.
    _loop->stop();
}

void MorvaneAnimatedHeader::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    _isHovered = true;
    _loop->setFramesPerSecond(hoveredFramesPerSecond);
    update();
}

void MorvaneAnimatedHeader::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    _isHovered = false;
    _loop->setFramesPerSecond(restingFramesPerSecond);
    update();
}

int MorvaneAnimatedHeader::restingFrame(qreal progress)
{
    return std::clamp(int(std::floor(progress * restingFramesPerCycle)), 0, restingFramesPerCycle - 1);
}

void MorvaneAnimatedHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        _restingFrames.clear();
}

void MorvaneAnimatedHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (_isHovered) {
        paintFrame(painter, progress(), true);
        return;
    }
    // At rest the same few dozen frames come round every cycle. Each is drawn once and
    // then copied, which costs far less than its gradients, curves and text (the
    // painter hands large fills to other threads, and waking them is the dear part).
    // The frames are opaque and drawn by the same painter, so the copy is pixel for
    // pixel what drawing in place gives; about 3 MB at the usual size. A frame of another
    // size or scale is drawn anew.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (_restingFrames.size() != restingFramesPerCycle)
        _restingFrames = QList<QImage>(restingFramesPerCycle);
    const int frame = restingFrame(progress());
    QImage &image = _restingFrames[frame];
    if (image.isNull() || image.size() != pixels || image.devicePixelRatio() != ratio) {
        image = QImage(pixels, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        QPainter framePainter(&image);
        paintFrame(framePainter, qreal(frame) / restingFramesPerCycle, false);
        ++_restingFramesDrawn;
    }
    painter.drawImage(QPointF(0, 0), image);
}

void MorvaneAnimatedHeader::paintFrame(QPainter &painter, qreal t, bool hovered) const
{
    using namespace shellpalette;
    painter.save();
    painter.fillRect(rect(), sidebar);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF card = QRectF(rect())
                            .adjusted(outerMargin + 2, outerMargin, -outerMargin - 2, -outerMargin)
                            .translated(wobble(t, hovered));
    const QColor start = mix(gold, red, t);
    const QColor end = mix(red, gold, t);

    // A soft glow in the border's colours, widening outwards.
    for (int ring = 4; ring >= 1; --ring) {
        QPainterPath glow;
        glow.addRoundedRect(card.adjusted(-ring * 1.5, -ring * 1.5, ring * 1.5, ring * 1.5),
                            cardRadius + ring * 1.5, cardRadius + ring * 1.5);
        QLinearGradient glowGradient(card.topLeft(), card.bottomRight());
        glowGradient.setColorAt(0, withAlpha(start, 0.06));
        glowGradient.setColorAt(1, withAlpha(end, 0.06));
        painter.fillPath(glow, glowGradient);
    }

    QPainterPath shape;
    shape.addRoundedRect(card, cardRadius, cardRadius);
    QLinearGradient inner(card.topLeft(), card.bottomRight());
    inner.setColorAt(0, mix(headerInner, start, 0.12));
    inner.setColorAt(1, mix(headerInner, end, 0.08));
    painter.fillPath(shape, inner);
    QLinearGradient border(card.topLeft(), card.bottomRight());
    border.setColorAt(0, start);
    border.setColorAt(1, end);
    painter.setPen(QPen(QBrush(border), 1.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    // The badge: a gold-to-red disc with the white cross turning once per cycle.
    const QRectF badge(card.left() + 12, card.center().y() - badgeSize / 2.0, badgeSize, badgeSize);
    QLinearGradient badgeFill(badge.topLeft(), badge.bottomRight());
    badgeFill.setColorAt(0, gold);
    badgeFill.setColorAt(1, red);
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeFill);
    painter.drawEllipse(badge);
    painter.save();
    painter.translate(badge.center());
    painter.rotate(t * 360.0);
    paintLineIcon(painter, LineIcon::HospitalCross, QRectF(-10, -10, 20, 20), Qt::white);
    painter.restore();

    // The wordmark and the line under it.
    QFont mark = font();
    mark.setPixelSize(16);
    mark.setWeight(QFont::Black);
    painter.setFont(mark);
    const qreal textLeft = badge.right() + 12;
    const qreal baseline = card.center().y() - 1;
    const QString first = QStringLiteral("Morvane ");
    drawShadowedText(painter, QPointF(textLeft, baseline), first, gold, red);
    const qreal secondLeft = textLeft + QFontMetricsF(mark).horizontalAdvance(first);
    drawShadowedText(painter, QPointF(secondLeft, baseline), QStringLiteral("Zevo"), red, gold);

    QFont small = font();
    small.setPixelSize(10);
    small.setWeight(QFont::Medium);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 0.3);
    painter.setFont(small);
    painter.setPen(caption);
    painter.drawText(QPointF(textLeft, baseline + 15), QStringLiteral("Pharmacy & distribution"));
    painter.restore();
}

} // namespace tessaro
