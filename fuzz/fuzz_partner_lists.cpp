// The partner lists besides the outgoing requests: the incoming requests, the connected
// partners and the connection requests waiting for an answer. Every id the page acts on
// must name the record the server meant.

#include "features/partner_orders/partner_orders_repository.h"
#include "partner_request_checks.h"

using namespace tessaro;

namespace {

// An id read from a list goes back as a JSON number (bodies) or decimal text (paths);
// either way it must read as the same id again.
void requireExactId(const QJsonValue &value)
{
    const std::optional<qint64> id = b2b::integerId(value);
    if (!id)
        return;
    fuzz::require(b2b::integerId(QJsonValue(double(*id))) == id, "an id sent as a number is the same id");
    fuzz::require(b2b::integerId(QJsonValue(QString::number(*id))) == id,
                  "an id sent as text is the same id");
}

template <typename Show> void showList(const QJsonValue &body, const QString &path, Show show)
{
    fuzz::read([&] {
        const auto rows = PartnerOrdersRepository::readList(body, path);
        if (!rows)
            return;
        for (const QJsonObject &row : *rows)
            show(row);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    showList(body, PartnerOrdersRepository::incomingPath, [](const QJsonObject &request) {
        fuzz::showRequest(request);
        requireExactId(request.value(QStringLiteral("id")));
    });
    showList(body, PartnerOrdersRepository::partnersPath, [](const QJsonObject &partner) {
        b2b::partnerChoiceText(partner);
        requireExactId(partner.value(QStringLiteral("id")));
        requireExactId(partner.value(QStringLiteral("connectionId")));
    });
    showList(body, PartnerOrdersRepository::pendingPartnersPath,
             [](const QJsonObject &request) { requireExactId(request.value(QStringLiteral("id"))); });
    return 0;
}
