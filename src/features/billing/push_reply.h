#pragma once

#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/sync/sync_pending_result.h"

namespace tessaro {

// The server's answer to a push of queued bills, read in full before any row changes,
// so that a malformed reply changes nothing.
struct PushReply
{
    QSet<QString> accepted;
    // Refused client references with the server's reason (empty when it gave none).
    QHash<QString, QString> refused;
    // The invoice numbers the server named for accepted references.
    QHash<QString, QString> numbers;
    SyncPendingResult counts;

    // The counts are the server's own where it gives them. Where it gives none, they
    // count only what its results settle of the bills `sent`: a reply about other bills,
    // or about none, never reads as these bills processed. A result that is not an
    // object, or an accepted one without its "clientRef", throws TypeError.
    static PushReply read(const QJsonValue &body, const QStringList &sent);
};

} // namespace tessaro
