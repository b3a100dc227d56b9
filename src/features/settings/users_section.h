#pragma once

#include <QList>

#include "features/settings/section_editor.h"
#include "features/settings/staff_user.h"

namespace tessaro {

// The staff users of the store: switch them on or off, set a new password, add users
// with a role. Administrators only.
class UsersSection : public SectionEditor
{
    Q_OBJECT

public:
    explicit UsersSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent = nullptr);

    const QList<StaffUser> &users() const { return _users; }

    QCoro::Task<void> load();
    QCoro::Task<void> toggleUser(QString id);
    void showAddUser();
    void showResetPassword(const StaffUser &user);

    // The label of a role badge: "Super Admin", "Admin", ... "Staff" for any other role.
    static QString roleLabel(const QString &role);

protected:
    void retry() override { load(); }

private:
    void renderTable();
    static QCoro::Task<void> createUserAndReload(std::shared_ptr<SettingsRepository> repository,
                                                 QPointer<UsersSection> section, QJsonObject body);

    QList<StaffUser> _users;
    QWidget *_table;
    QWidget *_rows = nullptr;
};

} // namespace tessaro
