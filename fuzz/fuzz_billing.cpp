// The billing replies: invoice list and summary, the counter's medicine search and
// customer and branch lookups, and the server's answer to a push of queued bills. The
// medicines of a search also make a retail bill, whose text the sale writes by hand:
// it must be the text Qt writes of the same body.

#include <QJsonDocument>

#include "core/network/reply_envelope.h"
#include "features/billing/invoice_record.h"
#include "features/billing/invoice_summary.h"
#include "features/billing/lookup_item.h"
#include "features/billing/medicine_search_item.h"
#include "features/billing/push_reply.h"
#include "features/retail_counter/retail_sale.h"
#include "fuzz_support.h"
#include "support/retail_sale_payload.h"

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
    fuzz::read([&] {
        PushReply::read(body, {QStringLiteral("ref-a"), QStringLiteral("ref-b"), QStringLiteral("ref-c")});
    });
    fuzz::read([&] {
        // Quantities and the typed discount come from the same rows, so that the fuzzer
        // reaches fractions, huge figures and odd text there too.
        QList<PosCartLine> lines;
        for (const QJsonObject &row : envelope::dataObjects(body, QStringLiteral("medicine"))) {
            PosCartLine line(MedicineItem::fromApi(row, 1));
            line.strips = ExactAmount::fromNumber(row.value(QStringLiteral("strips")).toDouble());
            line.tabs = ExactAmount::fromNumber(row.value(QStringLiteral("tabs")).toDouble());
            line.discountText = row.value(QStringLiteral("discount")).toString();
            lines.append(line);
        }
        const QJsonObject parties = body.toObject();
        const auto id = [&parties](const char *key) -> std::optional<qint64> {
            const QJsonValue value = parties.value(QLatin1StringView(key));
            return value.isDouble() ? std::optional<qint64>(value.toInteger()) : std::nullopt;
        };
        const RetailSaleParties sale{id("branchId"), id("customerId"), id("doctorId")};
        const QByteArray expected =
            QJsonDocument(test::retailSalePayload(sale, PosPaymentMode::account, lines))
                .toJson(QJsonDocument::Compact);
        QString difference;
        try {
            difference = test::differenceFromQtsBody(sale, PosPaymentMode::account, lines);
        } catch (const AppError &) {
            // A figure that overflowed to infinity: Qt wrote null for it.
            fuzz::require(expected.contains("null"), "a refused bill holds a number JSON cannot carry");
            return;
        }
        fuzz::require(difference.isEmpty(), "the bill's text is the body Qt writes, figure for figure");
    });
    return 0;
}
