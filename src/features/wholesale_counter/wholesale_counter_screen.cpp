/*
 * Assembles the counter from the header, grid, footer card and action bar, all sharing one
 * WholesaleCounterState, and redraws them whenever the state emits changed. Each render works out
 * WholesaleTotals once from the lines and the typed figures and hands them to the header and
 * footer; the grid reads the lines itself, against the clock. The keys are QShortcuts limited to
 * the counter and its children. The Tab order is redrawn only when the grid reports rearranged
 * rows. The destructor cuts the buyer filter and the state connection before the children go.
 */
#include "features/wholesale_counter/wholesale_counter_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "features/wholesale_counter/wholesale_counter_action_bar.h"
#include "features/wholesale_counter/wholesale_counter_dialogs.h"
#include "features/wholesale_counter/wholesale_counter_footer.h"
#include "features/wholesale_counter/wholesale_counter_grid.h"
#include "features/wholesale_counter/wholesale_counter_header.h"
#include "features/wholesale_counter/wholesale_counter_look.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice_submit.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "shared/widgets/page_redraw.h"

namespace tessaro {

WholesaleCounterScreen::WholesaleCounterScreen(WholesaleCounterState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("wholesaleCounter"));
    setAccessibleName(QStringLiteral("Wholesale Invoice (B2B)"));
    _redraw = new PageRedraw(this, [this] { render(); });
    // ClickFocus lets the counter itself hold the focus, which showEvent uses so the keys respond
    // before any field is clicked.
    setFocusPolicy(Qt::ClickFocus);
    _dialogs = new WholesaleCounterDialogs(state, this);

    _header = new WholesaleCounterHeader(state, this);
    _grid = new WholesaleCounterGrid(state, this);
    // The totals and the save button share the card under the grid.
    auto *footerCard = new QFrame(this);
    makeB2BCard(footerCard, QStringLiteral("b2bFooterCard"));
    // The footer and the action bar share one card and one row, with the totals taking the spare
    // width.
    _footer = new WholesaleCounterFooter(state, footerCard);
    _actions = new WholesaleCounterActionBar(footerCard);
    auto *footerRow = new QHBoxLayout(footerCard);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(12);
    footerRow->addWidget(_footer, 1);
    footerRow->addWidget(_actions);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(_header);
    layout->addWidget(_grid, 1);
    layout->addWidget(footerCard);

    addShortcut(Qt::Key_F9, [this] { save(); });
    addShortcut(Qt::Key_F2, [this] { buyerField()->setFocus(Qt::ShortcutFocusReason); });
    addShortcut(Qt::Key_F3, [this] { _grid->focusLastProduct(); });
    addShortcut(Qt::Key_F6, [this] { addLineAndFocus(); });
    connect(_grid, &WholesaleCounterGrid::addLineRequested, this, &WholesaleCounterScreen::addLineAndFocus);
    connect(_grid, &WholesaleCounterGrid::rowsRearranged, this, &WholesaleCounterScreen::chainTabOrder);
    connect(_actions, &WholesaleCounterActionBar::saveClicked, this, &WholesaleCounterScreen::save);

    connect(&state, &WholesaleCounterState::changed, this, &WholesaleCounterScreen::render);
    // When the state already holds lines, this first render creates their rows and, through
    // rowsRearranged, the first Tab order.
    render();
}

WholesaleCounterScreen::~WholesaleCounterScreen()
{
    // The fields lose the focus as they go; that must not change the invoice.
    _header->stopWatchingBuyer();
    // Dropping every connection from the state keeps a changed signal during teardown from
    // redrawing parts being destroyed.
    disconnect(&_state, nullptr, this, nullptr);
}

void WholesaleCounterScreen::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    render();
}

int WholesaleCounterScreen::rowCount() const
{
    return _grid->rowCount();
}

WholesaleLineRow *WholesaleCounterScreen::row(int index) const
{
    return _grid->row(index);
}

QLineEdit *WholesaleCounterScreen::buyerField() const
{
    return _header->buyerField();
}

void WholesaleCounterScreen::addShortcut(int key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(QKeySequence(key), this);
    // The keys fire only while the focus is inside the counter, so they do not reach other pages.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Holding a key down does not save twice or add a row per repeat.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
}

void WholesaleCounterScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The counter's keys work as soon as it is on show.
    QWidget *focused = window()->focusWidget();
    // Focus already inside the counter is left where it is.
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    _actions->render(_state.fields().b2bSubmitting);
}

void WholesaleCounterScreen::render()
{
    // A postponed redraw draws nothing now; PageRedraw holds render() as its callback.
    if (_redraw->postpone())
        return;
    const WholesaleCounterFields &fields = _state.fields();
    // Worked out once per redraw, so the header's credit line and the footer see the same figures.
    const WholesaleTotals totals =
        WholesaleTotals::of(fields.b2bLines, fields.b2bDiscountText, fields.b2bAdjustmentText);
    _header->render(fields, totals);
    _grid->render(_clock());
    _footer->render(fields, totals);
    _actions->render(fields.b2bSubmitting);
}

void WholesaleCounterScreen::chainTabOrder()
{
    QList<QWidget *> chain = _header->tabChain();
    chain << _grid->tabChain() << _footer->tabChain() << _actions->saveButton();
    // setTabOrder links each control to the next. With header controls A, B, C and a first grid
    // control X, the pairs are A→B, B→C, C→X, and so on down to the save button.
    for (int index = 1; index < chain.size(); ++index)
        QWidget::setTabOrder(chain.at(index - 1), chain.at(index));
}

void WholesaleCounterScreen::addLineAndFocus()
{
    // addLine's changed signal runs render() before focusLastProduct, so unless the redraw is
    // postponed the last row is the new one.
    _state.addLine();
    _grid->focusLastProduct();
}

void WholesaleCounterScreen::save()
{
    // A save already running is not started again.
    if (_state.fields().b2bSubmitting)
        return;
    // A buyer name typed but not yet left counts as if the field had been left.
    if (buyerField()->hasFocus())
        _state.leaveBuyerField();
    _state.submit().run();
}

} // namespace tessaro
