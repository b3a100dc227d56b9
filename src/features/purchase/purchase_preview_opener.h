#pragma once

#include <optional>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/parties/supplier_model.h"
#include "features/purchase/purchase_line_print_data.h"

class QWidget;

namespace tessaro {

class PurchaseEntryState;

// Opens the purchase document preview over a screen and completes once it is closed.
// The entry page opens it only through this, so a test can take its place and see what
// the page asked to print without a dialog waiting on screen.
class PurchasePreviewOpener
{
public:
    virtual ~PurchasePreviewOpener() = default;

    // Modal over `parent`'s window, without a nested event loop. A preview whose parent
    // goes away counts as closed.
    virtual QCoro::Task<void> open(QWidget *parent, PurchasePrintInputs inputs, ProviderContainer &container);
};

extern const Provider<PurchasePreviewOpener> purchasePreviewOpenerProvider;

// What the Purchase Entry page's Print button and Ctrl+P call: checks that the entry can
// be printed (else the shell's notice says why and this answers false) and opens the
// preview of the entry over `parent`'s window.
bool openPurchasePrintPreview(PurchaseEntryState &state, QWidget *parent);

// The GST number of the supplier the entry names (case and blanks around it aside), as
// the supplier list knows it; none for a supplier it does not know.
std::optional<QString> knownSupplierGst(const QList<SupplierModel> &suppliers, const QString &name);

} // namespace tessaro
