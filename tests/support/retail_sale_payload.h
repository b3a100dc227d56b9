#pragma once

#include <QJsonObject>
#include <QList>

#include "features/billing/pos_payment_mode.h"
#include "features/retail_counter/pos_cart_line.h"
#include "features/retail_counter/retail_sale.h"

namespace tessaro::test {

// The body posted to "/invoices" for a retail sale of `lines`, built as a QJsonObject:
// what the server has always received, and what a fake server's invoice is made from.
QJsonObject retailSalePayload(const RetailSaleParties &parties, PosPaymentMode mode,
                              const QList<PosCartLine> &lines);

// Where retailSaleJson()'s text of the sale differs from retailSalePayload(), empty when
// it is that body with the same members of the same types in the same order, each number
// the same figure (written from its exact value rather than through a double, it may
// differ from Qt's double in the last of seventeen digits; an id beyond 2^53 is the id
// itself), and no number carries an exponent.
QString differenceFromQtsBody(const RetailSaleParties &parties, PosPaymentMode mode,
                              const QList<PosCartLine> &lines);

} // namespace tessaro::test
