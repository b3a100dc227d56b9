/*
 * Builds the print preview dialog for one sale. The constructor lays out a title row, a grey
 * scrolling page holding a white card, and a button row, then starts three separate loads: company
 * profile, printers and invoice details. Each load writes into _state and calls rebuild, which is
 * the one place that turns _state and _fields into widget text, sizes, visibility and enabled
 * flags before emitting stateChanged. print and downloadPdf each take an action from _flow, which
 * refuses a second one while one runs, and they build the PDF from copies of the fields and state.
 * Every coroutine holds a QPointer to the dialog and stops touching members once the dialog is
 * gone.
 */
#include "features/sales_documents/sales_receipt_print_preview_dialog.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/state/provider_container.h"
#include "features/billing/billing_repository.h"
#include "features/billing/billing_state_notifier.h"
#include "features/printers/print_service_provider.h"
#include "features/printers/printer_repository.h"
#include "features/sales_documents/sales_preview_pages.h"
#include "features/settings/settings_repository.h"
#include "shared/documents/file_names.h"
#include "shared/theme/app_theme.h"
#include "base/app_error.h"
#include "base/debug_log.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/dialog_size.h"

namespace tessaro {

using namespace sales_documents;

namespace {

// The accent colour for the title icon, the layout chip's swap icon and the Print button's
// background.
const QColor teal(15, 118, 110);

// Labels a printer row by its name and paper size: a printer named Counter with paper size 80mm
// shows as "Counter (80mm)".
QString printerLabel(const PrinterDevice &printer)
{
    return printer.name + QStringLiteral(" (") + printer.paperSize + QStringLiteral(")");
}

} // namespace

// _state is made from _fields, which the header declares before it, so initial() already sees the
// moved-in fields. The four services are read once here and kept for the loads and the print jobs.
SalesReceiptPrintPreviewDialog::SalesReceiptPrintPreviewDialog(ProviderContainer &container,
                                                               SalesReceiptPreviewFields fields,
                                                               QWidget *parent)
    : QDialog(parent)
    , _fields(std::move(fields))
    , _state(SalesPreviewState::initial(_fields))
    , _settings(container.readShared(settingsRepositoryProvider))
    , _printerRepository(container.readShared(printerRepositoryProvider))
    , _billing(container.readShared(billingRepositoryProvider))
    , _printService(container.readShared(printServiceProvider))
    , _clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("salesReceiptPrintPreviewDialog"));
    setWindowTitle(tr("Sales Invoice Print Preview"));
    setAccessibleName(tr("Sales Invoice Print Preview"));
    resizeWithinScreen(this, QSize(960, 720), parent);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);

    auto *titleRow = new QHBoxLayout;
    auto *icon = plainLabel(this);
    icon->setPixmap(lineIconPixmap(LineIcon::Receipt, 24, teal, devicePixelRatioF()));
    titleRow->addWidget(icon);
    auto *title = plainLabel(tr("Sales Invoice Print Preview"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    _printerBox = new QComboBox(this);
    _printerBox->setObjectName(QStringLiteral("salesPreviewPrinterBox"));
    _printerBox->setAccessibleName(tr("Printer"));
    // Stays hidden until rebuild has a loaded, non-empty printer list to show.
    _printerBox->hide();
    connect(_printerBox, &QComboBox::activated, this, [this](int index) {
        // rebuild refills the box only when its row count differs from _state.printers, so the
        // index is checked against that list before a printer is chosen from it.
        if (index < 0 || index >= _state.printers.size())
            return;
        _state.choosePrinter(_state.printers.at(index));
        rebuild();
    });
    titleRow->addWidget(_printerBox);
    _layoutChip = new QToolButton(this);
    _layoutChip->setObjectName(QStringLiteral("salesPreviewLayoutChip"));
    _layoutChip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // rebuild disables this chip when the bill is B2B, so only other bills can toggle between
    // layouts.
    connect(_layoutChip, &QToolButton::clicked, this, [this] {
        _state.toggleThermal();
        rebuild();
    });
    titleRow->addWidget(_layoutChip);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("salesPreviewCloseButton"));
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(tr("Close"));
    close->setToolTip(tr("Close"));
    // Both ✕ and Done close the dialog, but ✕ rejects while Done accepts.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    // Captures layout by reference; it is called once above the scroll area and once below it.
    auto addDivider = [&] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        layout->addWidget(line);
    };
    addDivider();
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("salesPreviewArea"));
    scroll->setAccessibleName(tr("Document preview"));
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: #eeeeee; border: none; }"));
    // Created without a parent; setWidget below hands it to the scroll area.
    auto *grey = new QWidget;
    grey->setStyleSheet(QStringLiteral("background: #eeeeee;"));
    auto *greyLayout = new QVBoxLayout(grey);
    greyLayout->setContentsMargins(16, 16, 16, 16);
    _card = new QWidget(grey);
    _card->setObjectName(QStringLiteral("salesPreviewCard"));
    _card->setStyleSheet(QStringLiteral("background: white;"));
    auto *cardLayout = new QVBoxLayout(_card);
    cardLayout->setContentsMargins(12, 12, 12, 12);
    _preview = plainLabel(_card);
    _preview->setObjectName(QStringLiteral("salesPreviewDocument"));
    _preview->setAccessibleName(tr("Document preview"));
    _preview->setTextFormat(Qt::RichText);
    _preview->setWordWrap(true);
    _preview->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _preview->setStyleSheet(QStringLiteral("color: black;"));
    cardLayout->addWidget(_preview);
    // The card sits centred at the top of the grey page, at the fixed size that rebuild gives it.
    greyLayout->addWidget(_card, 0, Qt::AlignHCenter | Qt::AlignTop);
    greyLayout->addStretch(1);
    scroll->setWidget(grey);
    // Stretch 1 lets the preview take all the height that the title and button rows leave.
    layout->addWidget(scroll, 1);
    addDivider();

    auto *buttons = new QHBoxLayout;
    auto *done = new QPushButton(tr("Done"), this);
    done->setObjectName(QStringLiteral("salesPreviewDoneButton"));
    done->setAccessibleName(tr("Done"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    auto *download = _downloadButton = new QPushButton(tr("Download PDF"), this);
    download->setObjectName(QStringLiteral("salesPreviewDownloadButton"));
    download->setAccessibleName(tr("Download PDF"));
    connect(download, &QPushButton::clicked, this, [this] { downloadPdf(); });
    buttons->addWidget(download);
    buttons->addStretch(1);
    _progress = DocumentPreviewFlow::progressLine(QStringLiteral("salesPreviewProgress"), this);
    buttons->addWidget(_progress);
    _building = DocumentPreviewFlow::workIndicator(QStringLiteral("salesPreviewBuilding"), this);
    buttons->addWidget(_building);
    _printButton = new QPushButton(this);
    _printButton->setObjectName(QStringLiteral("salesPreviewPrintButton"));
    _printButton->setDefault(true);
    // A disabled Print (while the invoice loads or a job runs) has to look it, and a
    // focused one shows its ring: the style sheet takes the style's own focus frame away.
    _printButton->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: %1; color: white; padding: 6px 16px; border-radius: 6px; }"
            "QPushButton:focus { border: 2px solid %4; padding: 4px 14px; text-decoration: underline; }"
            "QPushButton:disabled { background: %2; color: %3; }")
            .arg(teal.name(), theme::disabledFill.name(), theme::disabledText.name(),
                 theme::textStrong.name()));
    connect(_printButton, &QPushButton::clicked, this, [this] { print(); });
    buttons->addWidget(_printButton);
    layout->addLayout(buttons);
    // From here the flow drives the work indicator, the progress label and the enabled state of
    // Download PDF and Print while an action runs.
    _flow.showWorkOn(_building, {download, _printButton}, _progress);

    // A bill that waits for the server prints with the number the server books it under,
    // once it has one: never as queued after it was booked.
    if (_fields.billReference) {
        // Listening first and reading the current state afterwards leaves no gap in which a
        // booking could be missed.
        const auto bills = container.readShared(billingStateProvider);
        container.listen(billingStateProvider, this, [this, bills] { takeBookedNumber(bills->state()); });
        takeBookedNumber(bills->state());
    }
    // The first rebuild shows the starting state. Each load then runs to its first await and
    // rebuilds again when its answer arrives, in whatever order the answers come.
    rebuild();
    loadCompanyProfile();
    loadPrinters();
    loadInvoiceDetails();
}

