// The billing replies: invoice list and summary, the counter's medicine search and
// customer and branch lookups, and the server's answer to a push of queued bills.

#include "core/network/reply_envelope.h"
#include "features/billing/invoice_record.h"
#include "features/billing/invoice_summary.h"
#include "features/billing/lookup_item.h"
#include "features/billing/medicine_search_item.h"
#include "features/billing/push_reply.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("invoice")))
            InvoiceRecord::fromJson(row);
    });
    fuzz::read([&] { InvoiceSummary::fromJson(envelope::optionalData(body)); });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("medicine")))
            MedicineSearchItem::fromJson(row);
    });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("customer")))
            LookupItem::customerFromJson(row);
    });
    fuzz::read([&] {
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("branch")))
            LookupItem::branchFromJson(row);
    });
    fuzz::read([&] { PushReply::read(body, 3); });
    return 0;
}
