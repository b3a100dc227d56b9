#include "features/wholesale_counter/wholesale_counter_fields.h"

namespace tessaro {

void WholesaleCounterFields::clearBuyerFigures()
{
    b2bLastInvoiceNumber.reset();
    b2bLastInvoiceDate.reset();
    b2bLastInvoiceAmount.reset();
    b2bOutstanding = {};
    b2bCreditLimit = {};
    b2bAvailableCredit = {};
    b2bCustomer.reset();
    // The tax heads belong to the buyer too: the one before must not decide this
    // buyer's, even when this buyer's details never arrive.
    b2bGstType = QStringLiteral("intra");
}

} // namespace tessaro
