#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

#include "features/purchase/purchase_entry_fields.h"
#include "features/purchase/purchase_line.h"

namespace tessaro {

// One received batch as POST "/purchases" takes it, as compact JSON text. The server
// counts stock in tablets, so the quantity is strips × tablets per strip, and it takes
// the rate as the batch's sale price. A batch or expiry left empty goes as "UNKNOWN" /
// "2099-12", which the server expects.
QByteArray purchaseItemText(const PurchaseLine &line);

// The body of POST "/purchases" as compact JSON text: supplier, invoice number, the
// discount as typed (0 when it is not a number), branch 1 and the complete lines in the
// page's order. Every figure is written from its exact value as the decimal it is,
// never through a double, and goes to the server as written.
QByteArray purchaseBodyJson(const PurchaseEntryFields &entry);

// Why the entry cannot be posted, or none: supplier and invoice number are needed, no
// line may wait for review, and one line must be complete (batch and expiry may be
// missing).
std::optional<QString> purchaseSubmitRefusal(const PurchaseEntryFields &entry);

} // namespace tessaro
