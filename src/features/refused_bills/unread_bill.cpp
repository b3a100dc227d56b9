#include "features/refused_bills/unread_bill.h"

#include <QJsonDocument>

#include "core/sync/offline_sync_queue_service.h"
#include "core/sync/queued_bill.h"

namespace tessaro {

UnreadBill UnreadBill::read(const sql::Row &row)
{
    const QueuedBill bill = QueuedBill::read(row);
    UnreadBill unread;
    unread.reference = bill.reference;
    unread.status = row.value(QStringLiteral("status")).toString();
    unread.createdAt = bill.createdAt;
    unread.reason = bill.reason;
    unread.problem = bill.problem;
    // A bill of a business nobody can tell may be another's: only that it is here is
    // shown, never what it holds.
    if (bill.businessRead && QJsonDocument::fromJson(bill.invoiceText).isObject())
        unread.sale = QueuedSale::of(bill);
    return unread;
}

QString UnreadBill::standingText() const
{
    if (status == OfflineSyncQueueService::pendingStatus)
        return QStringLiteral("Never sent: it cannot go to the server as it is");
    if (status == OfflineSyncQueueService::unconfirmedStatus)
        return QStringLiteral("Sent without an answer: the server may hold it; it goes again under its "
                              "own key until the server answers");
    if (status == OfflineSyncQueueService::reopenedStatus)
        return QStringLiteral("Reopened on a counter and not billed");
    QString text = QStringLiteral("Not to be sent again");
    if (!reason.isEmpty())
        text += QStringLiteral("; the word kept with it: ") + reason;
    return text;
}

QString UnreadBill::shortReference() const
{
    return reference.left(8);
}

} // namespace tessaro
