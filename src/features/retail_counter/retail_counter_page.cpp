#include "features/retail_counter/retail_counter_page.h"

#include <cmath>

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/widgets/elided_label.h"
#include "shared/theme/app_theme.h"
#include "features/medicine/medicine_expiry.h"
#include "features/medicine/medicine_list_notifier.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/pos_grid_input.h"
#include "features/retail_counter/pos_medicine_search.h"
#include "features/retail_counter/pos_search_row.h"
#include "features/retail_counter/retail_bill.h"
#include "features/retail_counter/retail_sale.h"
#include "features/retail_counter/retail_sale_flow.h"
#include "features/retail_counter/schedule_dialog.h"
#include "features/shell/erp_shell_screen_state.h"
#include "features/shell/shell_nav_item.h"
#include "features/wholesale_counter/suggestion_popup.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

namespace {

// The new or changed row is drawn before the focus goes to it.
constexpr int focusDelayMs = 150;
constexpr int stockNoticeMs = 2000;
constexpr int partyOptionsWidth = 320;
constexpr int partyOptionsHeight = 200;

const QColor shade{0xf4, 0xf7, 0xfb};
const QColor overStockFill{0xfe, 0xe2, 0xe2};
const QColor overStockRed{0xdc, 0x26, 0x26};
const QColor overStockText{0x7f, 0x1d, 0x1d};

// The space-padded captions line up only in a monospaced face: Courier where the system
// has it, else a face drawn to its measure. Set by style sheet, since the style sheets of
// the shell and of the counter's panels would not pass a font set on the page down.
const QString counterFontRule = QStringLiteral(
    "QWidget { font-family: \"Courier\", \"Courier New\", \"Nimbus Mono PS\", \"DejaVu Sans Mono\";"
    " font-size: 10pt; }"
    "QLabel#posTotal { font-size: 13pt; font-weight: 700; }");

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName = {})
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    label->setAccessibleName(text);
    return label;
}

void setLabelText(QLabel *label, const QString &text)
{
    if (auto *elided = qobject_cast<ElidedLabel *>(label)) {
        if (elided->fullText() != text)
            elided->setFullText(text);
        return;
    }
    if (label->text() != text) {
        label->setText(text);
        label->setAccessibleName(text);
    }
}

void setFieldText(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

QString panelStyle()
{
    return QStringLiteral("background: white; border: 1px solid %1;").arg(theme::border.name());
}

} // namespace

