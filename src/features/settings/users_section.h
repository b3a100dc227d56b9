#pragma once

#include <functional>

#include <QDialog>
#include <QJsonObject>
#include <QList>

#include "features/settings/settings_form_parts.h"
#include "features/settings/staff_user.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessaro {

// The staff users of the store: switch them on or off, set a new password, add users
// with a role. Administrators only.
class UsersSection : public SectionEditor
{
    Q_OBJECT

public:
    explicit UsersSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent = nullptr);

    const QList<StaffUser> &users() const { return _users; }

    QCoro::Task<void> _load();
    QCoro::Task<void> _toggle(QString id);
    void _showAddUser();
    void _showResetPassword(const StaffUser &user);

    // The label of a role badge: "Super Admin", "Admin", ... "Staff" for any other role.
    static QString roleLabel(const QString &role);

protected:
    void retry() override { _load(); }

private:
    void renderTable();

    QList<StaffUser> _users;
    QWidget *_table;
    QWidget *_rows = nullptr;
};

// "Add Staff User": name, e-mail, password and role, checked only when "Add User" is
// pressed.
class AddUserDialog : public QDialog
{
    Q_OBJECT

public:
    using Submit = std::function<QCoro::Task<void>(QJsonObject body)>;
    AddUserDialog(Submit onSubmit, QWidget *noticeHost, QWidget *parent = nullptr);

    QCoro::Task<void> submit();

private:
    bool validate();

    Submit _onSubmit;
    QWidget *_noticeHost;
    QLineEdit *_nameController;
    QLineEdit *_emailController;
    QLineEdit *_passwordController;
    QComboBox *_role;
    QLabel *_nameError;
    QLabel *_emailError;
    QLabel *_passwordError;
    QPushButton *_add;
    bool _saving = false;
};

// "Reset Password — <name>": one new password of at least 6 characters.
class ResetPasswordDialog : public QDialog
{
    Q_OBJECT

public:
    using Submit = std::function<QCoro::Task<void>(QString newPassword)>;
    ResetPasswordDialog(const QString &userName, Submit onSubmit, QWidget *noticeHost,
                        QWidget *parent = nullptr);

    QCoro::Task<void> submit();

private:
    Submit _onSubmit;
    QWidget *_noticeHost;
    QLineEdit *_passwordController;
    QPushButton *_reset;
    bool _saving = false;
};

} // namespace tessaro
