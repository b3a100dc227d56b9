/*
 * Shows one supplier's items report in a non-modal dialog: a toolbar picks the period, the body
 * stacks a loading, error, empty and report page, and the footer prints, saves or exports the held
 * report. Each period change runs loadReport, which fetches from the customer repository, keeps
 * the answer with the period it was asked for, fills the lines pane and starts rebuildPreview. The
 * preview, print and save paths each build their own PDF through buildPdf from a copy of the held
 * report, and the three footer actions each go through _flow's startAction. Every coroutine here
 * except buildPdf checks a QPointer to the dialog after its awaits, and loads and preview builds
 * carry generation tickets so an older answer does not replace a newer one.
 */
#include "features/supplier_report/supplier_report_preview_dialog.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "features/parties/customer_repository.h"
#include "features/supplier_report/supplier_report_csv.h"
#include "features/supplier_report/supplier_report_document.h"
#include "features/supplier_report/supplier_report_lines.h"
#include "features/supplier_report/supplier_report_lines_pane.h"
#include "features/supplier_report/supplier_report_widgets.h"
#include "features/printers/print_service_provider.h"
#include "shared/printing/printing_backend.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/outside_click_closer.h"
#include "shared/theme/palette.h"
#include "base/app_error.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/dialog_size.h"

namespace tessaro {

using namespace supplier_report_widgets;

namespace {

// Page indices of _body: buildBody inserts each page at its value and redraw selects pages by
// these names, so the enum order and the insert calls must agree.
enum BodyPage { LoadingPage, ErrorPage, EmptyPage, ReportPage };

// Each button carries its text as its accessible name; autoDefault is off so Enter in the dialog
// does not press one of them as its default button.
QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *pressable = new QPushButton(text, parent);
    pressable->setObjectName(objectName);
    pressable->setAccessibleName(text);
    pressable->setAutoDefault(false);
    return pressable;
}

} // namespace

