#pragma once

#include <QDialog>

#include <qcoro/qcorotask.h>

#include "features/purchase_returns/purchase_return.h"
#include "features/purchase_returns/return_note.h"
#include "shared/printing/document_preview_flow.h"

class QComboBox;

namespace tessaro {

class DocumentPreviewPane;
class PdfPreviewDialog;
class PrintService;

// The return note in the generic PDF preview, under a dark bar with its title, the page
// format ("A4" or "Letter") and a close button. The note is laid out on A4 whichever
// format is picked; sharing offers "document.pdf". A press outside it closes it. The
// note is made off the UI thread; until it is, the body shows work going on, and a note
// that cannot be made says why in place of the pages.
class ReturnNotePreview : public QDialog
{
    Q_OBJECT

public:
    ReturnNotePreview(const ReturnNoteStore &store, const PurchaseReturn &record, PrintService &printService,
                      QWidget *parent = nullptr);
    ~ReturnNotePreview() override;

    PdfPreviewDialog *preview() const;
    // The note on show; empty until the first one is made.
    QByteArray pdf() const { return _pdf; }
    QComboBox *formatChoice() const { return _format; }
    bool isBuilding() const { return _flow.isBuilding(); }
    // Why the last note could not be made; empty when it was.
    QString errorText() const { return _error; }

private:
    QCoro::Task<void> rebuild();

    ReturnNoteStore _store;
    PurchaseReturn _record;
    PrintService &_printService;
    QByteArray _pdf;
    QString _error;
    QComboBox *_format = nullptr;
    DocumentPreviewPane *_body = nullptr;
    // Declared last: a note still being made ends before anything above is freed.
    DocumentPreviewFlow _flow;
};

} // namespace tessaro
