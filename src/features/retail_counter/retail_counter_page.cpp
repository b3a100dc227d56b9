#include "features/retail_counter/retail_counter_page.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/lookups/lookup_lists.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_checkout.h"
#include "features/retail_counter/retail_counter_action_bar.h"
#include "features/retail_counter/retail_counter_dialogs.h"
#include "features/retail_counter/retail_counter_footer.h"
#include "features/retail_counter/retail_counter_grid.h"
#include "features/retail_counter/retail_counter_header.h"
#include "features/retail_counter/retail_counter_search.h"
#include "features/retail_counter/retail_counter_state.h"
#include "shared/session/page_host.h"
#include "shared/session/page_index.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"

namespace tessaro {

namespace {

// The space-padded captions line up only in a monospaced face: Courier where the system
// has it, else a face drawn to its measure. Set by style sheet, since the style sheets of
// the shell and of the counter's panels would not pass a font set on the page down.
const QString counterFontRule = QStringLiteral(
    "QWidget { font-family: \"Courier\", \"Courier New\", \"Nimbus Mono PS\", \"DejaVu Sans Mono\";"
    " font-size: 10pt; }"
    "QLabel#posTotal { font-size: 13pt; font-weight: 700; }");

} // namespace

RetailCounterPage::RetailCounterPage(RetailCounterState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("retailCounter"));
    setAccessibleName(QStringLiteral("Retail POS (B2C)"));
    _redraw = new PageRedraw(this, [this] { render(); });
    setStyleSheet(counterFontRule);
    // The page itself listens for the counter's keys while no field has the focus. It is
    // no Tab stop: Tab would rest on the whole page, with nothing on show to say where
    // the keys went.
    setFocusPolicy(Qt::ClickFocus);
    installEventFilter(this);

    _header = new RetailCounterHeader(state, this, this);
    _grid = new RetailCounterGrid(state, this, this);
    _footer = new RetailCounterFooter(this);
    _actions = new RetailCounterActionBar(this, this);
    _search = new RetailCounterSearch(state, *_grid, this);
    _dialogs = new RetailCounterDialogs(state, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_header);
    layout->addWidget(_grid, 1);
    // A notice (a bill held, a sale saved) floats above the totals and the actions,
    // never over NEW, BILL or the HELD badge it may point to.
    NoticeBar::keepClear(_footer);
    NoticeBar::keepClear(_actions);
    layout->addWidget(_footer);
    layout->addWidget(_actions);
    // Tab reads the counter as a clerk works it: the patient and doctor, the buttons,
    // the lines, then the search, from which it leaves the page.
    QWidget *previous = _header->addDoctorButton();
    for (QWidget *stop : _actions->tabStops()) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
    _grid->setLinesAfter(previous);

    connect(_header, &RetailCounterHeader::doneWithHeader, _grid, &RetailCounterGrid::focusSearch);
    connect(_header, &RetailCounterHeader::addDoctorRequested, _dialogs,
            &RetailCounterDialogs::showAddDoctorDialog);
    connect(_dialogs, &RetailCounterDialogs::scheduleFieldWanted, this, [this](ScheduleFocus field) {
        (field == ScheduleFocus::RegNo ? regNoField() : doctorField())->setFocus(Qt::OtherFocusReason);
    });
    connect(_actions, &RetailCounterActionBar::purchaseClicked, this,
            [this] { _state.host().showPage(shellpage::purchaseEntry); });
    connect(_actions, &RetailCounterActionBar::holdClicked, this, [this] {
        if (!_state.fields().cartLines.isEmpty())
            emit holdRequested();
    });
    connect(_actions, &RetailCounterActionBar::newClicked, this, &RetailCounterPage::startNewBill);
    connect(_actions, &RetailCounterActionBar::billClicked, this, &RetailCounterPage::askForCheckout);
    connect(_actions, &RetailCounterActionBar::heldBadgeClicked, this,
            &RetailCounterPage::heldBillsRequested);

    connect(&state, &RetailCounterState::changed, this, &RetailCounterPage::render);
    // The header shows the next bill number and today's count from the lookups.
    connect(&state.lookups(), &LookupLists::invoiceSummaryChanged, this, &RetailCounterPage::render);
    connect(&state, &RetailCounterState::patientFocusWanted, this, &RetailCounterPage::focusPatient);
    connect(&state, &RetailCounterState::cartFocusWanted, this, [this] {
        if (isVisible())
            _grid->focusSearch();
    });
    connect(this, &RetailCounterPage::checkoutRequested, &state.checkout(), &RetailCheckout::run);
    connect(this, &RetailCounterPage::holdRequested, this, &RetailCounterPage::hold);
    connect(this, &RetailCounterPage::heldBillsRequested, _dialogs,
            &RetailCounterDialogs::showHeldBillsDialog);
    render();
}

