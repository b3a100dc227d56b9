/*
 * A modal dialog that shows a painted spinner beside two lines of text. It closes only once
 * finish() has set _finishing: reject and closeEvent both check that flag, so Escape and a close
 * request do nothing before it. The spinner is a looping animation from 0 to 360 whose value
 * changes trigger repaints. paintEvent draws an arc at that angle.
 */
#include "features/shell/sync_progress_dialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr int spinnerSize = 28;
constexpr int spinnerLeft = 24;

} // namespace

SyncProgressDialog::SyncProgressDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , _spin(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("syncProgressDialog"));
    setWindowTitle(tr("Force Sync"));
    setAccessibleName(QStringLiteral("Syncing medicines..."));
    setAccessibleDescription(QStringLiteral("Please wait."));
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));

    auto *layout = new QVBoxLayout(this);
    // The spinner is painted in the left margin.
    layout->setContentsMargins(spinnerLeft + spinnerSize + 18, 22, 32, 22);
    layout->setSpacing(2);
    auto *first = plainLabel(QStringLiteral("Syncing medicines..."), this);
    first->setObjectName(QStringLiteral("syncProgressText"));
    first->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
    auto *second = plainLabel(QStringLiteral("Please wait."), this);
    second->setObjectName(QStringLiteral("syncProgressHint"));
    second->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
    layout->addWidget(first);
    layout->addWidget(second);

    _spin->setStartValue(0.0);
    _spin->setEndValue(360.0);
    // One turn every 900 ms. A loop count of -1 repeats until stop().
    _spin->setDuration(900);
    _spin->setLoopCount(-1);
    // qOverload picks the argument-less update(), so each animation step schedules a repaint.
    connect(_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    _spin->start();
}

void SyncProgressDialog::finish()
{
    // Set first, so any reject or close that reaches the dialog from here on is let through.
    _finishing = true;
    _spin->stop();
    done(Accepted);
}

void SyncProgressDialog::reject()
{
    // Escape and the back action: the sync decides when this closes.
    if (_finishing)
        QDialog::reject();
}

void SyncProgressDialog::closeEvent(QCloseEvent *event)
{
    if (_finishing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void SyncProgressDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is centred vertically, so the spinner stays beside the text however tall the
    // dialog gets.
    const QRectF circle(spinnerLeft, (height() - spinnerSize) / 2.0, spinnerSize, spinnerSize);
    painter.setPen(QPen(theme::border, 3));
    painter.drawEllipse(circle);
    painter.setPen(QPen(theme::primary, 3, Qt::SolidLine, Qt::RoundCap));
    // Qt arcs are in sixteenths of a degree, with positive values turning counterclockwise.
    // Negating makes the 100-degree arc run clockwise; a value of 90 starts it at -1440.
    const int start = int(-_spin->currentValue().toReal() * 16);
    painter.drawArc(circle, start, 100 * 16);
}

} // namespace tessaro
