#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <qcoro/qcorotask.h>

#include "features/billing/billing_submit_result.h"
#include "features/billing/sale_road.h"

namespace tessaro {

// The stored text of a bill in the offline queue: its client reference (the idempotency
// key of its POST), the invoice body exactly as it was sent, and the tenant it was made
// under (null under a session of no business). The same text Qt writes of an object of
// those members.
QByteArray queuedBillText(const QString &clientRef, QByteArrayView invoiceJson, std::optional<qint64> tenant);

// One sale, from its row written ahead to the outcome its own POST settles (see
// BillingRepository::submitInvoice). `invoiceJson` is compact JSON text; `key` the
// bill's reference; `ownNumber` the invoice number the body names, if any.
QCoro::Task<BillingSubmitResult> submitSale(SaleRoad road, QByteArray invoiceJson, std::optional<QString> ownNumber,
                                            QString key, std::optional<QString> reopenedFrom);

} // namespace tessaro
