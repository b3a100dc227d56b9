#pragma once

#include <QTableView>

#include "features/purchase/purchase_grid_rules.h"

class QKeyEvent;

namespace tessaro {

class PurchaseLineDelegate;
class PurchaseLinesModel;

// The purchase line grid. F2 and Tab are no business of the view here (the page adds
// lines with F2; Enter and Tab walk a line's cells by the grid's own table), so both
// are switched off. A press on a row's remove cross or on a review strip's link is
// taken before the view would open a cell's editor; the keyboard reaches both through
// handleLineKey().
class PurchaseGridView : public QTableView
{
    Q_OBJECT

public:
    PurchaseGridView(PurchaseLinesModel *model, PurchaseLineDelegate *delegate, QWidget *parent = nullptr);

    PurchaseLinesModel *linesModel() const { return _model; }
    PurchaseLineDelegate *lineDelegate() const { return _delegate; }

    using QTableView::edit;

    // Puts the cursor into the cell of line `row`, column `column`.
    void focusCell(int row, int column);

    // Where the link of strip `strip` of line `row` lies, in viewport coordinates.
    QRect stripLinkRect(int row, int strip) const;
    QRect removeButtonRect(int row) const;

    // The keys of the painted controls, for the line with the cursor: Ctrl+Enter follows
    // its first review strip's link ("Apply Match", "Confirm Quantity", "Mark Verified",
    // "Confirm Row"), Ctrl+Delete presses its remove cross. True when the key was one.
    bool handleLineKey(const QKeyEvent *event);

    // Gives the medicine name whatever width the other columns on show leave, down to
    // a narrow floor, so that the whole line fits the page without sideways scrolling.
    void fitNameColumn();

signals:
    void removeRequested(int row);
    void stripLinkActivated(int row, purchasegrid::StripKind kind);
    // The cursor went into the cell: its editor is open.
    void cellEntered(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    PurchaseLinesModel *_model;
    PurchaseLineDelegate *_delegate;
};

} // namespace tessaro