// Builds the parts top to bottom, then redraw fills the date buttons and picks the body page
// before loadReport starts the first fetch; redraw reaches _fromButton, _body and the footer
// buttons, so it may only run after every builder has.
SupplierReportPreviewDialog::SupplierReportPreviewDialog(qint64 supplierId, QString supplierName,
                                                         ProviderContainer &container,
                                                         SupplierReportOptions options, QWidget *parent)
    : QDialog(parent)
    , _supplierId(supplierId)
    , _supplierName(std::move(supplierName))
    , _container(container)
    , _options(std::move(options))
    , _printService(container.read(printServiceProvider))
{
    const QString title = QStringLiteral("Supplier Detailed Report: ") + _supplierName;
    setObjectName(QStringLiteral("supplierReportPreviewDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    resizeWithinScreen(this, QSize(1000, 720), parent);
    new OutsideClickCloser(this);
    // Once finished is emitted, loadReport returns at once for new calls, and running loads stop
    // after their await without touching widgets.
    connect(this, &QDialog::finished, this, [this] { _closed = true; });

    // The first period runs from the first of the current month to today: on the 15th of a month,
    // from is the 1st and to is the 15th, both taken through now().
    const QDate today = now().date();
    _period.from = QDate(today.year(), today.month(), 1);
    _period.to = today;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    layout->addWidget(divider(this));
    layout->addWidget(buildToolbar());
    layout->addWidget(divider(this));
    layout->addWidget(buildBody(), 1);
    layout->addWidget(divider(this));
    layout->addWidget(buildFooter());
    redraw();
    loadReport();
}

// _pdfBuffer is a child of the dialog and goes in QObject's destructor, which runs after this
// body; that is what puts the view ahead of the buffer.
SupplierReportPreviewDialog::~SupplierReportPreviewDialog()
{
    // The view reads the preview's buffer while it shows its pages: it goes first.
    delete _pdfView;
}

// An injected clock in the options, when set, replaces the system time for the default period, the
// date picker's start and the document's generation stamp.
QDateTime SupplierReportPreviewDialog::now() const
{
    return _options.clock ? _options.clock() : QDateTime::currentDateTime();
}

// Letter for the United States, Canada and Mexico, A4 for every other territory: a locale in India
// gives A4. Only the on-screen preview uses this; printing and saving always ask for A4.
documents::PageFormat SupplierReportPreviewDialog::previewFormatFor(const QLocale &locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
        return documents::PageFormat::letter();
    default:
        return documents::PageFormat::a4();
    }
}

documents::PageFormat SupplierReportPreviewDialog::previewFormat() const
{
    return previewFormatFor(_options.locale);
}

// Drops each control character and keeps everything else, so the job name stays on one line: a
// name with a tab between two words becomes the prefix followed by the words joined, and an empty
// name gives the bare prefix.
QString SupplierReportPreviewDialog::printJobName(const QString &supplierName)
{
    QString name = QStringLiteral("supplier-report-");
    for (const QChar c : supplierName) {
        if (c.category() != QChar::Other_Control)
            name += c;
    }
    return name;
}

// The heading repeats windowTitle(), so the constructor must set the title before this runs.
QWidget *SupplierReportPreviewDialog::buildHeader()
{
    auto *header = new QWidget(this);
    auto *icon = plainLabel(header);
    icon->setPixmap(lineIconPixmap(LineIcon::Document, 26, darkRed, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("PDF"));
    QLabel *title = label(windowTitle(), header, QStringLiteral("font-size: 17px; font-weight: bold;"),
                          QStringLiteral("reportTitle"));
    QLabel *subtitle = label(QStringLiteral("Preview supplied and returned items history"), header,
                             QStringLiteral("color: #64748B;"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto *close = new QToolButton(header);
    close->setObjectName(QStringLiteral("closeIconButton"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(icon);
    row->addLayout(titles, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    return header;
}

// The date buttons start with no text; redraw fills them from _period. Both open pickDate, which
// differs only in which end it sets, while clear and refresh both start a load, refresh with the
// period unchanged.
QWidget *SupplierReportPreviewDialog::buildToolbar()
{
    auto *toolbar = new QWidget(this);
    toolbar->setStyleSheet(QStringLiteral("background: #F8FAFC;"));
    const QIcon calendar = lineIconAsIcon(LineIcon::CalendarMonth, palette::teal700);
    _fromButton = button(QString(), QStringLiteral("fromDateButton"), toolbar);
    _fromButton->setIcon(calendar);
    _toButton = button(QString(), QStringLiteral("toDateButton"), toolbar);
    _toButton->setIcon(calendar);
    auto *clear =
        button(QStringLiteral("Clear Dates (All Time)"), QStringLiteral("clearDatesButton"), toolbar);
    auto *refresh = new QToolButton(toolbar);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    refresh->setIcon(lineIconAsIcon(LineIcon::Refresh, palette::teal700));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    refresh->setAutoRaise(true);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(20, 8, 14, 8);
    row->addWidget(_fromButton);
    row->addWidget(label(QStringLiteral("to"), toolbar));
    row->addWidget(_toButton);
    row->addSpacing(8);
    row->addWidget(clear);
    row->addStretch(1);
    row->addWidget(refresh);
    connect(_fromButton, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(_toButton, &QPushButton::clicked, this, [this] { pickDate(false); });
    connect(clear, &QPushButton::clicked, this, &SupplierReportPreviewDialog::clearDates);
    connect(refresh, &QToolButton::clicked, this, [this] { loadReport(); });
    return toolbar;
}

// Each page is inserted at its BodyPage index. The report page sets the lines pane and the PDF
// preview side by side at a 3 to 2 stretch, and the preview pane shows _previewNote above the view
// while a preview is being built or has failed.
QWidget *SupplierReportPreviewDialog::buildBody()
{
    _body = new QStackedWidget(this);

    auto *loadingPage = new QWidget(_body);
    auto *spinner = new QProgressBar(loadingPage);
    spinner->setObjectName(QStringLiteral("loadingIndicator"));
    spinner->setAccessibleName(QStringLiteral("Loading report"));
    // A range of 0 to 0 makes QProgressBar show a busy indicator instead of a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedWidth(160);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    _body->insertWidget(LoadingPage, loadingPage);

    _errorText = label(QString(), _body, QStringLiteral("color: #B71C1C;"), QStringLiteral("reportError"));
    _errorText->setAlignment(Qt::AlignCenter);
    _errorText->setWordWrap(true);
    _body->insertWidget(ErrorPage, _errorText);

    QLabel *empty = label(QStringLiteral("No report data loaded"), _body, {}, QStringLiteral("noReportText"));
    empty->setAlignment(Qt::AlignCenter);
    _body->insertWidget(EmptyPage, empty);

    auto *reportPage = new QWidget(_body);
    _linesPane = new SupplierReportLinesPane(reportPage);

    auto *previewPane = new QWidget(reportPage);
    _previewNote = label(QStringLiteral("Preparing preview\u2026"), previewPane,
                         QStringLiteral("color: #64748B;"), QStringLiteral("previewNote"));
    _previewNote->setAlignment(Qt::AlignCenter);
    // Made once for the dialog's life: setPreviewBytes swaps what it shows, and the destructor
    // deletes it before the buffer it reads.
    _pdfView = printingBackend().newPdfView(previewPane);
    _pdfView->setObjectName(QStringLiteral("reportPreview"));
    _pdfView->setAccessibleName(QStringLiteral("Report preview"));
    // The vertical scroll bar stays: in this narrow pane a page can be just as tall as
    // the view, and a bar that came and went would change the width to fit, which made
    // the page tall enough for the bar again, and so on without end, the client frozen.
    _pdfView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *previewLayout = new QVBoxLayout(previewPane);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(_previewNote);
    previewLayout->addWidget(_pdfView, 1);

    auto *panes = new QHBoxLayout(reportPage);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(_linesPane, 3);
    panes->addWidget(divider(reportPage, true));
    panes->addWidget(previewPane, 2);
    _body->insertWidget(ReportPage, reportPage);
    return _body;
}

QWidget *SupplierReportPreviewDialog::buildFooter()
{
    auto *footer = new QWidget(this);
    auto *close = button(QStringLiteral("Close"), QStringLiteral("closeButton"), footer);
    _exportButton = button(QStringLiteral("Export Excel/CSV"), QStringLiteral("exportCsvButton"), footer);
    _saveButton = button(QStringLiteral("Save PDF File"), QStringLiteral("savePdfButton"), footer);
    _printButton = button(QStringLiteral("Print Report"), QStringLiteral("printReportButton"), footer);
    _printButton->setIcon(lineIconAsIcon(LineIcon::Printer, Qt::white));
    _printButton->setStyleSheet(QStringLiteral("QPushButton { background: #0F766E; color: white; "
                                               "border-radius: 6px; padding: 6px 16px; font-weight: bold; }"
                                               " QPushButton:disabled { background: #94A3B8; }"));
    // The actions stay as the held report allows: each builds its own document.
    QProgressBar *building = DocumentPreviewFlow::workIndicator(QStringLiteral("buildingPdf"), footer);
    // _flow is given the footer's indicator to show its work on; the row below only places it.
    _flow.showWorkOn(building);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(20, 10, 20, 12);
    row->addStretch(1);
    row->addWidget(building);
    row->addWidget(close);
    row->addWidget(_exportButton);
    row->addWidget(_saveButton);
    row->addWidget(_printButton);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_exportButton, &QPushButton::clicked, this, [this] { exportToCsv(); });
    connect(_saveButton, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(_printButton, &QPushButton::clicked, this, [this] { printPdf(); });
    return footer;
}

// The date captions and their accessible names are set on every call, so a period change needs
// only this and a load. Loading wins over an error and an error over the report: while a reload
// runs, the spinner covers the held report even though the footer actions stay usable on it.
void SupplierReportPreviewDialog::redraw()
{
    _fromButton->setText(_period.fromButtonText());
    _fromButton->setAccessibleName(_fromButton->text());
    _toButton->setText(_period.toButtonText());
    _toButton->setAccessibleName(_toButton->text());
    if (_loading) {
        _body->setCurrentIndex(LoadingPage);
    } else if (_error) {
        _errorText->setText(QStringLiteral("Error loading report: ") + *_error);
        _errorText->setAccessibleName(_errorText->text());
        _body->setCurrentIndex(ErrorPage);
    } else {
        _body->setCurrentIndex(_report ? ReportPage : EmptyPage);
    }
    // The actions work on the held report, also while a reload runs or after it failed.
    const bool held = _report.has_value();
    _exportButton->setEnabled(held);
    _saveButton->setEnabled(held);
    _printButton->setEnabled(held);
}

// Snapshots _period before awaiting, so the request, and the period stored with its answer, stay
// the ones it started with even if another date is picked meanwhile. Each call takes a new ticket;
// its answer is applied only when tryApply accepts that ticket.
QCoro::Task<void> SupplierReportPreviewDialog::loadReport()
{
    if (_closed)
        co_return;
    // The dialog deletes itself on close, so after the await this pointer, not this, says whether
    // the members still exist.
    QPointer<SupplierReportPreviewDialog> self(this);
    const GenerationCounter::Ticket ticket = _loads.next();
    const SupplierReportPeriod period = _period;
    _loading = true;
    _error.reset();
    redraw();
    std::optional<SupplierItemsReport> loaded;
    std::optional<QString> failure;
    try {
        // The repository is read from the container on each load and held by shared pointer across
        // the await.
        std::shared_ptr<CustomerRepository> repository = _container.readShared(customerRepositoryProvider);
        loaded = co_await repository->fetchSupplierItemsReport(_supplierId, period.from, period.to);
    } catch (const std::exception &error) {
        // Any exception becomes the error text; a failed load never touches the held report.
        failure = errorText(error);
    } catch (...) {
        failure = currentExceptionText(std::current_exception());
    }
    // Loads overlap when the period changes during one: an answer older than the one
    // applied is dropped, so the dialog ends on the load started last.
    if (!self || _closed)
        co_return;
    bool shown = false;
    // An accepted answer replaces the report and clears a stale error; an accepted failure sets
    // the error but keeps _report, so the error page shows while the footer can still act on the
    // earlier report.
    if (_loads.tryApply(ticket)) {
        if (loaded) {
            // The report keeps the period it was asked for: the document's range is
            // that one, whatever the toolbar shows after a failed or later load.
            _report = std::move(loaded);
            _reportPeriod = period;
            _error.reset();
            shown = true;
        } else {
            _error = failure;
        }
    }
    // Only the latest load clears the flag: with two loads in flight, the first to return leaves
    // the spinner on for the second.
    if (_loads.isCurrent(ticket))
        _loading = false;
    redraw();
    // The lines pane and the preview follow only a newly applied report. rebuildPreview is not
    // awaited, so loadFinished is emitted without waiting for the preview.
    if (shown) {
        _linesPane->showReport(*_report, _supplierName);
        rebuildPreview();
    }
    emit loadFinished();
}

// A failure updates the note only while this is still the newest build, and leaves the earlier
// pages in the view. A success is shown only when tryApply accepts the ticket, and previewShown is
// emitted only if no newer build has started since.
QCoro::Task<void> SupplierReportPreviewDialog::rebuildPreview()
{
    QPointer<SupplierReportPreviewDialog> self(this);
    const GenerationCounter::Ticket ticket = _previewBuilds.next();
    // The note comes back for each build, over the previous preview, and hides only once new bytes
    // are shown.
    _previewNote->setText(QStringLiteral("Preparing preview\u2026"));
    _previewNote->setVisible(true);
    QByteArray bytes;
    try {
        bytes = co_await buildPdf(previewFormat());
    } catch (const std::exception &error) {
        if (self && _previewBuilds.isCurrent(ticket))
            _previewNote->setText(QStringLiteral("Preview failed: ") + errorText(error));
        co_return;
    }
    if (!self || !_previewBuilds.tryApply(ticket))
        co_return;
    setPreviewBytes(bytes);
    _previewNote->setVisible(false);
    if (_previewBuilds.isCurrent(ticket))
        emit previewShown();
}

// _previewPdf is the buffer's storage, so it may only change once the old buffer is gone, and the
// buffer only after the view has let go of it. The new buffer reads the member, which outlives
// this call.
void SupplierReportPreviewDialog::setPreviewBytes(const QByteArray &bytes)
{
    // One view for the dialog's life, shown each new preview in place of the last; the
    // view lets go of the old pages before their bytes change.
    printingBackend().showPdf(_pdfView, nullptr);
    delete _pdfBuffer;
    _previewPdf = bytes;
    _pdfBuffer = new QBuffer(&_previewPdf, this);
    _pdfBuffer->open(QIODevice::ReadOnly);
    printingBackend().showPdf(_pdfView, _pdfBuffer);
}

QCoro::Task<QByteArray> SupplierReportPreviewDialog::buildPdf(documents::PageFormat format)
{
    // With no report there is nothing to draw and an empty array comes back; the footer actions
    // check _report before they get here.
    if (!_report)
        co_return QByteArray();
    // The lambda captures copies of the report, its period and the stamp, so a load that replaces
    // _report while the job runs does not change the document. The period is _reportPeriod, the
    // one the report was fetched for, not the toolbar's.
    co_return co_await _flow.build([report = *_report, period = _reportPeriod, generatedAt = now(), format] {
        return buildSupplierReportPdf(report, period, generatedAt, format);
    });
}

// Opens a calendar on the current end, or on today when that end is unset, and on accept sets that
// end and reloads. Cancel, a closed dialog or an invalid date leaves the period as it was.
QCoro::Task<void> SupplierReportPreviewDialog::pickDate(bool start)
{
    const std::optional<QDate> current = start ? _period.from : _period.to;
    auto *picker = new QDialog(this);
    picker->setObjectName(QStringLiteral("supplierReportDatePicker"));
    const QString title = start ? QStringLiteral("From Date") : QStringLiteral("To Date");
    picker->setWindowTitle(title);
    picker->setAccessibleName(title);
    auto *calendar = new QCalendarWidget(picker);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setAccessibleName(title);
    calendar->setDateRange(QDate(2020, 1, 1), QDate(2030, 1, 1));
    calendar->setSelectedDate(current.value_or(now().date()));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, picker);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Cancel"));
    auto *layout = new QVBoxLayout(picker);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, picker, &QDialog::reject);
    // Activating a date, by double-click or Enter, accepts at once just as OK does.
    connect(calendar, &QCalendarWidget::activated, picker, &QDialog::accept);

    QPointer<SupplierReportPreviewDialog> self(this);
    // Both guards are needed: the report dialog can close while the picker is open, and the picker
    // is its child, so either may be gone after the await.
    QPointer<QDialog> guard(picker);
    const int outcome = co_await awaitDialogOutcome(picker);
    if (!self || !guard)
        co_return;
    // Read before deleteLater, which only schedules the deletion, so the calendar is still alive
    // here.
    const QDate picked = calendar->selectedDate();
    picker->deleteLater();
    if (outcome != QDialog::Accepted || !picked.isValid())
        co_return;
    // A start after the end is sent as picked: the server answers for what was asked.
    (start ? _period.from : _period.to) = picked;
    redraw();
    loadReport();
}

void SupplierReportPreviewDialog::clearDates()
{
    // Both ends unset ask for the whole history and make rangeText read "All Time".
    _period = {};
    redraw();
    loadReport();
}

// The action from startAction is a local that lives until the coroutine ends; with none, or with
// no report, the press does nothing. The job name comes from the supplier name the dialog was
// opened with.
QCoro::Task<void> SupplierReportPreviewDialog::printPdf()
{
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!_report || !action)
        co_return;
    QPointer<SupplierReportPreviewDialog> self(this);
    const QString jobName = printJobName(_supplierName);
    try {
        // The job starts from A4; the printer's own settings scale the pages.
        const QByteArray pdf = co_await buildPdf(documents::PageFormat::a4());
        if (!self)
            co_return;
        // An exception from either await lands in the catch below and becomes a notice, if the
        // dialog still exists.
        co_await _flow.printWithDialog(_printService, pdf, jobName, this);
    } catch (const std::exception &error) {
        if (self)
            NoticeBar::show(this, QStringLiteral("Print failed: ") + errorText(error));
    }
}

// Builds an A4 PDF from the held report and hands it to _flow's save dialog, with a file name made
// from the supplier name. A build exception ends in a notice; a save with no outcome shows
// nothing, and any other outcome's notice gives the path or the error.
QCoro::Task<void> SupplierReportPreviewDialog::savePdf()
{
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!_report || !action)
        co_return;
    QPointer<SupplierReportPreviewDialog> self(this);
    QByteArray pdf;
    try {
        pdf = co_await buildPdf(documents::PageFormat::a4());
    } catch (const std::exception &error) {
        if (self)
            NoticeBar::show(this, QStringLiteral("Failed to save PDF: ") + errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    const std::optional<DocumentPreviewFlow::SaveOutcome> saved =
        co_await _flow.saveAs(pdf, supplierReportFileName(_supplierName, QStringLiteral("pdf")),
                              {QStringLiteral("pdf")}, QStringLiteral("Save PDF Report"), this);
    if (!self || !saved)
        co_return;
    NoticeBar::show(this, saved->ok() ? QStringLiteral("PDF saved successfully to ") + saved->path
                                      : QStringLiteral("Failed to save PDF: ") + saved->error);
}

// The CSV text is made from the held report at once, with no PDF build, and goes through the same
// save flow as the PDF, as UTF-8 bytes.
QCoro::Task<void> SupplierReportPreviewDialog::exportToCsv()
{
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!_report || !action)
        co_return;
    QPointer<SupplierReportPreviewDialog> self(this);
    const std::optional<DocumentPreviewFlow::SaveOutcome> saved =
        co_await _flow.saveAs(supplierReportCsv(*_report, _supplierName).toUtf8(),
                              supplierReportFileName(_supplierName, QStringLiteral("csv")),
                              {QStringLiteral("csv")}, QStringLiteral("Export Supplier Items Report"), this);
    if (!self || !saved)
        co_return;
    NoticeBar::show(this, saved->ok() ? QStringLiteral("Report exported successfully to ") + saved->path
                                      : QStringLiteral("Failed to save CSV: ") + saved->error);
}

// Creates the dialog for one supplier, which starts loading in its constructor, and shows it
// without blocking. WA_DeleteOnClose frees it once it closes, so the returned pointer is valid
// only until then.
SupplierReportPreviewDialog *openSupplierReport(QWidget *parent, ProviderContainer &container,
                                                const SupplierModel &supplier, SupplierReportOptions options)
{
    auto *dialog =
        new SupplierReportPreviewDialog(supplier.id, supplier.name, container, std::move(options), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: a press outside closes it, and Qt drops presses on windows a modal
    // dialog blocks before any filter sees them.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

} // namespace tessaro
