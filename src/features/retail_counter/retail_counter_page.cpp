#include "features/retail_counter/retail_counter_page.h"

#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "features/lookups/shared_lookups.h"
#include "features/medicine/medicine_expiry.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_counter_look.h"
#include "features/retail_counter/retail_counter_state.h"
#include "features/retail_counter/retail_sale.h"
#include "features/retail_counter/retail_sale_flow.h"
#include "shared/session/page_host.h"
#include "shared/session/page_index.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/page_redraw.h"

namespace tessaro {

namespace {

const QColor shade{0xf4, 0xf7, 0xfb};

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
    , _medicines(state.medicineSearch())
    , _flow(RetailSaleFlow::of(state))
{
    setObjectName(QStringLiteral("retailCounter"));
    setAccessibleName(QStringLiteral("Retail POS (B2C)"));
    _redraw = new PageRedraw(this, [this] { render(); });
    setStyleSheet(counterFontRule);
    // The page itself listens for the counter's keys while no field has the focus.
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGrid(), 1);
    // A notice (a bill held, a sale saved) floats above the totals and the actions,
    // never over NEW, BILL or the HELD badge it may point to.
    QWidget *footer = buildFooter();
    QWidget *actions = buildActionBar();
    NoticeBar::keepClear(footer);
    NoticeBar::keepClear(actions);
    layout->addWidget(footer);
    layout->addWidget(actions);
    connectSearch();

    connect(&state, &RetailCounterState::changed, this, &RetailCounterPage::render);
    // The header shows the next bill number and today's count from the lookups.
    connect(&state.lookups(), &SharedLookups::invoiceSummaryChanged, this, &RetailCounterPage::render);
    _flow.setDialogHost(this);
    connect(&_flow, &RetailSaleFlow::patientFocusWanted, this, &RetailCounterPage::focusPatient);
    connect(&_flow, &RetailSaleFlow::cartFocusWanted, this, [this] {
        if (isVisible())
            focusSearch();
    });
    connect(this, &RetailCounterPage::checkoutRequested, &_flow, &RetailSaleFlow::openPosCheckout);
    connect(this, &RetailCounterPage::holdRequested, &_flow, &RetailSaleFlow::holdPosBill);
    connect(this, &RetailCounterPage::heldBillsRequested, &_flow, &RetailSaleFlow::showHeldBillsDialog);
    connect(_medicines.get(), &MedicineListNotifier::changed, this, &RetailCounterPage::updateOptions);
    // Looked at once the list is done changing: a search publishes its text before its
    // load starts, and in between the list looks settled with no items.
    connect(_medicines.get(), &MedicineListNotifier::changed, this, &RetailCounterPage::takePendingEnter,
            Qt::QueuedConnection);
    render();
}

RetailCounterPage::~RetailCounterPage() = default;

QLineEdit *RetailCounterPage::searchField() const
{
    return _searchRow->field();
}

PosCartRow *RetailCounterPage::row(int index) const
{
    return index >= 0 && index < _rows.size() ? _rows[index] : nullptr;
}

// ---------------------------------------------------------------- building

QWidget *RetailCounterPage::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("posFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#posFooter { %1 }").arg(posPanelStyle()));
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);

    auto column = [&](int stretch) {
        auto *panel = new QVBoxLayout;
        panel->setSpacing(4);
        layout->addLayout(panel, stretch);
        return panel;
    };
    auto separator = [&] {
        auto *line = new QFrame(footer);
        line->setFrameShape(QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
        layout->addWidget(line);
    };
    auto figure = [&](QVBoxLayout *panel, const QString &caption, const QString &objectName) {
        auto *row = new QHBoxLayout;
        row->addWidget(posLabel(caption, footer));
        QLabel *value = posLabel(QString(), footer, objectName);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(value, 1);
        panel->addLayout(row);
        return value;
    };

    QVBoxLayout *linePanel = column(5);
    // A long name or batch ends in an ellipsis, the whole line in its tooltip.
    _lineItem = new ElidedLabel(QString(), footer);
    _lineItem->setObjectName(QStringLiteral("posLineItem"));
    _lineBatch = new ElidedLabel(QString(), footer);
    _lineBatch->setObjectName(QStringLiteral("posLineBatch"));
    _lineExpiry = new ElidedLabel(QString(), footer);
    _lineExpiry->setObjectName(QStringLiteral("posLineExpiry"));
    for (QLabel *label : {_lineItem, _lineBatch, _lineExpiry})
        linePanel->addWidget(label);
    linePanel->addStretch(1);
    separator();
    QVBoxLayout *valuePanel = column(3);
    _mrpValue = figure(valuePanel, QStringLiteral("MRP Value :"), QStringLiteral("posMrpValue"));
    _amount = figure(valuePanel, QStringLiteral("Amount    :"), QStringLiteral("posAmount"));
    _balance = figure(valuePanel, QStringLiteral("Balance   :"), QStringLiteral("posBalance"));
    valuePanel->addStretch(1);
    separator();
    QVBoxLayout *totalsPanel = column(4);
    _valueOfGoods =
        figure(totalsPanel, QStringLiteral("VALUE OF GOODS :"), QStringLiteral("posValueOfGoods"));
    _discount = figure(totalsPanel, QStringLiteral("DISCOUNT       :"), QStringLiteral("posDiscount"));
    _tax = figure(totalsPanel, QStringLiteral("GST%           :"), QStringLiteral("posTax"));
    _total = figure(totalsPanel, QStringLiteral("TOTAL AMOUNT   :"), QStringLiteral("posTotal"));
    return footer;
}

