/*
 * Draws the sidebar's icons from painter paths on a 24 by 24 grid. `iconPath` builds the outline
 * for each icon. `paintShellIcon` scales that grid into the largest centred square of the
 * rectangle it is given. It fills the hospital cross and strokes every other icon. The swap arrows
 * come from the shared line icons instead, so their path here stays empty. `shellIcon` paints the
 * same drawing into pixmaps at several sizes and pixel ratios and collects them into one QIcon.
 */
#include "features/shell/shell_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

// Every icon is drawn on a 24 by 24 grid and scaled to the rectangle asked for.
QPainterPath iconPath(ShellIcon icon)
{
    // Each case adds closed shapes and open strokes to one path; stroked with no brush, they all
    // show as outlines.
    QPainterPath path;
    switch (icon) {
    case ShellIcon::Dashboard:
        // Four tiles of two sizes, tall and short, laid crosswise so the grid looks uneven like a
        // dashboard.
        path.addRoundedRect(QRectF(3.5, 3.5, 7.5, 9.5), 1.5, 1.5);
        path.addRoundedRect(QRectF(13, 3.5, 7.5, 5.5), 1.5, 1.5);
        path.addRoundedRect(QRectF(13, 11, 7.5, 9.5), 1.5, 1.5);
        path.addRoundedRect(QRectF(3.5, 15, 7.5, 5.5), 1.5, 1.5);
        break;
    // The capsule is built level, with a line splitting its two halves, and then turned as one
    // path.
    case ShellIcon::Medication: {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(3, 8.5, 18, 7), 3.5, 3.5);
        capsule.moveTo(12, 8.5);
        capsule.lineTo(12, 15.5);
        QTransform turn;
        turn.translate(12, 12);
        // Translating to (12, 12), rotating and translating back turns the capsule about the
        // grid's centre, so it stays inside the 24 units.
        turn.rotate(-45);
        turn.translate(-12, -12);
        path = turn.map(capsule);
        break;
    }
    case ShellIcon::AddToCart:
        path.moveTo(2.5, 4);
        path.lineTo(5, 4);
        path.lineTo(7.5, 15);
        path.lineTo(18.5, 15);
        path.lineTo(20.5, 7.5);
        path.lineTo(6, 7.5);
        // The wheels are closed circles; the lines before them trace the basket from the handle at
        // the top left.
        path.addEllipse(QPointF(9, 19), 1.5, 1.5);
        path.addEllipse(QPointF(17, 19), 1.5, 1.5);
        // A plus sign centred on (13.5, 11.25), each arm 4.5 units long, marks adding to the cart.
        path.moveTo(13.5, 9);
        path.lineTo(13.5, 13.5);
        path.moveTo(11.25, 11.25);
        path.lineTo(15.75, 11.25);
        break;
    case ShellIcon::PointOfSale:
        path.addRoundedRect(QRectF(7, 3, 10, 6.5), 1, 1);
        path.addRoundedRect(QRectF(3.5, 11, 17, 10), 2, 2);
        // The short line joins the screen above to the body below.
        path.moveTo(12, 9.5);
        path.lineTo(12, 11);
        // Two rows of three keys: each key is a 2-unit dash, so the row at y 14.5 runs 7.5–9.5,
        // 11–13 and 14.5–16.5.
        for (const qreal y : {14.5, 17.5}) {
            for (const qreal x : {7.5, 11.0, 14.5}) {
                path.moveTo(x, y);
                path.lineTo(x + 2, y);
            }
        }
        break;
    case ShellIcon::LongReceipt:
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.lineTo(18, 21);
        // The bottom edge zigzags between 21 and 19.5 in 2-unit steps, back to x 6, for a torn
        // slip.
        path.lineTo(16, 19.5);
        path.lineTo(14, 21);
        path.lineTo(12, 19.5);
        path.lineTo(10, 21);
        path.lineTo(8, 19.5);
        path.lineTo(6, 21);
        path.closeSubpath();
        for (const qreal y : {8.0, 11.5, 15.0}) {
            path.moveTo(9, y);
            path.lineTo(15, y);
        }
        break;
    case ShellIcon::People:
        path.addEllipse(QPointF(9, 8), 3.2, 3.2);
        path.moveTo(2.5, 19.5);
        // Each shoulder is two cubic curves meeting at the head's centre line, x 9.
        path.cubicTo(2.5, 15.2, 5.5, 13.5, 9, 13.5);
        path.cubicTo(12.5, 13.5, 15.5, 15.2, 15.5, 19.5);
        path.addEllipse(QPointF(16.5, 8.5), 2.6, 2.6);
        // The second figure's shoulder is open on its left, so it seems to stand behind the first.
        path.moveTo(16, 13.2);
        path.cubicTo(19.2, 13.2, 21.5, 14.8, 21.5, 18.5);
        break;
    case ShellIcon::Printer:
        path.moveTo(6.5, 8);
        path.lineTo(6.5, 3.5);
        path.lineTo(17.5, 3.5);
        path.lineTo(17.5, 8);
        path.addRoundedRect(QRectF(3, 8, 18, 8.5), 2, 2);
        path.addRect(QRectF(7, 13.5, 10, 7));
        // A half-unit dash stands for the indicator light on the printer's body.
        path.moveTo(17.5, 11);
        path.lineTo(18, 11);
        break;
    case ShellIcon::Analytics:
        path.addRoundedRect(QRectF(4.5, 13, 3, 7), 0.8, 0.8);
        path.addRoundedRect(QRectF(10.5, 8, 3, 12), 0.8, 0.8);
        path.addRoundedRect(QRectF(16.5, 4, 3, 16), 0.8, 0.8);
        path.moveTo(3, 21);
        path.lineTo(21, 21);
        break;
    case ShellIcon::AssignmentReturn:
        path.addRoundedRect(QRectF(4.5, 4.5, 15, 16.5), 2, 2);
        path.addRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
        path.moveTo(16, 13);
        path.lineTo(8.5, 13);
        path.moveTo(11.5, 10);
        path.lineTo(8.5, 13);
        path.lineTo(11.5, 16);
        break;
    case ShellIcon::ShoppingBag:
        path.moveTo(5, 8);
        path.lineTo(19, 8);
        path.lineTo(18, 21);
        path.lineTo(6, 21);
        path.closeSubpath();
        path.moveTo(9, 10.5);
        path.lineTo(9, 6.5);
        // A negative sweep runs clockwise on screen, so the handle goes from the left end (9, 6.5)
        // over the top to (15, 6.5).
        path.arcTo(QRectF(9, 3.5, 6, 6), 180, -180);
        path.lineTo(15, 10.5);
        break;
    case ShellIcon::Settings:
        path.addEllipse(QPointF(12, 12), 6.2, 6.2);
        path.addEllipse(QPointF(12, 12), 2.6, 2.6);
        // Eight teeth every 45 degrees, each running from the ring's edge at radius 6.2 out to
        // 9.3.
        for (int tooth = 0; tooth < 8; ++tooth) {
            QTransform turn;
            turn.translate(12, 12);
            turn.rotate(tooth * 45.0);
            path.moveTo(turn.map(QPointF(0, -6.2)));
            path.lineTo(turn.map(QPointF(0, -9.3)));
        }
        break;
    case ShellIcon::Refresh:
        path.arcMoveTo(QRectF(5, 5, 14, 14), 40);
        // A 290-degree sweep from 40 degrees leaves a 70-degree gap at the right; the arrowhead
        // sits at the upper end of that gap.
        path.arcTo(QRectF(5, 5, 14, 14), 40, 290);
        path.moveTo(18.5, 3.5);
        path.lineTo(18.5, 8);
        path.lineTo(14, 8);
        break;
    case ShellIcon::CloudSync:
        path.moveTo(7, 18.5);
        path.lineTo(17.5, 18.5);
        // The cubics run round the cloud's outline and end where it began, at (7, 18.5); an upward
        // arrow is drawn inside it.
        path.cubicTo(20.5, 18.5, 22, 15.5, 20.5, 13.2);
        path.cubicTo(19.5, 11.5, 17.5, 11, 16.5, 11.5);
        path.cubicTo(15.8, 8, 12.5, 6, 9.5, 7);
        path.cubicTo(7, 7.8, 5.8, 10.2, 6, 12.3);
        path.cubicTo(3.5, 12.8, 2.2, 15, 3, 16.8);
        path.cubicTo(3.6, 18, 5, 18.5, 7, 18.5);
        path.moveTo(12, 16.5);
        path.lineTo(12, 11.5);
        path.moveTo(10, 13.5);
        path.lineTo(12, 11.5);
        path.lineTo(14, 13.5);
        break;
    case ShellIcon::Logout:
        path.moveTo(10, 4);
        path.lineTo(5, 4);
        path.lineTo(5, 20);
        path.lineTo(10, 20);
        path.moveTo(9.5, 12);
        path.lineTo(20, 12);
        path.moveTo(16.5, 8.5);
        path.lineTo(20, 12);
        path.lineTo(16.5, 15.5);
        break;
    case ShellIcon::Briefcase:
        path.addRoundedRect(QRectF(3, 7.5, 18, 12.5), 2, 2);
        path.moveTo(9, 7.5);
        path.lineTo(9, 5);
        path.lineTo(15, 5);
        path.lineTo(15, 7.5);
        path.moveTo(3, 13);
        path.lineTo(21, 13);
        break;
    case ShellIcon::HospitalCross:
        // Twelve corners trace a plus sign with arms 5 units wide; it is closed because it is
        // filled, not stroked.
        path.moveTo(9.5, 4);
        path.lineTo(14.5, 4);
        path.lineTo(14.5, 9.5);
        path.lineTo(20, 9.5);
        path.lineTo(20, 14.5);
        path.lineTo(14.5, 14.5);
        path.lineTo(14.5, 20);
        path.lineTo(9.5, 20);
        path.lineTo(9.5, 14.5);
        path.lineTo(4, 14.5);
        path.lineTo(4, 9.5);
        path.lineTo(9.5, 9.5);
        path.closeSubpath();
        break;
    case ShellIcon::NetworkOff:
        // Two upper quarter arcs, 45 to 135 degrees, of circles centred on the same point (12,
        // 16), then the dot and a diagonal slash across the whole grid.
        path.arcMoveTo(QRectF(2, 6, 20, 20), 45);
        path.arcTo(QRectF(2, 6, 20, 20), 45, 90);
        path.arcMoveTo(QRectF(6, 10, 12, 12), 45);
        path.arcTo(QRectF(6, 10, 12, 12), 45, 90);
        path.addEllipse(QPointF(12, 19), 1, 1);
        path.moveTo(3.5, 3.5);
        path.lineTo(20.5, 20.5);
        break;
    case ShellIcon::SwapArrows:
        // Left empty: `paintShellIcon` hands this icon to the shared line icons before it asks for
        // a path.
        break;
    }
    return path;
}

} // namespace

