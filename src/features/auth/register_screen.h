#pragma once

#include <optional>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "shared/widgets/line_icon.h"

namespace tessaro {

class BusinessTypeTile;
class ShellAlertDialog;
class PrimaryButton;
class ProviderContainer;
class SignInCard;
class SignInField;
class SignInStage;

// Signs up a new business and its first user in one step, on the same frosted card
// over the aurora backdrop as the sign-in screen. It is pushed over the sign-in screen
// and closes itself after a successful registration, so that the screen the new
// session calls for (the terms, as a rule) is on show.
class RegisterScreen : public QWidget
{
    Q_OBJECT

public:
    explicit RegisterScreen(ProviderContainer &container, QWidget *parent = nullptr);

    QString businessType() const { return _businessType; }
    bool isLoading() const { return _isLoading; }
    std::optional<QString> errorMessage() const { return _errorMessage; }
    SignInStage *stage() const { return _stage; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BusinessTypeTile *typeChip(const QString &value, const QString &label, LineIcon icon);
    void chooseBusinessType(const QString &value);
    QCoro::Task<void> onRegister();
    void closePage();
    bool hasTypedAnything() const;
    // Esc: back to sign-in, asking first when something has been typed.
    QCoro::Task<void> leaveOnEscape();
    void closeToHome();
    void render();

    ProviderContainer &_container;
    SignInCard *_card;
    SignInField *_companyController;
    SignInField *_fullNameController;
    SignInField *_emailController;
    SignInField *_passwordController;
    SignInField *_confirmPasswordController;
    QList<BusinessTypeTile *> _typeTiles;
    PrimaryButton *_registerButton;
    SignInStage *_stage;
    QString _businessType = QStringLiteral("pharmacy");
    bool _isLoading = false;
    std::optional<QString> _errorMessage;
    QPointer<ShellAlertDialog> _leaveQuestion;
};

} // namespace tessaro
