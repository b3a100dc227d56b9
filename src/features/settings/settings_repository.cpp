#include "features/settings/settings_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "base/app_error.h"
#include "base/json_read.h"
#include "core/network/answer_expectation.h"
#include "core/network/api_client.h"
#include "core/network/record_write_keys.h"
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

// A section's save is done only by the section as the server now holds it, under "data"
// and readable: a gateway's "{}" or a "success": false leaves it unknown.
template <typename Record> AnswerCheck sectionAnswer()
{
    return AnswerExpectation(AnswerExpectation::Data::Required).readBy([](const QJsonObject &record) {
        Record::fromJson(record);
    });
}

bool isCategoriesAnswer(const QJsonValue &reply)
{
    if (!envelope::isSuccessEnvelope(reply) || !reply.toObject().value(QStringLiteral("data")).isArray())
        return false;
    try {
        SettingsRepository::readCategories(reply);
    } catch (const AppError &) {
        return false;
    }
    return true;
}

// A change of one user that carries no user back: the envelope, and that user wherever
// "data" names one.
AnswerCheck userChangeAnswer(const QString &id)
{
    return [id](const QJsonValue &reply) {
        if (!envelope::isSuccessEnvelope(reply))
            return false;
        const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
        if (data.isUndefined() || data.isNull())
            return true;
        const QJsonValue named = data.toObject().value(QStringLiteral("id"));
        return data.isObject() && (named.isUndefined() || json::scalarText(named) == id);
    };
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
    , _recordKeys(std::make_shared<RecordWriteKeys>())
{}

QCoro::Task<CompanyProfile> SettingsRepository::fetchCompany()
{
    return record<CompanyProfile>(_client, _client->get(QStringLiteral("/settings/company")));
}

QCoro::Task<CompanyProfile> SettingsRepository::updateCompany(QJsonObject body)
{
    return record<CompanyProfile>(
        _client, _client->put(QStringLiteral("/settings/company"), body, sectionAnswer<CompanyProfile>()));
}

QCoro::Task<InvoiceSettings> SettingsRepository::fetchInvoiceSettings()
{
    return record<InvoiceSettings>(_client, _client->get(QStringLiteral("/settings/invoice")));
}

QCoro::Task<InvoiceSettings> SettingsRepository::updateInvoiceSettings(QJsonObject body)
{
    return record<InvoiceSettings>(
        _client, _client->put(QStringLiteral("/settings/invoice"), body, sectionAnswer<InvoiceSettings>()));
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
    return categoryList(_client,
                        _client->put(QStringLiteral("/settings/categories"), body, isCategoriesAnswer));
}

QCoro::Task<WarehouseLayout> SettingsRepository::fetchWarehouseLayout()
{
    return record<WarehouseLayout>(_client, _client->get(QStringLiteral("/settings/warehouse")));
}

QCoro::Task<WarehouseLayout> SettingsRepository::updateWarehouseLayout(QJsonObject body)
{
    return record<WarehouseLayout>(
        _client, _client->put(QStringLiteral("/settings/warehouse"), body, sectionAnswer<WarehouseLayout>()));
}

QCoro::Task<QList<StaffUser>> SettingsRepository::fetchUsers()
{
    return userList(_client, _client->get(QStringLiteral("/settings/users")));
}

QCoro::Task<StaffUser> SettingsRepository::createUser(QJsonObject body)
{
    ApiRequest request{"POST", QStringLiteral("/settings/users")};
    request.bodyText = QJsonDocument(body).toJson(QJsonDocument::Compact);
    // Only the new user under "data", with an id and the e-mail sent, says the user was
    // made; the clerk's next Save of the same form after an unknown answer goes under the
    // first key, so the server makes the user once.
    request.isAnswer = AnswerExpectation(AnswerExpectation::Data::Required)
                           .text(QStringLiteral("email"), body.value(QStringLiteral("email")).toString(),
                                 false, Qt::CaseInsensitive)
                           .readBy([](const QJsonObject &record) {
                               if (StaffUser::fromJson(record).id.isEmpty())
                                   throw TypeError(QStringLiteral("The new user has no id"));
                           });
    return record<StaffUser>(_client, RecordWriteKeys::send(_recordKeys, _client, std::move(request)));
}

QCoro::Task<void> SettingsRepository::toggleUser(QString id)
{
    return unread(_client, _client->put(userPath(id, QStringLiteral("toggle")),
                                        QJsonValue(QJsonValue::Undefined), userChangeAnswer(id)));
}

QCoro::Task<void> SettingsRepository::resetPassword(QString id, QString newPassword)
{
    const QJsonObject body{{QStringLiteral("newPassword"), newPassword}};
    return unread(_client,
                  _client->put(userPath(id, QStringLiteral("password")), body, userChangeAnswer(id)));
}

} // namespace tessaro
