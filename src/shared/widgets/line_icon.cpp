/*
 * Draws a fixed set of line icons as vector paths, so they stay sharp at any size and in any
 * colour. iconPath() builds one QPainterPath per LineIcon on a 24 by 24 grid. paintLineIcon()
 * scales that grid into the square centred in the rectangle asked for, then strokes the path with
 * a round-capped pen, or fills it for the one solid sign. lineIconPixmap() and the LineIconEngine
 * behind lineIconAsIcon() both paint through paintLineIcon() into a transparent pixmap sized for
 * the device pixel ratio. tintedIconPixmap() recolours any QIcon's pixmap to one colour while
 * keeping its shape.
 */
#include "shared/widgets/line_icon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace tessaro {

namespace {

// A wall calendar with its two rings; the day marks go below y = 10.
void addCalendar(QPainterPath &path)
{
    // The body spans x 3.5 to 20.5 and y 5 to 20.5; the rule at y 9.5 crosses its full width and
    // marks off the band the day marks stay below.
    path.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    path.moveTo(3.5, 9.5);
    path.lineTo(20.5, 9.5);
    // Two rings at x 8 and 16 run from y 3 to 6.5, standing 2 units above the body's top edge at y
    // 5.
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
        // A ring of radius 6.5 around (10.5, 10.5), and a handle whose start at (15.5, 15.5) lies
        // about 7.07 from the centre, just outside the ring along the diagonal.
        path.addEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
        path.moveTo(15.5, 15.5);
        path.lineTo(20.5, 20.5);
        break;
    case LineIcon::Mail:
        path.addRoundedRect(QRectF(3, 5.5, 18, 13), 2, 2);
        // The flap dips from near the left corner to (12, 13) and back up, inside the body's top
        // edge at y 5.5.
        path.moveTo(3.5, 7);
        path.lineTo(12, 13);
        path.lineTo(20.5, 7);
        break;
    case LineIcon::Lock:
        path.addRoundedRect(QRectF(5, 10.5, 14, 10), 2, 2);
        path.moveTo(8, 10.5);
        path.lineTo(8, 7.5);
        // Angle 180 of the rect (8, 3.5, 8, 8) is its left point (8, 7.5), where the path already
        // is, so no joining line is added. The -180 sweep runs clockwise over the top at y 3.5 to
        // (16, 7.5), and the next line takes it back down to the body.
        path.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
        path.lineTo(16, 10.5);
        // The keyhole dot sits at y 15.5, the middle of the body's range 10.5 to 20.5.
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
        // Two mirrored curves meet at (12, 13.5) to form the shoulders, rising from (4.5, 20.5)
        // and falling to (19.5, 20.5).
        path.cubicTo(4.5, 15.5, 8, 13.5, 12, 13.5);
        path.cubicTo(16, 13.5, 19.5, 15.5, 19.5, 20.5);
        break;
    case LineIcon::Pharmacy:
        path.addRoundedRect(QRectF(4, 6, 16, 14.5), 2, 2);
        path.moveTo(6, 3.5);
        path.lineTo(18, 3.5);
        // A plus 7.5 units each way, centred at (12, 13.25), the middle of 9.5 and 17.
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
        // Wheels of radius 1.9 centred on y 17.5 overlap the body's bottom edge at y 16.
        path.addEllipse(QPointF(7, 17.5), 1.9, 1.9);
        path.addEllipse(QPointF(17.5, 17.5), 1.9, 1.9);
        break;
    case LineIcon::SwapArrows:
        // The upper arrow points right and the lower one left; each head is two 4-unit legs at 45
        // degrees meeting at the tip.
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
        // A 0.4-long stroke with the 1.8-wide round-capped pen of paintLineIcon() shows as a dot
        // about 2.2 units across. The same trick gives the dots of Warning, Shield, Keyboard and
        // the month grid.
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
        // The folded corner is a 5 by 5 notch from (14, 3.5) to (19, 8.5), matching the cut edge
        // of the outline above.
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
        // The tray's inner lip dips from y 13 to 15.5 between x 8.5 and 15.5, drawn over the
        // outline's sides at y 13.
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
        // A single 4 by 4 day box, below the header rule at y 9.5.
        path.addRect(QRectF(7.5, 12.5, 4, 4));
        break;
    case LineIcon::CalendarMonth:
        addCalendar(path);
        // Six dots in two rows of three, each a 0.8-long stroke centred on its grid point, about
        // 2.6 units across once the round caps are added.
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
        // Two diagonals of 4.4 units a side cross at (12, 14.5), inside the calendar below its
        // rule.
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
        // The bottom edge zigzags between y 21 and 19.5 in steps of about 2.2 units, from right to
        // left. closeSubpath() then returns to the top-left corner at (5.5, 3).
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
    case LineIcon::Dashboard:
        // Four tiles with 2-unit gaps: the left column ends at y 13 and resumes at 15, and the
        // right column ends at 9 and resumes at 11, so the tall and short tiles alternate.
        path.addRoundedRect(QRectF(3.5, 3.5, 7.5, 9.5), 1.5, 1.5);
        path.addRoundedRect(QRectF(13, 3.5, 7.5, 5.5), 1.5, 1.5);
        path.addRoundedRect(QRectF(13, 11, 7.5, 9.5), 1.5, 1.5);
        path.addRoundedRect(QRectF(3.5, 15, 7.5, 5.5), 1.5, 1.5);
        break;
    case LineIcon::Medication: {
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(3, 8.5, 18, 7), 3.5, 3.5);
        capsule.moveTo(12, 8.5);
        capsule.lineTo(12, 15.5);
        // Translating to the origin, rotating by -45 degrees and translating back turns the
        // capsule about the grid centre (12, 12) instead of about (0, 0).
        QTransform turn;
        turn.translate(12, 12);
        turn.rotate(-45);
        turn.translate(-12, -12);
        // The turned copy replaces the empty path, so nothing else is drawn for this icon.
        path = turn.map(capsule);
        break;
    }
    case LineIcon::AddToCart:
        path.moveTo(2.5, 4);
        path.lineTo(5, 4);
        path.lineTo(7.5, 15);
        path.lineTo(18.5, 15);
        path.lineTo(20.5, 7.5);
        path.lineTo(6, 7.5);
        // Two wheels below the basket and a plus centred at (13.5, 11.25) inside it.
        path.addEllipse(QPointF(9, 19), 1.5, 1.5);
        path.addEllipse(QPointF(17, 19), 1.5, 1.5);
        path.moveTo(13.5, 9);
        path.lineTo(13.5, 13.5);
        path.moveTo(11.25, 11.25);
        path.lineTo(15.75, 11.25);
        break;
    case LineIcon::PointOfSale:
        // A display on top, joined to the base by a 1.5-long stalk from y 9.5 to 11.
        path.addRoundedRect(QRectF(7, 3, 10, 6.5), 1, 1);
        path.addRoundedRect(QRectF(3.5, 11, 17, 10), 2, 2);
        path.moveTo(12, 9.5);
        path.lineTo(12, 11);
        for (const qreal y : {14.5, 17.5}) {
            for (const qreal x : {7.5, 11.0, 14.5}) {
                path.moveTo(x, y);
                path.lineTo(x + 2, y);
            }
        }
        break;
    case LineIcon::LongReceipt:
        path.moveTo(6, 3);
        path.lineTo(18, 3);
        path.lineTo(18, 21);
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
    case LineIcon::People:
        path.addEllipse(QPointF(9, 8), 3.2, 3.2);
        path.moveTo(2.5, 19.5);
        path.cubicTo(2.5, 15.2, 5.5, 13.5, 9, 13.5);
        path.cubicTo(12.5, 13.5, 15.5, 15.2, 15.5, 19.5);
        // The second, smaller head stands to the right with only one shoulder curve. It has no
        // left half, so the figure reads as standing behind the first.
        path.addEllipse(QPointF(16.5, 8.5), 2.6, 2.6);
        path.moveTo(16, 13.2);
        path.cubicTo(19.2, 13.2, 21.5, 14.8, 21.5, 18.5);
        break;
    case LineIcon::Printer:
        path.moveTo(6.5, 8);
        path.lineTo(6.5, 3.5);
        path.lineTo(17.5, 3.5);
        path.lineTo(17.5, 8);
        path.addRoundedRect(QRectF(3, 8, 18, 8.5), 2, 2);
        path.addRect(QRectF(7, 13.5, 10, 7));
        path.moveTo(17.5, 11);
        path.lineTo(18, 11);
        break;
    case LineIcon::Analytics:
        // Three bars 7, 12 and 16 units tall all end at y 20, just above the baseline at y 21.
        path.addRoundedRect(QRectF(4.5, 13, 3, 7), 0.8, 0.8);
        path.addRoundedRect(QRectF(10.5, 8, 3, 12), 0.8, 0.8);
        path.addRoundedRect(QRectF(16.5, 4, 3, 16), 0.8, 0.8);
        path.moveTo(3, 21);
        path.lineTo(21, 21);
        break;
    case LineIcon::AssignmentReturn:
        path.addRoundedRect(QRectF(4.5, 4.5, 15, 16.5), 2, 2);
        path.addRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
        path.moveTo(16, 13);
        path.lineTo(8.5, 13);
        path.moveTo(11.5, 10);
        path.lineTo(8.5, 13);
        path.lineTo(11.5, 16);
        break;
    case LineIcon::ShoppingBag:
        path.moveTo(5, 8);
        path.lineTo(19, 8);
        path.lineTo(18, 21);
        path.lineTo(6, 21);
        path.closeSubpath();
        path.moveTo(9, 10.5);
        path.lineTo(9, 6.5);
        // As with the lock's shackle, angle 180 of the rect (9, 3.5, 6, 6) is the current point
        // (9, 6.5). The handle arcs over y 3.5 to (15, 6.5).
        path.arcTo(QRectF(9, 3.5, 6, 6), 180, -180);
        path.lineTo(15, 10.5);
        break;
    case LineIcon::Settings:
        path.addEllipse(QPointF(12, 12), 6.2, 6.2);
        path.addEllipse(QPointF(12, 12), 2.6, 2.6);
        // Eight teeth at 45-degree steps, each from the outer ring at radius 6.2 out to 9.3. Tooth
        // 0 is mapped from (0, -6.2) and (0, -9.3) to (12, 5.8) and (12, 2.7).
        for (int tooth = 0; tooth < 8; ++tooth) {
            QTransform turn;
            turn.translate(12, 12);
            turn.rotate(tooth * 45.0);
            path.moveTo(turn.map(QPointF(0, -6.2)));
            path.lineTo(turn.map(QPointF(0, -9.3)));
        }
        break;
    case LineIcon::Refresh:
        // arcMoveTo() starts the path on the arc itself; otherwise arcTo() would draw a line in
        // from the empty path's point (0, 0). The arc runs 290 degrees from 40 to 330, leaving a
        // 70-degree gap on the right. The arrowhead's corner at (18.5, 8) sits near the arc's
        // start at about (17.4, 7.5).
        path.arcMoveTo(QRectF(5, 5, 14, 14), 40);
        path.arcTo(QRectF(5, 5, 14, 14), 40, 290);
        path.moveTo(18.5, 3.5);
        path.lineTo(18.5, 8);
        path.lineTo(14, 8);
        break;
    case LineIcon::CloudSync:
        // A closed outline of six cubic bumps, starting and ending at (7, 18.5), holds an upward
        // arrow whose stem runs from y 16.5 to 11.5.
        path.moveTo(7, 18.5);
        path.lineTo(17.5, 18.5);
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
    case LineIcon::Logout:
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
    case LineIcon::Briefcase:
        path.addRoundedRect(QRectF(3, 7.5, 18, 12.5), 2, 2);
        path.moveTo(9, 7.5);
        path.lineTo(9, 5);
        path.lineTo(15, 5);
        path.lineTo(15, 7.5);
        path.moveTo(3, 13);
        path.lineTo(21, 13);
        break;
    case LineIcon::HospitalCross:
        // A plus outline with arms 5 units wide (9.5 to 14.5), closed so that paintLineIcon() can
        // fill it.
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
    case LineIcon::NetworkOff:
        // Two arcs about (12, 16), of radius 10 and 6, each cover the top quarter from 45 to 135
        // degrees. arcMoveTo() starts each one at its own first point, so no line joins them. The
        // slash runs corner to corner.
        path.arcMoveTo(QRectF(2, 6, 20, 20), 45);
        path.arcTo(QRectF(2, 6, 20, 20), 45, 90);
        path.arcMoveTo(QRectF(6, 10, 12, 12), 45);
        path.arcTo(QRectF(6, 10, 12, 12), 45, 90);
        path.addEllipse(QPointF(12, 19), 1, 1);
        path.moveTo(3.5, 3.5);
        path.lineTo(20.5, 20.5);
        break;
    case LineIcon::Shield:
        path.moveTo(12, 3);
        path.lineTo(19.5, 6);
        path.lineTo(19.5, 11.5);
        path.cubicTo(19.5, 16, 16.5, 19.5, 12, 21);
        path.cubicTo(7.5, 19.5, 4.5, 16, 4.5, 11.5);
        path.lineTo(4.5, 6);
        path.closeSubpath();
        path.moveTo(12, 8);
        path.lineTo(12, 12.5);
        path.moveTo(12, 15.4);
        path.lineTo(12, 15.8);
        break;
    case LineIcon::Keyboard:
        path.addRoundedRect(QRectF(2.5, 6, 19, 12), 2, 2);
        // Ten key dots in two rows of five, 3 units apart, then a space bar from x 8 to 16.
        for (const qreal y : {9.5, 12.5}) {
            for (const qreal x : {6.0, 9.0, 12.0, 15.0, 18.0}) {
                path.moveTo(x - 0.4, y);
                path.lineTo(x + 0.4, y);
            }
        }
        path.moveTo(8, 15.5);
        path.lineTo(16, 15.5);
        break;
    case LineIcon::Add:
        path.moveTo(12, 5);
        path.lineTo(12, 19);
        path.moveTo(5, 12);
        path.lineTo(19, 12);
        break;
    case LineIcon::Delete:
        path.moveTo(4.5, 6.5);
        path.lineTo(19.5, 6.5);
        path.moveTo(9.5, 6.5);
        path.lineTo(9.5, 4);
        path.lineTo(14.5, 4);
        path.lineTo(14.5, 6.5);
        path.moveTo(6.5, 6.5);
        path.lineTo(7.5, 20);
        path.lineTo(16.5, 20);
        path.lineTo(17.5, 6.5);
        path.moveTo(10.5, 10);
        path.lineTo(10.5, 16.5);
        path.moveTo(13.5, 10);
        path.lineTo(13.5, 16.5);
        break;
    case LineIcon::Check:
        path.moveTo(5, 12.5);
        path.lineTo(10, 17.5);
        path.lineTo(19.5, 7);
        break;
    case LineIcon::QrCode:
        // Three finder squares and a few data modules.
        for (const QPointF corner : {QPointF(3.5, 3.5), QPointF(14.5, 3.5), QPointF(3.5, 14.5)}) {
            // Each finder is a 6 by 6 square with a 2 by 2 centre inset by 2 on every side.
            path.addRect(QRectF(corner, QSizeF(6, 6)));
            path.addRect(QRectF(corner + QPointF(2, 2), QSizeF(2, 2)));
        }
        path.addRect(QRectF(14.5, 14.5, 2.5, 2.5));
        path.addRect(QRectF(18, 18, 2.5, 2.5));
        path.addRect(QRectF(18, 14.5, 2.5, 1));
        path.addRect(QRectF(14.5, 19.5, 1, 1));
        break;
    case LineIcon::Wallet:
        path.addRoundedRect(QRectF(3, 6.5, 18, 13), 2, 2);
        path.moveTo(5, 6.5);
        path.lineTo(16, 3.5);
        path.lineTo(17, 6.5);
        path.addRoundedRect(QRectF(14.5, 11, 6.5, 4), 1, 1);
        path.addEllipse(QPointF(17, 13), 0.6, 0.6);
        break;
    case LineIcon::Phone:
        path.addRoundedRect(QRectF(7, 2.5, 10, 19), 2, 2);
        path.moveTo(10.5, 18.5);
        path.lineTo(13.5, 18.5);
        break;
    case LineIcon::Location:
        path.moveTo(12, 21.5);
        path.cubicTo(7, 15.5, 5, 12.5, 5, 9.5);
        // The left curve ends at (5, 9.5), angle 180 of the 14-unit rect centred at (12, 9.5). The
        // arc goes clockwise over the top to (19, 9.5), and the right curve mirrors the left one
        // back down to the tip at (12, 21.5).
        path.arcTo(QRectF(5, 2.5, 14, 14), 180, -180);
        path.cubicTo(19, 12.5, 17, 15.5, 12, 21.5);
        path.addEllipse(QPointF(12, 9.5), 2.5, 2.5);
        break;
    case LineIcon::Close:
        path.moveTo(6, 6);
        path.lineTo(18, 18);
        path.moveTo(18, 6);
        path.lineTo(6, 18);
        break;
    case LineIcon::Eye:
        path.moveTo(2.5, 12);
        // Two quadratic curves through the same ends, (2.5, 12) and (21.5, 12), one bowed up and
        // one down, form the almond outline around a pupil of radius 3.
        path.quadTo(12, 2.5, 21.5, 12);
        path.quadTo(12, 21.5, 2.5, 12);
        path.addEllipse(QPointF(12, 12), 3, 3);
        break;
    }
    return path;
}

