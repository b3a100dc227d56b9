/*
 * Paints one sidebar entry as a button drawn entirely in paintEvent. setItem keeps the item, text,
 * accessible texts and tooltip in step, and setSelected and pointer entry and exit schedule a
 * repaint. paintEvent then reads selection, hover, press and focus to choose the background,
 * outline, accent bar, colours and label weight, and stacks label and subtitle centred in a fixed
 * 38-pixel height.
 */
#include "features/shell/shell_nav_entry.h"

#include <QPainter>
#include <QPainterPath>

#include "features/shell/shell_palette.h"

namespace tessaro {

namespace {

constexpr int entryHeight = 38;
constexpr int entryIconSize = 19;
// The icon starts at x 15 and is 19 wide, ending at 34, so text at 46 leaves a 12-pixel gap.
constexpr int textLeft = 46;

} // namespace

ShellNavEntry::ShellNavEntry(int index, const ShellNavItem &item, QWidget *parent)
    : QAbstractButton(parent)
    , _index(index)
{
    // The index gives each entry a distinct object name, e.g. shellNavEntry3.
    setObjectName(QStringLiteral("shellNavEntry%1").arg(index));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setItem(item);
}

void ShellNavEntry::setItem(const ShellNavItem &item)
{
    _item = item;
    setText(item.label);
    setAccessibleName(item.label);
    setAccessibleDescription(item.subtitle);
    setToolTip(item.subtitle);
    update();
}

void ShellNavEntry::setSelected(bool selected)
{
    // An unchanged selection returns early, so the sidebar's render, which sets every entry each
    // time, repaints only entries whose selection changed.
    if (_selected == selected)
        return;
    _selected = selected;
    update();
}

QSize ShellNavEntry::sizeHint() const
{
    return {236, entryHeight};
}

QSize ShellNavEntry::minimumSizeHint() const
{
    return {120, entryHeight};
}

void ShellNavEntry::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The background depends on underMouse(), so crossing the edge repaints to show or drop the
    // hover tint.
    update();
}

void ShellNavEntry::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void ShellNavEntry::paintEvent(QPaintEvent *)
{
    using namespace shellpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Shrinking by half a pixel keeps the antialiased 1-pixel focus outline inside the widget
    // instead of clipped at its edge.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);

    QPainterPath shape;
    shape.addRoundedRect(area, 10, 10);
    if (_selected)
        painter.fillPath(shape, entrySelected);
    else if (underMouse() || isDown())
        painter.fillPath(shape, entryHover);
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1));
        painter.drawPath(shape);
    }
    if (_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(0, area.center().y() - 11, 3.5, 22), 1.75, 1.75);
    }

    const QColor iconColor = _selected ? accent : entrySubtitle;
    paintLineIcon(painter, _item.icon,
                  QRectF(15, (height() - entryIconSize) / 2.0, entryIconSize, entryIconSize), iconColor);

    // At the hinted width of 236 this leaves 236 - 46 - 10 = 180 pixels for each line, beyond
    // which it is elided.
    const int textWidth = width() - textLeft - 10;
    QFont labelFont = font();
    labelFont.setPixelSize(13);
    labelFont.setWeight(_selected ? QFont::Bold : QFont::Medium);
    QFont subtitleFont = font();
    subtitleFont.setPixelSize(11);
    const QFontMetrics labelMetrics(labelFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    const int blockHeight = labelMetrics.height() + subtitleMetrics.height();
    // Integer halving centres the two-line block, e.g. heights 16 and 14 give a block of 30 and
    // top (38 - 30) / 2 = 4.
    const int top = (height() - blockHeight) / 2;

    painter.setFont(labelFont);
    painter.setPen(_selected ? QColor(Qt::white) : entryText);
    painter.drawText(QRect(textLeft, top, textWidth, labelMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     labelMetrics.elidedText(_item.label, Qt::ElideRight, textWidth));
    painter.setFont(subtitleFont);
    painter.setPen(_selected ? entryText : muted);
    painter.drawText(QRect(textLeft, top + labelMetrics.height(), textWidth, subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subtitleMetrics.elidedText(_item.subtitle, Qt::ElideRight, textWidth));
}

} // namespace tessaro
