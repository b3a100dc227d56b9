/*
 * Draws one activity-feed row. The labels sit in a vertical layout whose left margin leaves room
 * for the tinted square, which paintEvent draws itself rather than through a child widget. The
 * setters change a label's text and then refresh the accessible names, so what a screen reader
 * hears follows the text on show.
 */
#include "features/dashboard/dashboard_activity_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr int squareSize = 40;
constexpr int squareRadius = 10;
constexpr int iconSize = 20;
constexpr int gap = 14;
constexpr int verticalMargin = 12;

} // namespace

DashboardActivityRow::DashboardActivityRow(const QColor &color, const QIcon &icon, const QString &subtitle,
                                           const QString &title, QWidget *parent)
    : QWidget(parent)
    , _color(color)
    , _icon(icon)
    , _title(plainLabel(title, this))
    , _subtitle(plainLabel(subtitle, this))
{
    // A 40-pixel square plus 12-pixel margins above and below makes the row at least 64 pixels
    // high, so the square always fits.
    setMinimumHeight(squareSize + 2 * verticalMargin);
    auto *column = new QVBoxLayout(this);
    // The left margin of 54 (square 40 plus gap 14) keeps the text clear of the painted square.
    column->setContentsMargins(squareSize + gap, verticalMargin, 0, verticalMargin);
    column->setSpacing(2);
    // The stretches above and below centre the two labels vertically against the square.
    column->addStretch();

    _title->setObjectName(QStringLiteral("activityTitle"));
    QFont titleFont = font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Bold);
    _title->setFont(titleFont);
    _title->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textStrong.name()));
    // Selectable by mouse so a user can copy an invoice number or count from the feed.
    _title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(_title);

    _subtitle->setObjectName(QStringLiteral("activitySubtitle"));
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(12);
    _subtitle->setFont(subtitleFont);
    _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    _subtitle->setWordWrap(true);
    column->addWidget(_subtitle);
    column->addStretch();
    updateAccessibleName();
}

void DashboardActivityRow::setTitle(const QString &title)
{
    _title->setText(title);
    updateAccessibleName();
}

void DashboardActivityRow::setSubtitle(const QString &subtitle)
{
    _subtitle->setText(subtitle);
    updateAccessibleName();
}

QString DashboardActivityRow::title() const
{
    return _title->text();
}

QString DashboardActivityRow::subtitle() const
{
    return _subtitle->text();
}

void DashboardActivityRow::updateAccessibleName()
{
    // The row reads out as its title, with the subtitle as its description; each label also gets
    // its own text as its name.
    setAccessibleName(_title->text());
    setAccessibleDescription(_subtitle->text());
    _title->setAccessibleName(_title->text());
    _subtitle->setAccessibleName(_subtitle->text());
}

void DashboardActivityRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The square is centred vertically in whatever height the row gets: a row 80 high puts its top
    // at 20.
    const QRectF square(0, (height() - squareSize) / 2.0, squareSize, squareSize);
    QColor tint = _color;
    // At 12% opacity the square is a light wash of the row colour, and the glyph drawn over it in
    // full colour stands out.
    tint.setAlphaF(0.12f);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, squareRadius, squareRadius);
    painter.fillPath(squarePath, tint);

    const QPixmap glyph = tintedIconPixmap(_icon, iconSize, _color, devicePixelRatioF());
    // An icon that gives no pixmap leaves just the tinted square.
    if (glyph.isNull())
        return;
    // The 20-pixel glyph is centred on the square's centre, leaving 10 pixels of tint on each
    // side.
    const QRectF iconRect(square.center().x() - iconSize / 2.0, square.center().y() - iconSize / 2.0,
                          iconSize, iconSize);
    painter.drawPixmap(iconRect, glyph, QRectF(glyph.rect()));
}

} // namespace tessaro
