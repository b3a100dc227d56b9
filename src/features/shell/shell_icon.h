#pragma once

#include <QColor>
#include <QIcon>

class QPainter;
class QRectF;

namespace tessaro {

// The outline icons of the main window's sidebar, its sync box and the billing tabs,
// drawn with the painter like the shared line icons.
enum class ShellIcon {
    Dashboard,
    Medication,
    AddToCart,
    PointOfSale,
    LongReceipt,
    People,
    Printer,
    Analytics,
    SwapArrows,
    AssignmentReturn,
    ShoppingBag,
    Settings,
    Refresh,
    CloudSync,
    Logout,
    Briefcase,
    HospitalCross,
    NetworkOff,
};

// Draws `icon` into `rect` (a square works best) in `color`.
void paintShellIcon(QPainter &painter, ShellIcon icon, const QRectF &rect, const QColor &color);

// The icon for buttons and labels, sharp at the usual sizes on plain and high-density
// screens.
QIcon shellIcon(ShellIcon icon, const QColor &color);

} // namespace tessaro
