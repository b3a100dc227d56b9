/*
 * Draws a small sheet-of-paper pictogram and wraps it in a fixed-size widget. On each paint, the
 * widget passes its whole rect and stored colour to paintPaperIcon, and setStyle asks for a
 * repaint only when something changed.
 */
#include "features/printers/paper_size_icon.h"

#include <QPainter>

namespace tessaro {

void paintPaperIcon(QPainter &painter, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.15);
    // Insetting by half the 1.2 px pen width keeps the outline inside the box.
    const QRectF sheet = box.adjusted(0.6, 0.6, -0.6, -0.6);
    painter.setPen(QPen(color, 1.2));
    painter.setBrush(fill);
    painter.drawRoundedRect(sheet, 2, 2);
    QColor line = color;
    line.setAlphaF(0.5);
    painter.setPen(QPen(line, 1.0));
    for (int i = 1; i <= 4; ++i) {
        // The lines sit at 1/6 to 4/6 of the height, each centred. A 20 px wide box gets 16 px
        // lines starting 2 px in, and a 10 px third line starting 5 px in.
        const double width = box.width() * (i == 3 ? 0.5 : 0.8);
        const double y = box.top() + box.height() * i / 6.0;
        const double left = box.left() + (box.width() - width) / 2;
        painter.drawLine(QPointF(left, y), QPointF(left + width, y));
    }
    painter.restore();
}

PaperSizeIcon::PaperSizeIcon(PaperIcon icon, const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , _icon(icon)
    , _color(color)
{
    // For example, size 28 gives a 20 × 28 widget.
    setFixedSize(qRound(size * 0.7), size);
}

void PaperSizeIcon::setStyle(PaperIcon icon, const QColor &color)
{
    if (icon == _icon && color == _color)
        return;
    _icon = icon;
    _color = color;
    update();
}

void PaperSizeIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintPaperIcon(painter, rect(), _color);
}

} // namespace tessaro
