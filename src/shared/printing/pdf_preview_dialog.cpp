/*
 * Shows a PDF's bytes in a view made by the printing backend, under a heading with Print, Save PDF
 * and Close buttons and a status line. The view reads the bytes through a QBuffer over `_pdf`, so
 * the view must be destroyed before the buffer and the bytes. Print and save are coroutines that
 * each begin by asking `_flow` to start an action. After each await they check a QPointer, because
 * the dialog may be gone by then. They report the result in the status label and through the
 * printed, saved or failed signals. `embedded` turns the dialog into a plain child widget whose
 * rejection closes a host dialog.
 */
#include "shared/printing/pdf_preview_dialog.h"

#include <QAbstractScrollArea>
#include <QBuffer>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/app_error.h"
#include "shared/documents/file_names.h"
#include "shared/printing/print_service.h"
#include "shared/printing/printing_backend.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/dialog_size.h"

namespace tessaro {

namespace {

// Auto-default is off, so a focused button does not take Enter as the dialog's default. The
// accessible name repeats the visible text.
QPushButton *actionButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(text);
    button->setAutoDefault(false);
    return button;
}

} // namespace

PdfPreviewDialog::PdfPreviewDialog(const QByteArray &pdf, const QString &title,
                                   const QString &suggestedFileName, PrintService &printService,
                                   QWidget *parent)
    : QDialog(parent)
    , _pdf(pdf)
    , _title(title)
    , _jobName(title)
    , _suggestedFileName(documents::safeFileName(suggestedFileName))
    , _printService(printService)
{
    setObjectName(QStringLiteral("pdfPreviewDialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    resizeWithinScreen(this, QSize(1000, 800), parent);

    auto *heading = plainLabel(title, this);
    heading->setObjectName(QStringLiteral("previewTitle"));
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.3);
    heading->setFont(headingFont);

    auto *printButton = actionButton(QStringLiteral("Print"), QStringLiteral("printButton"), this);
    auto *saveButton = actionButton(QStringLiteral("Save PDF"), QStringLiteral("saveButton"), this);
    auto *closeButton = actionButton(QStringLiteral("Close"), QStringLiteral("closeButton"), this);

    _status = plainLabel(this);
    _status->setObjectName(QStringLiteral("statusLabel"));
    _status->setAccessibleName(QStringLiteral("Status"));
    _status->setWordWrap(true);

    // QBuffer reads the QByteArray it points at in place, so `_pdf` must outlive every read the
    // view makes. It is opened read-only before the backend gets it.
    _buffer = new QBuffer(&_pdf, this);
    _buffer->open(QIODevice::ReadOnly);
    _view = printingBackend().newPdfView(this);
    _view->setObjectName(QStringLiteral("pdfView"));
    _view->setAccessibleName(title);
    // False when the backend cannot show the bytes. This gates Print, while Save needs only
    // non-empty bytes.
    const bool readable = printingBackend().showPdf(_view, _buffer);

    auto *header = new QHBoxLayout;
    header->addWidget(heading, 1);
    header->addWidget(printButton);
    header->addWidget(saveButton);
    header->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(_status);
    layout->addWidget(_view, 1);

    printButton->setEnabled(readable);
    saveButton->setEnabled(!_pdf.isEmpty());
    if (!readable)
        showStatus(QStringLiteral("The document could not be shown."), true);
    // The flow is handed only the actions enabled above.
    QList<QWidget *> actions;
    if (readable)
        actions.append(printButton);
    if (!_pdf.isEmpty())
        actions.append(saveButton);
    _flow.showWorkOn(nullptr, actions);

    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

// The buffer is a child of the dialog, so QObject teardown deletes it after this body has removed
// the view.
PdfPreviewDialog::~PdfPreviewDialog()
{
    // The view reads the buffer while it shows its pages: it goes first.
    delete _view;
}

// Qt::Widget makes the dialog lay out as an ordinary child of `parent` rather than a separate
// window. With OwnClose::Hidden, the Close button is found by its object name and hidden.
PdfPreviewDialog *PdfPreviewDialog::embedded(const QByteArray &pdf, const QString &title,
                                             const QString &suggestedFileName, PrintService &printService,
                                             QDialog *host, QWidget *parent, OwnClose ownClose)
{
    auto *preview = new PdfPreviewDialog(pdf, title, suggestedFileName, printService, parent);
    preview->setWindowFlags(Qt::Widget);
    if (ownClose == OwnClose::Hidden) {
        if (auto *close = preview->findChild<QPushButton *>(QStringLiteral("closeButton")))
            close->hide();
    }
    // Escape reaches the inner preview first; it closes the host, not just the page.
    connect(preview, &QDialog::rejected, host, &QDialog::reject);
    return preview;
}

// Changes only the print job's name; the window title and heading keep the constructor's title.
void PdfPreviewDialog::setJobName(const QString &jobName)
{
    _jobName = jobName;
}

int PdfPreviewDialog::pageCount() const
{
    return printingBackend().pageCount(_view);
}

QString PdfPreviewDialog::statusText() const
{
    return _status->text();
}

// Error and normal messages get two different text colours through the label's stylesheet.
void PdfPreviewDialog::showStatus(const QString &text, bool error)
{
    _status->setText(text);
    _status->setStyleSheet(error ? QStringLiteral("color: #B91C1C;") : QStringLiteral("color: #0F766E;"));
}

QCoro::Task<void> PdfPreviewDialog::print()
{
    // An empty result means the flow did not start an action, and the click does nothing. The
    // action is held in a local for the whole coroutine.
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!action)
        co_return;
    // The dialog may be destroyed while the print dialog or job is awaited. The pointer is null
    // then, and no member is touched afterwards.
    QPointer<PdfPreviewDialog> self(this);
    std::optional<QString> failure;
    // Read only when nothing was thrown. A thrown exception's text becomes the failure message
    // instead.
    PrintOutcome done = PrintOutcome::Cancelled;
    try {
        done = co_await _flow.printWithDialog(_printService, _pdf, _jobName, this);
    } catch (const std::exception &error) {
        failure = errorText(error);
    }
    if (!self)
        co_return;
    if (failure) {
        const QString message = QStringLiteral("Could not print: ") + *failure;
        showStatus(message, true);
        emit failed(message);
        co_return;
    }
    // A cancelled print leaves the status as it was. Saving as a PDF from the print dialog sets a
    // status but emits no `printed`.
    if (done == PrintOutcome::Printed) {
        showStatus(QStringLiteral("Sent to the printer."), false);
        emit printed();
    } else if (done == PrintOutcome::SavedAsPdf) {
        showStatus(QStringLiteral("Saved as a PDF."), false);
    }
}

QCoro::Task<void> PdfPreviewDialog::save()
{
    const std::optional<DocumentPreviewFlow::Action> action = _flow.startAction();
    if (!action)
        co_return;
    QPointer<PdfPreviewDialog> self(this);
    const std::optional<DocumentPreviewFlow::SaveOutcome> outcome = co_await _flow.saveAs(
        _pdf, _suggestedFileName, {QStringLiteral("pdf")}, QStringLiteral("Save PDF"), this);
    // An empty outcome ends the save with no status or signal.
    if (!self || !outcome)
        co_return;
    if (!outcome->ok()) {
        const QString message = QStringLiteral("Could not save PDF: ") + outcome->error;
        showStatus(message, true);
        emit failed(message);
        co_return;
    }
    // The status shows the path with the platform's separators, while `saved` carries it as the
    // flow returned it.
    showStatus(QStringLiteral("PDF saved to ") + QDir::toNativeSeparators(outcome->path), false);
    emit saved(outcome->path);
}

} // namespace tessaro
