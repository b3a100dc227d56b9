#pragma once

#include <memory>

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/medicine/medicine_page_result.h"

namespace tessaro {

class ApiClient;
class AuthRepository;

// The server's medicine list and the edits of one medicine, through the shared client
// (bearer token, tenant header, token refresh). Failures throw: ApiException from the
// client, TypeError for a reply of the wrong shape.
class MedicineRemoteRepository
{
public:
    // Only the first page is ever asked for, this many rows.
    static constexpr int pageSize = 30;

    MedicineRemoteRepository(std::shared_ptr<ApiClient> client,
                             std::shared_ptr<AuthRepository> authRepository);

    // A reply of "/medicines": every row, each carrying `fallbackTenantId` when it names
    // no tenant of its own, and the page numbers. One bad row throws TypeError.
    static MedicinePageResult readPage(const QJsonValue &reply, qint64 fallbackTenantId);

    // `search` is trimmed by the caller; empty asks for all medicines.
    QCoro::Task<MedicinePageResult> fetchPage(QString search);
    // Sends `body` unchanged; the reply is not read.
    QCoro::Task<void> updateMedicine(qint64 id, QJsonObject body);

private:
    std::shared_ptr<ApiClient> _client;
    std::shared_ptr<AuthRepository> _authRepository;
};

extern const Provider<MedicineRemoteRepository> medicineRemoteRepositoryProvider;

} // namespace tessaro
