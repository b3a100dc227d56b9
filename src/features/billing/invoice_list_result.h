#pragma once

#include <QList>

#include "features/billing/invoice_record.h"

namespace tessaro {

// One page of the invoice list.
struct InvoiceListResult
{
    // In the server's order.
    QList<InvoiceRecord> data;
    // How many invoices match the query on the server.
    qint64 total = 0;
};

} // namespace tessaro
