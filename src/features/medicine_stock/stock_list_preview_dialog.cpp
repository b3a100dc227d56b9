/*
 * Shows the stock list in a preview dialog and saves copies to Downloads. The constructor builds
 * the title row and the preview pane, then starts loadAndGenerate. That coroutine fetches the
 * company profile, gives the pane a build closure to run, and keeps the resulting bytes or error.
 * The Download button appears only once bytes exist. downloadPdf takes an action from _flow and
 * writes the kept bytes through downloadStockList. After each await, a coroutine checks a QPointer
 * and stops when its widget has been destroyed.
 */
#include "features/medicine_stock/stock_list_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/medicine_stock/stock_list_pdf.h"
#include "features/printers/print_service_provider.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "shared/printing/document_preview_pane.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette.h"
#include "base/app_error.h"
#include "base/debug_log.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/dialog_size.h"

namespace tessaro {

namespace {

constexpr int downloadNoticeMs = 5000;
const QColor downloadTeal(0x0F, 0x76, 0x6E);
const QString previewFileName = QStringLiteral("medicine_stock.pdf");

} // namespace

QCoro::Task<documents::SavedFile> downloadStockList(DocumentPreviewFlow &flow, QWidget *anchor,
                                                    QByteArray pdf, QDateTime writtenAt)
{
    // The anchor can close while the file is written. The QPointer detects that, so no notice is
    // shown but the result is still returned.
    QPointer<QWidget> shownOn(anchor);
    const documents::SavedFile saved =
        co_await flow.download(stock::stockListFileName(writtenAt), std::move(pdf));
    if (!shownOn)
        co_return saved;
    if (saved.ok())
        NoticeBar::show(shownOn, QStringLiteral("Stock report downloaded to: ") + saved.path,
                        NoticeKind::Accent, downloadNoticeMs, NoticeAction{QStringLiteral("OK"), [] {}},
                        downloadTeal);
    else
        NoticeBar::show(shownOn, QStringLiteral("Download failed: ") + saved.error, NoticeKind::Error);
    co_return saved;
}

QCoro::Task<std::optional<CompanyProfile>> loadStockListProfile(ProviderContainer &container,
                                                                QString failurePrefix)
{
    // The provider is read outside the try, so only failures of the fetch itself are caught and
    // logged.
    const auto settings = container.readShared(settingsRepositoryProvider);
    try {
        co_return co_await settings->fetchCompany();
    } catch (...) {
        // Any exception is logged with the prefix and falls through to no profile. The header then
        // uses the fallback name.
        debugLine(failurePrefix + currentExceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

StockListPreviewDialog::StockListPreviewDialog(ProviderContainer &container, QList<MedicineItem> items,
                                               std::function<QDateTime()> clock, QWidget *parent,
                                               Builder builder)
    : QDialog(parent)
    , _container(container)
    , _items(std::move(items))
    , _clock(std::move(clock))
    , _builder(builder ? std::move(builder) : Builder(&stock::buildStockListPdf))
{
    setObjectName(QStringLiteral("stockListPreviewDialog"));
    setWindowTitle(QStringLiteral("Medicine Stock Print Preview"));
    setAccessibleName(QStringLiteral("Medicine Stock Print Preview"));
    // The requested 1000 by 800 is kept within the screen that the parent is on.
    resizeWithinScreen(this, QSize(dialogWidth, dialogHeight), parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);

    auto *title = new QHBoxLayout;
    auto *icon = plainLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::Document, 22, QColor(0xDC, 0x26, 0x26), devicePixelRatioF()));
    title->addWidget(icon);
    auto *heading = plainLabel(QStringLiteral("Medicine Stock Print Preview"), this);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    title->addWidget(heading, 1);
    _download = new QPushButton(lineIconAsIcon(LineIcon::Receipt, palette::teal700),
                                QStringLiteral("Download PDF"), this);
    _download->setObjectName(QStringLiteral("stockPreviewDownloadButton"));
    _download->setAccessibleName(QStringLiteral("Download PDF"));
    _download->setFlat(true);
    _download->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-weight: 600; border: none; }")
                                 .arg(palette::teal700.name()));
    // Hidden until loadAndGenerate has PDF bytes; after a failed build it stays hidden.
    _download->hide();
    _flow.showWorkOn(nullptr, {_download});
    // The returned task is not kept: the coroutine runs on its own, and its result is not read
    // here.
    connect(_download, &QPushButton::clicked, this, [this] { downloadPdf(); });
    title->addWidget(_download);
    auto *close = new QPushButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("stockPreviewCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; border: none; }"));
    // Closing rejects the dialog; nothing is saved.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    title->addWidget(close);
    layout->addLayout(title);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    layout->addWidget(divider);

    // The pane shows its waiting text and busy bar until present finishes.
    _body = new DocumentPreviewPane(QStringLiteral("stockPreview"),
                                    QStringLiteral("Generating PDF preview..."), *this);
    _body->busyBar()->setFixedSize(120, 6);
    layout->addWidget(_body, 1);

    // Started from the constructor. It runs until its first await, and the rest continues from the
    // event loop.
    loadAndGenerate();
}

StockListPreviewDialog::~StockListPreviewDialog() = default;

QLabel *StockListPreviewDialog::messageLabel() const
{
    return _body->message();
}

PdfPreviewDialog *StockListPreviewDialog::preview() const
{
    return _body->preview();
}

QCoro::Task<void> StockListPreviewDialog::loadAndGenerate()
{
    // Used after each await to notice that the dialog was closed and destroyed meanwhile.
    QPointer<StockListPreviewDialog> self(this);
    // Taken as a local reference before the await, so the later reads do not go through this.
    ProviderContainer &container = _container;
    const std::optional<CompanyProfile> profile = co_await loadStockListProfile(
        container, QStringLiteral("Failed to load company profile for stock report: "));
    if (!self)
        co_return;
    DocumentPreviewPane::Outcome outcome = co_await _body->present(
        _flow,
        [build = _builder, items = _items, profile,
         fallbackName = container.read(companyNameProvider).state(),
         builtAt = _clock()] { return build(items, profile, fallbackName, builtAt); },
        previewFileName, previewFileName, container.read(printServiceProvider));
    // Checked again because the dialog can close while the build runs; its members are then gone.
    if (!self)
        co_return;
    _pdf = std::move(outcome.pdf);
    _error = std::move(outcome.error);
    _loading = false;
    // On success _pdf holds the bytes and the button shows. On failure _error is set and the
    // button stays hidden.
    _download->setVisible(_pdf.has_value());
}

QCoro::Task<void> StockListPreviewDialog::downloadPdf()
{
    // The download runs only when bytes exist and the flow grants an action. The action stays held
    // until this coroutine finishes.
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (_pdf && action)
        co_await downloadStockList(_flow, this, *_pdf, _clock());
}

} // namespace tessaro
