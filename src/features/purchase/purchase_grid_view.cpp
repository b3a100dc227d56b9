/*
 * Shows the purchase lines as a table over a PurchaseLinesModel, painted and edited by a
 * PurchaseLineDelegate. Moving the cursor opens the cell's editor, and focus that arrives by Tab
 * lands in the first or last editable cell. The delegate paints the review strip links and the
 * remove cross, so the view hit-tests them itself, using reviewStrips on the model's line and the
 * delegate's geometry, for both mouse presses and Ctrl shortcuts. It reports hits through signals
 * instead of changing the model.
 */
#include "features/purchase/purchase_grid_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "features/purchase/purchase_line_delegate.h"
#include "features/purchase/purchase_lines_model.h"

namespace tessaro {

using namespace purchasegrid;

namespace {

// Room around a cell's text beyond the width the grid's table gives it.
constexpr int cellPadding = 4;
// The name column never gets narrower than this, however little room there is.
constexpr int narrowestName = 110;

} // namespace

PurchaseGridView::PurchaseGridView(PurchaseLinesModel *model, PurchaseLineDelegate *delegate, QWidget *parent)
    : QTableView(parent)
    , _model(model)
    , _delegate(delegate)
{
    setObjectName(QStringLiteral("purchaseLineGrid"));
    setAccessibleName(QStringLiteral("Purchase lines"));
    setModel(model);
    setItemDelegate(delegate);
    // CurrentChanged makes every cursor move open the new cell's editor, so typing always goes
    // into a cell.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                    | QAbstractItemView::SelectedClicked | QAbstractItemView::AnyKeyPressed);
    // Tab leaves the table for the page's next field instead of stepping through cells.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(false);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(PurchaseLineDelegate::cellHeight);
    QHeaderView *header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setStyleSheet(
        QStringLiteral("QHeaderView::section { background: #1E293B; color: white; "
                       "font-weight: bold; font-size: 12px; padding: 6px 4px; border: none; }"));
    // Each column gets the rule table's width plus padding, so the Strips column starts 64 pixels
    // wide.
    for (int column = 0; column < ColumnCount; ++column)
        setColumnWidth(column, purchasegrid::columnWidth(column) + cellPadding);
    setStyleSheet(QStringLiteral("QTableView { border: none; background: white; }"));
}

void PurchaseGridView::fitNameColumn()
{
    int others = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        // Hidden columns take no room, so hiding the four master columns widens the name column by
        // their total width.
        if (column != NameColumn && !isColumnHidden(column))
            others += columnWidth(column);
    }
    // At the starting widths with the master columns hidden, the others take 950 pixels. A
    // 1200-pixel viewport then gives the name 250, while a 1000-pixel one would give 50, which is
    // raised to the 110 floor and makes the view scroll sideways.
    setColumnWidth(NameColumn, qMax(narrowestName, viewport()->width() - others));
}

void PurchaseGridView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Re-fitting after every resize keeps the name column filling the space left as the page
    // widens or narrows.
    fitNameColumn();
}

void PurchaseGridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    const bool forward = event->reason() == Qt::TabFocusReason;
    // Only Tab and Shift+Tab arrivals are redirected. A mouse click, an open editor or an empty
    // grid keeps the default focus handling.
    if ((!forward && event->reason() != Qt::BacktabFocusReason) || state() == QAbstractItemView::EditingState
        || model()->rowCount() == 0)
        return;
    // Tab from the header's fields lands where typing goes: on the first line's first
    // cell that takes text, never on "#", where what is typed next would be lost.
    // Shift+Tab from below lands on the last line's last such cell.
    const int row = forward ? 0 : model()->rowCount() - 1;
    const int columns = model()->columnCount();
    for (int step = 0; step < columns; ++step) {
        const int column = forward ? step : columns - 1 - step;
        // Hidden columns and cells the model does not flag editable are passed over.
        if (!isColumnHidden(column) && (model()->flags(model()->index(row, column)) & Qt::ItemIsEditable)) {
            focusCell(row, column);
            return;
        }
    }
}

void PurchaseGridView::focusCell(int row, int column)
{
    const QModelIndex target = model()->index(row, column);
    if (!target.isValid())
        return;
    setFocus(Qt::OtherFocusReason);
    setCurrentIndex(target);
    scrollTo(target);
    // setCurrentIndex can itself open the editor through the CurrentChanged trigger, so edit()
    // runs only when no editor is open yet.
    if (state() != QAbstractItemView::EditingState && (model()->flags(target) & Qt::ItemIsEditable))
        edit(target);
}

QRect PurchaseGridView::stripLinkRect(int row, int strip) const
{
    const QRect first = visualRect(model()->index(row, MarkColumn));
    // The strip band runs from the mark column's left edge to the viewport's right edge, over the
    // full row height.
    const QRect rowRect(first.left(), first.top(), viewport()->width() - first.left(), rowHeight(row));
    const QList<ReviewStrip> strips =
        reviewStrips(_model->line(row), _model->financialMismatch(), _model->grandTotal());
    const auto geometry = PurchaseLineDelegate::stripGeometry(rowRect, strips, font());
    // An index beyond the row's strips gives an empty rectangle, which contains no point.
    return strip < geometry.size() ? geometry[strip].link : QRect();
}

QRect PurchaseGridView::removeButtonRect(int row) const
{
    return PurchaseLineDelegate::removeButtonRect(visualRect(model()->index(row, RemoveColumn)));
}

bool PurchaseGridView::handleLineKey(const QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // While a cell is open its editor holds focus, so the key counts whenever focus is anywhere
    // inside the view.
    const bool inside = hasFocus() || isAncestorOf(QApplication::focusWidget());
    if (!(event->modifiers() & Qt::ControlModifier) || !current.isValid() || !inside || !isEnabled())
        return false;
    const int row = current.row();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QList<ReviewStrip> strips =
            reviewStrips(_model->line(row), _model->financialMismatch(), _model->grandTotal());
        // With no strips the key is not taken, and false tells the caller to handle it elsewhere.
        if (strips.isEmpty())
            return false;
        emit stripLinkActivated(row, strips.first().kind);
        return true;
    }
    case Qt::Key_Delete:
        emit removeRequested(row);
        return true;
    default:
        return false;
    }
}

bool PurchaseGridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool editing = QTableView::edit(index, trigger, event);
    // Emitted only when an editor actually opened; a read-only cell or a refused trigger stays
    // silent.
    if (editing)
        emit cellEntered(index);
    return editing;
}

void PurchaseGridView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (event->button() == Qt::LeftButton && index.isValid() && isEnabled()) {
        const int row = index.row();
        // Only the cross itself counts. A press elsewhere in the remove cell falls through to the
        // default handling.
        if (index.column() == RemoveColumn && removeButtonRect(row).contains(pos)) {
            emit removeRequested(row);
            event->accept();
            return;
        }
        const QList<ReviewStrip> strips =
            reviewStrips(_model->line(row), _model->financialMismatch(), _model->grandTotal());
        // Every strip link of the row is tested whatever column was hit, since the strips span the
        // row.
        for (int i = 0; i < strips.size(); ++i) {
            if (stripLinkRect(row, i).contains(pos)) {
                emit stripLinkActivated(row, strips[i].kind);
                event->accept();
                return;
            }
        }
    }
    // A press that hits no painted control gets normal handling, which moves the cursor and so
    // opens the editor.
    QTableView::mousePressEvent(event);
}

} // namespace tessaro
