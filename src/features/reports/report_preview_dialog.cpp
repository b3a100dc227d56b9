/*
 * Builds the preview dialog for one report. The constructor lays out a title line with a Download
 * button over a preview pane, then starts loadAndGenerate, which fetches the store's profile,
 * assembles a ReportPdfInput from the export and hands the PDF build to the pane. The pane's
 * outcome is kept as bytes or an error; the accessors read them, and downloadPdf saves the kept
 * bytes under a timestamped name and reports the result in a notice bar. Both coroutines hold a
 * QPointer and stop after any await once the dialog is gone, since the opener deletes it on close.
 */
#include "features/reports/report_preview_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/printers/print_service_provider.h"
#include "features/settings/company_name_provider.h"
#include "features/settings/settings_repository.h"
#include "shared/documents/file_names.h"
#include "shared/printing/document_preview_pane.h"
#include "shared/theme/palette.h"
#include "base/app_error.h"
#include "base/debug_log.h"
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
    // With no clock injected the local time is used; both the document's date and the download's
    // file name read `_seams.now`, so it must be set before loadAndGenerate runs at the end of
    // this constructor.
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
    // Neither button is auto-default, so pressing Enter in the dialog neither downloads nor closes
    // it.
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

    _body = new DocumentPreviewPane(QStringLiteral("reportPreview"),
                                    QStringLiteral("Generating PDF report preview..."), *this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->addLayout(titleLine);
    layout->addWidget(divider);
    layout->addWidget(_body, 1);
    // Hidden until a build succeeds: loadAndGenerate shows the button only when bytes came back,
    // so a failed report offers no download.
    _download->hide();
    _flow.showWorkOn(nullptr, {_download});
    // Started last, because the coroutine uses `_body` and `_download`; its task is not kept, and
    // the coroutine guards itself against the dialog's deletion.
    loadAndGenerate();
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

QString ReportPreviewDialog::reportTitle() const
{
    return reportpdf::reportTitle(_report.reportType);
}

QCoro::Task<void> ReportPreviewDialog::loadAndGenerate()
{
    // The dialog may be closed and deleted while the profile fetch or the build is awaited; the
    // QPointer turns null then, and the checks after each await return without touching members.
    QPointer<ReportPreviewDialog> self(this);
    std::optional<CompanyProfile> profile;
    // A failed profile fetch is only logged: `profile` stays empty, and the header then falls back
    // on `fallbackName`.
    try {
        auto repository = _container.readShared(settingsRepositoryProvider);
        profile = co_await repository->fetchCompany();
    } catch (...) {
        debugLine(QStringLiteral("Failed to load company profile for report: ")
                  + currentExceptionText(std::current_exception()));
    }
    if (!self)
        co_return;

    ReportPdfInput input;
    input.profile = profile;
    // Without a profile the store's last known name heads the page; the placeholder name
    // of a client that never loaded one is nobody's, so the line stays empty then.
    const QString known = _container.read(companyNameProvider).state();
    // For example, a container still holding defaultCompanyName() gives an empty fallback, while
    // any other known name is passed on as it is.
    input.fallbackName = known == defaultCompanyName() ? QString() : known;
    input.periodText = _report.periodText;
    input.reportType = _report.reportType;
    input.sales = _report.sales;
    input.gst = _report.gst;
    input.stock = _report.stock;
    input.topMedicines = _report.topMedicines;
    input.lowStockOnly = _report.lowStockOnly;
    // The time is read once here, so every page shows the same "generated" moment.
    input.generatedAt = _seams.now();

    // The shared preview prints through the system dialog and saves a copy through the
    // save dialog under the document's name.
    const QString documentName = _report.reportType + QStringLiteral("_report.pdf");
    // reportPdfBuilder runs here on the UI thread to load the fonts; `input` is moved into the
    // returned builder and must not be read after this line.
    DocumentPreviewPane::Outcome outcome =
        co_await _body->present(_flow, reportPdfBuilder(std::move(input), _seams.fonts), documentName,
                                documentName, _container.read(printServiceProvider));
    if (!self)
        co_return;
    // Loading ends whether or not the build worked; exactly what the outcome carried is kept, so
    // pdfBytes() and error() reflect it.
    _loading = false;
    _pdfBytes = std::move(outcome.pdf);
    _error = std::move(outcome.error);
    _download->setVisible(_pdfBytes.has_value());
}

QCoro::Task<void> ReportPreviewDialog::downloadPdf()
{
    // The flow is asked for an action before anything else; without kept bytes or without an
    // action the click does nothing.
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!_pdfBytes || !action)
        co_return;
    QPointer<ReportPreviewDialog> self(this);
    // The name uses the time of the click, not `generatedAt`, so two downloads of one preview get
    // different names.
    const QString name = reportpdf::downloadFileName(_report.reportType, _seams.now());
    const documents::SavedFile saved = co_await _flow.download(name, *_pdfBytes);
    if (!self)
        co_return;
    // Success shows the saved path for 5000 ms with an "OK" action whose callback is empty; a
    // failure shows the saver's error text.
    if (saved.ok())
        NoticeBar::show(this, QStringLiteral("Report downloaded to: ") + saved.path, NoticeKind::Accent, 5000,
                        NoticeAction{QStringLiteral("OK"), [] {}}, noticeTeal);
    else
        NoticeBar::show(this, QStringLiteral("Download failed: ") + saved.error, NoticeKind::Error);
}

} // namespace tessaro
