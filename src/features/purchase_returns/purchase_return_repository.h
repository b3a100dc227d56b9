#pragma once

#include <memory>
#include <optional>

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/purchase_returns/purchase_return.h"

namespace tessaro {

class ApiClient;

// The list query: page 1 of 50, then the dates ("yyyy-MM-dd", as picked) when given and
// the status when given and not empty.
QList<QPair<QString, QString>> purchaseReturnListQuery(const std::optional<QDate> &startDate,
                                                       const std::optional<QDate> &endDate,
                                                       const std::optional<QString> &status);

// Returns to suppliers on the server, under "/purchase-returns". Every failure (no
// answer, an error status, a reply that does not read) reaches the caller as an error.
class PurchaseReturnRepository
{
public:
    explicit PurchaseReturnRepository(std::shared_ptr<ApiClient> client);

    QCoro::Task<PurchaseReturnListResult> listReturns(std::optional<QDate> startDate = std::nullopt,
                                                      std::optional<QDate> endDate = std::nullopt,
                                                      std::optional<QString> status = std::nullopt);
    QCoro::Task<PurchaseReturnSummary> getSummary();
    QCoro::Task<PurchaseReturn> getReturn(qint64 id);
    // The server puts the returned quantities back into stock; sent under `key`, made
    // once per cancel and kept across its retries. Nothing of the reply is read, so only
    // the server's envelope answers it (see isCancelAnswer): a gateway's "success": false
    // or "{}" leaves the cancel unknown.
    QCoro::Task<void> cancelReturn(qint64 id, QByteArray key);
    // The reply is the server's answer to cancelling return `id`: its envelope, and the
    // return itself when it carries a record.
    static bool isCancelAnswer(const QJsonValue &reply, qint64 id);

private:
    std::shared_ptr<ApiClient> _client;
};

extern const Provider<PurchaseReturnRepository> purchaseReturnRepositoryProvider;

} // namespace tessaro
