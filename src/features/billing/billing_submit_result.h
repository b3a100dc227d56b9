#pragma once

#include <optional>

#include <QString>

namespace tessaro {

enum class BillingSubmitMode {
    // Saved on the server.
    online,
    // The server could not be reached; the bill waits in the offline queue.
    offlineQueued,
    // The server refused the bill, or something else went wrong; nothing was queued.
    failed,
};

// What became of one sale, with the text the clerk is shown.
struct BillingSubmitResult
{
    BillingSubmitMode mode = BillingSubmitMode::failed;
    QString message;
    std::optional<qint64> invoiceId;
    std::optional<QString> invoiceNumber;
    // A failure whose outcome the server left open (5xx, 408, 429, or no answer that
    // refuses): the bill may be saved all the same, so the next try of it must go under
    // the same idempotency key.
    bool outcomeUnknown = false;

    bool operator==(const BillingSubmitResult &) const = default;
};

} // namespace tessaro