// Keeps only the icon and colour and paints on demand, so each size and device pixel ratio a QIcon
// asks for is drawn afresh from the path rather than scaled from a bitmap.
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
        // The colour's alpha is scaled by 0.4, so an opaque colour becomes 40% opaque. The state
        // is ignored, so on and off look alike.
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
        // The pixmap is sized in device pixels but painted in logical ones. A 16 by 16 request at
        // scale 2 makes a 32 by 32 pixmap with ratio 2, and the 16 by 16 rect painted into it
        // covers all 32 device pixels.
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        // Cleared first so everything outside the strokes stays see-through.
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
    // save() and restore() hand the caller's painter back with its transform, pen and brush
    // unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The grid goes into the largest centred square. A 30 by 20 rect gives side 20, origin (5, 0)
    // and a scale of 20/24, about 0.83.
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    // The cross of the logo badge is a solid sign, every other icon an outline.
    if (icon == LineIcon::HospitalCross) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
    } else {
        // The pen width is in grid units and scales with the icon: 1.8 pixels at 24, and 3.6 at
        // 48.
        painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
    }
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
    // A null pixmap is returned as it is, without painting on it.
    QPixmap pixmap = icon.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull())
        return pixmap;
    QPainter tinter(&pixmap);
    // SourceIn keeps each pixel's alpha from the icon and takes its colour from the fill, so the
    // shape and its antialiased edges survive in one solid colour.
    tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinter.fillRect(pixmap.rect(), color);
    return pixmap;
}

} // namespace tessaro