QWidget *RetailCounterPage::buildActionBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("posActionBar"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto button = [&](const QString &label, const QString &objectName, const QColor &text,
                      const QColor &fill) {
        auto *action = new QPushButton(label, bar);
        action->setObjectName(objectName);
        action->setAccessibleName(label);
        action->setCursor(Qt::PointingHandCursor);
        action->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                " padding: 6px 14px; font-weight: 700; }"
                "QPushButton:focus { border: 2px solid %4; }"
                "QPushButton:disabled { color: %5; background: %6; border-color: %6; }")
                .arg(text.name(), fill.name(), fill.darker(115).name(), theme::primaryDark.name(),
                     theme::disabledText.name(), theme::disabledFill.name()));
        layout->addWidget(action);
        return action;
    };
    QPushButton *purchase =
        button(QStringLiteral("PURC"), QStringLiteral("posPurchaseButton"), theme::textPrimary, shade);
    _holdButton = button(QStringLiteral("HOLD"), QStringLiteral("posHoldButton"), Qt::white, theme::warning);
    _newButton =
        button(QStringLiteral("NEW [F12]"), QStringLiteral("posNewButton"), theme::textPrimary, shade);
    _billButton =
        button(QStringLiteral("BILL [F9/End]"), QStringLiteral("posBillButton"), Qt::white, theme::primary);
    _heldBadge = button(QString(), QStringLiteral("posHeldBadge"), Qt::white, theme::noticeBackground);
    layout->addStretch(1);
    QLabel *poweredBy = posLabel(QStringLiteral("Powered by Morvane Zevo"), bar);
    poweredBy->setStyleSheet(QStringLiteral("font-size: 9px; color: %1;").arg(theme::textMuted.name()));
    layout->addWidget(poweredBy);

    connect(purchase, &QPushButton::clicked, this,
            [this] { _state.host().showPage(shellpage::purchaseEntry); });
    connect(_holdButton, &QPushButton::clicked, this, [this] {
        if (!_state.fields.cartLines.isEmpty())
            emit holdRequested();
    });
    connect(_newButton, &QPushButton::clicked, this, &RetailCounterPage::startNewBill);
    connect(_billButton, &QPushButton::clicked, this, &RetailCounterPage::askForCheckout);
    connect(_heldBadge, &QPushButton::clicked, this, &RetailCounterPage::heldBillsRequested);
    for (QPushButton *action : {purchase, _holdButton, _newButton, _billButton, _heldBadge})
        watchKeys(action);
    return bar;
}

void RetailCounterPage::watchKeys(QWidget *widget)
{
    widget->installEventFilter(this);
}

// ---------------------------------------------------------------- drawing

void RetailCounterPage::render()
{
    if (_redraw->postpone())
        return;
    renderHeader();
    renderRows();
    renderFooter();
    renderActions();
}

