#include "features/auth/login_screen.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/storage/sql.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/register_screen.h"
#include "features/auth/sign_in_card.h"
#include "features/auth/sign_in_failure.h"
#include "features/auth/sign_in_field.h"
#include "features/auth/sign_in_stage.h"
#include "shared/widgets/navigator.h"
#include "shared/widgets/primary_button.h"

namespace tessaro {

namespace {

constexpr int cardWidth = 440;
constexpr double maxTilt = 0.1;
constexpr int verticalMargin = 24;

} // namespace

LoginScreen::LoginScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _card(new SignInCard(cardWidth))
{
    setObjectName(QStringLiteral("loginScreen"));
    setAccessibleName(tr("Sign in"));

    _card->addHeader(QStringLiteral("Morvane Zevo"), QStringLiteral("Pharmacy Management & Intelligence"));
    _emailController =
        _card->addField(LineIcon::Mail, QStringLiteral("Email Address"), QStringLiteral("loginEmail"));
    _passwordController =
        _card->addField(LineIcon::Lock, QStringLiteral("Password"), QStringLiteral("loginPassword"), true);
    _card->addErrorBox(QStringLiteral("loginError"));
    _loginButton = _card->addButton(QStringLiteral("Access Morvane Zevo"), QStringLiteral("loginButton"));
    _card->addLinkLine(QStringLiteral("New here? "), QStringLiteral("Register business"),
                       QStringLiteral("registerLink"), [this] { openRegistration(); });
    // The fields have no submit action: Enter does nothing, only the button signs in.

    _stage = new SignInStage(_card, maxTilt, verticalMargin, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stage);
    render();
}

std::optional<QString> LoginScreen::localFailureText(std::exception_ptr failure)
{
    // The server may have answered yes: what failed is this computer's own database,
    // and blaming the credentials would send the clerk the wrong way.
    try {
        std::rethrow_exception(failure);
    } catch (const DbError &error) {
        return QStringLiteral("Signed in at the server, but this computer's local database could not keep "
                              "the session: %1")
            .arg(error.message());
    } catch (...) {
    }
    return std::nullopt;
}

void LoginScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!_firstShow)
        return;
    _firstShow = false;
    // The clerk types the e-mail address first, without a click to get there. The card
    // takes the keys through its proxy in the stage's scene, which is live only once the
    // stage is on show: asked sooner, the field would take the letters but not Tab.
    QPointer<LoginScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        self->_stage->setFocus(Qt::OtherFocusReason);
        self->_emailController->setFocus(Qt::OtherFocusReason);
    });
}

QString LoginScreen::defaultErrorText()
{
    return QStringLiteral("Login failed. Please verify credentials.");
}

void LoginScreen::render()
{
    _card->setError(_errorMessage);
    _loginButton->setLoading(_isLoading);
    if (_isLoading)
        _loginButton->setOnPressed(nullptr);
    else
        _loginButton->setOnPressed([this] { onLogin(); });
}

void LoginScreen::openRegistration()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->push(new RegisterScreen(_container));
}

QCoro::Task<void> LoginScreen::onLogin()
{
    QPointer<LoginScreen> self(this);
    _isLoading = true;
    _errorMessage.reset();
    render();

    // No check here: empty fields go to the server, whose answer decides.
    const QString email = _emailController->text().trimmed();
    const QString password = _passwordController->text();
    std::exception_ptr failure;
    try {
        co_await _container.read(authStateProvider).login(email, password);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the root has replaced this screen already, or is about to.
    if (!self)
        co_return;
    if (failure)
        _errorMessage =
            localFailureText(failure).value_or(serverReplyMessage(failure).value_or(defaultErrorText()));
    _isLoading = false;
    render();
}

} // namespace tessaro
