#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "base/exact_amount.h"
#include "core/sync/queued_bill.h"

namespace tessaro {

// One item of a queued sale as its body was posted: a quantity in tablets at the price
// of one tablet, each figure the exact value the counter wrote (a tablet's price the
// quotient of its strip's price over the pack).
struct QueuedSaleItem
{
    qint64 medicineId = 0;
    std::optional<qint64> batchId;
    ExactAmount quantity;
    ExactAmount unitPrice;
    ExactAmount gstRate;
    ExactAmount discountPercent;

    bool operator==(const QueuedSaleItem &) const = default;
};

// A sale kept in the offline queue, read back from its row for the clerk: who it was
// for, what it held, when it was made and, for a refused one, why. Read leniently: a
// part that cannot be read is left out rather than hiding the whole bill.
struct QueuedSale
{
    // The bill's client reference, which addresses its row.
    QString reference;
    // The business it was made under; none for bills queued before bills kept it.
    std::optional<qint64> tenantId;
    QDateTime createdAt;
    std::optional<qint64> customerId;
    // A tax invoice of the wholesale counter; otherwise a retail sale.
    bool wholesale = false;
    // As the server takes them: "cash", "account", "online"; "intra" or "inter".
    QString paymentMode;
    QString gstType;
    // The wholesale bill's discount and credit/debit adjustment, in rupees.
    ExactAmount discountAmount;
    ExactAmount adjustmentAmount;
    QList<QueuedSaleItem> items;
    // The server's word on a refused bill, or why it could not be sent.
    QString reason;

    // The start of the reference, enough to tell bills apart aloud.
    QString shortReference() const;

    // The sale a queued row holds, named by the row's key.
    static QueuedSale of(const QueuedBill &bill);
    // The invoice body alone; a whole row is read by QueuedBill.
    static QueuedSale fromInvoice(const QJsonObject &invoice);
    // A whole number as an id; none for any other value, and beyond 2^53, where a
    // double holds no exact id.
    static std::optional<qint64> idOf(const QJsonValue &value);

    bool operator==(const QueuedSale &) const = default;
};

} // namespace tessaro