void RetailCounterPage::renderFooter()
{
    const QList<PosCartLine> &lines = _state.fields.cartLines;
    if (lines.isEmpty()) {
        setPosLabelText(_lineItem, QStringLiteral("Item    : "));
        setPosLabelText(_lineBatch, QString());
        setPosLabelText(_lineExpiry, QString());
    } else {
        const PosCartLine &last = lines.last();
        const MedicineItem &medicine = last.medicine;
        const double available = last.available();
        setPosLabelText(_lineItem, QStringLiteral("Item    : ") + medicine.medicineName + QLatin1Char(' ')
                                       + medicine.genericName.value_or(QString()));
        setPosLabelText(_lineBatch, QStringLiteral("Batch   : ") + medicine.batchNumber.value_or(QString()));
        setPosLabelText(
            _lineExpiry,
            QStringLiteral("Expiry  : %1     Stock: %2 strips / %3 tabs")
                .arg(formatExpiry(medicine.expiryDate),
                     QString::number(std::floor(available / double(medicine.packSize())) + 0.0, 'f', 0),
                     wholeNumberText(available)));
    }
    const PosTotals totals = posTotals(lines);
    setPosLabelText(_mrpValue, amountText(totals.mrpValue));
    setPosLabelText(_amount, amountText(totals.total));
    setPosLabelText(_balance, amountText(totals.balance));
    // What the customer saves shows in green.
    const bool saving = totals.balance > 0;
    if (_balance->property("saving").toBool() != saving || _balance->styleSheet().isEmpty()) {
        _balance->setProperty("saving", saving);
        _balance->setStyleSheet(
            QStringLiteral("color: %1;").arg(saving ? theme::success.name() : QStringLiteral("black")));
    }
    setPosLabelText(_valueOfGoods, amountText(totals.valueOfGoods));
    setPosLabelText(_discount, amountText(totals.discount));
    setPosLabelText(_tax, amountText(totals.tax));
    setPosLabelText(_total, amountText(totals.total));
}

void RetailCounterPage::renderActions()
{
    const RetailCounterFields &retail = _state.fields;
    // While a sale is being saved its lines can be neither parked, wiped nor edited.
    _holdButton->setEnabled(!retail.cartLines.isEmpty() && !retail.posSubmitting);
    _newButton->setEnabled(!retail.posSubmitting);
    _rowsHost->setEnabled(!retail.posSubmitting);
    _billButton->setEnabled(canBill());
    _heldBadge->setVisible(!retail.heldBills.isEmpty());
    _heldBadge->setText(QStringLiteral("HELD: %1").arg(retail.heldBills.size()));
    _heldBadge->setAccessibleName(_heldBadge->text());
}

// ---------------------------------------------------------------- keys

bool RetailCounterPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && handlePageKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == this && event->type() == QEvent::KeyPress
        && typeIntoSearch(static_cast<QKeyEvent *>(event)))
        return true;
    if ((watched == _patient || watched == _doctor)
        && handlePartyFieldEvent(static_cast<QLineEdit *>(watched), event))
        return true;
    if (event->type() == QEvent::FocusIn && watched != this) {
        auto *widget = static_cast<QWidget *>(watched);
        if (_rowsHost->isAncestorOf(widget))
            _scroll->ensureWidgetVisible(widget, 0, 4);
    }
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
    focusSearch();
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
        _state.fields.searchText.clear();
        _searchRow->field()->clear();
        focusSearch();
        break;
    case Qt::Key_F2:
        _patient->setFocus(Qt::ShortcutFocusReason);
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
    _searchRow->placeOptions();
}

void RetailCounterPage::focusPatient()
{
    if (!isVisible())
        return;
    _patient->setFocus(Qt::OtherFocusReason);
    // The walk-in name stands selected: the next patient's name typed replaces it.
    _patient->selectAll();
}

void RetailCounterPage::focusSearch()
{
    QLineEdit *search = _searchRow->field();
    search->setFocus(Qt::OtherFocusReason);
    _scroll->ensureWidgetVisible(_searchRow, 0, 4);
}

// ---------------------------------------------------------------- bill

bool RetailCounterPage::canBill() const
{
    return !_state.fields.cartLines.isEmpty() && !_state.fields.posSubmitting;
}

void RetailCounterPage::askForCheckout()
{
    if (!canBill())
        return;
    // The checkout sums what the grid shows, so a quantity still being typed counts.
    commitFocusedCell();
    if (validPosBillLines(_state.fields.cartLines).isEmpty()) {
        _state.host().showMessage(
            QStringLiteral("Add medicines with valid sale price and quantity before checkout."));
        return;
    }
    // The doctor or Reg.No. may have been cleared since a scheduled line went on.
    if (scheduleNeedsUnmetAtCheckout())
        return;
    // A scan whose Enter still waits for the list would add a line behind the open
    // checkout, and the bill that follows would lose it unsold.
    _pendingEnter.reset();
    emit checkoutRequested();
}

void RetailCounterPage::startNewBill()
{
    // The lines of a sale being saved stay until it ends.
    if (_state.fields.posSubmitting)
        return;
    _pendingEnter.reset();
    _flow.clearPosBill();
}

} // namespace tessaro
