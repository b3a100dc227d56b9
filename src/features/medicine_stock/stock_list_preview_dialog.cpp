#include "features/medicine_stock/stock_list_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/medicine_stock/busy_bar.h"
#include "features/medicine_stock/stock_list_pdf.h"
#include "features/printers/print_service_provider.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/palette.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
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

documents::SavedFile downloadStockList(QWidget *anchor, const QByteArray &pdf, const QDateTime &writtenAt)
{
    const documents::SavedFile saved = documents::saveToDownloads(stock::stockListFileName(writtenAt), pdf);
    if (!anchor)
        return saved;
    if (saved.ok())
        NoticeBar::show(anchor, QStringLiteral("Stock report downloaded to: ") + saved.path,
                        NoticeKind::Accent, downloadNoticeMs, NoticeAction{QStringLiteral("OK"), [] {}},
                        downloadTeal);
    else
        NoticeBar::show(anchor, QStringLiteral("Download failed: ") + saved.error, NoticeKind::Error);
    return saved;
}

QCoro::Task<std::optional<CompanyProfile>> loadStockListProfile(ProviderContainer &container,
                                                                QString failurePrefix)
{
    const auto settings = container.readShared(settingsRepositoryProvider);
    try {
        co_return co_await settings->fetchCompany();
    } catch (...) {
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
    _download->hide();
    connect(_download, &QPushButton::clicked, this, &StockListPreviewDialog::downloadPdf);
    title->addWidget(_download);
    auto *close = new QPushButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("stockPreviewCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("QPushButton { font-size: 18px; border: none; }"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    title->addWidget(close);
    layout->addLayout(title);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    layout->addWidget(divider);

    _body = new QStackedWidget(this);
    auto *loading = new QWidget(_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    auto *spinner = busyBar(QStringLiteral("stockPreviewSpinner"), QStringLiteral("Generating PDF preview"),
                            120, loading);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    _message = plainLabel(QStringLiteral("Generating PDF preview..."), loading);
    _message->setObjectName(QStringLiteral("stockPreviewMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    loadingLayout->addWidget(_message);
    loadingLayout->addStretch(1);
    _body->addWidget(loading);
    layout->addWidget(_body, 1);

    loadAndGenerate();
}

StockListPreviewDialog::~StockListPreviewDialog() = default;

QCoro::Task<void> StockListPreviewDialog::loadAndGenerate()
{
    QPointer<StockListPreviewDialog> self(this);
    ProviderContainer &container = _container;
    const std::optional<CompanyProfile> profile = co_await loadStockListProfile(
        container, QStringLiteral("Failed to load company profile for stock report: "));
    if (!self)
        co_return;
    std::optional<QByteArray> pdf;
    std::optional<QString> failure;
    try {
        pdf = co_await _flow.build([build = _builder, items = _items, profile,
                                    fallbackName = container.read(companyNameProvider).state(),
                                    builtAt = _clock()] { return build(items, profile, fallbackName, builtAt); });
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    _pdf = std::move(pdf);
    _error = std::move(failure);
    _loading = false;
    if (_error) {
        _message->setText(QStringLiteral("Error generating PDF: ") + *_error);
        _message->setStyleSheet(QStringLiteral("color: #DC2626;"));
        _body->findChild<QProgressBar *>(QStringLiteral("stockPreviewSpinner"))->hide();
        co_return;
    }
    _preview = PdfPreviewDialog::embedded(*_pdf, previewFileName, previewFileName,
                                          container.read(printServiceProvider), this, _body);
    _body->addWidget(_preview);
    _body->setCurrentWidget(_preview);
    _download->show();
}

void StockListPreviewDialog::downloadPdf()
{
    if (_pdf)
        downloadStockList(this, *_pdf, _clock());
}

} // namespace tessaro
