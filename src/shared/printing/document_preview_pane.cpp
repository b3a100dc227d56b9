/*
 * A stacked widget whose working page (a busy bar above a message) shows while the flow builds the
 * PDF; that same page then carries the error, or an embedded PdfPreviewDialog is added as a second
 * page. present() drives it: showWorking(), the awaited build, then showError() or showDocument().
 * A QPointer guard keeps a pane destroyed during the await from being touched, while the caller
 * still gets the outcome.
 */
#include "shared/printing/document_preview_pane.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/app_error.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

// Parented to the host dialog, so the dialog's teardown destroys the pane and its pages.
DocumentPreviewPane::DocumentPreviewPane(const QString &names, const QString &workingText, QDialog &host,
                                         PdfPreviewDialog::OwnClose ownClose)
    : QStackedWidget(&host)
    , _host(host)
    , _ownClose(ownClose)
    , _workingText(workingText)
{
    _working = new QWidget(this);
    auto *layout = new QVBoxLayout(_working);
    layout->addStretch(1);
    _busy = new QProgressBar(_working);
    _busy->setObjectName(names + QStringLiteral("Busy"));
    _busy->setAccessibleName(workingText);
    _busy->setRange(0, 0);
    _busy->setTextVisible(false);
    _busy->setFixedWidth(200);
    layout->addWidget(_busy, 0, Qt::AlignCenter);
    _message = plainLabel(workingText, _working);
    _message->setObjectName(names + QStringLiteral("Message"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    layout->addWidget(_message);
    layout->addStretch(1);
    addWidget(_working);
}

DocumentPreviewPane::~DocumentPreviewPane() = default;

QCoro::Task<DocumentPreviewPane::Outcome> DocumentPreviewPane::present(DocumentPreviewFlow &flow,
                                                                       DocumentPreviewFlow::Builder builder,
                                                                       QString title, QString fileName,
                                                                       PrintService &printService)
{
    QPointer<DocumentPreviewPane> self(this);
    showWorking();
    Outcome outcome;
    try {
        outcome.pdf = co_await flow.build(std::move(builder));
    } catch (...) {
        outcome.error = currentExceptionText(std::current_exception());
    }
    // The pane is gone: the caller still gets the bytes or the error, but no widget is touched.
    if (!self)
        co_return outcome;
    if (outcome.error)
        showError(*outcome.error);
    else
        showDocument(*outcome.pdf, title, fileName, printService);
    co_return outcome;
}

void DocumentPreviewPane::showWorking()
{
    // A preview left from an earlier present() is deleted through the event loop, and the pointer
    // is cleared so preview() reports none while working.
    if (_preview) {
        _preview->deleteLater();
        _preview = nullptr;
    }
    _busy->show();
    _message->setText(_workingText);
    _message->setAccessibleName(_workingText);
    // Clears the red colour a previous showError() left on the message.
    _message->setStyleSheet(QString());
    setCurrentWidget(_working);
}

void DocumentPreviewPane::showError(const QString &reason)
{
    // The error reuses the working page with the bar hidden, so the pane never holds a preview
    // while failing.
    _busy->hide();
    _message->setText(QStringLiteral("Error generating PDF: ") + reason);
    _message->setAccessibleName(_message->text());
    _message->setStyleSheet(QStringLiteral("color: #DC2626;"));
    setCurrentWidget(_working);
}

void DocumentPreviewPane::showDocument(const QByteArray &pdf, const QString &title, const QString &fileName,
                                       PrintService &printService)
{
    // Each document gets a new embedded page; the previous one was already released by
    // showWorking().
    _preview = PdfPreviewDialog::embedded(pdf, title, fileName, printService, &_host, this, _ownClose);
    addWidget(_preview);
    setCurrentWidget(_preview);
    // While the document was being made the keys rested on the dialog's own buttons,
    // its Close first of all, where Enter would shut the preview: they go to Print.
    auto *print = _preview->findChild<QPushButton *>(QStringLiteral("printButton"));
    // Focus moves to Print only when the button is found and enabled; otherwise it stays where it
    // was.
    if (print && print->isEnabled())
        print->setFocus(Qt::OtherFocusReason);
}

} // namespace tessaro
