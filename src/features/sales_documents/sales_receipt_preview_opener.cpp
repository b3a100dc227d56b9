#include "features/sales_documents/sales_receipt_preview_opener.h"

#include "features/sales_documents/sales_receipt_print_preview_dialog.h"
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
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await awaitDialogOutcome(dialog);
}

} // namespace tessaro