void paintShellIcon(QPainter &painter, ShellIcon icon, const QRectF &rect, const QColor &color)
{
    // The partner network has its arrows in the shared set already.
    if (icon == ShellIcon::SwapArrows) {
        paintLineIcon(painter, LineIcon::SwapArrows, rect, color);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Uses the shorter side so the icon is never stretched. A 40 by 20 rectangle gives a side of
    // 20: the origin moves to (centre x − 10, centre y − 10) and the grid scales by 20/24.
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // The cross of the logo badge is a solid sign, every other icon an outline.
    if (icon == ShellIcon::HospitalCross) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
    } else {
        // The 1.8 width is in grid units and scales with the icon; at a 20-pixel side it comes to
        // 1.5 pixels.
        painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
    }
    // save and restore undo the translation, scale, pen and brush, so the caller's painter comes
    // back as it was.
    painter.drawPath(iconPath(icon));
    painter.restore();
}

QIcon shellIcon(ShellIcon icon, const QColor &color)
{
    QIcon result;
    // Six sizes at two pixel ratios give the icon twelve pixmaps to choose from.
    for (const int size : {16, 18, 20, 24, 32, 48}) {
        for (const qreal ratio : {1.0, 2.0}) {
            // At ratio 2 a 32 icon is a 64 by 64 pixmap; setting its device pixel ratio lets the
            // drawing still use the 32-unit rectangle.
            QPixmap pixmap(QSize(size, size) * ratio);
            pixmap.setDevicePixelRatio(ratio);
            // The corners outside the drawing must stay see-through on any background.
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            paintShellIcon(painter, icon, QRectF(0, 0, size, size), color);
            // Ends the painting so the pixmap is finished before it is added to the icon.
            painter.end();
            result.addPixmap(pixmap);
        }
    }
    return result;
}

} // namespace tessaro
