#pragma once

#include <memory>

#include <QByteArray>
#include <QHash>

#include <qcoro/qcorotask.h>

#include "core/network/api_error.h"

namespace tessaro {

class ApiClient;

// The keys of writes that create or edit a record (a customer, a supplier, a doctor)
// whose answer left them unknown. The same write sent again, the clerk's next Save of
// the form unchanged, goes under its first key, so the server books it once whatever
// became of the first copy; a form changed since is a new write under a new key. A key
// is forgotten once an answer books or refuses its write. The keys live as long as the
// repository holding them, across sessions: each is kept under its business.
class RecordWriteKeys
{
public:
    // Shared with the request, which may outlive the repository holding the keys.
    static QCoro::Task<ApiResponse> send(std::shared_ptr<RecordWriteKeys> keys,
                                         std::shared_ptr<ApiClient> client, ApiRequest request);

private:
    // What makes a write the same one: its business, its method, its path and its very
    // bytes.
    QHash<QByteArray, QByteArray> _unknown;
};

} // namespace tessaro
