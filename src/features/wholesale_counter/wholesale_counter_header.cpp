/*
 * Builds the header card and wires its controls to the counter's state. Typing in the Buyer field
 * goes to setBuyerText and refreshes the suggestions, a picked suggestion becomes chooseBuyer, and
 * the two drop-downs send their item data. render() pushes the state back into the controls
 * without re-emitting, and the credit line below redraws from the same fields and totals. An event
 * filter on the Buyer field shows suggestions when it gains focus and tells the state when the
 * field is really left. _offeredBuyers and the popup's labels are filled together, so a chosen
 * index points into the list the clerk saw.
 */
#include "features/wholesale_counter/wholesale_counter_header.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "features/wholesale_counter/wholesale_counter_credit_line.h"
#include "features/wholesale_counter/wholesale_counter_look.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/suggestion_popup.h"

namespace tessaro {

namespace {

// Size of the buyer suggestion popup, in pixels.
constexpr int buyerSuggestionWidth = 350;
constexpr int buyerSuggestionMaxHeight = 250;

// One drop-down entry: label is what the clerk sees, and value is the code the state stores and
// selectValue looks up.
struct Choice
{
    const char *label;
    const char *value;
};

// These values are what the state stores in b2bPaymentMode. The state turns empty text into
// credit.
constexpr Choice paymentChoices[] = {
    {"Credit Account", "credit"},
    {"Cash Payment", "cash"},
    {"UPI / Scan QR", "upi"},
    {"Bank Transfer", "bank"},
};

// intra is also what the state uses for empty text, and the value clearBuyer treats as nothing to
// clear.
constexpr Choice gstChoices[] = {
    {"Intrastate (CGST + SGST)", "intra"},
    {"Interstate (IGST)", "inter"},
};

// Each value is stored as its item's user data, which the activated handlers read back with
// currentData().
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

// The blocker keeps a redraw from emitting the box's change signals. A value not among the items
// gives index -1, which leaves nothing selected.
void selectValue(QComboBox *box, const QString &value)
{
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(value));
}

} // namespace

WholesaleCounterHeader::WholesaleCounterHeader(WholesaleCounterState &state, QWidget *parent)
    : QFrame(parent)
    , _state(state)
{
    makeB2BCard(this, QStringLiteral("b2bHeaderCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);

    row->addWidget(b2bCaption(QStringLiteral("Buyer:"), this));
    _buyer = new QLineEdit(this);
    _buyer->setObjectName(QStringLiteral("b2bCustomerField"));
    _buyer->setAccessibleName(QStringLiteral("Buyer"));
    _buyer->setPlaceholderText(QStringLiteral("Search Pharmacy Buyer / Customer..."));
    _buyer->addAction(lineIconAsIcon(LineIcon::Person, theme::textMuted), QLineEdit::LeadingPosition);
    _buyer->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 6px; }"
                       "QLineEdit:focus { border-color: %2; }")
            .arg(theme::border.name(), theme::primary.name()));
    // The header filters this field's events to learn when it gains and loses focus; see
    // eventFilter.
    _buyer->installEventFilter(this);
    row->addWidget(_buyer, 1);
    // The popup floats over the whole counter when the header has a parent, otherwise over the
    // header itself.
    _buyerSuggestions =
        new SuggestionPopup(_buyer, parent ? parent : this, buyerSuggestionWidth, buyerSuggestionMaxHeight);
    _buyerSuggestions->setObjectName(QStringLiteral("b2bCustomerSuggestions"));
    _buyerSuggestions->setAccessibleName(QStringLiteral("Buyer suggestions"));
    // textEdited fires only for the clerk's own edits, not for setText from render, so a redraw
    // neither re-sends the text nor reopens the suggestions.
    connect(_buyer, &QLineEdit::textEdited, this, [this](const QString &text) {
        _state.setBuyerText(text);
        showBuyerSuggestions(text);
    });
    connect(_buyerSuggestions, &SuggestionPopup::chosen, this, [this](int index) {
        // An index past the offered list is ignored.
        if (index < _offeredBuyers.size())
            _state.chooseBuyer(_offeredBuyers.at(index));
    });

    QLabel *paymentCaption = b2bCaption(QStringLiteral("Payment:"), this);
    row->addWidget(paymentCaption);
    _paymentMode = choiceBox(QStringLiteral("b2bPaymentMode"), QStringLiteral("Payment"), paymentChoices,
                             int(std::size(paymentChoices)), this);
    paymentCaption->setBuddy(_paymentMode);
    // activated fires only on the clerk's choice, never on selectValue's change, so render cannot
    // write back to the state.
    connect(_paymentMode, &QComboBox::activated, this,
            [this] { _state.setPaymentMode(_paymentMode->currentData().toString()); });
    row->addWidget(_paymentMode);

    QLabel *gstCaption = b2bCaption(QStringLiteral("GST Type:"), this);
    row->addWidget(gstCaption);
    _gstType = choiceBox(QStringLiteral("b2bGstType"), QStringLiteral("GST Type"), gstChoices,
                         int(std::size(gstChoices)), this);
    gstCaption->setBuddy(_gstType);
    connect(_gstType, &QComboBox::activated, this,
            [this] { _state.setGstType(_gstType->currentData().toString()); });
    row->addWidget(_gstType);
    column->addLayout(row);
    // The chosen buyer's credit, on its own row under the controls.
    _creditLine = new WholesaleCounterCreditLine(this);
    column->addWidget(_creditLine);
}

QList<QWidget *> WholesaleCounterHeader::tabChain() const
{
    return {_buyer, _paymentMode, _gstType};
}

// setB2BFieldText skips the Buyer field when its text already matches, so the cursor stays put
// while the clerk types.
void WholesaleCounterHeader::render(const WholesaleCounterFields &fields, const WholesaleTotals &totals)
{
    setB2BFieldText(_buyer, fields.b2bCustomerText);
    selectValue(_paymentMode, fields.b2bPaymentMode);
    selectValue(_gstType, fields.b2bGstType);
    _creditLine->render(fields, totals);
}

void WholesaleCounterHeader::stopWatchingBuyer()
{
    _buyer->removeEventFilter(this);
}

bool WholesaleCounterHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _buyer) {
        if (event->type() == QEvent::FocusIn) {
            showBuyerSuggestions(_buyer->text());
        } else if (event->type() == QEvent::FocusOut) {
            // Another window taking the keys (a dialog, a drop-down) is no leaving.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Example: opening a dialog from the counter moves focus with ActiveWindowFocusReason,
            // and the field counts as still held. A Tab to Payment does leave it, and the state
            // then tries to match the typed name to a buyer.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                _state.leaveBuyerField();
        }
    }
    // No event is swallowed: the field still handles every focus event itself.
    return QFrame::eventFilter(watched, event);
}

void WholesaleCounterHeader::showBuyerSuggestions(const QString &text)
{
    // The list is kept so that the popup's chosen index can be turned back into a LookupItem.
    _offeredBuyers = _state.buyerSuggestions(text);
    QStringList labels;
    for (const LookupItem &buyer : std::as_const(_offeredBuyers))
        labels << buyer.name;
    _buyerSuggestions->setSuggestions(labels);
}

} // namespace tessaro
