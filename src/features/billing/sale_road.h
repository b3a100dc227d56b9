#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/sync/offline_sync_queue_service.h"

namespace tessaro {

class ApiClient;

// What a sale's road holds, from the bill written ahead of its POST to the last round
// that sends it again: the client, the queue, who is signed in now, and the sales whose
// POST is under way. Copied into each road: a request may outlive the repository.
struct SaleRoad
{
    // The tenant of the session signed in now, if any.
    using TenantSource = std::function<std::optional<qint64>()>;

    std::shared_ptr<ApiClient> client;
    std::shared_ptr<OfflineSyncQueueService> queue;
    TenantSource currentTenant;
    // Keys of the sales whose POST is under way now.
    std::shared_ptr<QSet<QString>> sending;

    std::optional<qint64> tenantNow() const;
    // The business whose bills a road read is still the one signed in.
    bool signedInAs(std::optional<qint64> tenant) const;

    // Marks the unconfirmed row of a bill the server refused "failed" with the server's
    // word, so that it is listed with the refused bills and never sent again as if
    // unanswered; where even that cannot be written, the refusal is noted beside the
    // file. Never throws: what could not be written is logged and said.
    QCoro::Task<OfflineSyncQueueService::RefusalKept> keepRefused(QString ref, QString reason) const;
};

} // namespace tessaro
