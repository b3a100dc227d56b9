/*
 * Judges whether a kept, unconfirmed payment already reached the server. It searches the party's
 * listed payments for one of the same exact amount dated on or after the local day the payment was
 * sent, then words the finding for the clerk.
 */
#include "features/parties/kept_payment_check.h"

#include <optional>

#include "base/iso_date_time.h"
#include "base/rupee_format.h"
#include "features/parties/payment.h"

namespace tessaro {

QString KeptPaymentCheck::finding(const PendingBooking &kept, const QList<Listed> &listed,
                                  const QString &where)
{
    const ExactAmount amount = Payment::amountOf(kept.body);
    // The server dates a payment by its own clock: the whole day it was sent counts.
    const QDate sentOn = kept.sentAt.toLocalTime().date();
    // The newest such match, so that the message names the most recent candidate; for example,
    // matches at 10:00 and 15:00 on the sending day give 15:00.
    std::optional<QDateTime> latest;
    for (const Listed &payment : listed) {
        if (payment.amount == amount && payment.at.toLocalTime().date() >= sentOn
            && (!latest || payment.at > *latest))
            latest = payment.at;
    }
    const QString figure = QStringLiteral("payment of ") + formatRupee(amount);
    if (!latest)
        return where + QStringLiteral(" shows no ") + figure + QStringLiteral(" since ")
               + localDateText(kept.sentAt) + QStringLiteral(": it is not on the server yet.");
    return where + QStringLiteral(" shows a ") + figure + QStringLiteral(" made ")
           + localDateTimeText(*latest)
           + QStringLiteral(": it is on the server, unless that is another payment of the same figure. "
                            "Sent again under its first key, it is not booked a second time.");
}

} // namespace tessaro