RetailCounterPage::RetailCounterPage(ErpShellScreenState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _medicines(state.container().readShared(medicineListProvider))
    , _flow(RetailSaleFlow::of(state))
{
    setObjectName(QStringLiteral("retailCounter"));
    setAccessibleName(QStringLiteral("Retail POS (B2C)"));
    setStyleSheet(counterFontRule);
    // The page itself listens for the counter's keys while no field has the focus.
    setFocusPolicy(Qt::StrongFocus);
    installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(buildHeader());

    auto *gridFrame = new QWidget(this);
    gridFrame->setObjectName(QStringLiteral("posGrid"));
    auto *gridColumn = new QVBoxLayout(gridFrame);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    gridColumn->addWidget(buildGridHeading());
    _scroll = new QScrollArea(gridFrame);
    _scroll->setObjectName(QStringLiteral("posGridBody"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _rowsHost = new QWidget;
    _rowsHost->setObjectName(QStringLiteral("posGridRows"));
    // One style sheet for every cell of the grid: a focused cell takes a teal border,
    // a quantity past the stock is red, and a cell changes its look by its property
    // alone, so a redraw restyles only the cells that changed.
    _rowsHost->setStyleSheet(
        QStringLiteral(
            "QWidget#posGridRows { background: white; border-bottom: 1px solid %1; }"
            "QLineEdit[posCell=\"true\"] { margin: 3px 4px; border: 1px solid %2; border-radius: 3px;"
            " background: white; color: %3; }"
            "QLineEdit[posCell=\"true\"]:focus { border: 2px solid %4; }"
            "QLineEdit[posCell=\"true\"][overStock=\"true\"] { background: %5; border: 1px solid %6; color: "
            "%7; }"
            "QLineEdit[posCell=\"true\"][overStock=\"true\"]:focus { background: white; border: 2px solid %6;"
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
    _searchRow = new PosSearchRow(this, _rowsHost);
    _rowsLayout->addWidget(_searchRow);
    _rowsLayout->addStretch(1);
    _scroll->setWidget(_rowsHost);
    gridColumn->addWidget(_scroll, 1);
    gridFrame->setStyleSheet(
        QStringLiteral("QWidget#posGrid { border: 1px solid %1; }").arg(theme::border.name()));
    layout->addWidget(gridFrame, 1);

    layout->addWidget(buildFooter());
    layout->addWidget(buildActionBar());

    QLineEdit *search = _searchRow->field();
    connect(search, &QLineEdit::textChanged, this, &RetailCounterPage::onSearchEdited);
    connect(_searchRow, &PosSearchRow::enterPressed, this, &RetailCounterPage::onSearchEnter);
    connect(_searchRow, &PosSearchRow::optionClicked, this, &RetailCounterPage::chooseOption);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, _searchRow, &PosSearchRow::placeOptions);
    watchKeys(search);
    // The grid's scroll area would take End and the arrows for scrolling.
    watchKeys(_scroll);

    connect(&state, &ErpShellScreenState::changed, this, &RetailCounterPage::render);
    _flow.setDialogHost(this);
    connect(&_flow, &RetailSaleFlow::patientFocusWanted, this, &RetailCounterPage::focusPatient);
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

QLineEdit *RetailCounterPage::headerField(const QString &objectName, const QString &caption)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setAccessibleName(caption);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid %1; padding: 2px 4px;"
                       " background: transparent; }"
                       "QLineEdit:focus { border-bottom: 2px solid %2; }")
            .arg(QStringLiteral("#94a3b8"), theme::primary.name()));
    watchKeys(field);
    return field;
}

QWidget *RetailCounterPage::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("posHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#posHeader { %1 }").arg(panelStyle()));
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(12, 8, 12, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    _billNumber = plainLabel(QString(), header, QStringLiteral("posBillNumber"));
    _billNumber->setStyleSheet(QStringLiteral("font-weight: 700;"));
    _date = plainLabel(QString(), header, QStringLiteral("posDate"));
    _patient = headerField(QStringLiteral("posPatientField"), QStringLiteral("Patient"));
    _doctor = headerField(QStringLiteral("posDoctorField"), QStringLiteral("Doctor"));
    _address = headerField(QStringLiteral("posAddressField"), QStringLiteral("Address"));
    _regNo = headerField(QStringLiteral("posRegNoField"), QStringLiteral("Reg.No."));

    grid->addWidget(_billNumber, 0, 0, 1, 2);
    grid->addWidget(plainLabel(QStringLiteral("Patient : "), header), 1, 0);
    grid->addWidget(_patient, 1, 1);
    grid->addWidget(plainLabel(QStringLiteral("Doctor  : "), header), 2, 0);
    auto *doctorRow = new QHBoxLayout;
    doctorRow->setSpacing(4);
    doctorRow->addWidget(_doctor, 1);
    _addDoctor = new QToolButton(header);
    _addDoctor->setObjectName(QStringLiteral("posAddDoctorButton"));
    _addDoctor->setToolTip(QStringLiteral("Add Doctor"));
    _addDoctor->setAccessibleName(QStringLiteral("Add Doctor"));
    _addDoctor->setIcon(lineIconAsIcon(LineIcon::Add, theme::primaryDark));
    _addDoctor->setIconSize(QSize(16, 16));
    _addDoctor->setAutoRaise(true);
    _addDoctor->setCursor(Qt::PointingHandCursor);
    watchKeys(_addDoctor);
    doctorRow->addWidget(_addDoctor);
    grid->addLayout(doctorRow, 2, 1);
    grid->addWidget(_date, 0, 3, 1, 2);
    grid->addWidget(plainLabel(QStringLiteral("Address : "), header), 1, 3);
    grid->addWidget(_address, 1, 4);
    grid->addWidget(plainLabel(QStringLiteral("Reg.No. : "), header), 2, 3);
    grid->addWidget(_regNo, 2, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnMinimumWidth(2, 24);
    grid->setColumnStretch(4, 1);

    // The header's texts live in the shell state, so a change of page keeps them.
    connect(_patient, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.retail.patientText = text;
        updatePartyOptions(_patient);
    });
    connect(_doctor, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.retail.doctorText = text;
        updatePartyOptions(_doctor);
    });
    connect(_addDoctor, &QToolButton::clicked, &_flow, &RetailSaleFlow::showAddDoctorDialog);
    // The option lists float over the page and never take the focus from their field.
    _patientPopup = new SuggestionPopup(_patient, this, partyOptionsWidth, partyOptionsHeight);
    _patientPopup->setObjectName(QStringLiteral("posPatientOptions"));
    _patientPopup->setAccessibleName(QStringLiteral("Patient options"));
    _doctorPopup = new SuggestionPopup(_doctor, this, partyOptionsWidth, partyOptionsHeight);
    _doctorPopup->setObjectName(QStringLiteral("posDoctorOptions"));
    _doctorPopup->setAccessibleName(QStringLiteral("Doctor options"));
    connect(_patientPopup, &SuggestionPopup::chosen, this,
            [this](int row) { choosePartyOption(_patient, row); });
    connect(_doctorPopup, &SuggestionPopup::chosen, this,
            [this](int row) { choosePartyOption(_doctor, row); });
    // Installed again so that the page sees Enter before the option list does.
    watchKeys(_patient);
    watchKeys(_doctor);
    connect(_address, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.retail.addressText = text; });
    connect(_regNo, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.retail.regNoText = text; });
    // Enter walks the header as the clerk fills it: Patient, Doctor, then the search.
    connect(_patient, &QLineEdit::returnPressed, this, [this] { _doctor->setFocus(Qt::OtherFocusReason); });
    connect(_doctor, &QLineEdit::returnPressed, this, &RetailCounterPage::focusSearch);
    return header;
}

