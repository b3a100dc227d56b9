/*
 * Builds one editable row of the wholesale invoice grid and keeps it in step with its B2BLine. The
 * constructor lays the cells out left to right and wires each input's user edits and choices to
 * the counter state, which changes the shared line. render() then copies the line back into the
 * widgets, writing only what differs, so the caret, the suggestion highlight and the batch choice
 * survive redraws. eventFilter handles keyboard flow: Enter moves focus on, and Enter or Tab in
 * the last line's discount cell asks for a new line.
 */
#include "features/wholesale_counter/wholesale_line_row.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include "base/iso_date_time.h"
#include "shared/theme/app_theme.h"
#include "features/wholesale_counter/b2b_line_form.h"
#include "features/wholesale_counter/expiry_mark.h"
#include "shared/widgets/suggestion_popup.h"
#include "features/wholesale_counter/wholesale_counter_state.h"
#include "features/wholesale_counter/wholesale_invoice.h"
#include "base/number_text.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/elided_combo_box.h"
#include "shared/widgets/figure_label.h"

namespace tessaro {

namespace {

// Width and greatest height, in pixels, given to the product suggestion popup.
constexpr int suggestionWidth = 240;
constexpr int suggestionMaxHeight = 250;
const QColor amber{0xd9, 0x77, 0x06};

// One popup entry per search hit; an item with no expiry shows "Exp: -", and stock keeps its
// decimal text, e.g. "(B12 - Exp: - - Qty: 10)" after the name.
QString suggestionLabel(const MedicineSearchItem &item)
{
    return item.medicineName + QStringLiteral(" (") + item.batchNumber + QStringLiteral(" - Exp: ")
           + (item.expiryDate ? serverDateText(*item.expiryDate) : QStringLiteral("-"))
           + QStringLiteral(" - Qty: ") + item.stockQty.decimalText() + QLatin1Char(')');
}

// Stock is shown with no decimals, so batch "B7" with 24 in stock reads "B7 (Stk: 24)".
QString batchLabel(const MedicineSearchItem &row)
{
    return row.batchNumber + QStringLiteral(" (Stk: ") + row.stockQty.fixedText(0) + QLatin1Char(')');
}

// Urgent expiry is red, near expiry amber, and a plain one (or any other level) muted.
QColor expiryColour(ExpiryLevel level)
{
    switch (level) {
    case ExpiryLevel::Urgent:
        return theme::error;
    case ExpiryLevel::Near:
        return amber;
    case ExpiryLevel::Plain:
        break;
    }
    return theme::textMuted;
}

// QLineEdit::setText moves the caret to the end and clears undo even for the same text; comparing
// first leaves the clerk's caret alone when render() runs after every keystroke.
void setTextKeepingCursor(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

// The main Return key and the keypad Enter both count.
bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

// The order of the add calls below is the column order, and each width comes from the class
// constants shared with the grid heading.
WholesaleLineRow::WholesaleLineRow(B2BLine line, WholesaleCounterState &state,
                                   QWidget *popupHost, QWidget *parent)
    : QWidget(parent)
    , _line(std::move(line))
    , _state(state)
{
    setObjectName(QStringLiteral("b2bLineRow"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(sideMargin, 4, sideMargin, 4);
    layout->setSpacing(spacing);

    _number = addCell(QStringLiteral("b2bLineNumber"), numberWidth);

    _product = addInput(QStringLiteral("b2bProductField"), productWidth, false);
    _product->setPlaceholderText(QStringLiteral("Search product..."));
    _suggestions = new SuggestionPopup(_product, popupHost, suggestionWidth, suggestionMaxHeight);
    _suggestions->setObjectName(QStringLiteral("b2bProductSuggestions"));
    // textEdited fires only for the clerk's typing, not for render()'s setText, so a redraw never
    // feeds back into the state.
    connect(_product, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.editProductText(_line, text); });
    _product->installEventFilter(this);
    // The chosen row is checked against the line's current list, which may have changed since the
    // popup was filled.
    connect(_suggestions, &SuggestionPopup::chosen, this, [this](int row) {
        if (row < _line->suggestions.size())
            _state.chooseProduct(_line, _line->suggestions.at(row));
    });

    // Both the combo and the "No Batch" label share one fixed-width cell, so switching between
    // them never shifts the later columns.
    _batchCell = new QStackedWidget(this);
    _batchCell->setFixedWidth(batchWidth);
    _batch = new ElidedComboBox(_batchCell);
    _batch->setObjectName(QStringLiteral("b2bBatchChoice"));
    _noBatch = plainLabel(QStringLiteral("-- No Batch --"), _batchCell);
    _noBatch->setObjectName(QStringLiteral("b2bNoBatch"));
    _noBatch->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    _batchCell->addWidget(_noBatch);
    _batchCell->addWidget(_batch);
    // activated fires only on the clerk's choice, so render()'s setCurrentIndex never counts as
    // choosing a batch.
    connect(_batch, &QComboBox::activated, this, [this](int index) { _state.chooseBatch(_line, index); });
    layout->addWidget(_batchCell);

    _expiry = addCell(QStringLiteral("b2bExpiry"), expiryWidth);
    _pack = addCell(QStringLiteral("b2bPack"), packWidth);
    _stock = addCell(QStringLiteral("b2bStock"), stockWidth);

    _qty = addInput(QStringLiteral("b2bQtyField"), qtyWidth, true);
    _free = addInput(QStringLiteral("b2bFreeField"), freeWidth, false);
    _rate = addInput(QStringLiteral("b2bRateField"), rateWidth, true);
    _discount = addInput(QStringLiteral("b2bDiscountField"), discountWidth, false);
    // Each input sends its text tagged with the cell it stands for, and is watched for Enter and
    // Tab.
    const auto bind = [this](QLineEdit *field, B2BLineText cell) {
        connect(field, &QLineEdit::textEdited, this,
                [this, cell](const QString &typed) { _state.editLineText(_line, cell, typed); });
        field->installEventFilter(this);
    };
    bind(_qty, B2BLineText::Qty);
    bind(_free, B2BLineText::Free);
    bind(_rate, B2BLineText::Rate);
    bind(_discount, B2BLineText::Discount);
    // Free strips and discount are settled by the state only when editing finishes (Enter or focus
    // leaving), not on each keystroke.
    for (QLineEdit *bounded : {_free, _discount})
        connect(bounded, &QLineEdit::editingFinished, this, [this] { _state.settleLineBounds(_line); });
    // These are input hints for on-screen keyboards; they do not stop other characters being
    // typed.
    for (QLineEdit *whole : {_qty, _free})
        whole->setInputMethodHints(Qt::ImhDigitsOnly);
    for (QLineEdit *decimal : {_rate, _discount})
        decimal->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    _gst = addCell(QStringLiteral("b2bGst"), gstWidth);
    _amount = plainLabel(this);
    _amount->setObjectName(QStringLiteral("b2bAmount"));
    _amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _amount->setMinimumWidth(amountMinimumWidth);
    _amount->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(theme::textStrong.name()));
    // Stretch 1 lets the amount take whatever width the fixed columns leave.
    layout->addWidget(_amount, 1);

    _delete = new QToolButton(this);
    _delete->setObjectName(QStringLiteral("b2bDeleteButton"));
    _delete->setFixedWidth(deleteWidth);
    _delete->setIcon(lineIconAsIcon(LineIcon::Delete, theme::error));
    _delete->setIconSize(QSize(18, 18));
    _delete->setAutoRaise(true);
    _delete->setCursor(Qt::PointingHandCursor);
    connect(_delete, &QToolButton::clicked, this, [this] { _state.deleteLine(_line); });
    layout->addWidget(_delete);

    // The style applies to every line edit in the row, the four inputs and the product field
    // alike.
    setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 4px; padding: 4px 6px;"
                                 " background: %2; }"
                                 "QLineEdit:focus { border-color: %3; }")
                      .arg(theme::border.name(), theme::surface.name(), theme::primary.name()));
}

QLineEdit *WholesaleLineRow::addInput(const QString &objectName, int width, bool bold)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(objectName);
    field->setFixedWidth(width);
    if (bold) {
        QFont font = field->font();
        font.setBold(true);
        field->setFont(font);
    }
    layout()->addWidget(field);
    return field;
}

