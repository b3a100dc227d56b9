#include "features/reports/report_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "features/printers/print_service_provider.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "shared/documents/file_names.h"
#include "shared/printing/pdf_preview_dialog.h"
#include "shared/theme/palette.h"
#include "shared/utils/app_error.h"
#include "shared/utils/debug_log.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/dialog_size.h"

namespace tessaro {

namespace {

const QColor noticeTeal = palette::teal700;

} // namespace

ReportPreviewDialog::ReportPreviewDialog(ProviderContainer &container, ReportExport report, QWidget *parent,
                                         Seams seams)
    : QDialog(parent)
    , _container(container)
    , _report(std::move(report))
    , _seams(std::move(seams))
{
    if (!_seams.now)
        _seams.now = [] { return QDateTime::currentDateTime(); };
    setObjectName(QStringLiteral("reportPreviewDialog"));
    const QString title = reportTitle() + QStringLiteral(" Preview");
    setWindowTitle(title);
    setAccessibleName(title);
    resizeWithinScreen(this, QSize(1000, 800), parent);

    auto *icon = plainLabel();
    icon->setPixmap(lineIconPixmap(LineIcon::Document, 22, palette::teal700, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("PDF"));
    auto *heading = plainLabel(title);
    heading->setObjectName(QStringLiteral("reportPreviewTitle"));
    heading->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    _download =
        new QPushButton(lineIconAsIcon(LineIcon::Document, Qt::white), QStringLiteral("Download PDF"));
    _download->setObjectName(QStringLiteral("downloadPdf"));
    _download->setAccessibleName(QStringLiteral("Download PDF"));
    _download->setAutoDefault(false);
    _download->setStyleSheet(QStringLiteral("QPushButton { background: #0f766e; color: white; border: none;"
                                            " border-radius: 8px; padding: 7px 14px; }"));
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("closePreview"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoDefault(false);
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_download, &QPushButton::clicked, this, [this] { downloadPdf(); });

    auto *titleLine = new QHBoxLayout;
    titleLine->addWidget(icon);
    titleLine->addWidget(heading, 1);
    titleLine->addWidget(_download);
    titleLine->addWidget(close);

    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #e2e8f0;"));

    _body = new QStackedWidget;
    _spinner = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(_spinner);
    spinnerLayout->addStretch(1);
    auto *busy = new QProgressBar;
    busy->setObjectName(QStringLiteral("reportPreviewBusy"));
    busy->setAccessibleName(QStringLiteral("Generating PDF report preview..."));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(200);
    spinnerLayout->addWidget(busy, 0, Qt::AlignCenter);
    auto *busyText = plainLabel(QStringLiteral("Generating PDF report preview..."));
    busyText->setAlignment(Qt::AlignCenter);
    spinnerLayout->addWidget(busyText);
    spinnerLayout->addStretch(1);
    _errorText = plainLabel();
    _errorText->setObjectName(QStringLiteral("reportPreviewError"));
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setWordWrap(true);
    _errorText->setStyleSheet(QStringLiteral("color: #dc2626;"));
    _body->addWidget(_spinner);
    _body->addWidget(_errorText);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addLayout(titleLine);
    layout->addWidget(divider);
    layout->addWidget(_body, 1);
    render();
    loadAndGenerate();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

QString ReportPreviewDialog::reportTitle() const
{
    return reportpdf::reportTitle(_report.reportType);
}

void ReportPreviewDialog::render()
{
    _download->setVisible(_pdfBytes.has_value());
    if (_loading) {
        _body->setCurrentWidget(_spinner);
    } else if (_error) {
        _errorText->setText(QStringLiteral("Error generating PDF: ") + *_error);
        _errorText->setAccessibleName(_errorText->text());
        _body->setCurrentWidget(_errorText);
    } else if (_pdfBytes) {
        if (!_preview) {
            // The shared preview, set into this dialog: it prints through the system
            // dialog and saves a copy through the save dialog under the document's name.
            const QString documentName = _report.reportType + QStringLiteral("_report.pdf");
            _preview = new PdfPreviewDialog(*_pdfBytes, documentName, documentName,
                                            _container.read(printServiceProvider), _body);
            _preview->setWindowFlags(Qt::Widget);
            // Esc in the preview closes this dialog, not the preview alone inside it.
            connect(_preview, &QDialog::rejected, this, &QDialog::reject);
            if (auto *closeButton = _preview->findChild<QPushButton *>(QStringLiteral("closeButton")))
                closeButton->hide();
            _body->addWidget(_preview);
        }
        _body->setCurrentWidget(_preview);
    }
}

QCoro::Task<void> ReportPreviewDialog::loadAndGenerate()
{
    QPointer<ReportPreviewDialog> self(this);
    std::optional<CompanyProfile> profile;
    try {
        auto repository = _container.readShared(settingsRepositoryProvider);
        profile = co_await repository->fetchCompany();
    } catch (...) {
        debugLine(QStringLiteral("Failed to load company profile for report: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;
    _profile = profile;

    ReportPdfInput input;
    input.profile = _profile;
    // Without a profile the store's last known name heads the page; the placeholder name
    // of a client that never loaded one is nobody's, so the line stays empty then.
    const QString known = _container.read(companyNameProvider).state();
    input.fallbackName = known == defaultCompanyName() ? QString() : known;
    input.periodText = _report.periodText;
    input.reportType = _report.reportType;
    input.sales = _report.sales;
    input.gst = _report.gst;
    input.stock = _report.stock;
    input.topMedicines = _report.topMedicines;
    input.lowStockOnly = _report.lowStockOnly;
    input.generatedAt = _seams.now();

    std::optional<QByteArray> bytes;
    std::optional<QString> failure;
    try {
        bytes = co_await buildReportPdf(_renderThreads, std::move(input), _seams.fonts);
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    if (!self)
        co_return;
    _loading = false;
    _pdfBytes = bytes;
    _error = failure;
    render();
}

QCoro::Task<void> ReportPreviewDialog::downloadPdf()
{
    if (!_pdfBytes)
        co_return;
    const QString name = reportpdf::downloadFileName(_report.reportType, _seams.now());
    const documents::SavedFile saved = documents::saveToDownloads(name, *_pdfBytes);
    if (saved.ok())
        NoticeBar::show(this, QStringLiteral("Report downloaded to: ") + saved.path, NoticeKind::Accent, 5000,
                        NoticeAction{QStringLiteral("OK"), [] {}}, noticeTeal);
    else
        NoticeBar::show(this, QStringLiteral("Download failed: ") + saved.error, NoticeKind::Error);
    co_return;
}

} // namespace tessaro