QWidget *RetailCounterPage::buildGridHeading()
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
        QLabel *label = plainLabel(QString::fromLatin1(titles[column]), heading);
        label->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        cells[size_t(column)] = label;
    }
    PosCartRow::addColumns(layout, cells);
    return heading;
}

QWidget *RetailCounterPage::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("posFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setStyleSheet(QStringLiteral("QWidget#posFooter { %1 }").arg(panelStyle()));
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
        row->addWidget(plainLabel(caption, footer));
        QLabel *value = plainLabel(QString(), footer, objectName);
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
    QLabel *poweredBy = plainLabel(QStringLiteral("Powered by Morvane Zevo"), bar);
    poweredBy->setStyleSheet(QStringLiteral("font-size: 9px; color: %1;").arg(theme::textMuted.name()));
    layout->addWidget(poweredBy);

    connect(purchase, &QPushButton::clicked, this, [this] {
        _state.frame.selectedIndex = shellpage::purchaseEntry;
        _state.rebuild();
    });
    connect(_holdButton, &QPushButton::clicked, this, [this] {
        if (!_state.retail.cartLines.isEmpty())
            emit holdRequested();
    });
    connect(_newButton, &QPushButton::clicked, this, &RetailCounterPage::_clearPosBill);
    connect(_billButton, &QPushButton::clicked, this, &RetailCounterPage::_openPosCheckout);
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
    renderHeader();
    renderRows();
    renderFooter();
    renderActions();
}

