#include "features/wholesale_counter/wholesale_counter_screen.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/buyer_match.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/suggestion_popup.h"
#include "features/wholesale_counter/wholesale_counter_dialogs.h"
#include "features/wholesale_counter/wholesale_invoice_submit.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_line_row.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "shared/widgets/figure_label.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/elided_label.h"

namespace tessaro {

namespace {

constexpr int buyerSuggestionWidth = 350;
constexpr int buyerSuggestionMaxHeight = 250;
constexpr int footerInputWidth = 80;
constexpr int spinnerStepMs = 80;
const QColor headingBand{0x1e, 0x29, 0x3b};
const QColor creditGreen{0x15, 0x80, 0x3d};

struct Choice
{
    const char *label;
    const char *value;
};

constexpr Choice paymentChoices[] = {
    {"Credit Account", "credit"},
    {"Cash Payment", "cash"},
    {"UPI / Scan QR", "upi"},
    {"Bank Transfer", "bank"},
};

constexpr Choice gstChoices[] = {
    {"Intrastate (CGST + SGST)", "intra"},
    {"Interstate (IGST)", "inter"},
};

QFrame *card(const QString &objectName, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(objectName, theme::surface.name(), theme::border.name()));
    return frame;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAccessibleName(text);
    label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
    return label;
}

QComboBox *choiceBox(const QString &objectName, const QString &name, const Choice *choices, int count,
                     QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    box->setAccessibleName(name);
    for (int index = 0; index < count; ++index)
        box->addItem(QString::fromUtf8(choices[index].label), QString::fromLatin1(choices[index].value));
    return box;
}

void selectValue(QComboBox *box, const QString &value)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(value));
}

void setTextIfChanged(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

QLabel *separator(QWidget *parent)
{
    auto *bar = plainLabel(QStringLiteral("|"), parent);
    bar->setAccessibleName(QStringLiteral("separator"));
    bar->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    return bar;
}

// A small open circle that turns, in place of the save button's tick while saving.
QIcon progressIcon(int angle)
{
    QPixmap pixmap(QSize(36, 36));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(QRectF(5, 5, 26, 26), -angle * 16, 270 * 16);
    return QIcon(pixmap);
}

} // namespace

WholesaleCounterScreen::WholesaleCounterScreen(WholesaleCounterState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
    , _clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("wholesaleCounter"));
    setAccessibleName(QStringLiteral("Wholesale Invoice (B2B)"));
    _redraw = new PageRedraw(this, [this] { render(); });
    setFocusPolicy(Qt::ClickFocus);
    _dialogs = new WholesaleCounterDialogs(state, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(buildHeader());
    layout->addWidget(buildGrid(), 1);
    layout->addWidget(buildFooter());

    addShortcut(Qt::Key_F9, [this] { save(); });
    addShortcut(Qt::Key_F2, [this] { _buyer->setFocus(Qt::ShortcutFocusReason); });
    addShortcut(Qt::Key_F3, [this] { focusLastProduct(); });
    addShortcut(Qt::Key_F6, [this] { addLineAndFocus(); });

    _spinner = new QTimer(this);
    _spinner->setInterval(spinnerStepMs);
    connect(_spinner, &QTimer::timeout, this, [this] {
        _spinnerAngle = (_spinnerAngle + 30) % 360;
        _save->setIcon(progressIcon(_spinnerAngle));
    });

    connect(&state, &WholesaleCounterState::changed, this, &WholesaleCounterScreen::render);
    render();
}

WholesaleCounterScreen::~WholesaleCounterScreen()
{
    // The fields lose the focus as they go; that must not change the invoice.
    _closing = true;
    disconnect(&_state, nullptr, this, nullptr);
}

void WholesaleCounterScreen::setClock(std::function<QDateTime()> clock)
{
    _clock = std::move(clock);
    render();
}

void WholesaleCounterScreen::addShortcut(int key, std::function<void()> action)
{
    auto *shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    // Holding a key down does not save twice or add a row per repeat.
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, std::move(action));
}

