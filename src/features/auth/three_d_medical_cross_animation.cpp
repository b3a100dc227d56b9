#include "features/auth/three_d_medical_cross_animation.h"

#include <QPainter>
#include <QVariantAnimation>

#include "features/auth/three_d_medical_cross_painter.h"

namespace tessaro {

ThreeDMedicalCrossAnimation::ThreeDMedicalCrossAnimation(QWidget *parent)
    : QWidget(parent)
    , _controller(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("medicalCrossAnimation"));
    setAccessibleName(tr("Rotating medical cross"));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    _controller->setStartValue(0.0);
    _controller->setEndValue(1.0);
    _controller->setDuration(cycleMs);
    _controller->setLoopCount(-1);
    connect(_controller, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _value = value.toDouble();
        update();
    });
}

bool ThreeDMedicalCrossAnimation::isRunning() const
{
    return _controller->state() == QAbstractAnimation::Running;
}

void ThreeDMedicalCrossAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Paused rather than stopped while hidden, so the turn goes on where it was.
    if (_controller->state() == QAbstractAnimation::Paused)
        _controller->resume();
    else if (_controller->state() == QAbstractAnimation::Stopped)
        _controller->start();
}

void ThreeDMedicalCrossAnimation::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (_controller->state() == QAbstractAnimation::Running)
        _controller->pause();
}

void ThreeDMedicalCrossAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    ThreeDMedicalCrossPainter(_value).paint(painter, size());
}

} // namespace tessaro
