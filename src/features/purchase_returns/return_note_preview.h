#pragma once

#include <QDialog>

#include "features/purchase_returns/purchase_return.h"
#include "features/purchase_returns/return_note.h"

class QComboBox;
class QVBoxLayout;

namespace tessaro {

class PdfPreviewDialog;
class PrintService;

// The return note in the generic PDF preview, under a dark bar with its title, the page
// format ("A4" or "Letter") and a close button. The note is laid out on A4 whichever
// format is picked; sharing offers "document.pdf". A press outside it closes it.
class ReturnNotePreview : public QDialog
{
    Q_OBJECT

public:
    ReturnNotePreview(const ReturnNoteStore &store, const PurchaseReturn &record, PrintService &printService,
                      QWidget *parent = nullptr);

    PdfPreviewDialog *preview() const { return _preview; }
    QByteArray pdf() const { return _pdf; }
    QComboBox *formatChoice() const { return _format; }

private:
    void rebuild();

    ReturnNoteStore _store;
    PurchaseReturn _record;
    PrintService &_printService;
    QByteArray _pdf;
    QComboBox *_format = nullptr;
    QVBoxLayout *_layout = nullptr;
    PdfPreviewDialog *_preview = nullptr;
};

} // namespace tessaro
