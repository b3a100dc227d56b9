#pragma once

#include <exception>

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include "core/network/api_client.h"
#include "core/sync/bill_outcome.h"
#include "features/billing/billing_submit_result.h"

namespace tessaro {

// The POST of a sale and what its answer tells of the sale, the same for its first try
// and for every try again under its key.
namespace sale_answer {

// The POST of a sale: its body as written once, under the key it keeps for every try.
ApiRequest request(const QString &key, const QByteArray &invoiceJson);

// The server's answer to a sale: its envelope, not saying "success": false, with the
// invoice it booked and its number. A 2xx without it (a page, an empty body, a redirect
// followed somewhere, a gateway's "success": false) says nothing of the bill.
bool isSaleAnswer(const QJsonValue &body);

// A sale saved by its own POST, with what the answer told of it.
BillingSubmitResult saved(const QJsonValue &body);

// A bill the server booked on a later round, with what its answer told of it.
BillOutcome booked(const QString &reference, const QJsonValue &body);
BillOutcome refused(const QString &reference, const QString &reason);

// The reason kept on a refused bill's row, for the clerk who settles it.
QString keptReason(const QString &said);

// What a POST of a sale that got no 2xx tells about the sale.
struct Failure
{
    enum class Outcome {
        // The request cannot have reached the server.
        neverSent,
        // The server said no: nothing was booked.
        refused,
        // The server may have booked it: only the same POST under the same key may follow.
        unknown,
    };
    Outcome outcome = Outcome::unknown;
    // The server's word on a refusal; what is known of an open outcome, for the clerk.
    QString text;

    static Failure of(std::exception_ptr failure);
};

} // namespace sale_answer

} // namespace tessaro
