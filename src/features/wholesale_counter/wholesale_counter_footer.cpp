/*
 * Builds the counter's footer row: the line count and the key hints in framed boxes, then a grid
 * of subtotal, total GST, the discount and adjustment inputs, the total payable, and a message
 * when the total is refused. The two inputs send each user edit to the state, and the state's
 * redraw calls render(), which writes the texts back and recomputes the figures. render() runs the
 * save's own checks, and if any of them would refuse the bill it shows a dash instead of the
 * total, with the reason underneath. tabChain() gives the inputs in the order the counter's tab
 * order should take them.
 */
#include "features/wholesale_counter/wholesale_counter_footer.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "base/rupee_format.h"
#include "features/wholesale_counter/wholesale_counter_look.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "features/wholesale_counter/wholesale_totals.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/figure_label.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Fixed pixel width of the Discount and CR/DR Adj inputs.
constexpr int footerInputWidth = 80;

} // namespace

WholesaleCounterFooter::WholesaleCounterFooter(WholesaleCounterState &state, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("b2bFooter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    // Moves the given label into a framed box with an icon. The frame's name comes from the
    // label's, so the label's object name must be set before the call. The "QFrame#name" selector
    // styles only this frame, not the labels inside it. The icon reuses the label's accessible
    // name, so that name must be set beforehand too.
    const auto infoBox = [this](LineIcon icon, QLabel *text) {
        auto *box = new QFrame(this);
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
    _itemsCount = plainLabel(this);
    _itemsCount->setObjectName(QStringLiteral("b2bItemsCount"));
    setFigureCaption(_itemsCount, QStringLiteral("Items Count"));
    _itemsCount->setTextFormat(Qt::PlainText);
    // setFigureCaption above runs before infoBox, so the icon takes the items-count caption as its
    // accessible name.
    row->addWidget(infoBox(LineIcon::ShoppingBag, _itemsCount), 0, Qt::AlignVCenter);
    auto *hint =
        plainLabel(QStringLiteral("F2: Customer  ·  F3: Product  ·  F6: Add Line  ·  F9: Save"), this);
    hint->setObjectName(QStringLiteral("b2bKeyHint"));
    hint->setAccessibleName(hint->text());
    // Wraps rather than widen the counter past a 1366 px screen under wider fonts.
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    row->addWidget(infoBox(LineIcon::Keyboard, hint), 0, Qt::AlignVCenter);
    row->addStretch(1);

    // Six rows: subtotal, GST, discount, adjustment, total payable and refusal. Figures span both
    // columns, and each input sits in column 1 beside its caption.
    auto *totals = new QGridLayout;
    totals->setHorizontalSpacing(6);
    totals->setVerticalSpacing(2);
    const auto amountLabel = [this](const QString &objectName, const QString &name) {
        auto *label = plainLabel(this);
        label->setObjectName(objectName);
        setFigureCaption(label, name);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto amountInput = [this](const QString &objectName, const QString &name) {
        auto *field = new QLineEdit(this);
        field->setObjectName(objectName);
        field->setAccessibleName(name);
        field->setFixedWidth(footerInputWidth);
        field->setAlignment(Qt::AlignRight);
        // Only a hint to input methods; typed text is not restricted here.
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
    totals->addWidget(b2bCaption(QStringLiteral("Discount: ₹"), this), 2, 0, Qt::AlignRight);
    totals->addWidget(_billDiscount, 2, 1);
    totals->addWidget(b2bCaption(QStringLiteral("CR/DR Adj: ₹"), this), 3, 0, Qt::AlignRight);
    totals->addWidget(_adjustment, 3, 1);
    totals->addWidget(_totalPayable, 4, 0, 1, 2, Qt::AlignRight);
    _totalRefusal = plainLabel(this);
    _totalRefusal->setObjectName(QStringLiteral("b2bTotalRefusal"));
    _totalRefusal->setTextFormat(Qt::PlainText);
    _totalRefusal->setWordWrap(true);
    _totalRefusal->setMaximumWidth(320);
    _totalRefusal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _totalRefusal->setStyleSheet(QStringLiteral("color: %1;").arg(theme::error.name()));
    // Hidden until render() finds a refusal.
    _totalRefusal->hide();
    totals->addWidget(_totalRefusal, 5, 0, 1, 2, Qt::AlignRight);
    row->addLayout(totals);
    // textEdited fires only for user edits, not for the setText in render(), so a redraw does not
    // write back into the state. The lambdas hold the state by reference, so it must outlive the
    // footer.
    connect(_billDiscount, &QLineEdit::textEdited, this,
            [&state](const QString &text) { state.setDiscountText(text); });
    connect(_adjustment, &QLineEdit::textEdited, this,
            [&state](const QString &text) { state.setAdjustmentText(text); });
}

// Discount comes before adjustment in the tab order.
QList<QWidget *> WholesaleCounterFooter::tabChain() const
{
    return {_billDiscount, _adjustment};
}

void WholesaleCounterFooter::render(const WholesaleCounterFields &fields, const WholesaleTotals &totals)
{
    // With three lines of which two are valid, this reads "Items Count: 2 / 3".
    showFigure(_itemsCount, QStringLiteral("Items Count: %1 / %2")
                                .arg(QString::number(totals.validLines), QString::number(totals.lineCount)));
    showFigure(_subtotal, QStringLiteral("Subtotal: ₹") + amountText(totals.subtotal));
    showFigure(_gstTotal, QStringLiteral("Total GST: ₹") + amountText(totals.gstTotal));
    setB2BFieldText(_billDiscount, fields.b2bDiscountText);
    setB2BFieldText(_adjustment, fields.b2bAdjustmentText);
    // The save's own checks, in its order: a total the save would refuse is not shown.
    std::optional<QString> refusal = refusedFigureMessage(fields);
    if (!refusal && totals.validLines > 0)
        refusal = fractionalTabletsMessage(fields);
    if (!refusal && totals.validLines > 0)
        refusal = billDiscountAboveBillMessage(fields);
    // A refused bill shows "Total Payable: —" rather than an amount the save would not post.
    showFigure(_totalPayable, refusal ? QStringLiteral("Total Payable: —")
                                      : QStringLiteral("Total Payable: ₹") + amountText(totals.totalPayable));
    _totalRefusal->setText(refusal.value_or(QString()));
    _totalRefusal->setAccessibleName(_totalRefusal->text());
    // With no refusal the text and its accessible name are emptied and the label is hidden.
    _totalRefusal->setVisible(refusal.has_value());
}

} // namespace tessaro
