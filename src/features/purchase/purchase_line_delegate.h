#pragma once

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

#include "features/purchase/purchase_grid_rules.h"

namespace tessaro {

// Paints the purchase grid (confidence colours and suffixes, the status badge, the
// amount, the remove cross, the review strips under a row) and makes the one editor
// of the current cell: a line edit, or the Category and Schedule drop-downs. No widget
// stays in a cell, so thousands of imported lines cost only the rows on screen.
//
// Enter and Tab (without Shift, not repeated) in an editor ask the view to move on
// (`advance`, or `tabbed` for Tab, which may leave the grid); every other key is left to
// the editor and the view.
class PurchaseLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int cellHeight = 40;
    static constexpr int stripHeight = 26;
    static constexpr int stripIndent = 40;

    // The store's categories, for the Category drop-down.
    void setCategories(const QStringList &categories) { _categories = categories; }

    // Where each strip and its link lie, for a row whose cells start at `rowRect`.
    struct StripGeometry
    {
        QRect box;
        QRect link;
    };
    static QList<StripGeometry>
    stripGeometry(const QRect &rowRect, const QList<purchasegrid::ReviewStrip> &strips, const QFont &font);
    static int rowHeight(int stripCount) { return cellHeight + stripCount * stripHeight; }
    // The cross of the remove column inside its cell.
    static QRect removeButtonRect(const QRect &cellRect);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    // Enter or Tab in the editor of `index`, or a choice made in a drop-down.
    void advance(const QModelIndex &index);
    // Tab in the editor of `index`.
    void tabbed(const QModelIndex &index);
    // Shift+Tab in the editor of `index`.
    void backtabbed(const QModelIndex &index);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void paintStrips(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;

    QStringList _categories;
};

} // namespace tessaro
