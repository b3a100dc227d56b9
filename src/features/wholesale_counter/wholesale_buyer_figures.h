#pragma once

#include <optional>

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/billing/invoice_record.h"
#include "features/billing/lookup_item.h"
#include "features/parties/customer_model.h"
#include "features/parties/ledger_summary.h"

namespace tessaro {

class ProviderContainer;

// What the wholesale counter shows and checks of a buyer: the ledger's credit figures,
// the buyer's last invoice, its record, and the store's own GST number that decides the
// tax heads with the buyer's.
struct WholesaleBuyerFigures
{
    LedgerSummary summary;
    std::optional<InvoiceRecord> lastInvoice;
    CustomerModel record;
    // None when the store has none or it could not be read.
    std::optional<QString> storeGstNumber;

    // Reads the figures of buyer `customerId`, one of `customers`; none when any of the
    // buyer's own figures could not be read. Never throws.
    static QCoro::Task<std::optional<WholesaleBuyerFigures>>
    load(ProviderContainer &container, QList<LookupItem> customers, qint64 customerId);
};

} // namespace tessaro
