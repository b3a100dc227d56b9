#pragma once

namespace tessaro {

// What became of the clerk's wish to reopen a refused bill on its counter.
enum class RefusedBillReopen {
    // Its lines are on the counter and its row stands reopened: it never goes again, and
    // is settled by the sale that sends its lines.
    reopened,
    // The counter holds a bill of its own: its lines did not go there, and it stays
    // listed.
    counterBusy,
    // The counter is still saving its last sale (its print preview may be open): its
    // lines did not go there, and it stays listed.
    counterSaving,
    // It is no longer listed (settled meanwhile): nothing changed.
    gone,
    // Its row could not be marked reopened: nothing changed, and it stays listed.
    notWritten,
};

} // namespace tessaro
