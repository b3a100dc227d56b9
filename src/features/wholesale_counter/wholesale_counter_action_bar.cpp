/*
 * Builds the Save & Print button and drives its busy look: render switches the button off while
 * submitting and, only while the bar is visible, a timer turns a drawn arc in place of the tick. A
 * render with no submission, or while hidden, stops the timer and restores the tick, and hiding
 * the bar stops the timer as well.
 */
#include "features/wholesale_counter/wholesale_counter_action_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_focus.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

constexpr int spinnerStepMs = 80;

// A small open circle that turns, in place of the save button's tick while saving.
QIcon progressIcon(int angle)
{
    QPixmap pixmap(QSize(36, 36));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    // Qt angles are in sixteenths of a degree: a 270° arc leaves a 90° gap, and the growing
    // negative start turns the gap clockwise.
    painter.drawArc(QRectF(5, 5, 26, 26), -angle * 16, 270 * 16);
    return QIcon(pixmap);
}

} // namespace

WholesaleCounterActionBar::WholesaleCounterActionBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("b2bActionBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // "&&": a single ampersand would mark a mnemonic and vanish from the label.
    _save = new QPushButton(QStringLiteral("Save && Print (F9)"), this);
    _save->setObjectName(QStringLiteral("b2bSaveButton"));
    // The accessible name is plain text, so it takes a single ampersand.
    _save->setAccessibleName(QStringLiteral("Save & Print (F9)"));
    _save->setIconSize(QSize(18, 18));
    _save->setCursor(Qt::PointingHandCursor);
    _save->setMinimumHeight(48);
    _save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                       " padding: 10px 22px; font-size: 14px; font-weight: 700; }"
                       "QPushButton:hover, QPushButton:focus { background: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(theme::primary.name(), theme::primaryDark.name(), theme::textMuted.name()));
    connect(_save, &QPushButton::clicked, this, &WholesaleCounterActionBar::saveClicked);
    row->addWidget(_save);

    _spinner = new QTimer(this);
    _spinner->setInterval(spinnerStepMs);
    connect(_spinner, &QTimer::timeout, this, [this] {
        // 30° every 80 ms makes one full turn in 12 steps, just under a second.
        _spinnerAngle = (_spinnerAngle + 30) % 360;
        _save->setIcon(progressIcon(_spinnerAngle));
    });
}

void WholesaleCounterActionBar::render(bool submitting)
{
    setEnabledKeepingFocus(_save, !submitting, this);
    if (submitting && isVisible()) {
        // A running spinner is left alone, so repeated renders while saving neither restart the
        // timer nor redraw the icon.
        if (!_spinner->isActive()) {
            _save->setIcon(progressIcon(_spinnerAngle));
            _spinner->start();
        }
        return;
    }
    _spinner->stop();
    _save->setIcon(lineIconAsIcon(LineIcon::Check, Qt::white));
}

void WholesaleCounterActionBar::hideEvent(QHideEvent *event)
{
    // Stops the turning while nothing shows it; only render starts it again.
    _spinner->stop();
    QWidget::hideEvent(event);
}

} // namespace tessaro