void RetailCounterPage::renderHeader()
{
    const LookupFields &lookups = _state.lookups.fields();
    setLabelText(_billNumber, QStringLiteral("Bill No. : %1  |  Today's Bills: %2")
                                  .arg(lookups.nextInvoiceNumber.value_or(QStringLiteral("AUTO-GEN")),
                                       QString::number(lookups.todayInvoiceCount)));
    setLabelText(_date,
                 QStringLiteral("Date    : ") + QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy")));
    const RetailCounterFields &retail = _state.retail;
    setFieldText(_patient, retail.patientText);
    setFieldText(_doctor, retail.doctorText);
    setFieldText(_address, retail.addressText);
    setFieldText(_regNo, retail.regNoText);
    setFieldText(_searchRow->field(), retail.searchText);
}

PosCartRow *RetailCounterPage::makeRow(qint64 key)
{
    auto *row = new PosCartRow(key, _rowsHost);
    connect(row, &PosCartRow::cellEdited, this, &RetailCounterPage::onCellEdited);
    connect(row, &PosCartRow::cellCommitted, this, &RetailCounterPage::commitCell);
    connect(row, &PosCartRow::removeClicked, this, &RetailCounterPage::removeLine);
    for (PosCell cell : {PosCell::Strips, PosCell::Tabs, PosCell::Discount})
        watchKeys(row->cell(cell));
    watchKeys(row->removeButton());
    return row;
}

void RetailCounterPage::renderRows()
{
    const QList<PosCartLine> &lines = _state.retail.cartLines;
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
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        _rows[i]->sync(lines[i], int(i));
}

void RetailCounterPage::renderFooter()
{
    const QList<PosCartLine> &lines = _state.retail.cartLines;
    if (lines.isEmpty()) {
        setLabelText(_lineItem, QStringLiteral("Item    : "));
        setLabelText(_lineBatch, QString());
        setLabelText(_lineExpiry, QString());
    } else {
        const PosCartLine &last = lines.last();
        const MedicineItem &medicine = last.medicine;
        const double available = last.available();
        setLabelText(_lineItem, QStringLiteral("Item    : ") + medicine.medicineName + QLatin1Char(' ')
                                    + medicine.genericName.value_or(QString()));
        setLabelText(_lineBatch, QStringLiteral("Batch   : ") + medicine.batchNumber.value_or(QString()));
        setLabelText(
            _lineExpiry,
            QStringLiteral("Expiry  : %1     Stock: %2 strips / %3 tabs")
                .arg(formatExpiry(medicine.expiryDate),
                     QString::number(std::floor(available / double(medicine.packSize())) + 0.0, 'f', 0),
                     wholeNumberText(available)));
    }
    const PosTotals totals = posTotals(lines);
    setLabelText(_mrpValue, amountText(totals.mrpValue));
    setLabelText(_amount, amountText(totals.total));
    setLabelText(_balance, amountText(totals.balance));
    // What the customer saves shows in green.
    const bool saving = totals.balance > 0;
    if (_balance->property("saving").toBool() != saving || _balance->styleSheet().isEmpty()) {
        _balance->setProperty("saving", saving);
        _balance->setStyleSheet(
            QStringLiteral("color: %1;").arg(saving ? theme::success.name() : QStringLiteral("black")));
    }
    setLabelText(_valueOfGoods, amountText(totals.valueOfGoods));
    setLabelText(_discount, amountText(totals.discount));
    setLabelText(_tax, amountText(totals.tax));
    setLabelText(_total, amountText(totals.total));
}

void RetailCounterPage::renderActions()
{
    const RetailCounterFields &retail = _state.retail;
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
    if (watched == _patient || watched == _doctor) {
        auto *field = static_cast<QLineEdit *>(watched);
        SuggestionPopup *popup = field == _patient ? _patientPopup : _doctorPopup;
        if (event->type() == QEvent::FocusIn) {
            updatePartyOptions(field);
        } else if (event->type() == QEvent::FocusOut) {
            if (field == _patient)
                _flow.leavePatientField();
            else
                _flow.leaveDoctorField();
        } else if (event->type() == QEvent::KeyPress && popup->isOpen()) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (isEnter(key)) {
                // The highlighted option, then on: Patient to Doctor, Doctor to the search.
                choosePartyOption(field, popup->currentRow());
                popup->dismiss();
                emit field->returnPressed();
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusIn && watched != this) {
        auto *widget = static_cast<QWidget *>(watched);
        if (_rowsHost->isAncestorOf(widget))
            _scroll->ensureWidgetVisible(widget, 0, 4);
    }
    return QWidget::eventFilter(watched, event);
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
        _clearPosBill();
        break;
    case Qt::Key_Escape:
        _state.retail.searchText.clear();
        _searchRow->field()->clear();
        focusSearch();
        break;
    case Qt::Key_F2:
        _patient->setFocus(Qt::ShortcutFocusReason);
        break;
    default:
        _openPosCheckout();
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

void RetailCounterPage::updatePartyOptions(QLineEdit *field)
{
    const bool patient = field == _patient;
    QList<LookupItem> &choices = patient ? _patientChoices : _doctorChoices;
    choices = patient ? _flow.patientOptions(field->text()) : _flow.doctorOptions(field->text());
    QStringList labels;
    labels.reserve(choices.size());
    for (const LookupItem &item : std::as_const(choices))
        labels << item.name.toUpper();
    (patient ? _patientPopup : _doctorPopup)->setSuggestions(labels);
}

void RetailCounterPage::choosePartyOption(QLineEdit *field, int row)
{
    const QList<LookupItem> &choices = field == _patient ? _patientChoices : _doctorChoices;
    if (row < 0 || row >= choices.size())
        return;
    const LookupItem chosen = choices[row];
    if (field == _patient)
        _flow.choosePatient(chosen);
    else
        _flow.chooseDoctor(chosen);
}

void RetailCounterPage::focusSearch()
{
    QLineEdit *search = _searchRow->field();
    search->setFocus(Qt::OtherFocusReason);
    _scroll->ensureWidgetVisible(_searchRow, 0, 4);
}

// ---------------------------------------------------------------- search

void RetailCounterPage::onSearchEdited(const QString &text)
{
    _state.retail.searchText = text;
    if (_pendingEnter && *_pendingEnter != text)
        _pendingEnter.reset();
    updateOptions();
    // The counter finds every medicine in stock, not only the page the list last
    // loaded: the list searches the server (or the cache) for what is typed here. The
    // list already holding this search needs no new load.
    if (_medicines->searchPending() || _medicines->state().query != text.trimmed())
        _medicines->onSearchChanged(text);
}

void RetailCounterPage::updateOptions()
{
    _searchRow->setOptions(posSearchOptions(_medicines->state().items, _searchRow->field()->text()));
}

void RetailCounterPage::onSearchEnter()
{
    const QString text = _searchRow->field()->text();
    if (text.isEmpty())
        return;
    const MedicineListState &list = _medicines->state();
    // A scanned code arrives with its Enter long before the list has loaded it.
    if (_medicines->searchPending() || list.isLoading || list.query != text.trimmed()) {
        _pendingEnter = text;
        return;
    }
    chooseOption(_searchRow->highlighted());
}

void RetailCounterPage::takePendingEnter()
{
    if (!_pendingEnter)
        return;
    const MedicineListState &list = _medicines->state();
    if (_medicines->searchPending() || list.isLoading || list.query != _pendingEnter->trimmed())
        return;
    _pendingEnter.reset();
    chooseOption(_searchRow->options().isEmpty() ? -1 : 0);
}

void RetailCounterPage::chooseOption(int index)
{
    const QList<MedicineItem> options = _searchRow->options();
    if (index < 0 || index >= options.size())
        return;
    const MedicineItem chosen = options[index];
    _searchRow->field()->setText(chosen.medicineName);
    _addMedicineToPos(chosen);
    // Emptied whether or not the medicine went on the bill.
    _searchRow->field()->clear();
}

void RetailCounterPage::_addMedicineToPos(const MedicineItem &medicine)
{
    if (!(medicine.packPrice() > 0)) {
        _state.showShellMessage(
            medicine.medicineName
            + QStringLiteral(" has no sale/MRP price. Update stock or purchase entry first."));
        return;
    }
    const RetailCounterFields &retail = _state.retail;
    const DrugSchedule schedule = drugScheduleOf(medicine.drugSchedule);
    const bool doctorGiven = retail.doctorId.has_value() || !retail.doctorText.trimmed().isEmpty();
    const bool regNoGiven = !retail.regNoText.trimmed().isEmpty();
    if (scheduleNeedsMet(schedule, doctorGiven, regNoGiven)) {
        _doAddToPos(medicine);
        return;
    }
    // Nothing is added, now or later: once the fields are filled in, the clerk chooses
    // the medicine again.
    showScheduleDialog(schedule, medicine.medicineName, doctorGiven, regNoGiven);
}

void RetailCounterPage::showScheduleDialog(DrugSchedule schedule, const QString &medicineName,
                                           bool doctorGiven, bool regNoGiven)
{
    auto *dialog = new ScheduleDialog(schedule, medicineName, doctorGiven, regNoGiven, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        if (result != QDialog::Accepted)
            return;
        QLineEdit *target = dialog->focusTarget() == ScheduleFocus::RegNo ? _regNo : _doctor;
        target->setFocus(Qt::OtherFocusReason);
    });
    dialog->open();
}

void RetailCounterPage::_doAddToPos(const MedicineItem &medicine)
{
    const qint64 key = addToBill(_state.retail.cartLines, medicine);
    _state.rebuild();
    focusStripsSoon(key);
}

void RetailCounterPage::focusStripsSoon(qint64 key)
{
    QTimer::singleShot(focusDelayMs, this, [this, key] {
        // A counter that left the screen meanwhile keeps the focus where it is.
        if (!isVisible())
            return;
        if (PosCartRow *row = _rowsByKey.value(key))
            row->cell(PosCell::Strips)->setFocus(Qt::OtherFocusReason);
    });
}

// ---------------------------------------------------------------- cells

namespace {

PosCartLine *lineByKey(QList<PosCartLine> &lines, qint64 key)
{
    for (PosCartLine &line : lines) {
        if (line.key == key)
            return &line;
    }
    return nullptr;
}

} // namespace

void RetailCounterPage::onCellEdited(qint64 key, PosCell cell, const QString &text)
{
    PosCartLine *line = lineByKey(_state.retail.cartLines, key);
    if (!line)
        return;
    switch (cell) {
    case PosCell::Strips:
        line->stripsText = text;
        break;
    case PosCell::Tabs:
        line->tabsText = text;
        break;
    case PosCell::Discount:
        // A discount counts as it is typed, before it is committed.
        line->discountText = text;
        _state.rebuild();
        break;
    }
}

void RetailCounterPage::commitCell(qint64 key, PosCell cell, const QString &text, bool moveOn)
{
    PosCartLine *line = lineByKey(_state.retail.cartLines, key);
    if (!line)
        return; // the line was removed with its row
    std::optional<QString> warning;
    switch (cell) {
    case PosCell::Strips:
        warning = line->commitStrips(text);
        break;
    case PosCell::Tabs:
        warning = line->commitTabs(text);
        break;
    case PosCell::Discount:
        line->commitDiscount(text);
        break;
    }
    _state.rebuild();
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

void RetailCounterPage::removeLine(qint64 key)
{
    QList<PosCartLine> &lines = _state.retail.cartLines;
    lines.removeIf([key](const PosCartLine &line) { return line.key == key; });
    _state.rebuild();
}

// ---------------------------------------------------------------- bill

bool RetailCounterPage::canBill() const
{
    return !_state.retail.cartLines.isEmpty() && !_state.retail.posSubmitting;
}

void RetailCounterPage::_openPosCheckout()
{
    if (!canBill())
        return;
    // The checkout sums what the grid shows, so a quantity still being typed counts.
    commitFocusedCell();
    if (validPosBillLines(_state.retail.cartLines).isEmpty()) {
        _state.showShellMessage(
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

void RetailCounterPage::commitFocusedCell()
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

bool RetailCounterPage::scheduleNeedsUnmetAtCheckout()
{
    const RetailCounterFields &retail = _state.retail;
    const bool doctorGiven = retail.doctorId.has_value() || !retail.doctorText.trimmed().isEmpty();
    const bool regNoGiven = !retail.regNoText.trimmed().isEmpty();
    for (const PosCartLine &line : retail.cartLines) {
        const DrugSchedule schedule = drugScheduleOf(line.medicine.drugSchedule);
        if (!scheduleNeedsMet(schedule, doctorGiven, regNoGiven)) {
            showScheduleDialog(schedule, line.medicine.medicineName, doctorGiven, regNoGiven);
            return true;
        }
    }
    return false;
}

void RetailCounterPage::_clearPosBill()
{
    // The lines of a sale being saved stay until it ends.
    if (_state.retail.posSubmitting)
        return;
    _pendingEnter.reset();
    _flow.clearPosBill();
}

} // namespace tessaro
