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
    const bool invoiceRead = QJsonDocument::fromJson(bill.invoiceText).isObject();
    if (invoiceRead)
        unread.sale = QueuedSale::of(bill);
    if (unread.problem.isEmpty())
        unread.problem = bill.invoiceText.isEmpty()
                             ? QStringLiteral("a queued bill holds no invoice")
                             : QStringLiteral("a queued bill's invoice is not an object");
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
