/*
 * Converts payment modes to and from the names they use on the wire.
 */
#include "features/billing/pos_payment_mode.h"

namespace tessaro {

QString posPaymentModeName(PosPaymentMode mode)
{
    switch (mode) {
    case PosPaymentMode::cash:
        return QStringLiteral("cash");
    case PosPaymentMode::online:
        return QStringLiteral("online");
    case PosPaymentMode::account:
        // account breaks to the return after the switch, which also handles any value outside the
        // enum.
        break;
    }
    return QStringLiteral("account");
}

std::optional<PosPaymentMode> posPaymentModeFromName(const QString &name)
{
    // The reverse lookup reuses posPaymentModeName, so the two directions always agree. Matching
    // is case-sensitive, and an unknown name gives none.
    for (const PosPaymentMode mode :
         {PosPaymentMode::cash, PosPaymentMode::online, PosPaymentMode::account}) {
        if (posPaymentModeName(mode) == name)
            return mode;
    }
    return std::nullopt;
}

} // namespace tessaro
