#include "features/retail_counter/retail_counter_grid.h"

#include <array>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/retail_counter/pos_cart_row.h"
#include "features/retail_counter/pos_grid_input.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_counter_look.h"
#include "features/retail_counter/retail_counter_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

namespace {

// The new or changed row is drawn before the focus goes to it.
constexpr int focusDelayMs = 150;
constexpr int stockNoticeMs = 2000;

const QColor overStockFill{0xfe, 0xe2, 0xe2};
const QColor overStockRed{0xdc, 0x26, 0x26};
const QColor overStockText{0x7f, 0x1d, 0x1d};

} // namespace

RetailCounterGrid::RetailCounterGrid(RetailCounterState &state, QObject *keyWatcher, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _keyWatcher(keyWatcher)
{
    setObjectName(QStringLiteral("posGrid"));
    auto *gridColumn = new QVBoxLayout(this);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    gridColumn->addWidget(buildHeading());
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("posGridBody"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The cells and the search are the Tab stops; the body that scrolls them is none.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _rowsHost = new QWidget;
    _rowsHost->setObjectName(QStringLiteral("posGridRows"));
    // One style sheet for every cell of the grid: a focused cell takes a teal border,
    // a quantity past the stock or a text that is no figure is red, and a cell changes its look by its
    // property alone, so a redraw restyles only the cells that changed.
    _rowsHost->setStyleSheet(
        QStringLiteral(
            "QWidget#posGridRows { background: white; border-bottom: 1px solid %1; }"
            "QLineEdit[posCell=\"true\"] { margin: 3px 4px; border: 1px solid %2; border-radius: 3px;"
            " background: white; color: %3; }"
            "QLineEdit[posCell=\"true\"]:focus { border: 2px solid %4; }"
            "QLineEdit[posCell=\"true\"][overStock=\"true\"], "
            "QLineEdit[posCell=\"true\"][unreadable=\"true\"]"
            " { background: %5; border: 1px solid %6; color: %7; }"
            "QLineEdit[posCell=\"true\"][overStock=\"true\"]:focus,"
            " QLineEdit[posCell=\"true\"][unreadable=\"true\"]:focus { background: white; border: 2px solid "
            "%6;"
            " color: %6; }"
            "QToolButton[posRemove=\"true\"] { color: %6; border: none; font-weight: 700; }"
            "QLineEdit[posSearch=\"true\"] { border: 1px solid %2; border-radius: 4px; padding: 4px;"
            " background: white; }"
            "QLineEdit[posSearch=\"true\"]:focus { border: 2px solid %4; }")
            .arg(theme::border.name(), QStringLiteral("#cbd5e1"), theme::textPrimary.name(),
                 theme::primary.name(), overStockFill.name(), overStockRed.name(), overStockText.name()));
    _rowsLayout = new QVBoxLayout(_rowsHost);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    // The search's options float over the whole counter.
    _searchRow = new PosSearchRow(parent ? parent : this, _rowsHost);
    _rowsLayout->addWidget(_searchRow);
    _rowsLayout->addStretch(1);
    _scroll->setWidget(_rowsHost);
    gridColumn->addWidget(_scroll, 1);
    setStyleSheet(QStringLiteral("QWidget#posGrid { border: 1px solid %1; }").arg(theme::border.name()));
    // The field holds what the clerk types; the state follows it. Only a fresh bill
    // empties it: written back on every redraw, it would fight the typing.
    setPosFieldText(searchField(), state.fields().searchText);
    connect(&state, &RetailCounterState::billStarted, searchField(), &QLineEdit::clear);
    searchField()->installEventFilter(_keyWatcher);
    // The grid's scroll area would take End and the arrows for scrolling.
    _scroll->installEventFilter(_keyWatcher);
}

QLineEdit *RetailCounterGrid::searchField() const
{
    return _searchRow->field();
}

PosCartRow *RetailCounterGrid::row(int index) const
{
    return index >= 0 && index < _rows.size() ? _rows[index] : nullptr;
}

QWidget *RetailCounterGrid::buildHeading()
{
    auto *heading = new QWidget(this);
    heading->setObjectName(QStringLiteral("posGridHeading"));
    heading->setAttribute(Qt::WA_StyledBackground);
    heading->setStyleSheet(QStringLiteral("QWidget#posGridHeading { background: %1; }"
                                          "QLabel { color: white; font-weight: 700; }")
                               .arg(theme::primaryDark.name()));
    heading->setFixedHeight(28);
    auto *layout = new QHBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const char *const titles[] = {"PRODUCT",  "PACK",  "BATCH",  "STRI", "TAB.",
                                  "M.R.P./S", "DISC%", "AMOUNT", ""};
    std::array<QWidget *, PosCartRow::columnCount> cells{};
    for (int column = 0; column < PosCartRow::columnCount; ++column) {
        // The last five headings stand over right-aligned figures and cells.
        const bool right = column >= 3 && column < PosCartRow::columnCount - 1;
        QLabel *label = posLabel(QString::fromLatin1(titles[column]), heading);
        label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        cells[size_t(column)] = label;
    }
    PosCartRow::addColumns(layout, cells);
    return heading;
}

PosCartRow *RetailCounterGrid::makeRow(qint64 key)
{
    auto *row = new PosCartRow(key, _rowsHost);
    connect(row, &PosCartRow::cellEdited, &_state, &RetailCounterState::editCell);
    connect(row, &PosCartRow::cellCommitted, this, &RetailCounterGrid::commitCell);
    connect(row, &PosCartRow::removeClicked, this, &RetailCounterGrid::removeLine);
    for (PosCell cell : {PosCell::Strips, PosCell::Tabs, PosCell::Discount}) {
        row->cell(cell)->installEventFilter(this);
        row->cell(cell)->installEventFilter(_keyWatcher);
    }
    row->removeButton()->installEventFilter(this);
    row->removeButton()->installEventFilter(_keyWatcher);
    return row;
}

bool RetailCounterGrid::eventFilter(QObject *watched, QEvent *event)
{
    // A cell or button that takes the focus scrolls into sight.
    if (event->type() == QEvent::FocusIn) {
        auto *widget = static_cast<QWidget *>(watched);
        if (_rowsHost->isAncestorOf(widget))
            _scroll->ensureWidgetVisible(widget, 0, 4);
    }
    return QWidget::eventFilter(watched, event);
}

void RetailCounterGrid::render()
{
    const RetailCounterFields &retail = _state.fields();
    const QList<PosCartLine> &lines = retail.cartLines;
    // While a sale is being saved its lines can be neither edited nor removed.
    _rowsHost->setEnabled(!retail.posSubmitting);
    bool sameOrder = lines.size() == _rows.size();
    for (qsizetype i = 0; sameOrder && i < lines.size(); ++i)
        sameOrder = _rows[i]->key() == lines[i].key;
    if (!sameOrder) {
        // Rows follow their lines: a removed line takes its row (and the focus in it)
        // away, the others keep theirs, new lines get new rows.
        QHash<qint64, PosCartRow *> kept;
        QList<PosCartRow *> ordered;
        ordered.reserve(lines.size());
        for (const PosCartLine &line : lines) {
            PosCartRow *row = _rowsByKey.take(line.key);
            if (!row)
                row = makeRow(line.key);
            kept.insert(line.key, row);
            ordered.append(row);
        }
        for (PosCartRow *gone : std::as_const(_rowsByKey)) {
            _rowsLayout->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        for (qsizetype i = 0; i < ordered.size(); ++i) {
            PosCartRow *row = ordered[i];
            if (_rowsLayout->indexOf(row) != i) {
                _rowsLayout->removeWidget(row);
                _rowsLayout->insertWidget(int(i), row);
            }
            row->show();
        }
        _rows = ordered;
        _rowsByKey = kept;
        chainTabStops();
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        _rows[i]->sync(lines[i], int(i));
}

void RetailCounterGrid::setLinesAfter(QWidget *stop)
{
    _linesAfter = stop;
    chainTabStops();
}

void RetailCounterGrid::chainTabStops()
{
    // New rows join the end of the window's Tab order; the keys walk the lines where
    // they stand, after the counter's buttons and before the search under them, and
    // leave the counter from the search.
    QWidget *previous = _linesAfter;
    auto follow = [&previous](QWidget *stop) {
        if (previous)
            QWidget::setTabOrder(previous, stop);
        previous = stop;
    };
    for (PosCartRow *row : std::as_const(_rows)) {
        for (QWidget *stop : {static_cast<QWidget *>(row->cell(PosCell::Strips)),
                              static_cast<QWidget *>(row->cell(PosCell::Tabs)),
                              static_cast<QWidget *>(row->cell(PosCell::Discount)),
                              static_cast<QWidget *>(row->removeButton())})
            follow(stop);
    }
    // Qt leaves a stop where it is when only widgets without focus (the grid's body, the
    // search's own row) stand between it and the one it should follow; the search is
    // first taken out to the lead-in, so that it lands right after the last line.
    if (_linesAfter && previous != _linesAfter && searchField()->previousInFocusChain() != previous)
        QWidget::setTabOrder(_linesAfter, searchField());
    follow(searchField());
}

void RetailCounterGrid::commitCell(qint64 key, PosCell cell, const QString &text, bool moveOn)
{
    const std::optional<QString> warning = _state.commitCell(key, cell, text);
    if (warning && isVisible())
        NoticeBar::show(this, *warning, NoticeKind::Warning, stockNoticeMs);
    if (!moveOn)
        return;
    PosCartRow *row = _rowsByKey.value(key);
    if (cell == PosCell::Strips && row)
        row->cell(PosCell::Tabs)->setFocus(Qt::TabFocusReason);
    else if (cell == PosCell::Tabs && row)
        row->cell(PosCell::Discount)->setFocus(Qt::TabFocusReason);
    else
        focusSearch();
}

void RetailCounterGrid::removeLine(qint64 key)
{
    const qsizetype position = _rows.indexOf(_rowsByKey.value(key));
    _state.removeLine(key);
    // The keys go to the line that took its place (or the one above), so that the next
    // line can be removed as well, and to the search once the cart is empty.
    if (_rows.isEmpty())
        focusSearch();
    else
        _rows[qBound(qsizetype(0), position, _rows.size() - 1)]->removeButton()->setFocus(
            Qt::OtherFocusReason);
}

void RetailCounterGrid::commitFocusedCell()
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return;
    for (PosCartRow *gridRow : std::as_const(_rows)) {
        for (PosCell which : {PosCell::Strips, PosCell::Tabs, PosCell::Discount}) {
            PosGridInput *input = gridRow->cell(which);
            if (input == focused) {
                commitCell(gridRow->key(), which, input->text(), false);
                return;
            }
        }
    }
}

void RetailCounterGrid::focusSearch()
{
    searchField()->setFocus(Qt::OtherFocusReason);
    _scroll->ensureWidgetVisible(_searchRow, 0, 4);
}

void RetailCounterGrid::focusStripsSoon(qint64 key)
{
    QTimer::singleShot(focusDelayMs, this, [this, key] {
        // A counter that left the screen meanwhile keeps the focus where it is.
        if (!isVisible())
            return;
        if (PosCartRow *row = _rowsByKey.value(key))
            row->cell(PosCell::Strips)->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace tessaro