RetailCounterPage::~RetailCounterPage() = default;

QLineEdit *RetailCounterPage::searchField() const
{
    return _grid->searchField();
}

PosSearchRow *RetailCounterPage::searchRow() const
{
    return _grid->searchRow();
}

QLineEdit *RetailCounterPage::patientField() const
{
    return _header->patientField();
}

QLineEdit *RetailCounterPage::doctorField() const
{
    return _header->doctorField();
}

QLineEdit *RetailCounterPage::addressField() const
{
    return _header->addressField();
}

QLineEdit *RetailCounterPage::regNoField() const
{
    return _header->regNoField();
}

QToolButton *RetailCounterPage::addDoctorButton() const
{
    return _header->addDoctorButton();
}

SuggestionPopup *RetailCounterPage::patientOptions() const
{
    return _header->patientOptions();
}

SuggestionPopup *RetailCounterPage::doctorOptions() const
{
    return _header->doctorOptions();
}

QScrollArea *RetailCounterPage::grid() const
{
    return _grid->scrollArea();
}

int RetailCounterPage::rowCount() const
{
    return _grid->rowCount();
}

PosCartRow *RetailCounterPage::row(int index) const
{
    return _grid->row(index);
}

void RetailCounterPage::render()
{
    if (_redraw->postpone())
        return;
    const RetailCounterFields &retail = _state.fields();
    _header->render();
    _grid->render();
    _footer->render(retail);
    _actions->render(retail, !retail.cartLines.isEmpty() && !retail.posSubmitting);
}

// ---------------------------------------------------------------- keys

bool RetailCounterPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handlePageKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == this && event->type() == QEvent::KeyPress
        && typeIntoSearch(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// A medicine typed while the counter itself holds the keys (as it does when it opens)
// goes to the search, instead of being lost without a sign.
bool RetailCounterPage::typeIntoSearch(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint()
        || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    _grid->focusSearch();
    QCoreApplication::sendEvent(searchField(), event);
    return true;
}

bool RetailCounterPage::handlePageKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrlS = key == Qt::Key_S && (event->modifiers() & Qt::ControlModifier);
    const bool pageKey = key == Qt::Key_F9 || key == Qt::Key_End || ctrlS || key == Qt::Key_F12
                         || key == Qt::Key_Escape || key == Qt::Key_F2;
    if (!pageKey)
        return false;
    // A held key acts once; its repeats go nowhere, so End does not move a cursor either.
    if (event->isAutoRepeat())
        return true;
    switch (key) {
    case Qt::Key_F12:
        startNewBill();
        break;
    case Qt::Key_Escape:
        _state.setSearchText(QString());
        searchField()->clear();
        _grid->focusSearch();
        break;
    case Qt::Key_F2:
        patientField()->setFocus(Qt::ShortcutFocusReason);
        break;
    default:
        askForCheckout();
        break;
    }
    return true;
}

void RetailCounterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_firstShow) {
        _firstShow = false;
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !(focusWidget() && focusWidget()->hasFocus()))
                setFocus(Qt::OtherFocusReason);
        });
    }
    render();
}

void RetailCounterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    searchRow()->placeOptions();
}

void RetailCounterPage::focusPatient()
{
    if (!isVisible())
        return;
    patientField()->setFocus(Qt::OtherFocusReason);
    // The walk-in name stands selected: the next patient's name typed replaces it.
    patientField()->selectAll();
}

// ---------------------------------------------------------------- bill

void RetailCounterPage::askForCheckout()
{
    const RetailCounterFields &retail = _state.fields();
    if (retail.cartLines.isEmpty() || retail.posSubmitting)
        return;
    // The checkout sums what the grid shows, so a quantity still being typed counts.
    _grid->commitFocusedCell();
    if (!_state.checkout().ready())
        return;
    // A scan whose Enter still waits for the list would add a line behind the open
    // checkout, and the bill that follows would lose it unsold.
    _search->dropPendingEnter();
    emit checkoutRequested();
}

void RetailCounterPage::startNewBill()
{
    // The lines of a sale being saved stay until it ends.
    if (_state.fields().posSubmitting)
        return;
    _search->dropPendingEnter();
    _state.newBill();
}

void RetailCounterPage::hold()
{
    if (const std::optional<QString> label = _state.holdBill())
        _dialogs->showHeldNotice(*label);
}

} // namespace tessaro