QWidget *WholesaleCounterScreen::buildHeader()
{
    QFrame *header = card(QStringLiteral("b2bHeaderCard"), this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);

    row->addWidget(caption(QStringLiteral("Buyer:"), header));
    _buyer = new QLineEdit(header);
    _buyer->setObjectName(QStringLiteral("b2bCustomerField"));
    _buyer->setAccessibleName(QStringLiteral("Buyer"));
    _buyer->setPlaceholderText(QStringLiteral("Search Pharmacy Buyer / Customer..."));
    _buyer->addAction(lineIconAsIcon(LineIcon::Person, theme::textMuted), QLineEdit::LeadingPosition);
    _buyer->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 6px; }"
                       "QLineEdit:focus { border-color: %2; }")
            .arg(theme::border.name(), theme::primary.name()));
    _buyer->installEventFilter(this);
    row->addWidget(_buyer, 1);
    _buyerSuggestions = new SuggestionPopup(_buyer, this, buyerSuggestionWidth, buyerSuggestionMaxHeight);
    _buyerSuggestions->setObjectName(QStringLiteral("b2bCustomerSuggestions"));
    _buyerSuggestions->setAccessibleName(QStringLiteral("Buyer suggestions"));
    connect(_buyer, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.setBuyerText(text);
        showBuyerSuggestions(text);
    });
    connect(_buyerSuggestions, &SuggestionPopup::chosen, this, [this](int index) {
        if (index < _offeredBuyers.size())
            _state.chooseBuyer(_offeredBuyers.at(index));
    });

    row->addWidget(caption(QStringLiteral("Payment:"), header));
    _paymentMode = choiceBox(QStringLiteral("b2bPaymentMode"), QStringLiteral("Payment"), paymentChoices,
                             int(std::size(paymentChoices)), header);
    connect(_paymentMode, &QComboBox::activated, this,
            [this] { _state.setPaymentMode(_paymentMode->currentData().toString()); });
    row->addWidget(_paymentMode);

    row->addWidget(caption(QStringLiteral("GST Type:"), header));
    _gstType = choiceBox(QStringLiteral("b2bGstType"), QStringLiteral("GST Type"), gstChoices,
                         int(std::size(gstChoices)), header);
    connect(_gstType, &QComboBox::activated, this,
            [this] { _state.setGstType(_gstType->currentData().toString()); });
    row->addWidget(_gstType);
    column->addLayout(row);
    column->addWidget(buildCreditLine());
    return header;
}

QWidget *WholesaleCounterScreen::buildCreditLine()
{
    _creditLine = new QWidget(this);
    _creditLine->setObjectName(QStringLiteral("b2bCreditLine"));
    _creditLine->setAccessibleName(QStringLiteral("Buyer credit"));
    auto *row = new QHBoxLayout(_creditLine);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const auto figure = [this](const QString &objectName) {
        auto *label = plainLabel(_creditLine);
        label->setObjectName(objectName);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
        return label;
    };
    _outstanding = figure(QStringLiteral("b2bOutstanding"));
    _creditLimit = figure(QStringLiteral("b2bCreditLimit"));
    _availableCredit = figure(QStringLiteral("b2bAvailableCredit"));
    row->addWidget(_outstanding);
    row->addWidget(separator(_creditLine));
    row->addWidget(_creditLimit);
    row->addWidget(separator(_creditLine));
    row->addWidget(_availableCredit);

    _exceeded = new QWidget(_creditLine);
    _exceeded->setObjectName(QStringLiteral("b2bCreditExceeded"));
    auto *warning = new QHBoxLayout(_exceeded);
    warning->setContentsMargins(8, 0, 0, 0);
    warning->setSpacing(4);
    auto *icon = plainLabel(_exceeded);
    icon->setAccessibleName(QStringLiteral("Warning"));
    icon->setPixmap(lineIconAsIcon(LineIcon::Warning, theme::error).pixmap(QSize(16, 16)));
    warning->addWidget(icon);
    _exceededText = plainLabel(_exceeded);
    _exceededText->setObjectName(QStringLiteral("b2bCreditExceededText"));
    _exceededText->setTextFormat(Qt::PlainText);
    _exceededText->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(theme::error.name()));
    warning->addWidget(_exceededText);
    row->addWidget(_exceeded);
    row->addStretch(1);

    _lastPurchase = plainLabel(_creditLine);
    _lastPurchase->setObjectName(QStringLiteral("b2bLastPurchase"));
    _lastPurchase->setTextFormat(Qt::PlainText);
    _lastPurchase->setStyleSheet(
        QStringLiteral("font-size: 11px; font-style: italic; color: %1;").arg(theme::textMuted.name()));
    row->addWidget(_lastPurchase);
    return _creditLine;
}

