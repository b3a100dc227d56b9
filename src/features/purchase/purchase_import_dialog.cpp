#include "features/purchase/purchase_import_dialog.h"

#include <utility>

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/network/api_error.h"
#include "features/purchase/busy_dialog.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_entry_page.h"
#include "features/purchase/purchase_import_fill.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_lines_model.h"
#include "features/purchase/purchase_mapping_dialog.h"
#include "features/purchase/purchase_repository.h"
#include "shared/widgets/shell_alert_dialog.h"
#include "shared/session/page_host.h"
#include "shared/theme/app_theme.h"
#include "shared/utils/app_error.h"
#include "shared/utils/json_read.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/file_dialog.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

QLabel *plainText(const QString &text, QWidget *parent)
{
    auto *label = plainLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    return label;
}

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
        layout->addWidget(plainText(line, body));
    layout->addStretch(1);
    button->setParent(body);
    button->setMinimumHeight(40);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return body;
}

// The scan's progress dialog: a console that grows on a fixed schedule while the server
// reads the bill.
class ScanProgressDialog : public BusyDialog
{
public:
    explicit ScanProgressDialog(QWidget *parent)
        : BusyDialog(parent)
    {
        setObjectName(QStringLiteral("scanProgressDialog"));
        setAccessibleName(QStringLiteral("AI Invoice OCR Scanner Active"));
        setModal(true);
        setFixedWidth(420);
        auto *layout = new QVBoxLayout(this);
        auto *row = new QHBoxLayout;
        auto *spinner = new QProgressBar(this);
        spinner->setRange(0, 0);
        spinner->setMaximumWidth(60);
        spinner->setTextVisible(false);
        spinner->setAccessibleName(QStringLiteral("Working"));
        row->addWidget(spinner);
        row->addWidget(plainText(QStringLiteral("AI Invoice OCR Scanner Active"), this), 1);
        layout->addLayout(row);
        _console = plainLabel(this);
        _console->setObjectName(QStringLiteral("scanConsole"));
        _console->setTextFormat(Qt::PlainText);
        _console->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        _console->setFixedHeight(180);
        _console->setStyleSheet(QStringLiteral("background: #0F172A; color: #93C5FD; font-family: monospace; "
                                               "font-size: 9pt; padding: 8px; border-radius: 8px;"));
        layout->addWidget(_console);
        layout->addWidget(
            plainText(QStringLiteral("This may take a few seconds as the AI reads the layout."), this));
        _clock.start();
        _timer.setInterval(100);
        connect(&_timer, &QTimer::timeout, this, [this] { showConsole(); });
        _timer.start();
        showConsole();
    }

    QStringList lines() const { return _lines; }

private:
    void showConsole()
    {
        const QStringList lines = scanConsoleLines(int(_clock.elapsed()));
        if (lines == _lines)
            return;
        _lines = lines;
        _console->setText(_lines.join(QLatin1Char('\n')));
        if (_lines.size() >= 5)
            _timer.stop();
    }

