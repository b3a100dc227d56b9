/*
 * Draws a checkable business-type button whose look is blended between unchosen and chosen by one
 * 0–1 value, _highlight. setChosen sets the checked state and animates _highlight toward 0 or 1,
 * and each animation step repaints. paintEvent derives every colour and the border width from that
 * value.
 */
#include "features/auth/business_type_tile.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "features/auth/sign_in_palette.h"

namespace tessaro {

namespace {

// Linear blend of each RGBA channel: t = 0 gives from, t = 1 gives to, and t = 0.5 gives the
// channel midpoints.
QColor mix(const QColor &from, const QColor &to, double t)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * t));
}

} // namespace

BusinessTypeTile::BusinessTypeTile(const QString &value, const QString &label, LineIcon icon, QWidget *parent)
    : QAbstractButton(parent)
    , _value(value)
    , _icon(icon)
    , _animation(new QVariantAnimation(this))
{
    // The object name is built from the value, so each tile can be found by its value.
    setObjectName(QStringLiteral("businessType_") + value);
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _animation->setDuration(200);
    // Each animation step stores the blended value and schedules a repaint; paintEvent never reads
    // the animation directly.
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _highlight = v.toDouble();
        update();
    });
}

void BusinessTypeTile::setChosen(bool chosen)
{
    // The checked state is always set, but the animation restarts only when the chosen flag really
    // changes.
    setChecked(chosen);
    if (_chosen == chosen)
        return;
    _chosen = chosen;
    _animation->stop();
    // Starting from the current _highlight lets a change reversed mid-animation turn back without
    // a jump.
    _animation->setStartValue(_highlight);
    _animation->setEndValue(chosen ? 1.0 : 0.0);
    _animation->start();
}

QSize BusinessTypeTile::sizeHint() const
{
    return {100, 76};
}

void BusinessTypeTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = _highlight;
    // The width runs from 1 (unchosen) to 2 (chosen). The rectangle is inset by half of it, so at
    // t = 1 a 1 px inset keeps the whole stroke inside the widget.
    const double borderWidth = 1 + t;
    const QRectF bounds =
        QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(bounds, 12, 12);

    QColor chosenFill = signin::accent;
    chosenFill.setAlphaF(0.15f);
    painter.fillPath(shape, mix(signin::fieldFill, chosenFill, t));
    QColor chosenBorder = signin::accent;
    const QColor faintBorder(255, 255, 255, 28);
    QPen outline(mix(faintBorder, chosenBorder, t), borderWidth);
    // Keyboard focus overrides the blended border colour with the full accent colour.
    if (hasFocus())
        outline.setColor(signin::accent);
    painter.setPen(outline);
    painter.drawPath(shape);

    const QColor content = mix(signin::dim, signin::accent, t);
    const int iconSize = 24;
    paintLineIcon(painter, _icon, QRectF((width() - iconSize) / 2.0, 14, iconSize, iconSize), content);
    QFont labelFont = font();
    labelFont.setPixelSize(13);
    // Bold follows _chosen rather than t, so the weight switches at once while the colours fade.
    labelFont.setBold(_chosen);
    painter.setFont(labelFont);
    painter.setPen(mix(signin::muted, signin::text, t));
    painter.drawText(QRectF(4, 44, width() - 8, 22), Qt::AlignCenter, text());
}

} // namespace tessaro
