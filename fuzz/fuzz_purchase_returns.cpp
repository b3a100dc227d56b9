// The purchase returns replies: a page of returns, the KPI summary and one return, and
// the texts the page, the detail dialog and the note show of them.

#include "core/network/reply_envelope.h"
#include "features/purchase_returns/purchase_return.h"
#include "base/iso_date_time.h"
#include "features/purchase_returns/return_labels.h"
#include "fuzz_support.h"

using namespace tessaro;

namespace {

// Builds every text shown for one return; only the badge and the quantity have their values
// checked, while the other calls must merely return.
void showReturn(const PurchaseReturn &record)
{
    returnAmountText(record.totalAmount);
    localDateText(record.returnDate);
    statusChipLook(record.status);
    // The badge text must be the status upper-cased, so a status of "pending" shows "PENDING".
    fuzz::require(noteBadgeLook(record.status).text == record.status.toUpper(), "the badge names the status");
    for (const PurchaseReturnItem &item : record.items) {
        detailBatchText(item.batchNumber, item.expiryDate);
        noteExpiryText(item.expiryDate);
        returnAmountText(item.returnValue);
        // The shown quantity is parsed back as a decimal; a text that does not parse leaves shown
        // empty and fails, and a negative quantity must keep its sign after rounding to zero
        // places.
        const std::optional<ExactAmount> shown =
            ExactAmount::fromDecimalText(wholeQuantityText(item.quantity).toStdString());
        fuzz::require(shown && *shown == item.quantity.roundedTo(0),
                      "a returned quantity shows rounded, sign and all");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        // The list reader takes the whole object rather than the envelope's data, so a body that
        // is not an object is skipped.
        if (!body.isObject())
            return;
        const PurchaseReturnListResult page = PurchaseReturnListResult::fromJson(body.toObject());
        for (const PurchaseReturn &record : page.records)
            showReturn(record);
    });
    fuzz::read([&] {
        const PurchaseReturnSummary summary = PurchaseReturnSummary::fromJson(envelope::requiredData(body));
        for (const QJsonObject &supplier : summary.topSuppliers)
            topSupplierCard(supplier);
    });
    // The single return goes through the same showReturn checks as each listed return.
    fuzz::read([&] { showReturn(PurchaseReturn::fromJson(envelope::requiredData(body))); });
    return 0;
}
