#include "features/purchase/purchase_repository.h"

#include "core/network/api_client.h"

namespace tessaro {

const Provider<PurchaseRepository>
    purchaseRepositoryProvider("purchaseRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<PurchaseRepository>(c.readShared(apiClientProvider));
    });

PurchaseRepository::PurchaseRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<PurchaseSubmitResult> PurchaseRepository::submitPurchase(QJsonObject payload)
{
    const ApiResponse reply = co_await _client->post(QStringLiteral("/purchases"), payload);
    co_return PurchaseSubmitResult::fromReply(reply.body);
}

} // namespace tessaro
