#pragma once

#include <functional>

#include <QJsonObject>

#include "features/settings/user_form_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace tessaro {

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

} // namespace tessaro
