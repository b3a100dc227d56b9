/*
 * Builds the Purchase Entry page: a header card with the supplier, invoice number and action
 * buttons, two warning banners, the line grid with an add strip, and a footer of totals and Print.
 * The widgets only forward edits to PurchaseEntryState. Every change comes back through its
 * changed signal to render, which copies the state into the widgets, syncs the lines model,
 * recomputes totals and banners, and decides what Submit does. Keyboard flow is handled here too.
 * The delegate's advance, tab and backtab signals walk the cells, and an application-wide event
 * filter, installed only while the page is shown, routes F2, F4, F9 and Ctrl+P from any child
 * widget.
 */
#include "features/purchase/purchase_entry_page.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "features/medicine/medicine_list_notifier.h"
#include "features/purchase/purchase_preview_opener.h"
#include "features/purchase/purchase_b2b_fetch.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_import_dialog.h"
#include "features/purchase/purchase_grid_view.h"
#include "features/purchase/purchase_line_delegate.h"
#include "features/purchase/purchase_lines_model.h"
#include "features/purchase/purchase_review.h"
#include "features/lookups/lookup_lists.h"
#include "shared/widgets/page_redraw.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/widgets/notice_bar.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/figure_label.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/primary_button.h"
#include "base/rupee_format.h"

namespace tessaro {

using namespace purchasegrid;

namespace {

// Ink colours for the mismatch banner, the review banner and the valid-items count when every line
// is valid.
const QColor bannerRed(0xB9, 0x1C, 0x1C);
const QColor bannerAmber(0x85, 0x4D, 0x0E);
const QColor validGreen(0x05, 0x96, 0x69);

// A white rounded panel. The style is scoped by object name, so it applies to this box alone and
// does not cascade onto the widgets placed inside it.
QWidget *card(const QString &objectName, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("QWidget#%1 { background: white; border: 1px solid %2; border-radius: 12px; }")
            .arg(objectName, theme::border.name()));
    return box;
}

// A white bordered button with an icon. Its accessible name is the same as its label, and it greys
// its text when disabled.
QPushButton *outlinedButton(const QString &label, LineIcon icon, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(lineIconAsIcon(icon, theme::textPrimary), label, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(38);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid #CBD5E1; border-radius: 8px; padding: 0 12px; "
                       "background: white; color: %1; font-weight: 600; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(theme::textPrimary.name(), theme::disabledText.name()));
    return button;
}

// A plain-text label: names and warnings from outside are never read as markup.
QLabel *namedPlainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Builds a hidden warning box with an icon and a word-wrapped plain label. The label is handed
// back through text so the caller can set the message later; render decides when the box shows.
QWidget *banner(const QString &objectName, const QColor &fill, const QColor &line, const QColor &ink,
                QLabel **text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(
        QStringLiteral("QWidget#%1 { background: %2; border: 1px solid %3; border-radius: 10px; }")
            .arg(objectName, fill.name(), line.name()));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(14, 10, 14, 10);
    auto *icon = new QLabel(box);
    icon->setPixmap(lineIconPixmap(LineIcon::Warning, 20, ink, box->devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);
    *text = namedPlainLabel(objectName + QStringLiteral("Text"), box);
    (*text)->setWordWrap(true);
    (*text)->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(ink.name()));
    layout->addWidget(*text, 1);
    box->hide();
    return box;
}

QString tileAmount(const ExactAmount &amount)
{
    return QStringLiteral("₹ ") + amountText(amount);
}

// Setting a line edit's text moves its cursor to the end. render runs after every keystroke, so
// text that already matches the state is left alone and the clerk's cursor stays put.
void setTextKeepingCursor(QLineEdit *field, const QString &text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

PurchaseEntryPage::PurchaseEntryPage(PurchaseEntryState &state, QWidget *parent)
    : QWidget(parent)
    , _state(state)
{
    setObjectName(QStringLiteral("purchaseEntryPage"));
    setAccessibleName(QStringLiteral("Purchase Entry"));
    // render asks this object first and returns early when it says to postpone.
    _redraw = new PageRedraw(this, [this] { render(); });

    // The model reads lines from the same state object the page writes to, and the grid shows that
    // model.
    _model = new PurchaseLinesModel(_state, this);
    _delegate = new PurchaseLineDelegate(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(buildHeader());
    layout->addWidget(buildBanners());
    layout->addWidget(buildLines(), 1);
    layout->addWidget(buildFooter());

    // From the invoice number the cursor goes on to the lines, not through every button.
    setTabOrder(_invoice, _grid);

    // Only the end of a submit arms the refocus. The next render carries it out, after it has
    // enabled the fields again.
    connect(&_state, &PurchaseEntryState::savingChanged, this, [this](bool saving) {
        if (!saving)
            _refocusAfterSubmit = true;
    });
    // Every state change, whether made on this page or elsewhere, comes back here as a full
    // render.
    connect(&_state, &PurchaseEntryState::changed, this, &PurchaseEntryPage::render);
    // The categories of the cells' pick list.
    connect(&_state.lookups(), &LookupLists::categoriesChanged, this, &PurchaseEntryPage::render);
    // The first render fills the widgets from any entry kept from an earlier visit.
    render();
}

// The filter sits on the application object, which outlives the page, so it is removed here if
// hideEvent has not already done so.
PurchaseEntryPage::~PurchaseEntryPage()
{
    if (_listening)
        qApp->removeEventFilter(this);
}

QWidget *PurchaseEntryPage::buildHeader()
{
    QWidget *header = card(QStringLiteral("purchaseHeaderCard"), this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *icon = new QLabel(header);
    icon->setPixmap(lineIconPixmap(LineIcon::InventoryBox, 28, theme::primary, devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = namedPlainLabel(QStringLiteral("purchaseTitle"), header);
    title->setText(QStringLiteral("Invoice Details"));
    title->setStyleSheet(
        QStringLiteral("font-size: 16pt; font-weight: 700; color: %1;").arg(theme::textStrong.name()));
    auto *subtitle = namedPlainLabel(QStringLiteral("purchaseSubtitle"), header);
    subtitle->setText(QStringLiteral("Record supplier goods inward with batch, expiry & pricing"));
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    titleRow->addLayout(titles, 1);
    auto *keyIcon = new QLabel(header);
    keyIcon->setPixmap(lineIconPixmap(LineIcon::Keyboard, 18, theme::textMuted, devicePixelRatioF()));
    titleRow->addWidget(keyIcon);
    auto *keys = namedPlainLabel(QStringLiteral("purchaseKeyHint"), header);
    keys->setText(QStringLiteral("F2 line · F4 draft · F9 submit · Ctrl+P print"));
    keys->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    titleRow->addWidget(keys);
    _import = outlinedButton(QStringLiteral("Import Invoice"), LineIcon::CloudSync,
                             QStringLiteral("purchaseImportInvoiceButton"), header);
    // Import runs its own dialog against the state; the lines it places arrive through the state's
    // changed signal like any other edit.
    connect(_import, &QPushButton::clicked, this, [this] { showImportInvoiceDialog(_state, this); });
    titleRow->addWidget(_import);
    column->addLayout(titleRow);

    auto *fields = new QHBoxLayout;
    fields->setSpacing(10);
    _supplier = new QLineEdit(header);
    _supplier->setObjectName(QStringLiteral("purchaseSupplierField"));
    _supplier->setPlaceholderText(QStringLiteral("Supplier / Distributor Name"));
    _supplier->setAccessibleName(QStringLiteral("Supplier / Distributor Name"));
    _supplier->addAction(lineIconAsIcon(LineIcon::Business, theme::textMuted), QLineEdit::LeadingPosition);
    _supplier->setMinimumHeight(38);
    _suggestions = new QStringListModel(this);
    // Suggestions come from updateSuggestions on each edit, not from the completer's own matching.
    _completer = new QCompleter(_suggestions, this);
    // The page filters by its own rule (name in any case, or phone as typed); the
    // completer shows that result as it stands.
    _completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    _completer->setCaseSensitivity(Qt::CaseInsensitive);
    _supplier->setCompleter(_completer);
    _completer->popup()->setObjectName(QStringLiteral("purchaseSupplierSuggestions"));
    _completer->popup()->setAccessibleName(QStringLiteral("Supplier suggestions"));
    _completer->popup()->setMinimumWidth(400);
    // The list is refiltered before the name is stored, so the popup shows matches for the text
    // just typed.
    connect(_supplier, &QLineEdit::textEdited, this, [this](const QString &text) {
        updateSuggestions(text);
        _state.setSupplierName(text);
    });
    // Picking a suggestion stores the full name. Text the completer puts into the field does not
    // emit textEdited, so it is stored here.
    connect(_completer, qOverload<const QString &>(&QCompleter::activated), this,
            [this](const QString &name) { _state.setSupplierName(name); });
    // Away from the field a long name shows from its start, not scrolled to its end.
    // (The field alone is touched: it also finishes editing while the page is destroyed.)
    QLineEdit *supplier = _supplier;
    connect(supplier, &QLineEdit::editingFinished, supplier, [supplier] {
        if (!supplier->hasFocus())
            supplier->setCursorPosition(0);
    });
    fields->addWidget(_supplier, 3);

    _invoice = new QLineEdit(header);
    _invoice->setObjectName(QStringLiteral("purchaseInvoiceField"));
    _invoice->setPlaceholderText(QStringLiteral("Purchase Invoice No."));
    _invoice->setAccessibleName(QStringLiteral("Purchase Invoice No."));
    _invoice->addAction(lineIconAsIcon(LineIcon::Receipt, theme::textMuted), QLineEdit::LeadingPosition);
    _invoice->setMinimumHeight(38);
    connect(_invoice, &QLineEdit::textEdited, this,
            [this](const QString &text) { _state.setInvoiceNumber(text); });
    _fetch =
        _invoice->addAction(lineIconAsIcon(LineIcon::CloudSync, theme::primary), QLineEdit::TrailingPosition);
    _fetch->setObjectName(QStringLiteral("purchaseFetchB2BAction"));
    _fetch->setToolTip(QStringLiteral("Fetch B2B distributor invoice details"));
    _fetch->setText(QStringLiteral("Fetch B2B distributor invoice details"));
    // Fetch fills the entry through the state, the same path an import takes.
    connect(_fetch, &QAction::triggered, this, [this] { fetchB2BInvoice(_state, this); });
    // The icons inside the header fields are controls too.
    for (QLineEdit *field : {_supplier, _invoice}) {
        // Each leading or trailing action becomes a QToolButton child of its field. The fetch
        // button gets its own name; the other icons get the field's name plus Icon. An action with
        // no text takes the field's accessible name.
        for (QToolButton *button : field->findChildren<QToolButton *>()) {
            QAction *action = button->defaultAction();
            const bool fetches = action == _fetch;
            button->setObjectName(fetches ? QStringLiteral("purchaseFetchB2BButton")
                                          : field->objectName() + QStringLiteral("Icon"));
            button->setAccessibleName(action && !action->text().isEmpty() ? action->text()
                                                                          : field->accessibleName());
        }
    }
    fields->addWidget(_invoice, 2);

    _masterFields = new QCheckBox(QStringLiteral("Master Fields"), header);
    _masterFields->setObjectName(QStringLiteral("purchaseMasterFieldsSwitch"));
    _masterFields->setAccessibleName(QStringLiteral("Master Fields"));
    // render sets this box under a QSignalBlocker, so only a click by the clerk reaches the state
    // here.
    connect(_masterFields, &QCheckBox::toggled, this, [this](bool on) { _state.setShowMasterFields(on); });
    fields->addWidget(_masterFields);

    _addLine = outlinedButton(QStringLiteral("Add Line"), LineIcon::Add,
                              QStringLiteral("purchaseAddLineButton"), header);
    connect(_addLine, &QPushButton::clicked, this, &PurchaseEntryPage::addLine);
    fields->addWidget(_addLine);
    _draft = outlinedButton(QStringLiteral("Draft"), LineIcon::Document,
                            QStringLiteral("purchaseDraftButton"), header);
    // Same call as F4: it only shows a notice, since the entry already stays in the state.
    connect(_draft, &QPushButton::clicked, this, [this] { _state.saveDraft(); });
    fields->addWidget(_draft);
    _clearAll = outlinedButton(QStringLiteral("Clear All"), LineIcon::Delete,
                               QStringLiteral("purchaseClearAllButton"), header);
    // clearAll is a coroutine; the click starts it and it finishes when the dialog closes.
    connect(_clearAll, &QPushButton::clicked, this, [this] { clearAll(); });
    fields->addWidget(_clearAll);
    _submit = new PrimaryButton(QStringLiteral("Submit (F9)"), header);
    _submit->setObjectName(QStringLiteral("purchaseSubmitButton"));
    _submit->setAccessibleName(QStringLiteral("Submit (F9)"));
    // As wide as its widest label from the start: a label that grows must not take the
    // room of the supplier's name ("arnataka Medical Agencies").
    _submit->setLabel(QStringLiteral("Resolve Warnings"));
    _submit->setMinimumWidth(_submit->sizeHint().width());
    _submit->setLabel(QStringLiteral("Submit (F9)"));
    fields->addWidget(_submit);
    column->addLayout(fields);
    return header;
}

QWidget *PurchaseEntryPage::buildBanners()
{
    auto *holder = new QWidget(this);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    _mismatchBox = banner(QStringLiteral("purchaseMismatchBanner"), QColor(0xFE, 0xF2, 0xF2),
                          QColor(0xFE, 0xCA, 0xCA), bannerRed, &_mismatchText, holder);
    _reviewBox = banner(QStringLiteral("purchaseReviewBanner"), QColor(0xFE, 0xFC, 0xE8),
                        QColor(0xFD, 0xE6, 0x8A), bannerAmber, &_reviewText, holder);
    // The review text never changes, so it is set once here; the mismatch text depends on the
    // totals and is set in render.
    _reviewText->setText(reviewBannerText());
    layout->addWidget(_mismatchBox);
    layout->addWidget(_reviewBox);
    return holder;
}

QWidget *PurchaseEntryPage::buildLines()
{
    QWidget *lines = card(QStringLiteral("purchaseLinesCard"), this);
    auto *layout = new QVBoxLayout(lines);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // The grid takes the shared model and delegate; the delegate reports key moves out of its
    // editors through the signals connected below.
    _grid = new PurchaseGridView(_model, _delegate, lines);
    layout->addWidget(_grid, 1);
    connect(_delegate, &PurchaseLineDelegate::advance, this,
            [this](const QModelIndex &index) { advance(index.row(), index.column()); });
    connect(_delegate, &PurchaseLineDelegate::tabbed, this, [this](const QModelIndex &index) {
        // Enter from a line's last cell starts a new line; Tab from the last line goes
        // on past the grid, which would otherwise keep the keys for good.
        const bool lastCell = nextColumn(index.column(), _state.fields().showMasterFields) == nextLine
                              && index.row() + 1 >= _model->rowCount();
        if (lastCell)
            leaveGrid(true);
        else
            advance(index.row(), index.column());
    });
    connect(_delegate, &PurchaseLineDelegate::backtabbed, this,
            [this](const QModelIndex &index) { stepBack(index.row(), index.column()); });
    // The grid's remove request goes through removeLine, which blanks the last remaining line
    // instead of removing it.
    connect(_grid, &PurchaseGridView::removeRequested, this, &PurchaseEntryPage::removeLine);
    connect(_grid, &PurchaseGridView::stripLinkActivated, this,
            [this](int row, StripKind kind) { followLink(row, int(kind)); });
    // Entering a cell may count as checking it; see confirmEnteredCell.
    connect(_grid, &PurchaseGridView::cellEntered, this, &PurchaseEntryPage::confirmEnteredCell);

    _addStrip = new QPushButton(lineIconAsIcon(LineIcon::Add, theme::primary),
                                QStringLiteral("Add another line (F2)"), lines);
    _addStrip->setObjectName(QStringLiteral("purchaseAddLineStrip"));
    _addStrip->setAccessibleName(QStringLiteral("Add another line (F2)"));
    _addStrip->setCursor(Qt::PointingHandCursor);
    _addStrip->setMinimumHeight(36);
    _addStrip->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-top: 1px dashed #CBD5E1; color: %1; "
                       "font-weight: 600; background: #F8FAFC; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(theme::primary.name(), theme::disabledText.name()));
    // The strip and the Add Line button share addLine, so both focus the new row's name cell.
    connect(_addStrip, &QPushButton::clicked, this, &PurchaseEntryPage::addLine);
    layout->addWidget(_addStrip);
    return lines;
}

QWidget *PurchaseEntryPage::buildFooter()
{
    QWidget *footer = card(QStringLiteral("purchaseFooterCard"), this);
    NoticeBar::keepClear(footer);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 10, 16, 10);
    layout->setSpacing(12);
    auto *listIcon = new QLabel(footer);
    listIcon->setPixmap(lineIconPixmap(LineIcon::LongReceipt, 18, theme::textMuted, devicePixelRatioF()));
    layout->addWidget(listIcon);
    _validCount = namedPlainLabel(QStringLiteral("purchaseValidCount"), footer);
    setFigureCaption(_validCount, QStringLiteral("Valid items"));
    layout->addWidget(_validCount);
    _totalRefusal = namedPlainLabel(QStringLiteral("purchaseTotalRefusal"), footer);
    _totalRefusal->setWordWrap(true);
    _totalRefusal->setStyleSheet(QStringLiteral("color: #B91C1C; font-weight: 600;"));
    _totalRefusal->hide();
    layout->addWidget(_totalRefusal, 1);
    layout->addStretch(1);

    // Each tile is a rounded box with a small caption, added to the footer row in call order, so
    // the tiles read Subtotal, Discount, GST, Grand Total. The highlighted tile gets a gradient
    // and white text. The lambda returns the box and its column so the caller can add the figure
    // below the caption.
    const auto tile = [footer, layout](const QString &caption, const QString &name, bool highlight) {
        auto *box = new QWidget(footer);
        box->setObjectName(name + QStringLiteral("Box"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(
            highlight ? QStringLiteral("QWidget#%1 { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                       "stop:0 #14B8A6, stop:1 #0F766E); border-radius: 10px; }")
                            .arg(box->objectName())
                      : QStringLiteral("QWidget#%1 { background: #F8FAFC; border-radius: 10px; }")
                            .arg(box->objectName()));
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(12, 6, 12, 6);
        column->setSpacing(0);
        auto *label = namedPlainLabel(name + QStringLiteral("Caption"), box);
        label->setText(caption);
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 8pt;")
                                 .arg(highlight ? QStringLiteral("white") : theme::textMuted.name()));
        column->addWidget(label);
        layout->addWidget(box);
        return std::pair{box, column};
    };
    // A tile whose figure is a plain label named after the tile; render fills it through
    // showFigure.
    const auto amountTile = [&](const QString &caption, const QString &name, bool highlight) {
        auto [box, column] = tile(caption, name, highlight);
        auto *amount = namedPlainLabel(name, box);
        setFigureCaption(amount, caption);
        amount->setStyleSheet(QStringLiteral("color: %1; font-size: 15pt; font-weight: 700;")
                                  .arg(highlight ? QStringLiteral("white") : theme::textStrong.name()));
        column->addWidget(amount);
        return amount;
    };
    _subtotal = amountTile(QStringLiteral("Subtotal"), QStringLiteral("purchaseSubtotalTile"), false);
    {
        auto [box, column] = tile(QStringLiteral("DISCOUNT"), QStringLiteral("purchaseDiscountTile"), false);
        // The discount is an editable field inside a tile, not a figure. The ₹ sign is a separate
        // label, so the field holds only the number the state parses.
        _discount = new QLineEdit(box);
        _discount->setObjectName(QStringLiteral("purchaseDiscountField"));
        _discount->setAccessibleName(QStringLiteral("DISCOUNT"));
        _discount->setFrame(false);
        _discount->setMaximumWidth(120);
        _discount->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; font-size: 15pt; font-weight: 700; }"));
        _discount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        auto *row = new QHBoxLayout;
        auto *prefix = namedPlainLabel(QStringLiteral("purchaseDiscountPrefix"), box);
        prefix->setText(QStringLiteral("₹ "));
        prefix->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: 700;"));
        row->addWidget(prefix);
        row->addWidget(_discount);
        column->addLayout(row);
        connect(_discount, &QLineEdit::textEdited, this,
                [this](const QString &text) { _state.setDiscountText(text); });
    }
    _gst = amountTile(QStringLiteral("GST"), QStringLiteral("purchaseGstTile"), false);
    _grandTotal = amountTile(QStringLiteral("Grand Total"), QStringLiteral("purchaseGrandTotalTile"), true);

    _print = new QPushButton(lineIconAsIcon(LineIcon::Printer, Qt::white), QStringLiteral("Print"), footer);
    _print->setObjectName(QStringLiteral("purchasePrintButton"));
    _print->setAccessibleName(QStringLiteral("Print"));
    _print->setCursor(Qt::PointingHandCursor);
    _print->setMinimumHeight(44);
    _print->setStyleSheet(
        QStringLiteral("QPushButton { background: #1E293B; color: white; border-radius: 8px; "
                       "padding: 0 18px; font-weight: 700; }"));
    connect(_print, &QPushButton::clicked, this, &PurchaseEntryPage::print);
    layout->addWidget(_print);
    return footer;
}

void PurchaseEntryPage::render()
{
    if (_redraw->postpone())
        return;
    const PurchaseEntryFields &entry = _state.fields();
    const bool saving = entry.saving;

    // The state is the only source: each render copies it into the fields and skips those that
    // already match.
    setTextKeepingCursor(_supplier, entry.supplierName);
    setTextKeepingCursor(_invoice, entry.invoiceNumber);
    setTextKeepingCursor(_discount, entry.discountText);
    {
        // Blocked so that setting the box from the state does not emit toggled and write the same
        // value back.
        const QSignalBlocker quiet(_masterFields);
        _masterFields->setChecked(entry.showMasterFields);
    }
    // isColumnHidden equal to showMasterFields means the columns are in the wrong state: hidden
    // while they should show, or shown while they should hide. Only then are the columns from
    // Generic to Rack toggled and the name column refitted.
    if (_grid->isColumnHidden(GenericColumn) == entry.showMasterFields) {
        for (int column = GenericColumn; column <= RackColumn; ++column)
            _grid->setColumnHidden(column, !entry.showMasterFields);
        _grid->fitNameColumn();
    }
    const LookupLists &lists = _state.lookups();
    _delegate->setCategories(lists.categories());

    // The model keeps each line's figures and reads only the lines a change touched: with
    // thousands of imported lines a keystroke must not parse every line again.
    const PurchaseLinesModel::SyncResult synced = _model->sync();
    // Totals come from the model's running sums, not from a fresh pass over every line.
    const PurchaseTotals totals =
        PurchaseTotals::fromSums(_model->taxableSum(), _model->lineGstSum(), entry.discountText);
    const bool mismatch = hasFinancialMismatch(totals.grandTotal, entry.extractedInvoiceTotal);
    // The model needs the grand total and the mismatch flag because a mismatch adds a review strip
    // to rows, which changes their heights below.
    _model->setReviewTotals(totals.grandTotal, mismatch);
    // synced.reset means the model was rebuilt as a whole, so every row height is checked;
    // otherwise only the rows in changedRows are.
    renderRowHeights(synced.reset, synced.changedRows);

    // While a submit runs, the entry stays as it was sent.
    _fetch->setEnabled(!saving);
    _import->setEnabled(!saving);
    // Print, Draft and the master-fields box stay enabled; Submit is handled separately below.
    for (QWidget *control : {static_cast<QWidget *>(_supplier), static_cast<QWidget *>(_invoice),
                             static_cast<QWidget *>(_discount), static_cast<QWidget *>(_addLine),
                             static_cast<QWidget *>(_clearAll), static_cast<QWidget *>(_addStrip),
                             static_cast<QWidget *>(_grid)})
        control->setEnabled(!saving);

    // Pending reviews show the amber banner and block Submit further down.
    const bool pending = hasPendingReviews(entry.lines, totals.grandTotal, entry.extractedInvoiceTotal);
    // The red banner shows only when a text comes back; its text is cleared when it hides.
    const auto mismatchText = mismatchBannerText(totals.grandTotal, entry.extractedInvoiceTotal);
    _mismatchText->setText(mismatchText.value_or(QString()));
    _mismatchBox->setVisible(mismatchText.has_value());
    _reviewBox->setVisible(pending);

    // Counts come from the model, which tracks line validity as it syncs.
    const ValidCount valid{_model->validLines(), _model->rowCount()};
    showFigure(_validCount, valid.text());
    const QString validStyle = QStringLiteral("color: %1; font-weight: 600;")
                                   .arg(valid.allValid() ? validGreen.name() : theme::textMuted.name());
    // A style sheet is set only when it differs, since setting one restyles the label even when
    // the text is the same.
    if (_validCount->styleSheet() != validStyle)
        _validCount->setStyleSheet(validStyle);
    // The submit's own checks: a total built on a figure it would refuse (counted as 0
    // here) is not shown; the footer says why instead.
    std::optional<QString> refusal =
        _model->hasRefusedLine() ? refusedLineProblem(entry.lines) : std::nullopt;
    if (!refusal)
        refusal = purchaseDiscountProblem(entry.discountText);
    // Shown in place of every total while a refusal stands, so the clerk never sees a total built
    // on a figure counted as 0.
    const QString refused = QStringLiteral("₹ —");
    showFigure(_subtotal, refusal ? refused : tileAmount(totals.subtotal));
    showFigure(_gst, refusal ? refused : tileAmount(totals.gst));
    showFigure(_grandTotal, refusal ? refused : tileAmount(totals.grandTotal));
    // The text and accessible name are touched only when the refusal changes.
    if (_totalRefusal->text() != refusal.value_or(QString())) {
        _totalRefusal->setText(refusal.value_or(QString()));
        _totalRefusal->setAccessibleName(_totalRefusal->text());
    }
    _totalRefusal->setVisible(refusal.has_value());

    // Submit has three states. While saving it shows a spinner and ignores presses. With pending
    // reviews it reads Resolve Warnings and ignores presses. Otherwise it submits. An empty
    // handler is how a press is ignored.
    if (saving) {
        _submit->setLabel(QStringLiteral("Saving…"));
        _submit->setLoading(true);
        _submit->setOnPressed({});
    } else if (pending) {
        _submit->setLoading(false);
        _submit->setLabel(QStringLiteral("Resolve Warnings"));
        _submit->setOnPressed({});
    } else {
        _submit->setLoading(false);
        _submit->setLabel(QStringLiteral("Submit (F9)"));
        _submit->setOnPressed([this] { _state.submit(); });
    }
    // The accessible name follows the label, so it always matches what the button shows.
    _submit->setAccessibleName(_submit->label());
    if (_refocusAfterSubmit) {
        // Cleared before the call, so one finished submit moves the focus only once.
        _refocusAfterSubmit = false;
        refocusAfterSubmit();
    }
}

void PurchaseEntryPage::refocusAfterSubmit()
{
    // The fields were disabled while the submit ran, which took the focus off them. A
    // saved purchase leaves an empty entry, started at its supplier; one that was not
    // saved stays to be corrected or sent again.
    QWidget *focus = QApplication::focusWidget();
    // Skipped when the page is hidden or the focus sits in another window, such as a dialog opened
    // meanwhile, so the focus is not pulled out of it.
    if (!isVisible() || (focus && focus->window() != window()))
        return;
    // An empty supplier name sends the focus to the supplier field; otherwise Submit takes it,
    // ready for another F9.
    if (_state.fields().supplierName.isEmpty())
        _supplier->setFocus(Qt::OtherFocusReason);
    else
        _submit->setFocus(Qt::OtherFocusReason);
}

void PurchaseEntryPage::renderRowHeights(bool all, const QList<int> &rows)
{
    // A row's height depends on how many review strips it shows, and that depends on the line, the
    // mismatch flag and the grand total.
    const auto heightOf = [this](int row) {
        return PurchaseLineDelegate::rowHeight(
            reviewStripCount(_model->line(row), _model->financialMismatch(), _model->grandTotal()));
    };
    // Only heights that differ are set, since each set makes the header lay out again.
    const auto apply = [&](int row) {
        const int height = heightOf(row);
        if (_grid->rowHeight(row) != height)
            _grid->setRowHeight(row, height);
    };
    // With the header's updates on, each height change places every row again to find
    // the area to repaint: an import of thousands of lines would take quadratic time.
    // The table still hears of each change, and the header repaints once at the end.
    QHeaderView *header = _grid->verticalHeader();
    // A single changed row is updated live. A reset, a mismatch (which can touch every row) or
    // several changed rows take the batched path.
    const bool many = all || _model->financialMismatch() || rows.size() > 1;
    // Remembered so updates are switched back on only if this call turned them off.
    const bool updating = header->updatesEnabled();
    if (many && updating)
        header->setUpdatesEnabled(false);
    // Each height change also asks the header for its smallest height, which it works out
    // from its font every time unless one is set: for thousands of rows that is a third
    // of the work. It is held at the same figure meanwhile (the grid sets none of its own).
    if (many)
        header->setMinimumSectionSize(header->minimumSectionSize());
    if (all || _model->financialMismatch()) {
        // Strips may come or go on any row; most rows keep the plain height.
        for (int row = 0; row < _model->rowCount(); ++row)
            apply(row);
    } else {
        for (int row : rows)
            apply(row);
    }
    if (many)
        header->setMinimumSectionSize(-1);
    if (many && updating)
        header->setUpdatesEnabled(true);
}

void PurchaseEntryPage::updateSuggestions(const QString &typed)
{
    // Replaces the popup's list with the suppliers matching the typed text, by
    // supplierSuggestions' rule.
    _suggestions->setStringList(supplierSuggestions(_state.lookups().suppliers(), typed));
}

void PurchaseEntryPage::addLine()
{
    // Nothing moves when the state refuses the line, for example while a submit is saving.
    if (!_state.addLine())
        return;
    // The new line is always the last row.
    const int row = _model->rowCount() - 1;
    QPointer<PurchaseEntryPage> self(this);
    // After the new row is laid out, and only if the page is still on show.
    QTimer::singleShot(0, this, [self, row] {
        if (self && self->isVisible())
            self->_grid->focusCell(row, NameColumn);
    });
    // Focused now as well; the deferred call repeats it once the new row has its geometry.
    _grid->focusCell(row, NameColumn);
}

// Walks the focus chain from the grid in the given direction. It skips the grid's own children and
// any widget that is hidden, disabled or not reachable by Tab, then focuses the first widget left.
// If the walk comes back round to the grid, the focus stays where it is.
void PurchaseEntryPage::leaveGrid(bool forward)
{
    // The editor closes as it loses the focus to the stop before or after the grid.
    for (QWidget *next = forward ? _grid->nextInFocusChain() : _grid->previousInFocusChain();
         next && next != _grid; next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if (_grid->isAncestorOf(next) || !next->isVisible() || !next->isEnabled()
            || !(next->focusPolicy() & Qt::TabFocus))
            continue;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

void PurchaseEntryPage::stepBack(int row, int column)
{
    // The cell before `column` in the order Enter walks a line, if any.
    const bool master = _state.fields().showMasterFields;
    // Walks the Enter order from NameColumn and returns the cell just before until, or nextLine
    // when until is the first cell. Example: with an order A, B, C, before(B) is A, before(A) is
    // nextLine, and before(nextLine) is C, the line's last cell.
    const auto before = [master](int until) {
        int previous = nextLine;
        for (int cell = NameColumn; cell != nextLine && cell != until; cell = nextColumn(cell, master))
            previous = cell;
        return previous;
    };
    // From a row's first cell Shift+Tab goes to the last cell of the row above; from the first
    // cell of row 0 it leaves the grid backwards.
    if (const int previous = before(column); previous != nextLine)
        _grid->focusCell(row, previous);
    else if (row > 0)
        _grid->focusCell(row - 1, before(nextLine));
    else
        leaveGrid(false);
}

void PurchaseEntryPage::advance(int row, int column)
{
    // The next cell depends on whether the master columns are on show, since they add cells to the
    // Enter order.
    const int next = nextColumn(column, _state.fields().showMasterFields);
    if (next != nextLine) {
        _grid->focusCell(row, next);
        return;
    }
    // Past a line's last cell Enter goes to the next line's name cell, or adds a new line when
    // this was the last one.
    if (row + 1 < _model->rowCount())
        _grid->focusCell(row + 1, NameColumn);
    else
        addLine();
}

void PurchaseEntryPage::removeLine(int row)
{
    PurchaseEntryState &entry = _state;
    // With one line left, removing it blanks that line instead, so the grid never has zero rows.
    if (entry.fields().lines.size() == 1) {
        PurchaseLine cleared;
        entry.fill(0, cleared);
        return;
    }
    entry.removeLine(row);
}

void PurchaseEntryPage::confirmEnteredCell(const QModelIndex &index)
{
    // Columns that map to no field, and rows past the model's end, are ignored.
    const std::optional<PurchaseLineField> field = columnField(index.column());
    if (!field || index.row() >= _model->rowCount())
        return;
    // The cursor placed in a flagged cell is the clerk's check of it, as an edit is: the
    // cell's confidence is full and the line confirmed.
    const PurchaseLine &line = _model->line(index.row());
    // A cell counts as flagged below full confidence, or as the strips cell of a line whose
    // quantity looks suspicious and has not been confirmed.
    const bool flagged = cellConfidence(line, index.column()) < purchaseconfidence::full
                         || (index.column() == StripsColumn && line.suspiciousQty && !line.manuallyConfirmed);
    // The cell's own text is written back unchanged, so the value stays the same and only the
    // edit's side effects apply. A cell that is not flagged writes nothing, so no rebuild runs.
    if (flagged)
        _state.edit(index.row(), *field, line.text(*field));
}

void PurchaseEntryPage::followLink(int row, int kind)
{
    PurchaseEntryState &entry = _state;
    // A row that vanished since the strip was drawn is ignored.
    if (row < 0 || row >= entry.fields().lines.size())
        return;
    // Works on a copy and writes it back with fill, so the state receives one whole-line
    // replacement and rebuilds once.
    PurchaseLine line = entry.fields().lines.at(row);
    if (StripKind(kind) == StripKind::inventoryMatch)
        applyMatch(line, _state.container().readShared(medicineListProvider)->state().items);
    else
        followStripLink(line, StripKind(kind));
    entry.fill(row, line);
}

void PurchaseEntryPage::print()
{
    openPurchasePrintPreview(_state, this);
}

QCoro::Task<void> PurchaseEntryPage::clearAll()
{
    // The dialog's answer arrives after an await, by which time the page may be gone; self is
    // checked before _state is touched.
    QPointer<PurchaseEntryPage> self(this);
    auto *dialog = new ShellAlertDialog(
        LineIcon::Warning, theme::error, QStringLiteral("Clear All Records?"),
        QStringLiteral(
            "This will clear the supplier details, invoice number, and all medicine rows from this entry "
            "screen. Are you sure you want to proceed?"),
        this);
    dialog->setObjectName(QStringLiteral("purchaseClearAllDialog"));
    // Deleted when it closes, so only the pointer is held across the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Cancel is the default and holds the focus: Enter keeps the entry, as on every
    // question that throws work away.
    QPushButton *cancel = dialog->addButton(
        QStringLiteral("Cancel"), QStringLiteral("purchaseClearCancelButton"), QDialog::Rejected, true);
    QPushButton *clear = dialog->addButton(QStringLiteral("Clear"),
                                           QStringLiteral("purchaseClearConfirmButton"), QDialog::Accepted);
    clear->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px; "
                                        "padding: 8px 18px; font-weight: 700; }")
                             .arg(theme::error.name()));
    // Marks Cancel as the safe answer, alongside being the default button.
    dialog->setSafeAnswer(cancel);
    const int outcome = co_await awaitDialogOutcome(dialog);
    // Any answer but Clear, including closing the dialog, keeps the entry.
    if (!self || outcome != QDialog::Accepted)
        co_return;
    _state.reset();
}

bool PurchaseEntryPage::handleShortcut(QKeyEvent *event)
{
    // Auto-repeated presses are ignored, so holding F2 adds one line and holding F9 submits once.
    if (event->isAutoRepeat())
        return false;
    // The grid gets the key first for its own line keys; only what it leaves is matched against
    // the page keys. A true return consumes the event.
    if (_grid->handleLineKey(event))
        return true;
    switch (event->key()) {
    case Qt::Key_F2:
        addLine();
        return true;
    case Qt::Key_F4:
        _state.saveDraft();
        return true;
    case Qt::Key_F9:
        // A running submit makes F9 do nothing; the submit itself checks again.
        if (!_state.fields().saving)
            _state.submit();
        return true;
    // Plain P is left alone so it can be typed; only Ctrl+P prints.
    case Qt::Key_P:
        if (event->modifiers() & Qt::ControlModifier) {
            print();
            return true;
        }
        return false;
    default:
        return false;
    }
}

void PurchaseEntryPage::takeFirstSuggestionOnEnter(const QKeyEvent *event)
{
    // Enter with no suggestion highlighted takes the first, as a clerk expects; the
    // completer then fills the field with it.
    QAbstractItemView *popup = _completer->popup();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only when the popup is open, nothing is current and it has rows. The key is not consumed
    // here, so Enter still reaches the popup with the first row current.
    if (enter && popup->isVisible() && !popup->currentIndex().isValid() && popup->model()->rowCount() > 0)
        popup->setCurrentIndex(popup->model()->index(0, 0));
}

bool PurchaseEntryPage::eventFilter(QObject *object, QEvent *event)
{
    // The page's keys reach it from any widget inside it, the cells' editors and the
    // supplier suggestions included, before an editor or the view can take them.
    if (event->type() == QEvent::KeyPress && object->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(object);
        const bool inside =
            widget == this || isAncestorOf(widget) || (_completer->popup() && widget == _completer->popup());
        if (widget == _completer->popup())
            takeFirstSuggestionOnEnter(static_cast<QKeyEvent *>(event));
        // Keys of other windows, and any key while the page is hidden, pass through to their
        // normal targets.
        if (inside && isVisible() && handleShortcut(static_cast<QKeyEvent *>(event)))
            return true;
    }
    // Everything not taken as a page shortcut goes on as usual.
    return QWidget::eventFilter(object, event);
}

void PurchaseEntryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The filter is on qApp, so keys are seen before any child widget handles them. It is
    // installed only while the page is shown, and _listening prevents a second install.
    if (!_listening) {
        qApp->installEventFilter(this);
        _listening = true;
    }
    // Catches the widgets up with the state on each show.
    render();
}

void PurchaseEntryPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Removed on hide, so the page stops reacting to keys while another page is in front.
    if (_listening) {
        qApp->removeEventFilter(this);
        _listening = false;
    }
}

} // namespace tessaro
