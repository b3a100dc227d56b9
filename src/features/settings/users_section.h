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
class QVBoxLayout;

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
    static QCoro::Task<void> createUserAndReload(std::shared_ptr<SettingsRepository> repository,
                                                 QPointer<UsersSection> section, QJsonObject body);

    QList<StaffUser> _users;
    QWidget *_table;
    QWidget *_rows = nullptr;
};

// What the two user dialogs share: the title with its icon, the form, "Cancel" and the
// submit button, which reads a busy label and cannot be pressed while the request
// runs. A failure shows "Error: " with its text and keeps the dialog open.
class UserFormDialog : public QDialog
{
    Q_OBJECT

protected:
    UserFormDialog(LineIcon icon, const QString &title, const QString &submitLabel, const QString &prefix,
                   QWidget *noticeHost, QWidget *parent);

    QVBoxLayout *form() const { return _form; }
    QPushButton *submitButton() const { return _submit; }
    QWidget *noticeHost() const { return _noticeHost; }
    bool isSaving() const { return _saving; }
    // For each dialog once its fields exist: Tab walks `fields` in order, then Cancel and
    // the submit button; Enter moves on and sends the form from the last field; the
    // dialog opens in the first field.
    void finishForm(const QList<QWidget *> &fields);
    // Closes the dialog once `request` succeeds, with the green `successNotice` when given.
    QCoro::Task<void> runSubmit(QCoro::Task<void> request, QString busyLabel, QString successNotice);

private:
    QVBoxLayout *_form;
    QPushButton *_cancel;
    QPushButton *_submit;
    QString _submitLabel;
    QPointer<QWidget> _noticeHost;
    bool _saving = false;
};

// "Add Staff User": name, e-mail, password and role, checked only when "Add User" is
// pressed.
class AddUserDialog : public UserFormDialog
{
    Q_OBJECT

public:
    using Submit = std::function<QCoro::Task<void>(QJsonObject body)>;
    AddUserDialog(Submit onSubmit, QWidget *noticeHost, QWidget *parent = nullptr);

    QCoro::Task<void> submit();

private:
    bool validate();

    Submit _onSubmit;
    QLineEdit *_nameController;
    QLineEdit *_emailController;
    QLineEdit *_passwordController;
    QComboBox *_role;
    QLabel *_nameError;
    QLabel *_emailError;
    QLabel *_passwordError;
};

// "Reset Password — <name>": one new password of at least 6 characters.
class ResetPasswordDialog : public UserFormDialog
{
    Q_OBJECT

public:
    using Submit = std::function<QCoro::Task<void>(QString newPassword)>;
    ResetPasswordDialog(const QString &userName, Submit onSubmit, QWidget *noticeHost,
                        QWidget *parent = nullptr);

    QCoro::Task<void> submit();

private:
    Submit _onSubmit;
    QLineEdit *_passwordController;
};

} // namespace tessaro
