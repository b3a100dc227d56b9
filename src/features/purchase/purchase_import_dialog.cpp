/*
 * Lets the user pick an invoice file to import and carries a picked scan through to lines on the
 * purchase page. The dialog has a spreadsheet tab and a scan tab, and each tab's button opens a
 * file picker; a chosen path is emitted as a signal and the dialog closes. showImportInvoiceDialog
 * records which signal fired and, once the dialog ends, passes the path to the scan or spreadsheet
 * import. The scan import sends the file base64-encoded to the repository's AI parser under a
 * progress dialog, fills lines from the parsed items, places them on the page and shows a summary.
 */
#include "features/purchase/purchase_import_dialog.h"

#include <utility>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/import_run.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_file.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_import_screen.h"
#include "features/purchase/purchase_repository.h"
#include "features/purchase/scan_progress_dialog.h"
#include "features/purchase/spreadsheet_import_flow.h"
#include "features/purchase/wrapped_text_label.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/session/page_host.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/file_dialog.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Builds one tab's page: a large icon, a wrapped label for each text line, a stretch that pushes
// the button down, and the button centred at the bottom. The button is created without a parent
// and adopted here.
QWidget *tabBody(LineIcon icon, const QStringList &lines, QPushButton *button, QWidget *parent)
{
    auto *body = new QWidget(parent);
    auto *layout = new QVBoxLayout(body);
    layout->setSpacing(10);
    auto *picture = plainLabel(body);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(lineIconPixmap(icon, 56, theme::primary, body->devicePixelRatioF()));
    layout->addWidget(picture);
    for (const QString &line : lines)
        layout->addWidget(wrappedTextLabel(line, body));
    layout->addStretch(1);
    button->setParent(body);
    button->setMinimumHeight(40);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return body;
}

} // namespace

PurchaseImportDialog::PurchaseImportDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("purchaseImportDialog"));
    setWindowTitle(QStringLiteral("Import Purchase Invoice"));
    setAccessibleName(QStringLiteral("Import Purchase Invoice"));
    resize(550, 530);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QHBoxLayout;
    auto *icon = plainLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::CloudSync, 24, theme::primary, devicePixelRatioF()));
    title->addWidget(icon);
    auto *caption = wrappedTextLabel(QStringLiteral("Import Purchase Invoice"), this);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    caption->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: 700;"));
    title->addWidget(caption, 1);
    layout->addLayout(title);

    _tabs = new QTabWidget(this);
    _tabs->setObjectName(QStringLiteral("purchaseImportTabs"));
    _tabs->setAccessibleName(QStringLiteral("Import source"));
    _spreadsheet = new QPushButton(QStringLiteral("Choose Spreadsheet File"));
    _spreadsheet->setObjectName(QStringLiteral("chooseSpreadsheetButton"));
    _spreadsheet->setAccessibleName(QStringLiteral("Choose Spreadsheet File"));
    connect(_spreadsheet, &QPushButton::clicked, this, [this] { chooseSpreadsheet(); });
    _tabs->addTab(
        tabBody(LineIcon::Document,
                {QStringLiteral("Select an Excel (.xlsx, .xls) or CSV invoice file"),
                 QStringLiteral("Distributor columns are auto-mapped automatically."),
                 QStringLiteral("Expected columns in spreadsheet:\n• Medicine Name (Item, Product, "
                                "Description)\n• Qty (Quantity, Strips, Packs)\n• Rate (Price, Cost, "
                                "Purchase Price)\n• Batch (B.No, Lot)\n• Expiry (Exp Date, Validity)")},
                _spreadsheet, _tabs),
        QStringLiteral("Spreadsheet (Excel/CSV)"));
    _scan = new QPushButton(QStringLiteral("Choose Scan File (PDF/Image)"));
    _scan->setObjectName(QStringLiteral("chooseScanButton"));
    _scan->setAccessibleName(QStringLiteral("Choose Scan File (PDF/Image)"));
    connect(_scan, &QPushButton::clicked, this, [this] { chooseScan(); });
    _tabs->addTab(tabBody(LineIcon::Document,
                          {QStringLiteral("Upload a PDF or Image scan of the distributor bill"),
                           QStringLiteral("AI OCR extracts items, batch numbers, expiries & totals.")},
                          _scan, _tabs),
                  QStringLiteral("AI OCR Scan (PDF/Image)"));
    layout->addWidget(_tabs, 1);
}