QLabel *WholesaleLineRow::addCell(const QString &objectName, int width, Qt::Alignment alignment)
{
    auto *cell = plainLabel(this);
    cell->setObjectName(objectName);
    cell->setFixedWidth(width);
    cell->setTextFormat(Qt::PlainText);
    cell->setAlignment(alignment | Qt::AlignVCenter);
    layout()->addWidget(cell);
    return cell;
}

// Only controls the clerk can act on are listed; the labels for expiry, pack, stock, GST and
// amount are left out.
QList<QWidget *> WholesaleLineRow::tabChain() const
{
    return {_product, _batch, _qty, _free, _rate, _discount, _delete};
}

// position counts from 1, matching the number shown in the first cell.
void WholesaleLineRow::setCellNames(int position)
{
    const QString prefix = QStringLiteral("Line %1 ").arg(position);
    setAccessibleName(QStringLiteral("Line %1").arg(position));
    _number->setAccessibleName(prefix + QStringLiteral("#"));
    _product->setAccessibleName(prefix + QStringLiteral("Medicine Name"));
    _suggestions->setAccessibleName(prefix + QStringLiteral("product suggestions"));
    _batch->setAccessibleName(prefix + QStringLiteral("Select Batch"));
    _noBatch->setAccessibleName(prefix + QStringLiteral("Select Batch"));
    setFigureCaption(_expiry, prefix + QStringLiteral("Expiry"));
    setFigureCaption(_pack, prefix + QStringLiteral("Pack"));
    setFigureCaption(_stock, prefix + QStringLiteral("Stock"));
    _qty->setAccessibleName(prefix + QStringLiteral("Qty (Str)"));
    _free->setAccessibleName(prefix + QStringLiteral("Free (Str)"));
    _rate->setAccessibleName(prefix + QStringLiteral("Rate ₹"));
    _discount->setAccessibleName(prefix + QStringLiteral("Disc %"));
    setFigureCaption(_gst, prefix + QStringLiteral("GST %"));
    setFigureCaption(_amount, prefix + QStringLiteral("Amount"));
    _delete->setAccessibleName(prefix + QStringLiteral("Delete"));
    _delete->setToolTip(prefix + QStringLiteral("Delete"));
}

