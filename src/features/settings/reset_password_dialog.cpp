/*
 * A dialog that asks for a new password for a named user. Submitting checks the length locally,
 * then passes the text to the caller's function. The busy text and the success text are handed to
 * runSubmit.
 */
#include "features/settings/reset_password_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/settings/settings_form_parts.h"
#include "shared/widgets/notice_bar.h"

namespace tessaro {

ResetPasswordDialog::ResetPasswordDialog(const QString &userName, Submit onSubmit, QWidget *noticeHost,
                                         QWidget *parent)
    : UserFormDialog(LineIcon::Lock, QStringLiteral("Reset Password — ") + userName, QStringLiteral("Reset"),
                     QStringLiteral("reset"), noticeHost, parent)
    , _onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("resetPasswordDialog"));
    _passwordController = settingsform::passwordField(QStringLiteral("newPasswordField"), this);
    form()->addWidget(settingsform::field(QStringLiteral("New Password"), _passwordController, QString()));
    connect(submitButton(), &QPushButton::clicked, this, [this] { submit(); });
    finishForm({_passwordController});
}

QCoro::Task<void> ResetPasswordDialog::submit()
{
    // A second click while a submit is still running gets a task that is already finished, so
    // _onSubmit is not started again.
    if (isSaving())
        return []() -> QCoro::Task<void> { co_return; }();
    // minPasswordLength comes from the base class; a password that is too short stops here, with
    // an error notice when a notice host was given.
    if (_passwordController->text().size() < minPasswordLength) {
        if (noticeHost())
            NoticeBar::show(noticeHost(), QStringLiteral("Min 6 characters"), NoticeKind::Error);
        return []() -> QCoro::Task<void> { co_return; }();
    }
    // _onSubmit is called here, so its task already exists when runSubmit receives it.
    return runSubmit(_onSubmit(_passwordController->text()), QStringLiteral("Saving…"),
                     QStringLiteral("Password reset!"));
}

} // namespace tessaro
