#pragma once

#include <functional>

#include <QString>

#include "features/settings/user_form_dialog.h"

class QLineEdit;

namespace tessaro {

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
