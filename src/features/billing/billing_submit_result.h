#pragma once

#include <optional>

#include <QString>

namespace tessaro {

enum class BillingSubmitMode {
    // Saved on the server.
    online,
    // The server could not have received the bill; it waits in the offline queue and
    // goes with a push of queued bills.
    offlineQueued,
    // The server may have taken the bill without saying so (a lost reply, a time-out, a
    // server error): it is kept in the queue and sent again, under its first key only,
    // until the server books or refuses it. There is nothing for the clerk to bill again.
    unconfirmed,
    // The server refused the bill; nothing is queued and the bill stays to be corrected.
    failed,
    // The server refused the bill, but its row could not be taken out on this computer:
    // the bill is kept with the refused bills, not on the counter, and nothing prints it.
    refusedKept,
};

// What became of one sale, with the text the clerk is shown.
struct BillingSubmitResult
{
    BillingSubmitMode mode = BillingSubmitMode::failed;
    QString message;
    std::optional<qint64> invoiceId;
    std::optional<QString> invoiceNumber;

    bool operator==(const BillingSubmitResult &) const = default;
};

} // namespace tessaro
