#include "features/auth/three_d_medical_cross_animation.h"

#include <QPainter>

#include "base/paced_loop.h"
#include "features/auth/three_d_medical_cross_painter.h"

namespace tessaro {

ThreeDMedicalCrossAnimation::ThreeDMedicalCrossAnimation(QWidget *parent)
    : QWidget(parent)
    , _loop(new PacedLoop(cycleMs, framesPerSecond, this))
{
    setObjectName(QStringLiteral("medicalCrossAnimation"));
    setAccessibleName(tr("Rotating medical cross"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    // The pace: the cross's far corners stand up to 40 px from its axis, which turns once
    // in 8 s, so they move at most 31 px/s; 30 frames a second keep a step near a pixel.
    connect(_loop, &PacedLoop::frame, this, [this](double value) {
        _value = value;
        update();
    });
}

bool ThreeDMedicalCrossAnimation::isRunning() const
{
    return _loop->isRunning();
}

void ThreeDMedicalCrossAnimation::setHeld(bool held)
{
    _held = held;
    if (held)
        _loop->stop();
    else if (isVisible())
        _loop->start();
}

void ThreeDMedicalCrossAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Paused rather than stopped while hidden, so the turn goes on where it was.
    if (!_held)
        _loop->start();
}

void ThreeDMedicalCrossAnimation::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    _loop->stop();
}

void ThreeDMedicalCrossAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ThreeDMedicalCrossPainter(_value).paint(painter, size());
}

} // namespace tessaro
