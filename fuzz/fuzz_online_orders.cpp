// The online orders queue: the list of orders and the order a status change returns.

#include "core/network/reply_envelope.h"
#include "features/online_orders/online_order.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// An order the reader accepted writes itself back and reads back as the same order.
void roundTrip(const OnlineOrder &order)
{
    const OnlineOrder again = OnlineOrder::fromJson(order.toJson());
    fuzz::require(again.id == order.id && again.orderStatus == order.orderStatus
                      && again.items.size() == order.items.size(),
                  "an order reads back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("order")))
            roundTrip(OnlineOrder::fromJson(row));
    });
    fuzz::read([&] { roundTrip(OnlineOrder::fromJson(envelope::requiredData(body))); });
    return 0;
}
