#pragma once

#include <QStyledItemDelegate>

namespace tessaro {

// Paints every cell of the stock table: the row marks (background, left bar, status
// dot, name colour), the badges, the icons and the pencil. The table holds no widget
// per row, so a list of any length costs only the rows on screen.
class StockRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int rowHeight = 52;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace tessaro