    QLabel *_console;
    QStringList _lines;
    QElapsedTimer _clock;
    QTimer _timer;
};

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
    auto *caption = plainText(QStringLiteral("Import Purchase Invoice"), this);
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
    QPointer<PurchaseImportDialog> self(this);
    const std::optional<QString> path = co_await FileDialog::pickFile(
        {QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")},
        QStringLiteral("Select Scanned Invoice Bill"), this);
    // A cancelled picker leaves the dialog open.
    if (!self || !path)
        co_return;
    emit scanChosen(*path);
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

std::optional<ImportRun> ImportRun::begin(PurchaseEntryState &state)
{
    if (!state.startImport()) {
        state.host().showMessage(QStringLiteral("An import is already running. Wait for it to finish."));
        return std::nullopt;
    }
    return ImportRun(state);
}

ImportRun::ImportRun(PurchaseEntryState &state)
    : _state(&state)
{}

ImportRun::ImportRun(ImportRun &&other) noexcept
    : _state(std::exchange(other._state, nullptr))
{}

ImportRun::~ImportRun()
{
    if (_state)
        _state->endImport();
}

bool placeImport(PurchaseEntryState &state, QWidget *page, const QString &supplierName,
                 const QString &invoiceNumber, std::optional<double> invoiceTotal, ImportedLines lines)
{
    if (auto *entryPage = qobject_cast<PurchaseEntryPage *>(page); entryPage && !lines.figures.isEmpty())
        entryPage->model()->expectLines(lines.lines, std::move(lines.figures));
    return state.applyImport(supplierName, invoiceNumber, invoiceTotal, std::move(lines.lines));
}

QCoro::Task<void> showImportInvoiceDialog(PurchaseEntryState &state, QWidget *page)
{
    QPointer<QWidget> screen(page);
    auto *dialog = new PurchaseImportDialog(page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto scan = std::make_shared<std::optional<QString>>();
    auto sheet = std::make_shared<std::optional<QString>>();
    QObject::connect(dialog, &PurchaseImportDialog::scanChosen, dialog,
                     [scan](const QString &path) { *scan = path; });
    QObject::connect(dialog, &PurchaseImportDialog::spreadsheetChosen, dialog,
                     [sheet](const QString &path) { *sheet = path; });
    co_await awaitDialogOutcome(dialog);
    if (!screen)
        co_return;
    if (*scan)
        co_await processAIScanImport(state, page, **scan);
    else if (*sheet)
        co_await processSpreadsheetImport(state, page, **sheet);
}

QCoro::Task<void> showImportErrorDialog(QWidget *parent, QString title, QString message)
{
    auto *dialog =
        new ShellAlertDialog(LineIcon::Error, theme::error, title,
                             QStringLiteral("An error occurred during import:\n\n") + message, parent);
    dialog->setObjectName(QStringLiteral("importErrorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addButton(QStringLiteral("Dismiss"), QStringLiteral("importErrorDismissButton"),
                      QDialog::Accepted, true);
    co_await awaitDialogOutcome(dialog);
}

QByteArray readImportFile(const QString &path)
{
    const QFileInfo info(path);
    // Checked before reading: "All Files" is offered, and a huge file read whole would
    // exhaust the memory.
    if (info.size() > maxImportFileBytes)
        throw AppError(QStringLiteral("The file is larger than 25 MB and cannot be imported."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(info.fileName(), file.errorString()));
    QByteArray bytes = file.readAll();
    // Said here, before the server would answer with its own words for an empty upload.
    if (bytes.isEmpty())
        throw AppError(
            QStringLiteral("The file %1 is empty: there is nothing to import.").arg(info.fileName()));
    return bytes;
}

QString cleanImportError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &failure) {
        const QJsonObject body = failure.responseBody().toObject();
        for (const QString key : {QStringLiteral("message"), QStringLiteral("error")}) {
            const QJsonValue value = body.value(key);
            if (failure.hasReply() && !value.isNull() && !value.isUndefined())
                return json::scalarText(value).value_or(QString());
        }
        if (const auto status = failure.status())
            return QStringLiteral("Server responded with status %1").arg(*status);
        return failure.message();
    } catch (const AppError &failure) {
        return failure.message();
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

QStringList scanConsoleLines(int elapsedMs)
{
    QStringList lines{QStringLiteral("Initializing AI layout extraction engine..."),
                      QStringLiteral("Uploading base64 document stream to processing queue...")};
    if (elapsedMs >= 600)
        lines.append(QStringLiteral("Running OCR layout recogniser on scanned pages..."));
    if (elapsedMs >= 1200)
        lines.append(QStringLiteral("Segmenting document table columns: Item name, batch, price..."));
    if (elapsedMs >= 1800)
        lines.append(QStringLiteral("Correcting spelling and linking to inventory master..."));
    return lines;
}

QCoro::Task<void> processAIScanImport(PurchaseEntryState &state, QWidget *page, QString path)
{
    QPointer<QWidget> screen(page);
    QPointer<PurchaseEntryState> alive(&state);
    if (!QFileInfo::exists(path)) {
        state.host().showMessage(QStringLiteral("Selected file does not exist."));
        co_return;
    }
    const std::optional<ImportRun> run = ImportRun::begin(state);
    if (!run)
        co_return;
    std::optional<AIParsedInvoiceResult> result;
    std::exception_ptr failure;
    QPointer<ScanProgressDialog> progress;
    auto counted = std::make_shared<ImportProgress>();
    try {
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
        if (progress)
            progress->deleteLater();
        co_await showImportErrorDialog(page, QStringLiteral("AI OCR Parse Failed"),
                                       cleanImportError(failure));
        co_return;
    }
    // The items go to the worker, which frees them when it has filled the lines.
    const qsizetype itemCount = result->items.size();
    ImportedLines lines = co_await fillImportedLines(std::exchange(result->items, {}), counted);
    if (!screen || !alive)
        co_return;
    if (!placeImport(state, page, result->supplierName, result->purchaseInvoiceNo, result->invoiceTotal,
                     std::move(lines))) {
        state.host().showMessage(PurchaseEntryState::savingRefusal());
        co_return;
    }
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
    co_await awaitDialogOutcome(done);
}

} // namespace tessaro
