#include "shared/widgets/line_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

// A wall calendar with its two rings; the day marks go below y = 10.
void addCalendar(QPainterPath &path)
{
    path.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    path.moveTo(3.5, 9.5);
    path.lineTo(20.5, 9.5);
    path.moveTo(8, 3);
    path.lineTo(8, 6.5);
    path.moveTo(16, 3);
    path.lineTo(16, 6.5);
}

// Every icon is drawn on a 24 by 24 grid and scaled to the rectangle asked for.
QPainterPath iconPath(LineIcon icon)
{
    QPainterPath path;
    switch (icon) {
    case LineIcon::Search:
        path.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        path.moveTo(15.5, 15.5);
        path.lineTo(20.5, 20.5);
        break;
    case LineIcon::Mail:
        path.addRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        path.moveTo(3.5, 7);
        path.lineTo(12, 13);
        path.lineTo(20.5, 7);
        break;
    case LineIcon::Lock:
        path.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        path.moveTo(8, 10.5);
        path.lineTo(8, 7.5);
        path.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        path.lineTo(16, 10.5);
        path.addEllipse(QPointF(12, 15.5), 1.2, 1.2);
        break;
    case LineIcon::Business:
        path.addRect(QRectF(4, 4, 10, 16.5));
        path.addRect(QRectF(14, 9, 6, 11.5));
        for (const qreal y : {7.5, 11.0, 14.5}) {
            path.moveTo(7, y);
            path.lineTo(8.5, y);
            path.moveTo(10, y);
            path.lineTo(11.5, y);
        }
        path.moveTo(16.5, 13);
        path.lineTo(17.5, 13);
        path.moveTo(16.5, 16.5);
        path.lineTo(17.5, 16.5);
        break;
    case LineIcon::Person:
        path.addEllipse(QPointF(12, 8), 3.8, 3.8);
        path.moveTo(4.5, 20.5);
        path.cubicTo(4.5, 15.5, 8, 13.5, 12, 13.5);
        path.cubicTo(16, 13.5, 19.5, 15.5, 19.5, 20.5);
        break;
    case LineIcon::Pharmacy:
        path.addRoundedRect(QRectF(4, 6, 16, 14.5), 2, 2);
        path.moveTo(6, 3.5);
        path.lineTo(18, 3.5);
        path.moveTo(12, 9.5);
        path.lineTo(12, 17);
        path.moveTo(8.25, 13.25);
        path.lineTo(15.75, 13.25);
        break;
    case LineIcon::Truck:
        path.addRect(QRectF(2.5, 6, 11.5, 10));
        path.moveTo(14, 9);
        path.lineTo(18, 9);
        path.lineTo(21.5, 12.5);
        path.lineTo(21.5, 16);
        path.lineTo(14, 16);
        path.addEllipse(QPointF(7, 17.5), 1.9, 1.9);
        path.addEllipse(QPointF(17.5, 17.5), 1.9, 1.9);
        break;
    case LineIcon::SwapArrows:
        path.moveTo(4, 8.5);
        path.lineTo(19.5, 8.5);
        path.moveTo(15.5, 4.5);
        path.lineTo(19.5, 8.5);
        path.lineTo(15.5, 12.5);
        path.moveTo(20, 15.5);
        path.lineTo(4.5, 15.5);
        path.moveTo(8.5, 11.5);
        path.lineTo(4.5, 15.5);
        path.lineTo(8.5, 19.5);
        break;
    case LineIcon::Error:
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(12, 7.5);
        path.lineTo(12, 13);
        path.moveTo(12, 16.2);
        path.lineTo(12, 16.6);
        break;
    case LineIcon::Document:
        path.moveTo(6, 3.5);
        path.lineTo(14, 3.5);
        path.lineTo(19, 8.5);
        path.lineTo(19, 20.5);
        path.lineTo(6, 20.5);
        path.closeSubpath();
        path.moveTo(14, 3.5);
        path.lineTo(14, 8.5);
        path.lineTo(19, 8.5);
        for (const qreal y : {12.0, 15.0, 18.0}) {
            path.moveTo(9, y);
            path.lineTo(16, y);
        }
        break;
    case LineIcon::Inbox:
        path.moveTo(3.5, 13);
        path.lineTo(6.5, 5);
        path.lineTo(17.5, 5);
        path.lineTo(20.5, 13);
        path.lineTo(20.5, 19.5);
        path.lineTo(3.5, 19.5);
        path.closeSubpath();
        path.moveTo(3.5, 13);
        path.lineTo(8.5, 13);
        path.lineTo(9.5, 15.5);
        path.lineTo(14.5, 15.5);
        path.lineTo(15.5, 13);
        path.lineTo(20.5, 13);
        break;
    case LineIcon::Payments:
        path.addRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        path.addEllipse(QPointF(12, 12), 2.8, 2.8);
        path.moveTo(5.5, 12);
        path.lineTo(6.5, 12);
        path.moveTo(17.5, 12);
        path.lineTo(18.5, 12);
        break;
    case LineIcon::Today:
        addCalendar(path);
        path.addRect(QRectF(7.5, 12.5, 4, 4));
        break;
    case LineIcon::CalendarMonth:
        addCalendar(path);
        for (const qreal y : {13.0, 16.5}) {
            for (const qreal x : {8.0, 12.0, 16.0}) {
                path.moveTo(x - 0.4, y);
                path.lineTo(x + 0.4, y);
            }
        }
        break;
    case LineIcon::Warning:
        path.moveTo(12, 3.5);
        path.lineTo(21, 19.5);
        path.lineTo(3, 19.5);
        path.closeSubpath();
        path.moveTo(12, 9.5);
        path.lineTo(12, 13.5);
        path.moveTo(12, 16.4);
        path.lineTo(12, 16.8);
        break;
    case LineIcon::EventBusy:
        addCalendar(path);
        path.moveTo(9.8, 12.3);
        path.lineTo(14.2, 16.7);
        path.moveTo(14.2, 12.3);
        path.lineTo(9.8, 16.7);
        break;
    case LineIcon::Bolt:
        path.moveTo(13.5, 2.5);
        path.lineTo(5, 13.5);
        path.lineTo(11.5, 13.5);
        path.lineTo(10.5, 21.5);
        path.lineTo(19, 10);
        path.lineTo(12.5, 10);
        path.closeSubpath();
        break;
    case LineIcon::Receipt:
        path.moveTo(5.5, 3);
        path.lineTo(18.5, 3);
        path.lineTo(18.5, 21);
        path.lineTo(16.3, 19.5);
        path.lineTo(14.2, 21);
        path.lineTo(12, 19.5);
        path.lineTo(9.8, 21);
        path.lineTo(7.7, 19.5);
        path.lineTo(5.5, 21);
        path.closeSubpath();
        for (const qreal y : {8.0, 11.5}) {
            path.moveTo(8.5, y);
            path.lineTo(15.5, y);
        }
        path.moveTo(8.5, 15);
        path.lineTo(12.5, 15);
        break;
    case LineIcon::InventoryBox:
        path.addRoundedRect(QRectF(3, 4, 18, 4.5), 1, 1);
        path.moveTo(4.5, 8.5);
        path.lineTo(4.5, 20);
        path.lineTo(19.5, 20);
        path.lineTo(19.5, 8.5);
        path.moveTo(10, 12);
        path.lineTo(14, 12);
        break;
    }
    return path;
}

class LineIconEngine : public QIconEngine
{
public:
    LineIconEngine(LineIcon icon, QColor color)
        : _icon(icon)
        , _color(color)
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = _color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        paintLineIcon(*painter, _icon, rect, color);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new LineIconEngine(_icon, _color); }

private:
    LineIcon _icon;
    QColor _color;
};

} // namespace

void paintLineIcon(QPainter &painter, LineIcon icon, const QRectF &rect, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(iconPath(icon));
    painter.restore();
}

QPixmap lineIconPixmap(LineIcon icon, int size, const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintLineIcon(painter, icon, QRectF(0, 0, size, size), color);
    return pixmap;
}

QIcon lineIconAsIcon(LineIcon icon, const QColor &color)
{
    return QIcon(new LineIconEngine(icon, color));
}

QPixmap tintedIconPixmap(const QIcon &icon, int size, const QColor &color, qreal devicePixelRatio)
{
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter tinter(&pixmap);
    tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace tessaro