QCoro::Task<void> PurchaseImportDialog::chooseScan()
{
    // The picker is awaited, and the dialog may be deleted meanwhile; the guarded pointer shows
    // whether it still exists before anything is emitted.
    QPointer<PurchaseImportDialog> self(this);
    const std::optional<QString> path = co_await FileDialog::pickFile(
        {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")},
        QStringLiteral("Select Scanned Invoice Bill"), this);
    // A cancelled picker leaves the dialog open.
    if (!self || !path)
        co_return;
    emit scanChosen(*path);
    // The path is emitted before accept, so the listener records it before the dialog's outcome is
    // reported.
    accept();
}

QCoro::Task<void> PurchaseImportDialog::chooseSpreadsheet()
{
    QPointer<PurchaseImportDialog> self(this);
    const std::optional<QString> path =
        co_await FileDialog::pickFile({QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("xls")},
                                      QStringLiteral("Select Purchase Spreadsheet"), this);
    if (!self || !path)
        co_return;
    emit spreadsheetChosen(*path);
    accept();
}

QCoro::Task<void> showImportInvoiceDialog(PurchaseEntryState &state, QWidget *page)
{
    QPointer<QWidget> screen(page);
    auto *dialog = new PurchaseImportDialog(page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The paths sit in shared storage because each connected lambda keeps its own copy of the
    // pointer and fills it while this coroutine waits on the dialog.
    auto scan = std::make_shared<std::optional<QString>>();
    auto sheet = std::make_shared<std::optional<QString>>();
    QObject::connect(dialog, &PurchaseImportDialog::scanChosen, dialog,
                     [scan](const QString &path) { *scan = path; });
    QObject::connect(dialog, &PurchaseImportDialog::spreadsheetChosen, dialog,
                     [sheet](const QString &path) { *sheet = path; });
    co_await awaitDialogOutcome(dialog);
    // The page may be gone by the time the dialog ends, and nothing is imported then.
    if (!screen)
        co_return;
    // A scan path wins over a spreadsheet path. With neither, the dialog was closed without a
    // choice and nothing happens.
    if (*scan)
        co_await processAIScanImport(state, page, **scan);
    else if (*sheet)
        co_await processSpreadsheetImport(state, page, **sheet);
}

QCoro::Task<void> processAIScanImport(PurchaseEntryState &state, QWidget *page, QString path)
{
    QPointer<QWidget> screen(page);
    QPointer<PurchaseEntryState> alive(&state);
    // An empty run ends the import here, before any file is read.
    const std::optional<ImportRun> run = ImportRun::beginWithFile(state, path);
    if (!run)
        co_return;
    std::optional<AIParsedInvoiceResult> result;
    std::exception_ptr failure;
    QPointer<ScanProgressDialog> progress;
    // One shared progress counter goes to the progress dialog, the parser and the line filler, so
    // the dialog follows both stages.
    auto counted = std::make_shared<ImportProgress>();
    try {
        // Reading inside the try sends a read failure down the same error path as a failed parse.
        const QByteArray bytes = readImportFile(path);
        progress = new ScanProgressDialog(page);
        showImportProgress(progress, counted);
        progress->open();
        const auto repository = state.container().readShared(purchaseRepositoryProvider);
        result = co_await repository->parsePurchaseAI(QFileInfo(path).fileName(),
                                                      QString::fromLatin1(bytes.toBase64()), counted);
    } catch (...) {
        failure = std::current_exception();
    }
    // The progress stays up until the lines are on the page.
    const auto closeProgress = qScopeGuard([&progress] {
        if (progress)
            progress->deleteLater();
    });
    if (!screen || !alive)
        co_return;
    if (!result) {
        // The progress is removed before the error dialog opens, so the two are never on screen
        // together.
        if (progress)
            progress->deleteLater();
        co_await showImportErrorDialog(page, QStringLiteral("AI OCR Parse Failed"),
                                       cleanImportError(failure));
        co_return;
    }
    // The items go to the worker, which frees them when it has filled the lines.
    const qsizetype itemCount = result->items.size();
    ImportedLines lines = co_await fillImportedLines(std::exchange(result->items, {}), counted);
    // Filling may take long enough for the page or the state to close, so both are checked again
    // before anything is placed.
    if (!screen || !alive)
        co_return;
    // Placing can be refused. The user then sees the saving refusal message and the parsed lines
    // are dropped.
    if (!placeImport(state, page, result->supplierName, result->purchaseInvoiceNo, result->invoiceTotal,
                     std::move(lines))) {
        state.host().showMessage(PurchaseEntryState::savingRefusal());
        co_return;
    }
    // Removed before the summary opens, so only the completion dialog stays on screen.
    if (progress)
        progress->deleteLater();
    auto *done = new ShellAlertDialog(
        LineIcon::Check, theme::primary, QStringLiteral("AI Parse Completed"),
        QStringLiteral("AI OCR successfully parsed scan details!\n\n• Extracted "
                       "Supplier: %1\n• Invoice Ref: %2\n• Items Extracted: %3")
            .arg(result->supplierName, result->purchaseInvoiceNo, QString::number(itemCount)),
        page);
    done->setObjectName(QStringLiteral("aiParseCompletedDialog"));
    done->setAttribute(Qt::WA_DeleteOnClose);
    done->addButton(QStringLiteral("Looks Good"), QStringLiteral("aiParseCompletedButton"), QDialog::Accepted,
                    true);
    // Awaited so that the coroutine, and the run it holds, last until the user dismisses the
    // summary.
    co_await awaitDialogOutcome(done);
}

} // namespace tessaro
