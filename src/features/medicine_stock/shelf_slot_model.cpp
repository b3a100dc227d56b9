/*
 * Presents the shelves of one rack as a flat list model whose rows carry slot codes, and paints
 * each row as a rounded slot box. setRack replaces the rack name, shelf count and active shelf
 * inside one model reset. data answers the display, accessible and ActiveRole values from those
 * three fields. The delegate reads ActiveRole and the display text back through the index to
 * choose colours, font and a pin icon. Rows count from 0, while shelves and the active shelf count
 * from 1.
 */
#include "features/medicine_stock/shelf_slot_model.h"

#include <QPainter>

#include "features/medicine_stock/stock_pane_rules.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

void ShelfSlotModel::setRack(const QString &rackName, int shelves, int activeShelf)
{
    // An unchanged rack returns early, so attached views are not reset and keep their selection
    // and current index.
    if (rackName == _rack && shelves == _shelves && activeShelf == _active)
        return;
    beginResetModel();
    _rack = rackName;
    // A negative count gives 0 rows. The active shelf is stored as given, so a value outside 1 to
    // shelves marks no row.
    _shelves = qMax(0, shelves);
    _active = activeShelf;
    endResetModel();
}

QString ShelfSlotModel::code(int row) const
{
    // Row 0 is shelf 1, so row 2 asks slotCode for shelf 3.
    return stock::slotCode(_rack, row + 1);
}

int ShelfSlotModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : _shelves;
}

QVariant ShelfSlotModel::data(const QModelIndex &index, int role) const
{
    // An index past the current shelf count yields an empty value.
    if (!index.isValid() || index.row() >= _shelves)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return code(index.row());
    case Qt::AccessibleTextRole:
        return QStringLiteral("Shelf ") + code(index.row());
    case ActiveRole:
        // With activeShelf 3, only row 2 is active; 0 marks no row.
        return index.row() + 1 == _active;
    default:
        return {};
    }
}

void ShelfSlotDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const bool active = index.data(ShelfSlotModel::ActiveRole).toBool();
    // A 2.5-pixel inset on each side keeps neighbouring boxes apart inside the 3 pixels per side
    // that sizeHint adds.
    const QRectF box = QRectF(option.rect).adjusted(2.5, 2.5, -2.5, -2.5);
    // Saved and restored around the drawing, so this slot's pen, brush and font do not carry over
    // to the next item.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(active ? palette::teal700 : theme::border, active ? 1.5 : 1.0));
    painter->setBrush(active ? QColor(0xCC, 0xFB, 0xF1) : QColor(Qt::white));
    painter->drawRoundedRect(box, 6, 6);
    QFont font = option.font;
    // Inactive slots draw their code at 90% of the view's font size and not bold.
    font.setPointSizeF(font.pointSizeF() * (active ? 1.0 : 0.9));
    font.setBold(active);
    painter->setFont(font);
    QRectF textBox = box;
    if (active) {
        // A 14-pixel pin sits 6 pixels in from the box's left edge, centred vertically. The code
        // is then centred in the space from 2 pixels past the pin.
        const QRectF pin(box.left() + 6, box.center().y() - 7, 14, 14);
        paintLineIcon(*painter, LineIcon::Location, pin, palette::teal700);
        textBox.setLeft(pin.right() + 2);
    }
    painter->setPen(active ? palette::teal700 : theme::textMuted);
    painter->drawText(textBox, Qt::AlignCenter, index.data().toString());
    painter->restore();
}

QSize ShelfSlotDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // Every slot has the same size whatever its text: the fixed slot size plus 3 pixels on each
    // side.
    return {slotWidth + 6, slotHeight + 6};
}

} // namespace tessaro
