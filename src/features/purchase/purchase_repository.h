#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/purchase/purchase_import_progress.h"
#include "features/purchase/purchase_import_results.h"
#include "features/purchase/purchase_submit_result.h"

namespace tessaro {

class ApiClient;

// The purchase calls of the REST server. Nothing is caught: a failed request
// (ApiException) or a reply the reader refuses (TypeError) fails the call.
//
// An import's reply of many items (importLinesOffUiThreadFrom) is read on a worker
// thread, counting the items read on `progress` when one is given.
class PurchaseRepository
{
public:
    static constexpr std::chrono::milliseconds scanReceiveTimeout{60'000};

    explicit PurchaseRepository(std::shared_ptr<ApiClient> client);

    // POST "/purchases" with the body a booking keeps (keptBody() of purchaseBodyJson()),
    // sent as written; the server adds the batches to the stock.
    // Sent under `key`, made once per purchase and kept across its retries. A 2xx books it
    // only when its body reads as the saved purchase; any other answer but the server's
    // own refusal leaves it unknown (see verdictOf).
    QCoro::Task<PurchaseSubmitResult> submitPurchase(QJsonValue kept, QByteArray key);

    // POST "/purchases/parse-ai": the server reads a scanned bill, taking up to
    // scanReceiveTimeout to answer once the upload is through.
    QCoro::Task<AIParsedInvoiceResult> parsePurchaseAI(QString fileName, QString base64,
                                                       std::shared_ptr<ImportProgress> progress = {});
    // POST "/purchases/read-headers": a spreadsheet's header row and preview.
    QCoro::Task<SpreadsheetHeadersResult> readSpreadsheetHeaders(QString base64);
    // POST "/purchases/import-file": a spreadsheet under `columnMapping`. No
    // "supplierName" key without a supplier name.
    QCoro::Task<B2BInvoiceLookupResult> importPurchaseFile(QString base64, QJsonObject columnMapping,
                                                           QString fileName, bool saveTemplate,
                                                           std::optional<QString> supplierName = std::nullopt,
                                                           std::shared_ptr<ImportProgress> progress = {});
    // GET "/purchases/supplier-templates/<name>": the supplier's saved column mapping,
    // or none; never fails.
    QCoro::Task<std::optional<QJsonObject>> fetchSupplierTemplate(QString supplierName);
    // GET "/purchases/b2b-lookup/<number>": a partner distributor's invoice.
    QCoro::Task<B2BInvoiceLookupResult> fetchB2BInvoice(QString invoiceNo,
                                                        std::shared_ptr<ImportProgress> progress = {});

    // Whether `text` can travel as one path segment. "." and ".." cannot: the URL
    // layer turns even their encoded form back into a step up the path.
    static bool isPathSegment(const QString &text);

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<PurchaseRepository> purchaseRepositoryProvider;

} // namespace tessaro
