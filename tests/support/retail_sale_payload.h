#pragma once

#include <QJsonObject>
#include <QList>

#include "features/billing/pos_payment_mode.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_sale.h"

namespace tessaro::test {

// The body posted to "/invoices" for a retail sale of `lines`, built as a QJsonObject:
// what the server has always received, which retailSaleJson() must write byte for byte
// (QJsonDocument's compact text of it), and what a fake server's invoice is made from.
QJsonObject retailSalePayload(const RetailSaleParties &parties, PosPaymentMode mode,
                              const QList<PosCartLine> &lines);

} // namespace tessaro::test
