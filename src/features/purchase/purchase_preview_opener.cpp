/*
 * Opens the purchase document preview for the entry page. openPurchasePrintPreview takes the print
 * inputs from the entry state and fills in the supplier's GST number from the supplier list. It
 * then passes them to whichever PurchasePreviewOpener the provider container holds. The default
 * opener makes a dialog that deletes itself once closed and waits for its outcome.
 */
#include "features/purchase/purchase_preview_opener.h"

#include <QWidget>

#include "features/lookups/lookup_lists.h"
#include "features/purchase/purchase_entry_state.h"
#include "features/purchase/purchase_print_preview_dialog.h"
#include "shared/widgets/dialog_outcome.h"

namespace tessaro {

std::optional<QString> knownSupplierGst(const QList<SupplierModel> &suppliers, const QString &name)
{
    // " north traders " matches "NORTH TRADERS": blanks at the ends and case are ignored on both
    // sides.
    const QString wanted = name.trimmed();
    for (const SupplierModel &supplier : suppliers) {
        // When more than one supplier matches, the first in the list wins.
        if (supplier.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return supplier.gstNumber;
    }
    return std::nullopt;
}

const Provider<PurchasePreviewOpener>
    purchasePreviewOpenerProvider("purchasePreviewOpenerProvider", [](ProviderContainer &) {
        return std::make_shared<PurchasePreviewOpener>();
    });

QCoro::Task<void> PurchasePreviewOpener::open(QWidget *parent, PurchasePrintInputs inputs,
                                              ProviderContainer &container)
{
    // The dialog sits over the parent's top-level window, or has no parent when none is given.
    auto *dialog =
        new PurchasePrintPreviewDialog(std::move(inputs), container, parent ? parent->window() : nullptr);
    // The dialog deletes itself on close, so nothing else has to own or delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await awaitDialogOutcome(dialog);
}

bool openPurchasePrintPreview(PurchaseEntryState &state, QWidget *parent)
{
    std::optional<PurchasePrintInputs> inputs = state.printInputs();
    if (!inputs)
        return false;
    // Left empty when the named supplier is not in the list.
    inputs->supplierGst = knownSupplierGst(state.lookups().suppliers(), inputs->supplierName);
    ProviderContainer &container = state.container();
    // The returned task is not awaited, so true comes back without waiting for the preview to
    // close.
    container.read(purchasePreviewOpenerProvider).open(parent, std::move(*inputs), container);
    return true;
}

} // namespace tessaro
