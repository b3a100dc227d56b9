#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tessaro {

class BillStandingState;
class ProviderContainer;
class RetailCounterState;
class WholesaleCounterState;

enum class RefusedBillReopen {
    // Its lines are on the counter and its row stands reopened: it never goes again, and
    // is settled by the sale made of its lines.
    reopened,
    // The counter holds a bill of its own (or is saving one): its lines did not go there,
    // and it stays listed.
    counterBusy,
    // It is no longer listed (settled meanwhile): nothing changed.
    gone,
    // Its row could not be marked reopened: nothing changed, and it stays listed.
    notWritten,
};

// Puts the refused bill `reference` back on its own counter (a tax invoice on the
// wholesale one, else the retail one) to be corrected and billed as a new sale under a
// key of its own. Its row is marked reopened first, so that a bill whose lines are on a
// counter is never one the disk calls refused and untouched.
QCoro::Task<RefusedBillReopen> reopenRefusedBill(ProviderContainer &container, BillStandingState &standing,
                                                 RetailCounterState &retail, WholesaleCounterState &wholesale,
                                                 QString reference);

// Joins the refused list to the session's counters: a bill whose lines a counter holds
// (or holds back) is not listed; once they leave the counter without a sale, or the
// session ends, it is listed again.
void joinReopenedBills(BillStandingState &standing, RetailCounterState &retail,
                       WholesaleCounterState &wholesale);

} // namespace tessaro
