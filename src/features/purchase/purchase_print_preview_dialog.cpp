/*
 * Shows an on-screen copy of the purchase document and prints it or saves it as a PDF. The
 * constructor builds the header, the white sheet and the footer bar. refreshStore fills in the
 * store and bank blocks and then rebuilds the GST breakup. loadProfile fetches the company profile
 * without blocking, then refreshes again and emits profileLoaded. Print and Save PDF start only
 * when _flow grants an action. Each builds its PDF from a documentInputs snapshot taken at the
 * moment of pressing, and each checks through a QPointer that the dialog still exists before
 * touching it after an await.
 */
#include "features/purchase/purchase_print_preview_dialog.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "base/app_error.h"
#include "features/printers/print_service_provider.h"
#include "features/purchase/purchase_preview_lines_model.h"
#include "base/rupee_format.h"
#include "features/sales_documents/sales_document_format.h"
#include "features/sales_documents/tax_invoice_page.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "shared/documents/amount_in_words.h"
#include "shared/documents/file_names.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// The pixel size is pointSize + 3, so 10 gives 13 px. The accessible name is set once from the
// first text, so callers that change the text later set it again themselves.
QLabel *label(const QString &text, int pointSize, bool bold = false, const QString &colour = {})
{
    auto *l = plainLabel(text);
    QFont font = l->font();
    font.setPixelSize(pointSize + 3);
    font.setBold(bold);
    l->setFont(font);
    // With no colour, no style sheet is set, so the label keeps the sheet's black QLabel rule.
    if (!colour.isEmpty())
        l->setStyleSheet(QStringLiteral("color: %1;").arg(colour));
    l->setAccessibleName(text);
    return l;
}

QPushButton *button(const QString &text, std::optional<LineIcon> icon, bool filled)
{
    auto *b = new QPushButton(text);
    b->setAccessibleName(text);
    // The icon is white on the filled button and teal on the outlined one, matching each style's
    // text colour.
    if (icon)
        b->setIcon(lineIconAsIcon(*icon, filled ? QColor(Qt::white) : QColor(0x00, 0x96, 0x88)));
    b->setStyleSheet(filled
                         ? QStringLiteral("QPushButton { background: #009688; color: white; border: none;"
                                          " border-radius: 6px; padding: 7px 16px; font-weight: 600; }")
                         : QStringLiteral("QPushButton { background: white; color: #00796b; border: 1px solid"
                                          " #009688; border-radius: 6px; padding: 6px 14px; }"));
    return b;
}

// One row of the on-screen totals: the label at the left in grey, the value at the right.
QWidget *summaryDetailRow(const QString &labelText, const ExactAmount &value)
{
    // The caption is added before the value, so a search for the first QLabel child finds the
    // caption.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(label(labelText, 10, false, QStringLiteral("#757575")));
    layout->addStretch();
    layout->addWidget(label(amountText(value), 10));
    return row;
}

// A rule across what holds it.
QFrame *hRule(const QString &colour = QStringLiteral("black"))
{
    // A 1 px high frame whose background paints the line.
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(colour));
    return line;
}

} // namespace

PurchasePrintPreviewDialog::PurchasePrintPreviewDialog(PurchasePrintInputs inputs,
                                                       ProviderContainer &container, QWidget *parent)
    : QDialog(parent)
    , _inputs(std::move(inputs))
    , _container(container)
    , _printService(container.read(printServiceProvider))
    , _knownStoreName(container.read(companyNameProvider).state())
{
    setObjectName(QStringLiteral("purchasePrintPreview"));
    setWindowTitle(QStringLiteral("Purchase print preview"));
    setAccessibleName(QStringLiteral("Purchase print preview"));
    // 1000 × 780, and never closer than 16 to the edges of the window it opens over.
    QSize size(1000, 780);
    // Take a 900 × 700 window: it bounds the dialog to 868 × 668. Any window also sets a floor of
    // 640 × 480, which the expandedTo step keeps even when the window is smaller.
    if (parent && parent->window())
        size = size.boundedTo(parent->window()->size() - QSize(32, 32)).expandedTo(QSize(640, 480));
    resize(size);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(buildSheet(), 1);
    layout->addWidget(buildFooterBar());
    // Filling the store block now, with no profile yet, shows the known store name until the fetch
    // completes.
    refreshStore();
    // The constructor cannot await, so the fetch runs in the background. The rest of loadProfile
    // resumes later, once the fetch completes.
    loadProfile();
}

PurchasePrintPreviewDialog::~PurchasePrintPreviewDialog() = default;

