// The expiry dashboard's reply: what is kept and the four counts read from it; and the
// batch list of a medicine, each batch as a row of the side pane's table.

#include "features/medicine_stock/expiry_dashboard.h"
#include "features/medicine_stock/stock_pane_rules.h"
#include "fuzz_support.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonValue body = fuzz::replyBody(data, size);
    fuzz::read([&] {
        const std::optional<QJsonObject> dashboard = successfulExpiryDashboard(body);
        if (!dashboard)
            return;
        fuzz::require(dashboard->value(QStringLiteral("success")) == QJsonValue(true),
                      "only a reply reporting success is kept");
        const ExpiryMetrics metrics = ExpiryMetrics::fromDashboard(*dashboard);
        if (!dashboard->value(QStringLiteral("metrics")).isObject())
            fuzz::require(metrics == ExpiryMetrics{}, "no metrics object reads as four zeros");
    });
    fuzz::read([&] {
        for (const QJsonObject &batch : stock::successfulBatches(body)) {
            const stock::BatchRow row = stock::batchRow(batch);
            // The id goes into the path of a return or a deletion: it must be the batch's own,
            // given as a number or as text, and stay that id when sent as a JSON number.
            if (row.id) {
                const QJsonValue given = batch.value(QStringLiteral("id"));
                fuzz::require(given.isDouble() ? given.toDouble() == double(*row.id)
                                               : given.toString().trimmed().toLongLong() == *row.id,
                              "a batch is acted on under its own id");
                fuzz::require(qint64(double(*row.id)) == *row.id && qint64(double(*row.id) + 1) != *row.id,
                              "a batch id survives being sent as a number");
            }
            if (row.action == stock::BatchAction::Return)
                fuzz::require(row.inStock, "only a batch in stock is offered for return");
        }
    });
    return 0;
}
