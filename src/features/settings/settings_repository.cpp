#include "features/settings/settings_repository.h"

#include <QJsonArray>
#include <QUrl>

#include "base/app_error.h"
#include "core/network/api_client.h"
#include "core/network/reply_envelope.h"

namespace tessaro {

const Provider<SettingsRepository>
    settingsRepositoryProvider("settingsRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<SettingsRepository>(c.readShared(apiClientProvider));
    });

namespace {

// The readers below take the client along so that it outlives the request in flight.
// Their `request` has already been sent when they start.

template <typename Record>
QCoro::Task<Record> record(std::shared_ptr<ApiClient> client, QCoro::Task<ApiResponse> request)
{
    Q_UNUSED(client);
    const ApiResponse response = co_await std::move(request);
    co_return Record::fromJson(envelope::requiredData(response.body));
}

QCoro::Task<QStringList> categoryList(std::shared_ptr<ApiClient> client, QCoro::Task<ApiResponse> request)
{
    Q_UNUSED(client);
    const ApiResponse response = co_await std::move(request);
    co_return SettingsRepository::readCategories(response.body);
}

QCoro::Task<QList<StaffUser>> userList(std::shared_ptr<ApiClient> client, QCoro::Task<ApiResponse> request)
{
    Q_UNUSED(client);
    const ApiResponse response = co_await std::move(request);
    QList<StaffUser> users;
    for (const QJsonObject &row : envelope::dataObjects(response.body, QStringLiteral("user")))
        users.append(StaffUser::fromJson(row));
    co_return users;
}

// The reply of these calls carries nothing the client needs.
QCoro::Task<void> unread(std::shared_ptr<ApiClient> client, QCoro::Task<ApiResponse> request)
{
    Q_UNUSED(client);
    co_await std::move(request);
}

// The id comes from the server; encoded as one path segment it can never reach another
// path ("/", "..") or start a query ("?", "#").
QString userPath(const QString &id, const QString &action)
{
    return QStringLiteral("/settings/users/") + QString::fromLatin1(QUrl::toPercentEncoding(id))
           + QLatin1Char('/') + action;
}

} // namespace

SettingsRepository::SettingsRepository(std::shared_ptr<ApiClient> client)
    : _client(std::move(client))
{}

QCoro::Task<CompanyProfile> SettingsRepository::fetchCompany()
{
    return record<CompanyProfile>(_client, _client->get(QStringLiteral("/settings/company")));
}

QCoro::Task<CompanyProfile> SettingsRepository::updateCompany(QJsonObject body)
{
    return record<CompanyProfile>(_client, _client->put(QStringLiteral("/settings/company"), body));
}

QCoro::Task<InvoiceSettings> SettingsRepository::fetchInvoiceSettings()
{
    return record<InvoiceSettings>(_client, _client->get(QStringLiteral("/settings/invoice")));
}

QCoro::Task<InvoiceSettings> SettingsRepository::updateInvoiceSettings(QJsonObject body)
{
    return record<InvoiceSettings>(_client, _client->put(QStringLiteral("/settings/invoice"), body));
}

QStringList SettingsRepository::readCategories(const QJsonValue &reply)
{
    const QJsonArray elements = envelope::dataList(reply);
    QStringList categories;
    categories.reserve(elements.size());
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QJsonValue element = elements.at(i);
        if (!element.isString())
            throw TypeError(QStringLiteral("\"data[%1]\" should be text").arg(i));
        categories.append(element.toString());
    }
    return categories;
}

QCoro::Task<QStringList> SettingsRepository::fetchCategories()
{
    return categoryList(_client, _client->get(QStringLiteral("/settings/categories")));
}

QCoro::Task<QStringList> SettingsRepository::updateCategories(QStringList categories)
{
    const QJsonObject body{{QStringLiteral("categories"), QJsonArray::fromStringList(categories)}};
    return categoryList(_client, _client->put(QStringLiteral("/settings/categories"), body));
}

QCoro::Task<WarehouseLayout> SettingsRepository::fetchWarehouseLayout()
{
    return record<WarehouseLayout>(_client, _client->get(QStringLiteral("/settings/warehouse")));
}

QCoro::Task<WarehouseLayout> SettingsRepository::updateWarehouseLayout(QJsonObject body)
{
    return record<WarehouseLayout>(_client, _client->put(QStringLiteral("/settings/warehouse"), body));
}

QCoro::Task<QList<StaffUser>> SettingsRepository::fetchUsers()
{
    return userList(_client, _client->get(QStringLiteral("/settings/users")));
}

QCoro::Task<StaffUser> SettingsRepository::createUser(QJsonObject body)
{
    return record<StaffUser>(_client, _client->post(QStringLiteral("/settings/users"), body));
}

QCoro::Task<void> SettingsRepository::toggleUser(QString id)
{
    return unread(_client, _client->put(userPath(id, QStringLiteral("toggle"))));
}

QCoro::Task<void> SettingsRepository::resetPassword(QString id, QString newPassword)
{
    const QJsonObject body{{QStringLiteral("newPassword"), newPassword}};
    return unread(_client, _client->put(userPath(id, QStringLiteral("password")), body));
}

} // namespace tessaro