QWidget *PurchasePrintPreviewDialog::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 12, 12, 12);
    auto *icon = plainLabel();
    icon->setPixmap(lineIconPixmap(LineIcon::Receipt, 28, QColor(0x00, 0x96, 0x88), devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Receipt"));
    row->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(QStringLiteral("Purchase print preview"), 14, true));
    titles->addWidget(
        label(QStringLiteral("Review receipt · Print or save as PDF"), 10, false, QStringLiteral("#757575")));
    row->addLayout(titles);
    row->addStretch();
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closePreview"));
    close->setAccessibleName(QStringLiteral("Close preview"));
    close->setFlat(true);
    // The ✕ and the footer's Close both reject the dialog.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    return header;
}

QWidget *PurchasePrintPreviewDialog::buildSheet()
{
    auto *backdrop = new QWidget;
    backdrop->setObjectName(QStringLiteral("previewBackdrop"));
    backdrop->setStyleSheet(QStringLiteral("#previewBackdrop { background: #eeeeee; }"));
    auto *outer = new QHBoxLayout(backdrop);
    outer->setContentsMargins(16, 16, 16, 16);

    auto *sheet = new QFrame;
    sheet->setObjectName(QStringLiteral("purchaseSheet"));
    // Its border and margins take 4 pixels a side from the lines table's width.
    sheet->setFixedWidth(purchaseSheetWidth + 8);
    sheet->setStyleSheet(QStringLiteral("#purchaseSheet { background: white; border: 1.5px solid black; }"
                                        " QLabel { color: black; background: transparent; }"));
    outer->addStretch();
    outer->addWidget(sheet);
    outer->addStretch();
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);

    // Title bar.
    auto *title = new QHBoxLayout;
    title->setContentsMargins(0, 4, 10, 4);
    title->addSpacing(80);
    title->addStretch();
    title->addWidget(label(QStringLiteral("TAX INVOICE"), 13, true));
    title->addStretch();
    title->addWidget(label(QStringLiteral("CREDIT"), 11, true));
    column->addLayout(title);
    column->addWidget(hRule());

    // Supplier and store blocks.
    auto *band = new QHBoxLayout;
    band->setSpacing(0);
    auto *supplier = new QVBoxLayout;
    supplier->setContentsMargins(8, 8, 8, 8);
    supplier->setSpacing(1);
    supplier->addWidget(label(_inputs.supplierName.toUpper(), 12, true));
    for (const PurchaseLabelledLine &line : purchaseSupplierLines())
        supplier->addWidget(
            label(line.label + line.value, 10, line.label.startsWith(QLatin1String("GSTIN"))));
    supplier->addStretch();
    band->addLayout(supplier, 1);
    auto *divider = new QFrame;
    divider->setFixedWidth(1);
    divider->setStyleSheet(QStringLiteral("background: black;"));
    band->addWidget(divider);
    auto *store = new QVBoxLayout;
    store->setContentsMargins(8, 8, 8, 8);
    store->setSpacing(1);
    _storeName = label(QString(), 12, true);
    _storeName->setObjectName(QStringLiteral("storeName"));
    _storeDetails = label(QString(), 10);
    _storeDetails->setObjectName(QStringLiteral("storeDetails"));
    // Plain text, so store details taken from the profile are never read as rich text.
    _storeDetails->setTextFormat(Qt::PlainText);
    store->addWidget(_storeName);
    store->addWidget(_storeDetails);
    store->addStretch();
    band->addLayout(store, 1);
    column->addLayout(band);
    column->addWidget(hRule());

    // The lines: a view that scrolls between the column header and the footer band.
    _model = new PurchasePreviewLinesModel(_inputs.lines, purchaseLinesRoundOff(_inputs), this);
    _lines = new QTableView;
    _lines->setObjectName(QStringLiteral("purchaseLines"));
    _lines->setAccessibleName(QStringLiteral("Purchase lines"));
    _lines->setModel(_model);
    _lines->verticalHeader()->hide();
    _lines->setShowGrid(false);
    // The table is for display only: no selection, editing or focus.
    _lines->setSelectionMode(QAbstractItemView::NoSelection);
    _lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lines->setFocusPolicy(Qt::NoFocus);
    _lines->setTextElideMode(Qt::ElideRight);
    _lines->setWordWrap(false);
    _lines->setFrameShape(QFrame::NoFrame);
    _lines->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _lines->verticalHeader()->setDefaultSectionSize(22);
    // Narrow fixed columns: little padding, so that "12.00" and "Batch No." fit.
    _lines->setStyleSheet(
        QStringLiteral("QTableView { font-size: 12px; background: white; }"
                       " QTableView::item { border-bottom: 1px solid #e0e0e0; padding: 0 2px; }"
                       " QHeaderView::section { background: #e0e0e0; color: black; border: none;"
                       " border-bottom: 1px solid black; padding: 4px 2px; font-weight: bold;"
                       " font-size: 12px; }"));
    QHeaderView *header = _lines->horizontalHeader();
    header->setHighlightSections(false);
    const QList<int> widths = purchaseLineColumnWidths();
    for (int c = 0; c < widths.size(); ++c) {
        // A negative width makes that column stretch into the space the fixed ones leave. Columns
        // past the end of the list keep the header's default mode.
        if (widths.at(c) < 0) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
        } else {
            header->setSectionResizeMode(c, QHeaderView::Fixed);
            header->resizeSection(c, widths.at(c));
        }
    }
    column->addWidget(_lines, 1);
    column->addWidget(hRule());

    // Footer band: breakup, words, terms and bank at the left; the totals at the right.
    auto *footer = new QHBoxLayout;
    footer->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setContentsMargins(6, 6, 6, 6);
    left->setSpacing(2);
    left->addWidget(label(QStringLiteral("GST BREAKUP SUMMARY"), 9, true));
    // Empty here; refreshTaxSplit fills it and refills it each time the store is refreshed.
    _breakup = new QGridLayout;
    _breakup->setHorizontalSpacing(10);
    _breakup->setVerticalSpacing(1);
    left->addLayout(_breakup);
    left->addSpacing(6);
    // Written once from the grand total and not changed by a later refresh.
    left->addWidget(label(documents::numberToWords(_inputs.grandTotal), 10, true));
    left->addSpacing(6);
    auto *termsAndBank = new QHBoxLayout;
    termsAndBank->setSpacing(8);
    auto *terms = new QVBoxLayout;
    terms->setSpacing(0);
    terms->addWidget(label(QStringLiteral("Terms & Conditions"), 9, true));
    for (const QString &line : purchasePreviewTerms())
        terms->addWidget(label(line, 8));
    termsAndBank->addLayout(terms, 1);
    auto *bank = new QVBoxLayout;
    bank->setSpacing(0);
    bank->addWidget(label(QStringLiteral("Bank Details:"), 9, true));
    _bankDetails = label(QString(), 8);
    _bankDetails->setObjectName(QStringLiteral("bankDetails"));
    // Plain text for the same reason as the store details.
    _bankDetails->setTextFormat(Qt::PlainText);
    bank->addWidget(_bankDetails);
    bank->addStretch();
    termsAndBank->addLayout(bank, 1);
    left->addLayout(termsAndBank);
    footer->addLayout(left, 6);
    auto *divider2 = new QFrame;
    divider2->setFixedWidth(1);
    divider2->setStyleSheet(QStringLiteral("background: black;"));
    footer->addWidget(divider2);
    auto *right = new QVBoxLayout;
    right->setContentsMargins(6, 6, 6, 6);
    right->setSpacing(0);
    right->addWidget(summaryDetailRow(QStringLiteral("SUB TOTAL"), _inputs.subtotal));
    right->addWidget(summaryDetailRow(QStringLiteral("DISCOUNT"), _inputs.discount));
    // This starts with the intrastate caption until refreshTaxSplit knows from the profile whether
    // the entry is interstate.
    QWidget *gstRow = summaryDetailRow(sales_documents::gstPayableLabel(false), _inputs.gst);
    // This finds the row's caption label, the first QLabel child, which refreshTaxSplit later
    // relabels.
    _gstPayable = gstRow->findChild<QLabel *>();
    right->addWidget(gstRow);
    // ITEM DISCOUNT and CR/DR always show 0 on this sheet.
    right->addWidget(summaryDetailRow(QStringLiteral("ITEM DISCOUNT"), 0));
    right->addWidget(summaryDetailRow(QStringLiteral("CR/DR"), 0));
    right->addWidget(summaryDetailRow(QStringLiteral("ROUND OFF"), purchaseRoundOff(_inputs)));
    right->addWidget(hRule());
    auto *grand = new QHBoxLayout;
    grand->addWidget(label(QStringLiteral("G.TOTAL"), 11, true));
    grand->addStretch();
    // The sheet shows "₹ ", while the footer bar shows "INR " before the same total.
    auto *grandValue = label(QStringLiteral("₹ ") + amountText(_inputs.grandTotal), 13, true);
    grandValue->setObjectName(QStringLiteral("sheetGrandTotal"));
    grand->addWidget(grandValue);
    right->addLayout(grand);
    right->addSpacing(12);
    right->addWidget(label(QStringLiteral("For ") + _inputs.supplierName.toUpper(), 8, true), 0,
                     Qt::AlignHCenter);
    right->addSpacing(14);
    right->addWidget(label(QStringLiteral("Authorised signatory E. & O.E."), 8), 0, Qt::AlignHCenter);
    right->addStretch();
    footer->addLayout(right, 4);
    column->addLayout(footer);
    return backdrop;
}

