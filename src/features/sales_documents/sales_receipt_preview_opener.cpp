/*
 * Registers the opener with the provider container and opens the sale's print preview dialog from
 * a coroutine that resumes when awaitDialogOutcome finishes. openSalesPreviewOver gets the opener
 * from the container, awaits it, and then returns the keys to the host only if the host still
 * exists.
 */
#include "features/sales_documents/sales_receipt_preview_opener.h"

#include <QPointer>

#include "features/sales_documents/sales_receipt_print_preview_dialog.h"
#include "shared/widgets/dialog_keys.h"
#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

const Provider<SalesReceiptPreviewOpener>
    salesReceiptPreviewOpenerProvider("salesReceiptPreviewOpenerProvider", [](ProviderContainer &container) {
        return std::make_shared<SalesReceiptPreviewOpener>(container);
    });

QCoro::Task<void> SalesReceiptPreviewOpener::open(QWidget *parent, SalesReceiptPreviewFields fields)
{
    Q_ASSERT(_container);
    auto *dialog = new SalesReceiptPrintPreviewDialog(*_container, std::move(fields), parent);
    // The dialog deletes itself on close, so nothing here frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await awaitDialogOutcome(dialog);
}

QCoro::Task<void> openSalesPreviewOver(ProviderContainer &container, QWidget *host,
                                       SalesReceiptPreviewFields fields)
{
    // Turns null if the host is destroyed while the preview is open.
    QPointer<QWidget> guard(host);
    const auto opener = container.readShared(salesReceiptPreviewOpenerProvider);
    co_await opener->open(host, std::move(fields));
    if (guard)
        giveKeysBack(guard);
}

} // namespace tessaro
