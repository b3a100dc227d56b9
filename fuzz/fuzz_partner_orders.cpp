// The outgoing order requests and the rules the B2B page applies to each of them (see
// partner_request_checks.h); the other partner lists have fuzz_partner_lists.

#include "features/partner_orders/partner_orders_repository.h"
#include "partner_request_checks.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const auto rows = PartnerOrdersRepository::readList(body, PartnerOrdersRepository::outgoingPath);
        if (!rows)
            return;
        for (const QJsonObject &row : *rows)
            fuzz::showRequest(row);
    });
    return 0;
}
