#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;
class QRectF;

namespace tessaro {

// A small set of outline icons drawn with the painter, so that the client carries no
// icon font or image files and the icons stay sharp at every size and scale.
enum class LineIcon {
    Search,
    Mail,
    Lock,
    Business,
    Person,
    Pharmacy,
    Truck,
    SwapArrows,
    Error,
    Document,
    Inbox,
    Payments,
    Today,
    CalendarMonth,
    Warning,
    EventBusy,
    Bolt,
    Receipt,
    InventoryBox,
    Dashboard,
    Medication,
    AddToCart,
    PointOfSale,
    LongReceipt,
    People,
    Printer,
    Analytics,
    AssignmentReturn,
    ShoppingBag,
    Settings,
    Refresh,
    CloudSync,
    Logout,
    Briefcase,
    HospitalCross,
    NetworkOff,
    Shield,
    Keyboard,
    Add,
    Delete,
    Check,
    QrCode,
    Wallet,
    Phone,
    Location,
    Close,
    Eye,
};

// Draws `icon` into `rect` (a square works best) in `color`.
void paintLineIcon(QPainter &painter, LineIcon icon, const QRectF &rect, const QColor &color);

// The icon as a pixmap of `size` logical pixels at the given device pixel ratio.
QPixmap lineIconPixmap(LineIcon icon, int size, const QColor &color, qreal devicePixelRatio = 1.0);

// The icon for buttons and labels; sharp on screens of any scale.
QIcon lineIconAsIcon(LineIcon icon, const QColor &color);

// Any icon recoloured in `color` (its shape kept, its own colours dropped), as the
// screen parts show the icons their callers give them.
QPixmap tintedIconPixmap(const QIcon &icon, int size, const QColor &color, qreal devicePixelRatio = 1.0);

} // namespace tessaro