// Scans every outcome for this bill's reference. Only a booked outcome with a non-empty number
// that differs from the one on show replaces it and rebuilds. For example, a bill shown as Q-7
// whose outcome is booked as INV-105 switches to INV-105, and a repeat notification carrying
// INV-105 changes nothing.
void SalesReceiptPrintPreviewDialog::takeBookedNumber(const BillingState &bills)
{
    for (const BillOutcome &outcome : bills.outcomes) {
        if (outcome.reference == _fields.billReference && outcome.kind == BillOutcome::Kind::booked
            && outcome.invoiceNumber && !outcome.invoiceNumber->isEmpty()
            && *outcome.invoiceNumber != _fields.invoiceNumber) {
            _fields.invoiceNumber = *outcome.invoiceNumber;
            rebuild();
        }
    }
}

SalesReceiptPrintPreviewDialog::~SalesReceiptPrintPreviewDialog() = default;

QString SalesReceiptPrintPreviewDialog::previewText() const
{
    return _preview->text();
}

// Pushes _state and _fields into every widget (chip, printer box, card size and text, button
// states and labels), then emits stateChanged. Every load, the printer choice, the layout switch
// and a booked number end here.
void SalesReceiptPrintPreviewDialog::rebuild()
{
    const SalesLayout layout = _state.layout();
    QString chip;
    QString tip;
    // For the two retail layouts, the tip names the layout a tap switches to.
    switch (layout) {
    case SalesLayout::TaxInvoice:
        chip = tr("B2B Tax Invoice");
        tip = tr("B2B Tax Invoice (A4)");
        break;
    case SalesLayout::Thermal:
        chip = tr("Thermal Slip");
        tip = tr("Tap to switch to A4 layout");
        break;
    case SalesLayout::RetailSlip:
        chip = tr("A4 Invoice");
        tip = tr("Tap to switch to Thermal layout");
        break;
    }
    _layoutChip->setText(chip);
    _layoutChip->setToolTip(tip);
    _layoutChip->setAccessibleName(chip);
    _layoutChip->setIcon(_state.isB2B ? QIcon() : lineIconAsIcon(LineIcon::SwapArrows, teal));
    // B2B bills cannot switch layout, so the chip loses its swap icon and is disabled.
    _layoutChip->setEnabled(!_state.isB2B);

    // The box is hidden while printers load and whenever none came back, including after a failed
    // list.
    const bool showPrinters = !_state.loadingPrinters && !_state.printers.isEmpty();
    if (showPrinters) {
        // Refilled only when the count differs, so the frequent rebuilds do not reset the box's
        // rows.
        if (_printerBox->count() != _state.printers.size()) {
            _printerBox->clear();
            for (const auto &printer : _state.printers)
                _printerBox->addItem(printerLabel(printer));
        }
        // The index is -1 when no printer is chosen or the chosen one is not in the list, and
        // setCurrentIndex(-1) leaves the box blank.
        const qsizetype selected =
            _state.selectedPrinter ? _state.printers.indexOf(*_state.selectedPrinter) : -1;
        _printerBox->setCurrentIndex(int(selected));
    }
    _printerBox->setVisible(showPrinters);

    const int cardWidth = salesPreviewCardWidth(_state);
    // A fixed width makes the rich-text label wrap at the document's width for the current state.
    _card->setFixedWidth(cardWidth);
    if (_state.loadingInvoice) {
        // The caller's figures are not shown until the server's copy of the bill is in:
        // they may not be the ones it billed.
        _preview->setText(tr("Loading invoice…"));
    } else {
        // The date on screen is the moment the document would carry if printed now.
        _preview->setText(salesPreviewHtml(_fields, _state, documentMoment(_state, _clock())));
    }
    // The grey page places the card by its size hint, which a wrapped label works out
    // at a width of its own: given the height its text takes at the card's own width,
    // the page's last lines (the amount to pay, the signature) are never cut off.
    _card->setFixedHeight(_card->layout()->totalHeightForWidth(cardWidth));
    // While a print or a save runs, the flow holds the buttons.
    if (!_flow.isWorking()) {
        // Both buttons unlock only once the invoice is no longer loading; during an action the
        // flow's own setting stands.
        _printButton->setEnabled(!_state.loadingInvoice);
        _downloadButton->setEnabled(!_state.loadingInvoice);
    }
    const QString printText = _state.isB2B ? tr("Print Tax Invoice") : tr("Print Retail Slip");
    _printButton->setText(printText);
    _printButton->setAccessibleName(printText);
    emit stateChanged();
}