QWidget *PurchasePrintPreviewDialog::buildFooterBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("previewFooter"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    auto *summary = label(QStringLiteral("Supplier: ") + _inputs.supplierName + QStringLiteral(" · Invoice: ")
                              + _inputs.invoiceNo,
                          10);
    summary->setObjectName(QStringLiteral("footerSummary"));
    row->addWidget(summary);
    row->addStretch();
    auto *total = label(QStringLiteral("INR ") + amountText(_inputs.grandTotal), 13, true);
    total->setObjectName(QStringLiteral("footerGrandTotal"));
    row->addWidget(total);
    row->addSpacing(12);
    _buildingBar = DocumentPreviewFlow::workIndicator(QStringLiteral("buildingPdf"), bar);
    _save = button(QStringLiteral("Save PDF"), LineIcon::Document, false);
    _save->setObjectName(QStringLiteral("savePdf"));
    _print = button(QStringLiteral("Print"), LineIcon::Printer, true);
    _print->setObjectName(QStringLiteral("print"));
    auto *close = button(QStringLiteral("Close"), std::nullopt, false);
    close->setObjectName(QStringLiteral("close"));
    // The tasks these calls return are dropped. Each coroutine guards itself with a QPointer,
    // since the dialog may close while it waits.
    connect(_save, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(_print, &QPushButton::clicked, this, [this] { this->print(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(_buildingBar);
    row->addWidget(_save);
    row->addWidget(_print);
    row->addWidget(close);
    // This hands _flow the working indicator and the two buttons it governs while a print or save
    // is running.
    _flow.showWorkOn(_buildingBar, {_save, _print});
    return bar;
}

void PurchasePrintPreviewDialog::refreshTaxSplit()
{
    // takeAt does not delete, so the widget and the item are freed here. Without this step, a
    // second refresh would stack new labels over the old ones.
    while (QLayoutItem *item = _breakup->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The answer depends on the profile, which is empty until loadProfile settles, and it decides
    // the breakup's columns and the GST caption.
    const bool interstate = purchaseIsInterstate(_inputs, _profile);
    const QStringList heads = purchaseBreakupHeader(interstate);
    for (int c = 0; c < heads.size(); ++c)
        _breakup->addWidget(label(heads.at(c), 9, true), 0, c, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    int r = 1;
    for (const PurchaseRateRow &row :
         printedRateBreakup(purchaseRateBreakup(_inputs.lines, _inputs.subtotal, _inputs.discount))) {
        const QStringList cells = purchaseBreakupCells(row, interstate);
        for (int c = 0; c < cells.size(); ++c)
            _breakup->addWidget(label(cells.at(c), 9, c == cells.size() - 1), r, c,
                                c == 0 ? Qt::AlignLeft : Qt::AlignRight);
        ++r;
    }
    _gstPayable->setText(sales_documents::gstPayableLabel(interstate));
    // label() named it only once at creation, so the accessible name is updated to match the new
    // caption.
    _gstPayable->setAccessibleName(_gstPayable->text());
}

void PurchasePrintPreviewDialog::refreshStore()
{
    // Built from the profile, which may still be empty, and the store name the container knew at
    // construction.
    const PurchaseStoreBlock store = PurchaseStoreBlock::from(_profile, _knownStoreName);
    _storeName->setText(store.name.toUpper());
    _storeName->setAccessibleName(store.name.toUpper());
    const QStringList details{store.address,
                              QStringLiteral("PHONE.: ") + store.phone,
                              QStringLiteral("Invoice No: ") + _inputs.invoiceNo,
                              QStringLiteral("Date Time : ")
                                  + purchaseDocumentTime(QDateTime::currentDateTime()),
                              QStringLiteral("D.L. NO.  : ") + store.drugLicence,
                              QStringLiteral("GSTIN     : ") + store.gstin};
    _storeDetails->setText(details.join(QLatin1Char('\n')));
    _storeDetails->setAccessibleName(QStringLiteral("Store details"));
    const QStringList bank{QStringLiteral("BANK NAME : ") + store.bankName.toUpper(),
                           QStringLiteral("A/C NO    : ") + store.bankAccountNo,
                           QStringLiteral("IFSC CODE : ") + store.bankIfsc};
    _bankDetails->setText(bank.join(QLatin1Char('\n')));
    _bankDetails->setAccessibleName(QStringLiteral("Bank details"));
    // Interstate depends on the profile, so the breakup is rebuilt with every store refresh.
    refreshTaxSplit();
}

QCoro::Task<void> PurchasePrintPreviewDialog::loadProfile()
{
    // The dialog deletes itself on close and may be gone when the fetch resumes; self turns null
    // in that case.
    QPointer<PurchasePrintPreviewDialog> self(this);
    const auto settings = _container.readShared(settingsRepositoryProvider);
    std::optional<CompanyProfile> loaded;
    try {
        // Any exception leaves loaded empty, and the sheet then refreshes without a profile.
        loaded = co_await settings->fetchCompany();
    } catch (...) {
        // Nothing to tell the user: the sheet keeps the store's name alone.
    }
    // Members are touched only after this check, never on a dialog that has already been freed.
    if (!self)
        co_return;
    _profile = std::move(loaded);
    // Set whether or not a profile came, marking the fetch as finished.
    _profileSettled = true;
    refreshStore();
    // Emitted after the refresh, on failure as well as on success.
    emit profileLoaded();
}

PurchaseDocumentInputs PurchasePrintPreviewDialog::documentInputs(const documents::PageFormat &format) const
{
    PurchaseDocumentInputs inputs;
    // A full copy, so the build does not read the dialog's state after this moment.
    inputs.entry = _inputs;
    inputs.company = _profile;
    inputs.knownStoreName = _knownStoreName;
    inputs.printedAt = QDateTime::currentDateTime();
    inputs.format = format;
    return inputs;
}

QCoro::Task<void> PurchasePrintPreviewDialog::print()
{
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    // With no action granted, pressing does nothing. The granted action stays in scope until this
    // coroutine ends.
    if (!action)
        co_return;
    QPointer<PurchasePrintPreviewDialog> self(this);
    // The document is built from what the dialog holds when the user presses Print.
    const PurchaseDocumentInputs inputs = documentInputs(documents::PageFormat::a4());
    // Control characters in a number would confuse the spooler's job list.
    QString job = QStringLiteral("purchase-") + _inputs.invoiceNo;
    // For example, an invoice number "INV\t7" gives the job name "purchase-INV7".
    job.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    QString failure;
    try {
        co_await _flow.printBuiltWithDialog(
            _printService,
            [inputs](QSizeF paper) -> DocumentPreviewFlow::Builder {
                PurchaseDocumentInputs sized = inputs;
                sized.format = documents::PageFormat{paper};
                return [sized] { return buildPurchaseEntryPdf(sized); };
            },
            job, this);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Unknown error");
    }
    // A successful print shows no notice, and a closed dialog gets none either.
    if (!self || failure.isEmpty())
        co_return;
    NoticeBar::show(this, QStringLiteral("Print failed: ") + failure, NoticeKind::Error);
}

QCoro::Task<void> PurchasePrintPreviewDialog::savePdf()
{
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!action)
        co_return;
    QPointer<PurchasePrintPreviewDialog> self(this);
    // An invoice number "A17" gives "purchase_A17.pdf".
    const QString fileName = QStringLiteral("purchase_") + _inputs.invoiceNo + QStringLiteral(".pdf");
    QString failure;
    try {
        const documents::SavedFile saved = co_await _flow.buildAndDownload(
            [inputs = documentInputs(documents::PageFormat::a4())] { return buildPurchaseEntryPdf(inputs); },
            fileName);
        // The error from the saved file becomes the failure text that is shown below when it is
        // not empty.
        failure = saved.error;
        if (failure == QStringLiteral("Could not access system Downloads directory"))
            failure.prepend(QStringLiteral("Exception: "));
        if (saved.ok() && self)
            NoticeBar::show(this, QStringLiteral("Invoice saved to: ") + saved.path, NoticeKind::Accent, 5000,
                            NoticeAction{QStringLiteral("OK"), [] {}});
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty())
        NoticeBar::show(this, QStringLiteral("Could not save PDF: ") + failure, NoticeKind::Error);
    // Emitted after success or failure while the dialog exists, but not when startAction refused
    // the press.
    emit saveFinished();
}

} // namespace tessaro