QWidget *WholesaleCounterScreen::buildGrid()
{
    QFrame *grid = card(QStringLiteral("b2bGridCard"), this);
    auto *column = new QVBoxLayout(grid);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Sideways the grid keeps its width and scrolls; up and down only its lines do.
    auto *sideways = new QScrollArea(grid);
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

    auto *band = new QWidget(content);
    band->setObjectName(QStringLiteral("b2bGridHeading"));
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
    heading(QString(), WholesaleLineRow::deleteWidth);
    contentColumn->addWidget(band);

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
    _rowsLayout->addStretch(1);
    upDown->setWidget(rows);
    contentColumn->addWidget(upDown, 1);
    sideways->setWidget(content);
    column->addWidget(sideways, 1);

    _addLine = new QPushButton(QStringLiteral("Add another item (F6)"), grid);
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
    connect(_addLine, &QPushButton::clicked, this, [this] { addLineAndFocus(); });
    column->addWidget(_addLine);
    return grid;
}

QWidget *WholesaleCounterScreen::buildFooter()
{
    QFrame *footer = card(QStringLiteral("b2bFooterCard"), this);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    const auto infoBox = [footer](LineIcon icon, QLabel *text) {
        auto *box = new QFrame(footer);
        box->setObjectName(text->objectName() + QStringLiteral("Box"));
        box->setStyleSheet(
            QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }")
                .arg(box->objectName(), theme::background.name(), theme::border.name()));
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(10, 6, 10, 6);
        auto *mark = plainLabel(box);
        mark->setAccessibleName(text->accessibleName());
        mark->setPixmap(lineIconAsIcon(icon, theme::textMuted).pixmap(QSize(18, 18)));
        line->addWidget(mark);
        text->setParent(box);
        line->addWidget(text);
        return box;
    };
    _itemsCount = plainLabel(footer);
    _itemsCount->setObjectName(QStringLiteral("b2bItemsCount"));
    setFigureCaption(_itemsCount, QStringLiteral("Items Count"));
    _itemsCount->setTextFormat(Qt::PlainText);
    row->addWidget(infoBox(LineIcon::ShoppingBag, _itemsCount), 0, Qt::AlignVCenter);
    auto *hint =
        plainLabel(QStringLiteral("F2: Customer  ·  F3: Product  ·  F6: Add Line  ·  F9: Save"), footer);
    hint->setObjectName(QStringLiteral("b2bKeyHint"));
    hint->setAccessibleName(hint->text());
    // Wraps rather than widen the counter past a 1366 px screen under wider fonts.
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    row->addWidget(infoBox(LineIcon::Keyboard, hint), 0, Qt::AlignVCenter);
    row->addStretch(1);

    auto *totals = new QGridLayout;
    totals->setHorizontalSpacing(6);
    totals->setVerticalSpacing(2);
    const auto amountLabel = [footer](const QString &objectName, const QString &name) {
        auto *label = plainLabel(footer);
        label->setObjectName(objectName);
        setFigureCaption(label, name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto amountInput = [footer](const QString &objectName, const QString &name) {
        auto *field = new QLineEdit(footer);
        field->setObjectName(objectName);
        field->setAccessibleName(name);
        field->setFixedWidth(footerInputWidth);
        field->setAlignment(Qt::AlignRight);
        field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        return field;
    };
    _subtotal = amountLabel(QStringLiteral("b2bSubtotal"), QStringLiteral("Subtotal"));
    _gstTotal = amountLabel(QStringLiteral("b2bGstTotal"), QStringLiteral("Total GST"));
    _billDiscount = amountInput(QStringLiteral("b2bBillDiscountField"), QStringLiteral("Discount"));
    _adjustment = amountInput(QStringLiteral("b2bAdjustmentField"), QStringLiteral("CR/DR Adj"));
    _totalPayable = amountLabel(QStringLiteral("b2bTotalPayable"), QStringLiteral("Total Payable"));
    _totalPayable->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(theme::textStrong.name()));
    totals->addWidget(_subtotal, 0, 0, 1, 2, Qt::AlignRight);
    totals->addWidget(_gstTotal, 1, 0, 1, 2, Qt::AlignRight);
    totals->addWidget(caption(QStringLiteral("Discount: ₹"), footer), 2, 0, Qt::AlignRight);
    totals->addWidget(_billDiscount, 2, 1);
    totals->addWidget(caption(QStringLiteral("CR/DR Adj: ₹"), footer), 3, 0, Qt::AlignRight);
    totals->addWidget(_adjustment, 3, 1);
    totals->addWidget(_totalPayable, 4, 0, 1, 2, Qt::AlignRight);
    row->addLayout(totals);
    connect(_billDiscount, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.setDiscountText(text); });
    connect(_adjustment, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.setAdjustmentText(text); });

    // "&&": a single ampersand would mark a mnemonic and vanish from the label.
    _save = new QPushButton(QStringLiteral("Save && Print (F9)"), footer);
    _save->setObjectName(QStringLiteral("b2bSaveButton"));
    _save->setAccessibleName(QStringLiteral("Save & Print (F9)"));
    _save->setIconSize(QSize(18, 18));
    _save->setCursor(Qt::PointingHandCursor);
    _save->setMinimumHeight(48);
    _save->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                       " padding: 10px 22px; font-size: 14px; font-weight: 700; }"
                       "QPushButton:hover, QPushButton:focus { background: %2; }"
                       "QPushButton:disabled { background: %3; }")
            .arg(theme::primary.name(), theme::primaryDark.name(), theme::textMuted.name()));
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    row->addWidget(_save);
    return footer;
}

void WholesaleCounterScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The counter's keys work as soon as it is on show.
    QWidget *focused = window()->focusWidget();
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
    renderSaveButton();
}

void WholesaleCounterScreen::hideEvent(QHideEvent *event)
{
    _spinner->stop();
    QWidget::hideEvent(event);
}

bool WholesaleCounterScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _buyer && !_closing) {
        if (event->type() == QEvent::FocusIn) {
            showBuyerSuggestions(_buyer->text());
        } else if (event->type() == QEvent::FocusOut) {
            // Another window taking the keys (a dialog, a drop-down) is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                _state.leaveBuyerField();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WholesaleCounterScreen::showBuyerSuggestions(const QString &text)
{
    _offeredBuyers = _state.buyerSuggestions(text);
    QStringList labels;
    for (const LookupItem &buyer : std::as_const(_offeredBuyers))
        labels << buyer.name;
    _buyerSuggestions->setSuggestions(labels);
}

void WholesaleCounterScreen::render()
{
    if (_redraw->postpone())
        return;
    const WholesaleCounterFields &fields = _state.fields();
    setTextIfChanged(_buyer, fields.b2bCustomerText);
    selectValue(_paymentMode, fields.b2bPaymentMode);
    selectValue(_gstType, fields.b2bGstType);
    syncRows();

    const WholesaleTotals totals =
        WholesaleTotals::of(fields.b2bLines, fields.b2bDiscountText, fields.b2bAdjustmentText);
    renderCreditLine(totals);
    showFigure(_itemsCount, QStringLiteral("Items Count: %1 / %2")
                                .arg(QString::number(totals.validLines), QString::number(totals.lineCount)));
    showFigure(_subtotal, QStringLiteral("Subtotal: ₹") + amountText(totals.subtotal));
    showFigure(_gstTotal, QStringLiteral("Total GST: ₹") + amountText(totals.gstTotal));
    setTextIfChanged(_billDiscount, fields.b2bDiscountText);
    setTextIfChanged(_adjustment, fields.b2bAdjustmentText);
    showFigure(_totalPayable, QStringLiteral("Total Payable: ₹") + amountText(totals.totalPayable));
    renderSaveButton();
}

void WholesaleCounterScreen::syncRows()
{
    const B2BLines &lines = _state.fields().b2bLines;
    QList<WholesaleLineRow *> rows;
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
        auto *row = new WholesaleLineRow(lines.at(index), _state, this);
        connect(row, &WholesaleLineRow::addLineRequested, this, [this] { addLineAndFocus(); });
        rows.append(row);
        reordered = true;
    }
    for (WholesaleLineRow *row : std::as_const(_rows)) {
        if (!rows.contains(row)) {
            // It may be the row whose delete button is being handled right now.
            row->hide();
            row->deleteLater();
        }
    }
    if (reordered) {
        for (int index = 0; index < rows.size(); ++index)
            _rowsLayout->insertWidget(index, rows.at(index));
    }
    _rows = rows;
    const QDateTime now = _clock();
    for (int index = 0; index < _rows.size(); ++index)
        _rows.at(index)->render(index, index == _rows.size() - 1, now);
    if (reordered)
        chainTabOrder();
}

void WholesaleCounterScreen::chainTabOrder()
{
    QList<QWidget *> chain{_buyer, _paymentMode, _gstType};
    for (WholesaleLineRow *row : std::as_const(_rows))
        chain << row->tabChain();
    chain << _addLine << _billDiscount << _adjustment << _save;
    for (int index = 1; index < chain.size(); ++index)
        QWidget::setTabOrder(chain.at(index - 1), chain.at(index));
}

void WholesaleCounterScreen::renderCreditLine(const WholesaleTotals &totals)
{
    const WholesaleCounterFields &fields = _state.fields();
    _creditLine->setVisible(fields.b2bCustomer.has_value());
    if (!fields.b2bCustomer)
        return;
    _outstanding->setText(QStringLiteral("Outstanding: ₹") + amountText(fields.b2bOutstanding));
    _creditLimit->setText(QStringLiteral("Credit Limit: ₹") + amountText(fields.b2bCreditLimit));
    _availableCredit->setText(QStringLiteral("Available Credit: ₹") + amountText(fields.b2bAvailableCredit));
    _availableCredit->setStyleSheet(
        QStringLiteral("font-weight: 700; color: %1;")
            .arg((fields.b2bAvailableCredit >= 0 ? creditGreen : theme::error).name()));
    const double after = fields.b2bOutstanding + totals.totalPayable;
    _exceeded->setVisible(fields.b2bCreditLimit < after);
    _exceededText->setText(QStringLiteral("Credit limit exceeded by ₹")
                           + amountText(after - fields.b2bCreditLimit));
    _lastPurchase->setVisible(fields.b2bLastInvoiceNumber.has_value());
    if (fields.b2bLastInvoiceNumber) {
        _lastPurchase->setText(QStringLiteral("Last Purchase: Inv ") + *fields.b2bLastInvoiceNumber
                               + QStringLiteral(" on ") + fields.b2bLastInvoiceDate.value_or(QString())
                               + QStringLiteral(" (₹") + amountText(fields.b2bLastInvoiceAmount.value_or(0))
                               + QLatin1Char(')'));
    }
    for (QLabel *label : {_outstanding, _creditLimit, _availableCredit, _exceededText, _lastPurchase})
        label->setAccessibleName(label->text());
}

void WholesaleCounterScreen::renderSaveButton()
{
    const bool submitting = _state.fields().b2bSubmitting;
    _save->setEnabled(!submitting);
    if (submitting && isVisible()) {
        if (!_spinner->isActive()) {
            _save->setIcon(progressIcon(_spinnerAngle));
            _spinner->start();
        }
        return;
    }
    _spinner->stop();
    _save->setIcon(lineIconAsIcon(LineIcon::Check, Qt::white));
}

void WholesaleCounterScreen::addLineAndFocus()
{
    _state.addLine();
    focusLastProduct();
}

void WholesaleCounterScreen::focusLastProduct()
{
    if (!_rows.isEmpty())
        _rows.last()->productField()->setFocus(Qt::ShortcutFocusReason);
}

void WholesaleCounterScreen::save()
{
    if (_state.fields().b2bSubmitting)
        return;
    // A buyer name typed but not yet left counts as if the field had been left.
    if (_buyer->hasFocus())
        _state.leaveBuyerField();
    _state.submit().run();
}

} // namespace tessaro
