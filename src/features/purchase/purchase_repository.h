#pragma once

#include <memory>

#include <QJsonObject>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/purchase/purchase_submit_result.h"

namespace tessaro {

class ApiClient;

// The purchase calls of the REST server. Nothing is caught: a failed request
// (ApiException) or a reply the reader refuses (TypeError) fails the call.
class PurchaseRepository
{
public:
    explicit PurchaseRepository(std::shared_ptr<ApiClient> client);

    // POST "/purchases" with `payload` (see purchasePayload); the server adds the
    // batches to the stock.
    QCoro::Task<PurchaseSubmitResult> submitPurchase(QJsonObject payload);

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<PurchaseRepository> purchaseRepositoryProvider;

} // namespace tessaro
