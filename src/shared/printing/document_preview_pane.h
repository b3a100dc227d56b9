#pragma once

#include <optional>

#include <QByteArray>
#include <QStackedWidget>
#include <QString>

#include <qcoro/qcorotask.h>

#include "shared/printing/document_preview_flow.h"
#include "shared/printing/pdf_preview_dialog.h"

class QDialog;
class QLabel;
class QProgressBar;

namespace tessaro {

class PrintService;

// The body of a document preview dialog: work going on while the document is being
// made, then its pages in the generic preview (printing it and saving a copy), or, in
// place of them, why it could not be made. The dialog supplies what differs: the
// builder, the title and the file name the copy is offered under.
class DocumentPreviewPane : public QStackedWidget
{
    Q_OBJECT

public:
    // What a presentation ended with: the bytes on show, or why there are none.
    struct Outcome
    {
        std::optional<QByteArray> pdf;
        std::optional<QString> error;
    };

    // The parts are named "<names>Busy" (the running bar) and "<names>Message" (the
    // working text, then the error); `ownClose` says whether the pages keep their own
    // "Close", which like Esc closes `host`.
    DocumentPreviewPane(const QString &names, const QString &workingText, QDialog &host,
                        PdfPreviewDialog::OwnClose ownClose = PdfPreviewDialog::OwnClose::Hidden);
    ~DocumentPreviewPane() override;

    // Shows work going on, builds the document through `flow` and shows its pages
    // under `title`, or the error ("Error generating PDF: " and the reason). A pane
    // gone meanwhile ends with the outcome and touches nothing.
    QCoro::Task<Outcome> present(DocumentPreviewFlow &flow, DocumentPreviewFlow::Builder builder,
                                 QString title, QString fileName, PrintService &printService);

    QProgressBar *busyBar() const { return _busy; }
    QLabel *message() const { return _message; }
    // The pages on show; none while working or after a failure.
    PdfPreviewDialog *preview() const { return _preview; }

private:
    void showWorking();
    void showError(const QString &reason);
    void showDocument(const QByteArray &pdf, const QString &title, const QString &fileName,
                      PrintService &printService);

    QDialog &_host;
    PdfPreviewDialog::OwnClose _ownClose;
    QString _workingText;
    QWidget *_working = nullptr;
    QProgressBar *_busy = nullptr;
    QLabel *_message = nullptr;
    PdfPreviewDialog *_preview = nullptr;
};

} // namespace tessaro
