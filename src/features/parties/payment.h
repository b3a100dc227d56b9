#pragma once

#include <optional>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "base/exact_amount.h"

namespace tessaro {

// One payment as POST ".../payments" takes it: the amount in rupees and paise and the
// words that go with it. A customer's payment names the invoice it is received against
// and its reference number; a supplier's names neither.
struct Payment
{
    ExactAmount amount;
    std::optional<qint64> invoiceId;
    QString paymentMode;
    QString referenceNo;
    QString notes;

    // The one writer of a payment's body: "amount", then "invoiceId", "notes",
    // "paymentMode" and, with an invoice, "referenceNo", in that order. The amount is
    // rounded once to the paisa and written as plain decimal text; an empty note or
    // reference goes as null.
    QByteArray bodyText() const;
    // The body as a booking keeps it until its answer is known (keptBody()).
    QJsonValue kept() const;

    // The amount of a kept payment body, exactly: read from its text, as the decimal
    // written there; one an older client kept as an object reads as it always did. 0
    // when the body holds none.
    static ExactAmount amountOf(const QJsonValue &kept);

    bool operator==(const Payment &) const = default;
};

} // namespace tessaro
