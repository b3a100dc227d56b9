/*
 * Builds the grid card and keeps one WholesaleLineRow for each line in the state's b2bLines. Each
 * row is matched to its line by comparing the row's line() with the state's, so a row and whatever
 * its cells show survive redraws. render() reuses, creates or retires rows, moves them in the
 * layout only when their count or order changed, and then has every row draw itself. When rows
 * come, go or move, rowsRearranged tells the screen to redo the Tab order. The add-line strip and
 * each row's own request both leave through addLineRequested.
 */
#include "features/wholesale_counter/wholesale_counter_grid.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/wholesale_counter/wholesale_counter_look.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_line_row.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/line_icon.h"

namespace tessaro {

namespace {

// Background of the heading band, behind the white bold captions set in the heading's style sheet.
const QColor headingBand{0x1e, 0x29, 0x3b};

} // namespace

// With no parent, _popupHost falls back to the grid itself, so rows always have a widget to float
// their suggestions over.
WholesaleCounterGrid::WholesaleCounterGrid(WholesaleCounterState &state, QWidget *parent)
    : QFrame(parent)
    , _state(state)
    , _popupHost(parent ? parent : this)
{
    makeB2BCard(this, QStringLiteral("b2bGridCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The outer area scrolls only sideways. Its content is at least the rows' full grid width, so
    // the heading and the rows scroll left and right together.
    auto *sideways = new QScrollArea(this);
    sideways->setObjectName(QStringLiteral("b2bGridScroll"));
    sideways->setAccessibleName(QStringLiteral("Invoice lines"));
    sideways->setFrameShape(QFrame::NoFrame);
    sideways->setWidgetResizable(true);
    sideways->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(sideways);
    content->setMinimumWidth(WholesaleLineRow::gridWidth);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    contentColumn->addWidget(buildHeading(content));

    // The inner area scrolls only up and down, below the heading, so the captions stay in view
    // while the lines scroll.
    auto *upDown = new QScrollArea(content);
    upDown->setObjectName(QStringLiteral("b2bLinesScroll"));
    upDown->setAccessibleName(QStringLiteral("Invoice lines"));
    upDown->setFrameShape(QFrame::NoFrame);
    upDown->setWidgetResizable(true);
    upDown->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rows = new QWidget(upDown);
    rows->setObjectName(QStringLiteral("b2bLines"));
    _rowsLayout = new QVBoxLayout(rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    // The trailing stretch keeps rows packed at the top. render() inserts rows at indexes before
    // it, so the stretch stays after them.
    _rowsLayout->addStretch(1);
    upDown->setWidget(rows);
    contentColumn->addWidget(upDown, 1);
    sideways->setWidget(content);
    column->addWidget(sideways, 1);

    _addLine = new QPushButton(QStringLiteral("Add another item (F6)"), this);
    _addLine->setObjectName(QStringLiteral("b2bAddLineButton"));
    _addLine->setAccessibleName(QStringLiteral("Add another item (F6)"));
    _addLine->setIcon(lineIconAsIcon(LineIcon::Add, theme::primaryDark));
    _addLine->setCursor(Qt::PointingHandCursor);
    _addLine->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                       " border-top: 1px solid %3; padding: 10px; font-weight: 600;"
                       " border-bottom-left-radius: 12px; border-bottom-right-radius: 12px; }"
                       "QPushButton:hover, QPushButton:focus { background: %3; }")
            .arg(theme::surface.name(), theme::primaryDark.name(), theme::border.name()));
    // A click is only passed on as addLineRequested; the grid never adds a line itself.
    connect(_addLine, &QPushButton::clicked, this, &WholesaleCounterGrid::addLineRequested);
    column->addWidget(_addLine);
}

// Uses WholesaleLineRow's margins, spacing and column widths, so each caption sits over its column
// in the rows.
QWidget *WholesaleCounterGrid::buildHeading(QWidget *parent)
{
    auto *band = new QWidget(parent);
    band->setObjectName(QStringLiteral("b2bGridHeading"));
    // Without WA_StyledBackground a plain QWidget would not paint the style sheet's background and
    // rounded top corners.
    band->setAttribute(Qt::WA_StyledBackground);
    band->setStyleSheet(
        QStringLiteral("QWidget#b2bGridHeading { background: %1; border-top-left-radius: 12px;"
                       " border-top-right-radius: 12px; }"
                       "QLabel { color: white; font-weight: 700; font-size: 12px; }")
            .arg(headingBand.name()));
    auto *headings = new QHBoxLayout(band);
    headings->setContentsMargins(WholesaleLineRow::sideMargin, 8, WholesaleLineRow::sideMargin, 8);
    headings->setSpacing(WholesaleLineRow::spacing);
    const auto heading = [&](const QString &text, int width, Qt::Alignment alignment = Qt::AlignLeft) {
        // A caption too long for its column ends in an ellipsis, the whole of it a tooltip.
        auto *label = new ElidedLabel(text, band);
        label->setAlignment(alignment | Qt::AlignVCenter);
        // A width of zero marks the stretching column. It takes the spare space with stretch
        // factor 1 and never drops below the amount minimum. Only Amount is given zero.
        if (width > 0)
            label->setFixedWidth(width);
        else
            label->setMinimumWidth(WholesaleLineRow::amountMinimumWidth);
        headings->addWidget(label, width > 0 ? 0 : 1);
    };
    heading(QStringLiteral("#"), WholesaleLineRow::numberWidth);
    heading(QStringLiteral("Medicine Name"), WholesaleLineRow::productWidth);
    heading(QStringLiteral("Select Batch"), WholesaleLineRow::batchWidth);
    heading(QStringLiteral("Expiry"), WholesaleLineRow::expiryWidth);
    heading(QStringLiteral("Pack"), WholesaleLineRow::packWidth);
    heading(QStringLiteral("Stock"), WholesaleLineRow::stockWidth);
    heading(QStringLiteral("Qty (Str)"), WholesaleLineRow::qtyWidth);
    heading(QStringLiteral("Free (Str)"), WholesaleLineRow::freeWidth);
    heading(QStringLiteral("Rate ₹"), WholesaleLineRow::rateWidth);
    heading(QStringLiteral("Disc %"), WholesaleLineRow::discountWidth);
    heading(QStringLiteral("GST %"), WholesaleLineRow::gstWidth);
    heading(QStringLiteral("Amount"), 0, Qt::AlignRight);
    // The empty caption keeps the delete column's width, so the Amount caption ends where the
    // rows' amounts do.
    heading(QString(), WholesaleLineRow::deleteWidth);
    return band;
}

// Concatenates each row's controls in row order and ends with the add-line strip; the screen
// places this between the header's and the footer's controls.
QList<QWidget *> WholesaleCounterGrid::tabChain() const
{
    QList<QWidget *> chain;
    for (WholesaleLineRow *row : std::as_const(_rows))
        chain << row->tabChain();
    chain << _addLine;
    return chain;
}

// Example: rows exist for lines A and B, and the state now holds B then C. B's row is reused but
// is now at index 1, not 0, so the rows count as reordered. C gets a new row and A's row is
// retired. Both rows are then re-inserted in order, and rowsRearranged fires.
void WholesaleCounterGrid::render(const QDateTime &now)
{
    const B2BLines &lines = _state.fields().b2bLines;
    QList<WholesaleLineRow *> rows;
    // A different count alone means rows came or went, even if the surviving rows kept their
    // places.
    bool reordered = lines.size() != _rows.size();
    for (int index = 0; index < lines.size(); ++index) {
        const auto existing = std::find_if(_rows.cbegin(), _rows.cend(), [&](WholesaleLineRow *row) {
            return row->line() == lines.at(index);
        });
        if (existing != _rows.cend()) {
            rows.append(*existing);
            reordered = reordered || _rows.indexOf(*existing) != index;
            continue;
        }
        // A line with no row gets a new one. Its request to add a line, from Enter or Tab at the
        // end, is forwarded as the grid's own signal.
        auto *row = new WholesaleLineRow(lines.at(index), _state, _popupHost);
        connect(row, &WholesaleLineRow::addLineRequested, this, &WholesaleCounterGrid::addLineRequested);
        rows.append(row);
        reordered = true;
    }
    for (WholesaleLineRow *row : std::as_const(_rows)) {
        if (!rows.contains(row)) {
            // It may be the row whose delete button is being handled right now.
            row->hide();
            // deleteLater instead of delete keeps the row alive until control returns to the event
            // loop. hide() takes it off screen at once.
            row->deleteLater();
        }
    }
    // The layout is touched only when membership or order changed. Inserting each kept row at its
    // index moves it into place.
    if (reordered) {
        for (int index = 0; index < rows.size(); ++index)
            _rowsLayout->insertWidget(index, rows.at(index));
    }
    _rows = rows;
    // Every row redraws on each render with its index and whether it is last, because an add or
    // delete changes both for rows that stayed.
    for (int index = 0; index < _rows.size(); ++index)
        _rows.at(index)->render(index, index == _rows.size() - 1, now);
    // Emitted after _rows is replaced, so the screen's tabChain() call reads the new rows.
    if (reordered)
        emit rowsRearranged();
}

void WholesaleCounterGrid::focusLastProduct()
{
    // Does nothing while there are no rows.
    if (!_rows.isEmpty())
        _rows.last()->productField()->setFocus(Qt::ShortcutFocusReason);
}

} // namespace tessaro