QCoro::Task<void> SalesReceiptPrintPreviewDialog::loadCompanyProfile()
{
    QPointer<SalesReceiptPrintPreviewDialog> self(this);
    // A local copy of the shared pointer keeps the repository alive across the awaits, even if the
    // dialog and its _settings are destroyed meanwhile.
    auto settingsRepository = _settings;
    // Both requests go out at once; each is awaited so neither is left running alone.
    auto companyTask = settingsRepository->fetchCompany();
    auto settingsTask = settingsRepository->fetchInvoiceSettings();
    std::optional<CompanyProfile> company;
    std::optional<InvoiceSettings> settings;
    bool failed = false;
    try {
        company = co_await std::move(companyTask);
    } catch (const std::exception &) {
        failed = true;
    }
    try {
        settings = co_await std::move(settingsTask);
    } catch (const std::exception &) {
        failed = true;
    }
    // Checked only after both awaits, so a closed dialog is never written to.
    if (!self)
        co_return;
    // Either failing counts for both: the documents then use their own defaults.
    if (failed)
        _state.applyCompany(std::nullopt, std::nullopt);
    else
        _state.applyCompany(company, settings);
    rebuild();
}

QCoro::Task<void> SalesReceiptPrintPreviewDialog::loadPrinters()
{
    QPointer<SalesReceiptPrintPreviewDialog> self(this);
    auto repository = _printerRepository;
    QList<PrinterDevice> printers;
    try {
        printers = co_await repository->list();
    } catch (const std::exception &) {
        // A failed list is treated as no printers, which rebuild then hides.
        printers.clear();
    }
    if (!self)
        co_return;
    _state.applyPrinters(printers, _fields.businessType);
    rebuild();
}

