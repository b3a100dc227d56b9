#pragma once

#include <memory>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include "core/state/provider_container.h"
#include "features/settings/company_profile.h"
#include "features/settings/invoice_settings.h"
#include "features/settings/staff_user.h"
#include "features/settings/warehouse_layout.h"

namespace tessaro {

class ApiClient;
class RecordWriteKeys;

// The one gateway to the store settings kept on the server. Nothing is cached: every
// fetch asks the server again. Failed requests throw the client's ApiException; a reply
// of the wrong shape throws TypeError.
class SettingsRepository
{
public:
    explicit SettingsRepository(std::shared_ptr<ApiClient> client);

    QCoro::Task<CompanyProfile> fetchCompany();
    // The update calls send the caller's map unchanged.
    QCoro::Task<CompanyProfile> updateCompany(QJsonObject body);

    QCoro::Task<InvoiceSettings> fetchInvoiceSettings();
    QCoro::Task<InvoiceSettings> updateInvoiceSettings(QJsonObject body);

    QCoro::Task<QStringList> fetchCategories();
    QCoro::Task<QStringList> updateCategories(QStringList categories);
    // The category names of either reply: "data" a list of texts (none when absent).
    static QStringList readCategories(const QJsonValue &reply);

    QCoro::Task<WarehouseLayout> fetchWarehouseLayout();
    QCoro::Task<WarehouseLayout> updateWarehouseLayout(QJsonObject body);

    QCoro::Task<QList<StaffUser>> fetchUsers();
    QCoro::Task<StaffUser> createUser(QJsonObject body);
    QCoro::Task<void> toggleUser(QString id);
    QCoro::Task<void> resetPassword(QString id, QString newPassword);

private:
    std::shared_ptr<ApiClient> _client;
    std::shared_ptr<RecordWriteKeys> _recordKeys;
};

extern const Provider<SettingsRepository> settingsRepositoryProvider;

} // namespace tessaro
