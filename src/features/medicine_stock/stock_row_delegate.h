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

    // The width a cell of `column` needs to show `text` whole in the table's `font`.
    static int widthToShow(int column, const QString &text, const QFont &font);
    // The least width of each column (0 where it may be cut): dates and money are never
    // cut, so the expiry column takes any date and the price column `longestPrice`; the
    // short columns show their usual figures and their captions (in `captionFont`) whole.
    static QList<int> columnFloors(const QString &longestPrice, const QFont &font, const QFont &captionFont);
    // The width of the name column at which a usual medicine name shows whole.
    static int readableNameWidth(const QFont &font);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace tessaro