QCoro::Task<void> SalesReceiptPrintPreviewDialog::loadInvoiceDetails()
{
    // Without an invoice id there is nothing to reload, and the caller's fields stand.
    if (!_fields.invoiceId)
        co_return;
    QPointer<SalesReceiptPrintPreviewDialog> self(this);
    auto billing = _billing;
    const qint64 id = *_fields.invoiceId;
    const QString businessType = _fields.businessType;
    try {
        const QJsonObject details = co_await billing->fetchInvoiceDetails(id);
        if (!self)
            co_return;
        // The details are applied to a copy that is assigned only when applyDetails returns. If it
        // throws, _state stays as it was and the catch below only clears the loading flag.
        SalesPreviewState next = _state;
        next.applyDetails(details, businessType);
        _state = next;
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Error loading invoice details: ") + errorText(error));
        // The caller's own bill is shown and printed then.
        if (!self)
            co_return;
        // Without this, the buttons would stay disabled and the card would keep showing the
        // loading text.
        _state.loadingInvoice = false;
    }
    rebuild();
}

// kind arrives as an int and is cast back to NoticeKind. durationMs is either a number of
// milliseconds or one of NoticeBar's named durations, such as untilNextAction.
void SalesReceiptPrintPreviewDialog::showNotice(const QString &text, int kind, int durationMs)
{
    NoticeBar::show(this, text, NoticeKind(kind), durationMs);
}

