#pragma once

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/billing/sales_receipt_preview_fields.h"

class QWidget;

namespace tessaro {

// Opens the print preview of a sale over a screen and completes once it is closed. The
// counters open the preview only through this, so a test can take its place and see
// the fields a counter asked to print without a dialog waiting on screen.
class SalesReceiptPreviewOpener
{
public:
    // Tests that record the fields in place of a dialog need no container.
    SalesReceiptPreviewOpener() = default;
    explicit SalesReceiptPreviewOpener(ProviderContainer &container)
        : _container(&container)
    {}
    virtual ~SalesReceiptPreviewOpener() = default;

    // Window-modal over `parent`, without a nested event loop. A preview whose parent
    // goes away counts as closed.
    virtual QCoro::Task<void> open(QWidget *parent, SalesReceiptPreviewFields fields);

private:
    ProviderContainer *_container = nullptr;
};

extern const Provider<SalesReceiptPreviewOpener> salesReceiptPreviewOpenerProvider;

// Opens the preview over `host` through the container's opener and, once it is closed,
// gives the keys back to the window of `host` if it is still there.
QCoro::Task<void> openSalesPreviewOver(ProviderContainer &container, QWidget *host,
                                       SalesReceiptPreviewFields fields);

} // namespace tessaro
