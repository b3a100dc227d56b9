/*
 * Draws the large action button by hand: a gradient face with a layered shadow, a flat grey face
 * when disabled, and a spinning arc in place of the label while loading. The button is enabled
 * only while it has an action and is not loading. updateEnabled applies that rule whenever either
 * changes. A looping animation drives the arc's angle and repaints on each step. The size is
 * measured with the same font that paints the label.
 */
#include "shared/widgets/primary_button.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_focus.h"

namespace tessaro {

namespace {

// Corner radius in pixels, shared by the face and, widened, by each shadow layer.
constexpr int radius = 12;
constexpr int paddingAcross = 24;
constexpr int paddingDown = 16;
// Side of the spinner's square. sizeHint keeps at least this height, so the button does not shrink
// when the spinner replaces a short label.
constexpr int spinnerSize = 20;
// Room below the face for the soft shadow.
constexpr int shadowRoom = 6;

// The one font used both to measure in sizeHint and to draw, so the measured and the painted text
// agree: 16 px, bold, 0.5 px extra letter spacing.
QFont labelFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(16);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    return font;
}

} // namespace

PrimaryButton::PrimaryButton(const QString &label, QWidget *parent)
    : QPushButton(parent)
    , _label(label)
    , _spinner(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("primaryButton"));
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAutoDefault(false);
    // One full turn, 0 to 360 degrees, every 900 ms, repeated without end (loop count -1). Only
    // updateSpinner starts and stops it.
    _spinner->setStartValue(0.0);
    _spinner->setEndValue(360.0);
    _spinner->setDuration(900);
    _spinner->setLoopCount(-1);
    connect(_spinner, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _spinnerAngle = value.toReal();
        update();
    });
    // A press reaches the action only through clicked(), which a disabled button never
    // emits; the action is read at the time of the press.
    connect(this, &QPushButton::clicked, this, [this] {
        if (isEnabled() && _onPressed && !_isLoading)
            _onPressed();
    });
    // No action is set yet, so the button starts disabled.
    updateEnabled();
}

void PrimaryButton::setOnPressed(std::function<void()> action)
{
    _onPressed = std::move(action);
    updateEnabled();
}

void PrimaryButton::setLoading(bool loading)
{
    // When the state is unchanged, nothing is redone.
    if (_isLoading == loading)
        return;
    _isLoading = loading;
    setAccessibleDescription(loading ? tr("Busy") : QString());
    updateEnabled();
    updateSpinner();
    update();
}

void PrimaryButton::setLabel(const QString &label)
{
    _label = label;
    setAccessibleName(label);
    // The label's width feeds sizeHint, so the layout must ask for the size again.
    updateGeometry();
    update();
}

void PrimaryButton::updateEnabled()
{
    const bool enabled = _onPressed && !_isLoading;
    // Without a parent there is nothing to hand to setEnabledKeepingFocus, so plain setEnabled is
    // used.
    if (parentWidget())
        setEnabledKeepingFocus(this, enabled, parentWidget());
    else
        setEnabled(enabled);
    // Reads isEnabled() rather than `enabled`, so the cursor follows the state the button actually
    // ends up in.
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PrimaryButton::updateSpinner()
{
    if (_isLoading)
        _spinner->start();
    else
        _spinner->stop();
}

void PrimaryButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // sizeHint measures with the widget's font, so a font change must refresh the size the layout
    // holds.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

QSize PrimaryButton::sizeHint() const
{
    const QFontMetrics metrics(labelFont(font()));
    // With text 20 px high, the height is 20 + 2×16 + 6 = 58. The width is the label's advance
    // plus 48.
    const int content = qMax(metrics.height(), spinnerSize);
    return {metrics.horizontalAdvance(_label) + 2 * paddingAcross, content + 2 * paddingDown + shadowRoom};
}

QSize PrimaryButton::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never squeezes the label.
    return sizeHint();
}

void PrimaryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 1 px clear at each side and the bottom shadowRoom pixels for the shadow.
    const QRectF face = QRectF(rect()).adjusted(1, 0, -1, -shadowRoom);
    QPainterPath shape;
    shape.addRoundedRect(face, radius, radius);

    if (isEnabled()) {
        // Soft teal shadow: a few widening, fading outlines below the face.
        for (int i = shadowRoom; i >= 1; --i) {
            QColor shadow = theme::primary;
            shadow.setAlphaF(0.05);
            QPainterPath layer;
            layer.addRoundedRect(face.translated(0, i * 0.8).adjusted(-i * 0.3, 0, i * 0.3, i * 0.2),
                                 radius + i * 0.5, radius + i * 0.5);
            painter.fillPath(layer, shadow);
        }
        QLinearGradient gradient(face.topLeft(), face.topRight());
        gradient.setColorAt(0, theme::primaryLight);
        gradient.setColorAt(1, theme::primaryDark);
        painter.fillPath(shape, gradient);
        if (hasFocus()) {
            painter.setPen(QPen(QColor(255, 255, 255, 150), 2));
            painter.drawPath(shape);
        }
    } else {
        painter.fillPath(shape, theme::disabledFill);
    }

    if (_isLoading) {
        const QRectF circle(face.center().x() - spinnerSize / 2.0, face.center().y() - spinnerSize / 2.0,
                            spinnerSize, spinnerSize);
        const QColor ring = isEnabled() ? QColor(Qt::white) : theme::textMuted;
        painter.setPen(QPen(ring, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree. The arc spans 270 degrees and its start runs
        // clockwise as the angle grows. The 1.5 px inset keeps the 2.5 px pen inside the square.
        painter.drawArc(circle.adjusted(1.5, 1.5, -1.5, -1.5), int(-_spinnerAngle * 16), 270 * 16);
        // Returns here, so no label is drawn under the spinner.
        return;
    }
    painter.setFont(labelFont(font()));
    painter.setPen(isEnabled() ? QColor(Qt::white) : theme::textMuted);
    painter.drawText(face, Qt::AlignCenter, _label);
}

} // namespace tessaro
