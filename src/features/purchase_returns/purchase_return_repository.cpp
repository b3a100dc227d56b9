/*
 * Talks to the server's purchase-return endpoints through the shared ApiClient and turns the
 * replies into the return structs. The list call sends its filters as a query and reads the body
 * as it comes. The summary and single-return calls unwrap the envelope's data first. Cancelling is
 * a keyed PUT whose reply is judged by isCancelAnswer rather than read. The provider builds one
 * repository around the container's API client.
 */
#include "features/purchase_returns/purchase_return_repository.h"

#include "base/app_error.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

namespace {

const QString returnsPath = QStringLiteral("/purchase-returns");

QString returnPath(qint64 id)
{
    return returnsPath + QLatin1Char('/') + QString::number(id);
}

// Days go out as zero-padded text, year first, with no time part.
QString queryDayText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

const Provider<PurchaseReturnRepository>
    purchaseReturnRepositoryProvider("purchaseReturnRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<PurchaseReturnRepository>(c.readShared(apiClientProvider));
    });

QList<QPair<QString, QString>> purchaseReturnListQuery(const std::optional<QDate> &startDate,
                                                       const std::optional<QDate> &endDate,
                                                       const std::optional<QString> &status)
{
    // Only the first 50 matches are requested. The reply's total can exceed the number of rows
    // that come back.
    QList<QPair<QString, QString>> query{{QStringLiteral("page"), QStringLiteral("1")},
                                         {QStringLiteral("limit"), QStringLiteral("50")}};
    if (startDate)
        query.append({QStringLiteral("startDate"), queryDayText(*startDate)});
    if (endDate)
        query.append({QStringLiteral("endDate"), queryDayText(*endDate)});
    // An empty status string is treated like no status, so no "status" key is sent.
    if (status && !status->isEmpty())
        query.append({QStringLiteral("status"), *status});
    return query;
}

PurchaseReturnRepository::PurchaseReturnRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<PurchaseReturnListResult> PurchaseReturnRepository::listReturns(std::optional<QDate> startDate,
                                                                            std::optional<QDate> endDate,
                                                                            std::optional<QString> status)
{
    const ApiResponse reply =
        co_await _client->get(returnsPath, purchaseReturnListQuery(startDate, endDate, status));
    // The list body has no envelope to unwrap, so any reply that is not an object is refused
    // before parsing.
    if (!reply.body.isObject())
        throw TypeError(QStringLiteral("The purchase returns reply is not an object"));
    co_return PurchaseReturnListResult::fromJson(reply.body.toObject());
}

QCoro::Task<PurchaseReturnSummary> PurchaseReturnRepository::getSummary()
{
    const ApiResponse reply = co_await _client->get(returnsPath + QStringLiteral("/summary"));
    // Summary and detail replies are enveloped; envelope::requiredData gives the data that
    // fromJson parses.
    co_return PurchaseReturnSummary::fromJson(envelope::requiredData(reply.body));
}

QCoro::Task<PurchaseReturn> PurchaseReturnRepository::getReturn(qint64 id)
{
    const ApiResponse reply = co_await _client->get(returnPath(id));
    co_return PurchaseReturn::fromJson(envelope::requiredData(reply.body));
}

bool PurchaseReturnRepository::isCancelAnswer(const QJsonValue &reply, qint64 id)
{
    // A reply without a success envelope never counts as the answer to this cancel.
    if (!envelope::isSuccessEnvelope(reply))
        return false;
    const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
    // A success with absent or null data answers the cancel on its own.
    if (data.isUndefined() || data.isNull())
        return true;
    // What it carries is the return cancelled: a record of any other id answers another
    // request.
    const QJsonValue returnId = data.toObject().value(QStringLiteral("id"));
    // Data that is not an object fails, and so does an object whose "id" differs. For example,
    // cancelling 42 accepts data {"id":42} or {}, but not {"id":41}.
    return data.isObject() && (returnId.isUndefined() || returnId == QJsonValue(id));
}

QCoro::Task<void> PurchaseReturnRepository::cancelReturn(qint64 id, QByteArray key)
{
    // The PUT carries no body. `key` travels with it, and the lambda hands each reply to
    // isCancelAnswer together with this return's id.
    co_await _client->write("PUT", returnPath(id) + QStringLiteral("/cancel"),
                            QJsonValue(QJsonValue::Undefined), key,
                            [id](const QJsonValue &reply) { return isCancelAnswer(reply, id); });
}

} // namespace tessaro
