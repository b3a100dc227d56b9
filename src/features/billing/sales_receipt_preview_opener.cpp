/*
 * Registers a provider whose factory makes a preview opener; the opener builds the sale's print
 * preview dialog and lets the calling coroutine wait until that dialog ends.
 */
#include "features/billing/sales_receipt_preview_opener.h"

#include "features/billing/sales_receipt_print_preview_dialog.h"
#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

const Provider<SalesReceiptPreviewOpener>
    salesReceiptPreviewOpenerProvider("salesReceiptPreviewOpenerProvider", [](ProviderContainer &) {
        return std::make_shared<SalesReceiptPreviewOpener>();
    });

QCoro::Task<void> SalesReceiptPreviewOpener::open(QWidget *parent, SalesReceiptPreviewFields fields)
{
    auto *dialog = new SalesReceiptPrintPreviewDialog(std::move(fields), parent);
    // The dialog deletes itself once closed, so nothing here keeps or frees it after the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await awaitDialogOutcome(dialog);
}

} // namespace tessaro
