#pragma once

#include <QJsonObject>

#include "core/storage/sql.h"

namespace tessaro {

// One stored row of the offline bill queue as a push sends it: its "clientRef" and
// "invoice" as stored, null when missing. Nothing else of the row leaves this machine
// (the tenant it was made under among it). Stored text that is not a JSON object throws
// AppError, as OfflineSyncQueueService::decodePayload does.
QJsonObject pushedBill(const sql::Row &row);

} // namespace tessaro
