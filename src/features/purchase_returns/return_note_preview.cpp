/*
 * Shows one purchase return note as a PDF preview inside a dialog. The dialog stacks a dark title
 * bar over a DocumentPreviewPane. The bar holds a printer icon, the title, a page-format combo and
 * a close button. The constructor lays these out, gives the format combo to the shared
 * DocumentPreviewFlow, and starts the first rebuild. Every later change of format starts another
 * rebuild. rebuild hands the pane a builder that makes the PDF from copies of the store and the
 * record, then awaits the pane's outcome and keeps its bytes and error text for pdf() and
 * errorText().
 */
#include "features/purchase_returns/return_note_preview.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/printing/document_preview_pane.h"
#include "shared/widgets/outside_click_closer.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/dialog_size.h"

namespace tessaro {

ReturnNotePreview::ReturnNotePreview(const ReturnNoteStore &store, const PurchaseReturn &record,
                                     PrintService &printService, QWidget *parent)
    : QDialog(parent)
    , _store(store)
    , _record(record)
    , _printService(printService)
{
    // The title is built once and reused for the window, the accessible names, the heading and,
    // through windowTitle(), each rebuild. For a returnNumber of "R12" it reads "Purchase Return
    // Note – R12".
    const QString title = QStringLiteral("Purchase Return Note \u2013 ") + record.returnNumber;
    setObjectName(QStringLiteral("returnNotePreview"));
    setWindowTitle(title);
    setAccessibleName(title);
    resizeWithinScreen(this, QSize(700, 600), parent);
    new OutsideClickCloser(this);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("noteBar"));
    // The "#noteBar" id selector styles this frame alone, so the icon, heading, combo and button
    // inside it do not take the dark background or the rounded top corners.
    bar->setStyleSheet(QStringLiteral("QFrame#noteBar { background: #1E293B; border-top-left-radius: 12px;"
                                      " border-top-right-radius: 12px; }"));
    auto *icon = plainLabel(bar);
    icon->setPixmap(lineIconPixmap(LineIcon::Printer, 20, Qt::white, devicePixelRatioF()));
    icon->setAccessibleName(QStringLiteral("Print"));
    auto *heading = plainLabel(title, bar);
    heading->setObjectName(QStringLiteral("noteTitle"));
    heading->setAccessibleName(title);
    heading->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // Kept in a field because formatChoice() hands it out and the flow is given it below.
    _format = new QComboBox(bar);
    _format->setObjectName(QStringLiteral("pageFormatChoice"));
    _format->setAccessibleName(QStringLiteral("Page format"));
    _format->addItems({QStringLiteral("A4"), QStringLiteral("Letter")});
    auto *close = new QPushButton(QStringLiteral("\u2715"), bar);
    close->setObjectName(QStringLiteral("closeNoteButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: white; font-size: 16px; border: none;"));
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 10, 10);
    barRow->addWidget(icon);
    // A stretch factor of 1 lets the heading take all spare width, which keeps the combo and the
    // close button against the right edge.
    barRow->addWidget(heading, 1);
    barRow->addWidget(_format);
    barRow->addWidget(close);

    // The preview's own "Close" closes the whole note.
    _body = new DocumentPreviewPane(QStringLiteral("note"), QStringLiteral("Generating PDF preview..."),
                                    *this, PdfPreviewDialog::OwnClose::Shown);
    // Zero margins and spacing let the bar and the pane meet edge to edge, so the bar's rounded
    // top forms the dialog's top.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(_body, 1);
    // One note at a time: the format waits while one is being made.
    _flow.showWorkOn(nullptr, {_format});
    // The returned task is not awaited, so the constructor returns once the build first suspends.
    // The pane shows its waiting text until then.
    rebuild();

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The note is an A4 document: a Letter printer gets the same A4 pages.
    connect(_format, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
}

ReturnNotePreview::~ReturnNotePreview() = default;

PdfPreviewDialog *ReturnNotePreview::preview() const
{
    return _body->preview();
}

QCoro::Task<void> ReturnNotePreview::rebuild()
{
    // The dialog can be deleted while the build is awaited. The check after the co_await stops
    // before any member of a freed dialog is written.
    QPointer<ReturnNotePreview> self(this);
    // The store and the record are captured by value, so the builder works on its own copies and
    // never reads the dialog's fields.
    DocumentPreviewPane::Outcome outcome = co_await _body->present(
        _flow, [store = _store, record = _record] { return buildPurchaseReturnNotePdf(store, record); },
        windowTitle(), QStringLiteral("document.pdf"), _printService);
    if (!self)
        co_return;
    // No pages rather than a note that would print wrong.
    _pdf = outcome.pdf.value_or(QByteArray());
    // Reset to empty on success, so errorText() speaks only of the latest attempt and never of an
    // earlier failure.
    _error = outcome.error.value_or(QString());
}

} // namespace tessaro