void WholesaleLineRow::render(int index, bool isLast, const QDateTime &now)
{
    const B2BLineForm &line = *_line;
    _isLast = isLast;
    if (_number->text() != QString::number(index + 1)) {
        _number->setText(QString::number(index + 1));
        setCellNames(index + 1);
    }
    setTextKeepingCursor(_product, line.productText);
    _product->setToolTip(line.medicine ? line.productText : QString());
    QStringList suggestions;
    for (const MedicineSearchItem &item : line.suggestions)
        suggestions << suggestionLabel(item);
    // Only a new list reopens the suggestions, so the highlight stays where the arrow
    // keys put it while other parts of the counter redraw.
    if (suggestions != _shownSuggestions) {
        _shownSuggestions = suggestions;
        _suggestions->setSuggestions(suggestions);
    }

    // A line with no batch options shows the "-- No Batch --" label in place of the combo.
    if (line.batchOptions.isEmpty()) {
        _batchCell->setCurrentWidget(_noBatch);
    } else {
        QStringList labels;
        for (const MedicineSearchItem &row : line.batchOptions)
            labels << batchLabel(row);
        QStringList shown;
        for (int row = 0; row < _batch->count(); ++row)
            shown << _batch->itemText(row);
        // The blocker keeps the combo's signals silent while it is refilled and reselected; items
        // are rebuilt only when the labels differ.
        const QSignalBlocker quiet(_batch);
        if (labels != shown) {
            _batch->clear();
            _batch->addItems(labels);
        }
        // With no chosen batch, or one not among the options, indexOf gives -1 and the combo shows
        // no selection.
        _batch->setCurrentIndex(line.batch ? int(line.batchOptions.indexOf(*line.batch)) : -1);
        _batchCell->setCurrentWidget(_batch);
    }

    // The warning mark comes from the chosen batch's expiry date, while the date shown is
    // line.expiry; with no batch the mark is worked out from an empty date.
    const ExpiryMark mark =
        expiryMarkFor(line.batch ? line.batch->expiryDate : std::optional<QString>(), now);
    showFigure(_expiry, serverDateText(line.expiry) + mark.mark);
    _expiry->setStyleSheet(QStringLiteral("color: %1;").arg(expiryColour(mark.level).name()));
    showFigure(_pack, line.pack);
    showFigure(_stock, line.stock.fixedText(0));
    setTextKeepingCursor(_qty, line.qtyText);
    setTextKeepingCursor(_free, line.freeText);
    setTextKeepingCursor(_rate, line.rateText);
    setTextKeepingCursor(_discount, line.discountText);
    showFigure(_gst, line.gstPercent.fixedText(0) + QLatin1Char('%'));
    // The amount cell shows the line's gross() figure with a rupee sign.
    showFigure(_amount, QStringLiteral("₹") + amountText(line.gross()));
}

bool WholesaleLineRow::eventFilter(QObject *watched, QEvent *event)
{
    // Focus events on the product field are only looked at, never consumed, so the field still
    // gains and loses focus normally.
    if (watched == _product) {
        // Away from the field a long name shows from its start, not scrolled to its end
        // ("ısulin 30/70…"); back in it by the keys, typing goes on at the end.
        if (event->type() == QEvent::FocusOut)
            _product->setCursorPosition(0);
        else if (event->type() == QEvent::FocusIn
                 && static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason)
            _product->setCursorPosition(int(_product->text().size()));
        return QWidget::eventFilter(watched, event);
    }
    // Past this point only key presses in the four number inputs are handled; the product field's
    // keys never reach here.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // A new line from the keyboard: Enter in the last discount cell, or Tab there once the
    // line names a product. Tab on an empty last line goes on to the buttons below, so
    // that Tab always leaves the lines.
    const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (watched == _discount && _isLast
        && (isEnter(key) || (tab && !_line->productText.trimmed().isEmpty()))) {
        // Returning true swallows the key, so Tab does not also move focus once the new line is
        // asked for.
        emit addLineRequested();
        return true;
    }
    // Enter in any other input moves focus forward, as Tab would.
    if (isEnter(key)) {
        focusNextPrevChild(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tessaro
