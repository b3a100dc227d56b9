#include "features/medicine/medicine_remote_repository.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "base/app_error.h"
#include "base/json_read.h"
#include "core/network/answer_expectation.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"
#include "features/auth/auth_repository.h"

namespace tessaro {

const Provider<MedicineRemoteRepository>
    medicineRemoteRepositoryProvider("medicineRemoteRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<MedicineRemoteRepository>(c.readShared(apiClientProvider),
                                                          c.readShared(authRepositoryProvider));
    });

namespace {

// A list element as the error names it: scalars as text, lists and objects as JSON.
QString elementText(const QJsonValue &element)
{
    if (element.isArray())
        return QString::fromUtf8(QJsonDocument(element.toArray()).toJson(QJsonDocument::Compact));
    if (element.isObject())
        return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
    return json::scalarText(element).value_or(QStringLiteral("null"));
}

} // namespace

MedicineRemoteRepository::MedicineRemoteRepository(std::shared_ptr<ApiClient> client,
                                                   std::shared_ptr<AuthRepository> authRepository)
    : _client(std::move(client))
    , _authRepository(std::move(authRepository))
{}

QCoro::Task<MedicinePageResult> MedicineRemoteRepository::fetchPage(QString search)
{
    // Held here: the repository may be gone when the first await resumes.
    const auto client = _client;
    // The stored session, not the one in memory, names the tenant of rows that carry
    // none of their own.
    const AuthSession stored = co_await _authRepository->restoreSession();
    const qint64 fallbackTenantId = stored.tenantId.value_or(0);

    QueryParams query{{QStringLiteral("page"), QStringLiteral("1")},
                      {QStringLiteral("limit"), QString::number(pageSize)}};
    if (!search.isEmpty())
        query.append({QStringLiteral("search"), search});
    const QString path = QStringLiteral("/medicines");
    const ApiResponse response = co_await client->get(path, query);
    co_return readPage(response.body, fallbackTenantId);
}

MedicinePageResult MedicineRemoteRepository::readPage(const QJsonValue &reply, qint64 fallbackTenantId)
{
    const QJsonObject body = envelope::body(reply);
    MedicinePageResult result;
    // One bad row refuses the whole page: a partial page would pass for the full list.
    for (const QJsonValue &element : envelope::dataList(reply)) {
        if (!element.isObject())
            throw TypeError(QStringLiteral("Invalid medicine row: ") + elementText(element));
        result.data.append(MedicineItem::fromApi(element.toObject(), fallbackTenantId));
    }
    const QJsonObject meta = json::optionalObject(body, QStringLiteral("meta")).value_or(QJsonObject());
    result.page = json::optionalWholeNumber(meta, QStringLiteral("page")).value_or(1);
    result.totalPages = json::optionalWholeNumber(meta, QStringLiteral("totalPages")).value_or(1);
    result.total = json::optionalWholeNumber(meta, QStringLiteral("total")).value_or(result.data.size());
    return result;
}

QCoro::Task<void> MedicineRemoteRepository::updateMedicine(qint64 id, QJsonObject body)
{
    const QString path = QStringLiteral("/medicines/") + QString::number(id);
    // Nothing of the reply is read, but only the server's own answer says the edit took.
    co_await _client->put(path, body, AnswerExpectation::of(id));
}

} // namespace tessaro
