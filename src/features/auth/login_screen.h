#pragma once

#include <exception>
#include <optional>

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tessaro {

class PrimaryButton;
class ProviderContainer;
class SignInCard;
class SignInField;
class SignInStage;

// The sign-in screen, shown whenever nobody is signed in: e-mail and password on a
// frosted card over the aurora backdrop. It never navigates on success: the session
// changes and the root puts up the screen that the new session calls for.
class LoginScreen : public QWidget
{
    Q_OBJECT

public:
    explicit LoginScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool isLoading() const { return _isLoading; }
    std::optional<QString> errorMessage() const { return _errorMessage; }
    SignInStage *stage() const { return _stage; }

    static QString defaultErrorText();
    // What to say when the sign-in failed on this computer rather than at the server (its
    // local database); none for any other failure.
    static std::optional<QString> localFailureText(std::exception_ptr failure);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<void> onLogin();
    void openRegistration();
    void render();

    ProviderContainer &_container;
    SignInCard *_card;
    SignInField *_emailController;
    SignInField *_passwordController;
    PrimaryButton *_loginButton;
    SignInStage *_stage;
    bool _isLoading = false;
    bool _firstShow = true;
    std::optional<QString> _errorMessage;
};

} // namespace tessaro
