#pragma once

#include <optional>

#include <QString>

namespace tessaro {

// How a sale is paid, in the order of the checkout's choices (keys 1, 2, 3). On the
// wire a mode travels as its name: "cash", "online", "account".
enum class PosPaymentMode {
    cash,
    online,
    // On the customer's account, that is on credit.
    account,
};

QString posPaymentModeName(PosPaymentMode mode);
std::optional<PosPaymentMode> posPaymentModeFromName(const QString &name);

} // namespace tessaro