// Finds the installed printer that matches the chosen one, builds the PDF, then sends it straight
// there or, with no match, through the system print dialog. Each outcome is reported as a notice,
// and printFinished follows unless the dialog is gone.
QCoro::Task<void> SalesReceiptPrintPreviewDialog::print()
{
    // Nothing prints before the server's copy of the bill is in.
    if (_state.loadingInvoice)
        co_return;
    // A second press, or Enter, while a job is being prepared, sent or the system dialog
    // is open would print the bill twice.
    std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!action)
        co_return;
    // This press counts as the next action, so notices kept until then are taken down.
    NoticeBar::nextActionBegan(this);
    QPointer<SalesReceiptPrintPreviewDialog> self(this);
    auto service = _printService;
    // Fixed at the press, before any await, so the document carries the time Print was pressed
    // rather than the time the job was built.
    const QDateTime moment = documentMoment(_state, _clock());
    // For example, invoice INV-105 gives the job name sale-INV-105.
    const QString jobName = QStringLiteral("sale-") + _fields.invoiceNumber;
    // Copied so that a printer chosen in the box while this job runs does not change where it
    // goes.
    const std::optional<PrinterDevice> selected = _state.selectedPrinter;
    try {
        std::optional<InstalledPrinter> match;
        bool serverSilent = false;
        if (selected) {
            try {
                // Any error other than a silent server counts as no match and leads to the print
                // dialog.
                match = matchInstalledPrinter(co_await _flow.installedPrinters(*service), *selected);
            } catch (const PrintServerSilent &) {
                serverSilent = true;
            } catch (const std::exception &) {
                match.reset();
            }
        }
        if (!self)
            co_return;
        if (serverSilent) {
            // The print dialog would only ask the same silent server again. The clerk has
            // to act on it: it stays until the next action.
            showNotice(
                QStringLiteral("The print server did not answer. Use Download PDF to save the bill instead."),
                int(NoticeKind::Warning), NoticeBar::untilNextAction);
            // The action ends before printFinished is emitted, as it does at the normal end below.
            action.reset();
            emit printFinished();
            co_return;
        }
        // Built only after the lookup, from the copies that documentBuilder takes.
        const QByteArray pdf = co_await _flow.build(documentBuilder(moment));
        if (!self)
            co_return;
        // No match covers three cases: no printer chosen, a failed lookup, and a chosen printer
        // that is not installed.
        if (!match) {
            showNotice(QStringLiteral("No matching printer found. Opening print dialog..."),
                       int(NoticeKind::Accent), 1000);
            const PrintOutcome outcome = co_await _flow.printWithDialog(*service, pdf, jobName, this);
            // The dialog may have saved the bill as a file instead: the clerk is told which.
            if (self && outcome == PrintOutcome::SavedAsPdf)
                showNotice(QStringLiteral("Saved as a PDF."), int(NoticeKind::Success),
                           NoticeBar::defaultDurationMs);
            else if (self && outcome == PrintOutcome::Printed)
                showNotice(QStringLiteral("Sent to the printer."), int(NoticeKind::Success),
                           NoticeBar::defaultDurationMs);
        } else {
            showNotice(QStringLiteral("Sending print job to \"%1\"...").arg(match->name),
                       int(NoticeKind::Accent), 2000);
            // A printer that refuses the job leaves a warning up until the next action; the
            // success notice goes away on its own.
            const bool accepted = co_await _flow.printDirect(*service, pdf, *match, jobName);
            if (self) {
                if (accepted)
                    showNotice(QStringLiteral("Print job sent successfully to \"%1\"!").arg(match->name),
                               int(NoticeKind::Success), NoticeBar::defaultDurationMs);
                else
                    showNotice(QStringLiteral("Printer reported failure or was busy."),
                               int(NoticeKind::Warning), NoticeBar::untilNextAction);
            }
        }
    } catch (const std::exception &error) {
        // A print that failed is for the clerk to act on, as is a silent server.
        if (self)
            showNotice(QStringLiteral("Print failed: ") + errorText(error), int(NoticeKind::Error),
                       NoticeBar::untilNextAction);
    }
    // If the dialog is gone, no signal is emitted, and the action ends with the coroutine.
    if (!self)
        co_return;
    action.reset();
    emit printFinished();
}

// Saves the PDF through the flow under a name made from the invoice number. An unsuccessful
// SavedFile and a thrown error both end in a failure notice, and downloadFinished follows while
// the dialog lives.
QCoro::Task<void> SalesReceiptPrintPreviewDialog::downloadPdf()
{
    // Same guards as print: no save before the server's copy is in, and no second action while one
    // runs.
    if (_state.loadingInvoice)
        co_return;
    std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!action)
        co_return;
    NoticeBar::nextActionBegan(this);
    QPointer<SalesReceiptPrintPreviewDialog> self(this);
    const QDateTime moment = documentMoment(_state, _clock());
    // The name is fixed at the press, so a number booked while the file is being made does not
    // change it.
    const QString fileName = salesDownloadFileName(_fields.invoiceNumber);
    std::optional<QString> failure;
    documents::SavedFile saved;
    try {
        saved = co_await _flow.buildAndDownload(documentBuilder(moment), fileName);
        if (!saved.ok())
            failure = saved.error;
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (!failure)
        showNotice(QStringLiteral("Invoice downloaded to: ") + saved.path, int(NoticeKind::Success),
                   NoticeBar::defaultDurationMs);
    else
        showNotice(QStringLiteral("Download failed: ") + *failure, int(NoticeKind::Error),
                   NoticeBar::defaultDurationMs);
    action.reset();
    emit downloadFinished();
}

// Captures copies of the fields, the state and the moment, and no pointer to the dialog. A layout
// switch or a booked number arriving while the PDF is made therefore leaves that PDF unchanged.
DocumentPreviewFlow::Builder SalesReceiptPrintPreviewDialog::documentBuilder(QDateTime moment) const
{
    return [fields = _fields, state = _state, moment = std::move(moment)] {
        return salesDocumentPdf(fields, state, moment);
    };
}

} // namespace tessaro
