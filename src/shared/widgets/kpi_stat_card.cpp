/*
 * Builds a dashboard figure tile in two parts: a layout holding a caption label over a figure
 * label, and a paintEvent that draws the rest, which is the rounded card, a tinted square on the
 * left and the icon recoloured inside it. The layout's left margin reserves the band the square is
 * painted in, so text and painting never overlap. Each setter changes a label's text and then
 * refreshes the accessible names, so a screen reader hears the current caption and figure.
 */
#include "shared/widgets/kpi_stat_card.h"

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

constexpr int margin = 16;
constexpr int squareSize = 44;
constexpr int squareRadius = 12;
constexpr int iconSize = 22;
constexpr int iconGap = 14;

} // namespace

KpiStatCard::KpiStatCard(const QString &label, const QString &value, const QIcon &icon, const QColor &color,
                         QWidget *parent)
    : QWidget(parent)
    , _icon(icon)
    , _color(color)
    , _label(plainLabel(label, this))
    , _value(plainLabel(value, this))
{
    setObjectName(QStringLiteral("kpiStatCard"));
    // An equal stretch and an equal, small size hint give every card of a row the same
    // share of its width, whatever their texts.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);

    auto *row = new QHBoxLayout(this);
    // Left margin 16 + 44 + 14 = 74: the text starts past the outer margin, the painted square and
    // the gap after it.
    row->setContentsMargins(margin + squareSize + iconGap, margin, margin, margin);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    row->addLayout(column);

    _label->setObjectName(QStringLiteral("kpiLabel"));
    QFont labelFont = font();
    labelFont.setPixelSize(12);
    labelFont.setWeight(QFont::DemiBold);
    _label->setFont(labelFont);
    _label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    column->addWidget(_label);

    _value->setObjectName(QStringLiteral("kpiValue"));
    QFont valueFont = font();
    valueFont.setPixelSize(22);
    valueFont.setWeight(QFont::ExtraBold);
    valueFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
    _value->setFont(valueFont);
    _value->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textStrong.name()));
    column->addWidget(_value);
    updateAccessibleName();
}

void KpiStatCard::setLabel(const QString &label)
{
    _label->setText(label);
    updateAccessibleName();
}

void KpiStatCard::setValue(const QString &value)
{
    _value->setText(value);
    updateAccessibleName();
}

QString KpiStatCard::label() const
{
    return _label->text();
}

QString KpiStatCard::value() const
{
    return _value->text();
}

void KpiStatCard::updateAccessibleName()
{
    // The card is named by its caption and described by its figure; each label also carries its
    // own text as its name.
    setAccessibleName(_label->text());
    setAccessibleDescription(_value->text());
    _label->setAccessibleName(_label->text());
    _value->setAccessibleName(_value->text());
}

QSize KpiStatCard::sizeHint() const
{
    // Content height is at least the square's 44, plus 16 above and below. For example, labels
    // needing 40 give a layout hint of 72, and max(44, 72 - 32) + 32 = 76.
    return {160, qMax(squareSize, layout()->sizeHint().height() - 2 * margin) + 2 * margin};
}

QSize KpiStatCard::minimumSizeHint() const
{
    return {120, sizeHint().height()};
}

void KpiStatCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // Inset by half a pixel so the 1-pixel border falls on pixel centres and is not cut off at the
    // widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(card, theme::surface);
    painter.setPen(QPen(theme::border, 1));
    painter.drawPath(card);

    // Centred vertically: in a 76-high card the square spans y 16 to 60.
    const QRectF square(margin, (height() - squareSize) / 2.0, squareSize, squareSize);
    QColor tint = _color;
    tint.setAlphaF(0.12);
    QPainterPath squarePath;
    squarePath.addRoundedRect(square, squareRadius, squareRadius);
    painter.fillPath(squarePath, tint);

    // The icon takes the accent colour whatever colour it was drawn in.
    const QPixmap glyph = tintedIconPixmap(_icon, iconSize, _color, devicePixelRatioF());
    // A null pixmap (an empty icon) leaves the square without a glyph.
    if (!glyph.isNull()) {
        const QRectF iconRect(square.center().x() - iconSize / 2.0, square.center().y() - iconSize / 2.0,
                              iconSize, iconSize);
        painter.drawPixmap(iconRect, glyph, QRectF(glyph.rect()));
    }
}

} // namespace tessaro
