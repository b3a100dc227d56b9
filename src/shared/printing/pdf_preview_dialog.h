#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include "shared/printing/document_preview_flow.h"

class QAbstractScrollArea;
class QBuffer;
class QLabel;

namespace tessaro {

class PrintService;

// The on-screen preview of a finished PDF: every page in a scrolling view, "Print"
// through the system print dialog under the job name, and "Save PDF" through the save
// dialog with a suggested file name (made safe before it is offered), one at a time.
// Results and failures show in the dialog's status line and are also signalled to the
// caller.
class PdfPreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PdfPreviewDialog(const QByteArray &pdf, const QString &title, const QString &suggestedFileName,
                     PrintService &printService, QWidget *parent = nullptr);
    ~PdfPreviewDialog() override;

    // The preview as a part of `host`, under `parent` (a part of the host): Esc and its
    // "Close" close the host, not the preview alone. `ownClose` says whether its "Close"
    // shows, for a host without a close button of its own.
    enum class OwnClose { Hidden, Shown };
    static PdfPreviewDialog *embedded(const QByteArray &pdf, const QString &title,
                                      const QString &suggestedFileName, PrintService &printService,
                                      QDialog *host, QWidget *parent, OwnClose ownClose = OwnClose::Hidden);

    // The name a print job from this preview goes under; the title until one is given.
    void setJobName(const QString &jobName);

    int pageCount() const;
    QString statusText() const;

signals:
    void saved(const QString &path);
    void printed();
    void failed(const QString &message);

private:
    QCoro::Task<void> print();
    QCoro::Task<void> save();
    void showStatus(const QString &text, bool error);

    QByteArray _pdf;
    QString _title;
    QString _jobName;
    QString _suggestedFileName;
    PrintService &_printService;
    QBuffer *_buffer = nullptr;
    QAbstractScrollArea *_view = nullptr;
    QLabel *_status = nullptr;
    // Declared last: a write still running ends before anything above is freed.
    DocumentPreviewFlow _flow;
};

} // namespace tessaro
