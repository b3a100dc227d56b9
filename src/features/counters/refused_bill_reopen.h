#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tessaro {

class BillStandingState;
class ProviderContainer;
class RetailCounterState;
class WholesaleCounterState;

enum class RefusedBillReopen {
    // Its lines are on the counter and its row is settled: it never goes again.
    reopened,
    // The counter holds a bill of its own (or is saving one): nothing changed.
    counterBusy,
    // It is no longer listed (settled meanwhile): nothing changed.
    gone,
};

// Puts the refused bill `reference` back on its own counter (a tax invoice on the
// wholesale one, else the retail one) to be corrected and billed as a new sale under a
// key of its own, then marks its row reopened.
QCoro::Task<RefusedBillReopen> reopenRefusedBill(ProviderContainer &container, BillStandingState &standing,
                                                 RetailCounterState &retail, WholesaleCounterState &wholesale,
                                                 QString reference);

} // namespace tessaro
