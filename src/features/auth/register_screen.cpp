/*
 * Builds the registration form on a sign-in card: company name, a row of three business-type
 * tiles, full name, e-mail, password and confirmation, an error box, the register button and a
 * link back to sign-in, all placed on a tilting stage. The screen's state is the chosen type, the
 * loading flag and the optional error message. chooseBusinessType() keeps the tiles in step with
 * the type, and render() pushes loading and error onto the card and button. onRegister() checks
 * the fields locally, then awaits registration through the auth provider and, on success, pops
 * every page on the next event-loop turn. Esc, caught by an event filter on the stage, leaves at
 * once or after a confirmation dialog.
 */
#include "features/auth/register_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "base/app_error.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/business_type_tile.h"
#include "features/auth/sign_in_card.h"
#include "features/auth/sign_in_failure.h"
#include "features/auth/sign_in_field.h"
#include "features/auth/sign_in_stage.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_outcome.h"
#include "shared/widgets/navigator.h"
#include "shared/widgets/primary_button.h"
#include "shared/widgets/shell_alert_dialog.h"

namespace tessaro {

namespace {

constexpr int registerCardWidth = 480;
constexpr double registerMaxTilt = 0.08;
constexpr int registerVerticalMargin = 40;
// The placeholder text and the error message hard-code 8, so they must change together with this
// value. QString::size() counts UTF-16 code units, so each character outside the Basic
// Multilingual Plane counts twice.
constexpr int minimumPasswordLength = 8;

} // namespace

// The order of the card's add calls is the order of the controls on the card.
RegisterScreen::RegisterScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
    , _card(new SignInCard(registerCardWidth))
{
    setObjectName(QStringLiteral("registerScreen"));
    setAccessibleName(tr("Create Account"));

    _card->addHeader(QStringLiteral("Create Account"),
                     QStringLiteral("Register your business to get started instantly."));
    _companyController = _card->addField(LineIcon::Business, QStringLiteral("Company / Shop Name"),
                                         QStringLiteral("registerCompany"));

    _card->addCaption(QStringLiteral("Business Type"))->setObjectName(QStringLiteral("businessTypeCaption"));
    auto *tiles = new QWidget;
    tiles->setObjectName(QStringLiteral("businessTypes"));
    tiles->setAccessibleName(QStringLiteral("Business Type"));
    // A translucent background lets the card's surface show between the tiles.
    tiles->setAttribute(Qt::WA_TranslucentBackground);
    auto *tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(10);
    // The row is placed on the card before its tiles exist, so its position is fixed here, between
    // the company field and the full-name field.
    _card->addWidget(tiles);
    // Each tile gets stretch 1, so the three share the row's width equally.
    tileRow->addWidget(typeChip(QStringLiteral("pharmacy"), QStringLiteral("Pharmacy"), LineIcon::Pharmacy),
                       1);
    tileRow->addWidget(
        typeChip(QStringLiteral("distributor"), QStringLiteral("Distributor"), LineIcon::Truck), 1);
    tileRow->addWidget(typeChip(QStringLiteral("both"), QStringLiteral("Both"), LineIcon::SwapArrows), 1);

    _fullNameController = _card->addField(LineIcon::Person, QStringLiteral("Your Full Name"),
                                          QStringLiteral("registerFullName"));
    _emailController =
        _card->addField(LineIcon::Mail, QStringLiteral("Email Address"), QStringLiteral("registerEmail"));
    _passwordController = _card->addField(LineIcon::Lock, QStringLiteral("Password (min 8 characters)"),
                                          QStringLiteral("registerPassword"), true);
    _confirmPasswordController = _card->addField(LineIcon::Lock, QStringLiteral("Confirm Password"),
                                                 QStringLiteral("registerConfirmPassword"), true);
    _card->addErrorBox(QStringLiteral("registerError"));
    _registerButton = _card->addButton(QStringLiteral("Register & Start"), QStringLiteral("registerButton"));
    _card->addLinkLine(QStringLiteral("Already have an account? "), QStringLiteral("Login here"),
                       QStringLiteral("loginLink"), [this] { closePage(); });
    // The fields have no submit action: Enter does nothing, only the button registers.

    _stage = new SignInStage(_card, registerMaxTilt, registerVerticalMargin, this);
    // Esc is the way back to sign-in, as on every page pushed over another. The keys
    // reach the card's controls through the stage, which holds the application's focus,
    // so it is taken there; no control of the card has a use for Esc.
    _stage->installEventFilter(this);
    // Zero margins let the stage fill the whole screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_stage);
    // This must come after the typeChip calls; otherwise there would be no tile to mark for the
    // default "pharmacy" value.
    chooseBusinessType(_businessType);
    render();
}

// The value is captured by copy for the click handler. Recording the tile in _typeTiles lets a
// later choice clear it; it gets a parent only when added to the row layout.
BusinessTypeTile *RegisterScreen::typeChip(const QString &value, const QString &label, LineIcon icon)
{
    auto *tile = new BusinessTypeTile(value, label, icon);
    connect(tile, &QAbstractButton::clicked, this, [this, value] { chooseBusinessType(value); });
    _typeTiles.append(tile);
    return tile;
}

void RegisterScreen::chooseBusinessType(const QString &value)
{
    _businessType = value;
    // Only a tile whose value equals the choice is marked. Clicking Distributor marks just the
    // "distributor" tile, and an unknown value leaves every tile unmarked.
    for (BusinessTypeTile *tile : std::as_const(_typeTiles))
        tile->setChosen(tile->value() == value);
}

void RegisterScreen::render()
{
    _card->setError(_errorMessage);
    _registerButton->setLoading(_isLoading);
    if (_isLoading)
        _registerButton->setOnPressed(nullptr);
    else
        _registerButton->setOnPressed([this] { onRegister(); });
}

// Outside a navigator, Navigator::of finds none and nothing happens.
void RegisterScreen::closePage()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->pop(this);
}

bool RegisterScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Only a plain Esc on the stage is taken. Shift+Esc and every other event go on to the base
    // class.
    if (watched == _stage && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        leaveOnEscape();
        // Returning true consumes the key, so no control of the card receives it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool RegisterScreen::hasTypedAnything() const
{
    // The text is tested untrimmed, so a field holding only blanks counts as typed; choosing a
    // business type alone does not count.
    for (const SignInField *field : {_companyController, _fullNameController, _emailController,
                                     _passwordController, _confirmPasswordController}) {
        if (!field->text().isEmpty())
            return true;
    }
    return false;
}

QCoro::Task<void> RegisterScreen::leaveOnEscape()
{
    // The guard stays non-null while the dialog lives, so further Esc presses while it is open do
    // nothing.
    if (_leaveQuestion)
        co_return;
    if (!hasTypedAnything()) {
        closePage();
        co_return;
    }
    // One key too many must not throw away a form typed in full: it asks first, and
    // opens on staying.
    QPointer<RegisterScreen> self(this);
    auto *question =
        new ShellAlertDialog(LineIcon::Warning, theme::warning, QStringLiteral("Leave Registration?"),
                             QStringLiteral("What you typed here will be lost."), this);
    question->setObjectName(QStringLiteral("leaveRegistrationDialog"));
    // The dialog deletes itself when closed, which clears _leaveQuestion and lets a later Esc ask
    // again.
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *stay = question->addButton(QStringLiteral("Keep Editing"),
                                            QStringLiteral("keepEditingButton"), QDialog::Rejected);
    question->addButton(QStringLiteral("Leave"), QStringLiteral("leaveRegistrationButton"), QDialog::Accepted,
                        true);
    question->setSafeAnswer(stay);
    _leaveQuestion = question;
    // The screen may be destroyed while the dialog is open, so the guard is checked before
    // closing. Only the Leave button maps to Accepted.
    const bool leave = co_await awaitAnswerOver(this, question);
    if (self && leave)
        closePage();
}

void RegisterScreen::closeToHome()
{
    if (Navigator *navigator = Navigator::of(this))
        navigator->popToHome();
}

// The local checks run before anything is set loading, so a form rejected here sends no request
// and never shows the spinner.
QCoro::Task<void> RegisterScreen::onRegister()
{
    const QString companyName = _companyController->text().trimmed();
    const QString fullName = _fullNameController->text().trimmed();
    const QString email = _emailController->text().trimmed();
    // Neither password is trimmed: blanks are part of a password.
    const QString password = _passwordController->text();
    const QString confirmation = _confirmPasswordController->text();

    std::optional<QString> problem;
    // The first failing check wins. A company name of only blanks trims to empty and gives "All
    // fields are required." even if the passwords differ. The confirmation is not in the required
    // check, so password "abcdefgh" with an empty confirmation gives "Passwords do not match."
    if (companyName.isEmpty() || fullName.isEmpty() || email.isEmpty() || password.isEmpty())
        problem = QStringLiteral("All fields are required.");
    else if (password.size() < minimumPasswordLength)
        problem = QStringLiteral("Password must be at least 8 characters.");
    else if (confirmation != password)
        problem = QStringLiteral("Passwords do not match.");
    if (problem) {
        _errorMessage = problem;
        render();
        co_return;
    }

    QPointer<RegisterScreen> self(this);
    _isLoading = true;
    _errorMessage.reset();
    render();

    std::exception_ptr failure;
    try {
        // The order is type, company, e-mail, full name, password, with the e-mail before the
        // name, and it must match registerUser's parameters.
        co_await _container.read(authStateProvider)
            .registerUser(_businessType, companyName, email, fullName, password);
    } catch (...) {
        failure = std::current_exception();
    }
    // "Login here" may have closed the page meanwhile: then nothing of it is touched.
    if (!self)
        co_return;
    if (failure) {
        // The server's own message is preferred; otherwise the exception's text is appended to a
        // fixed prefix.
        _errorMessage = serverReplyMessage(failure).value_or(QStringLiteral("Registration failed: ")
                                                             + currentExceptionText(failure));
    } else {
        // Once the current frame is drawn, every page goes, so that the root's screen
        // for the new session (the terms, as a rule) is on show.
        QTimer::singleShot(0, this, [self] {
            // The timer's context is this screen, and self is checked again, so a page closed in
            // the meantime is not touched.
            if (self)
                self->closeToHome();
        });
    }
    // Loading ends on both paths; after a success the button is live again briefly, until the
    // deferred closeToHome runs.
    _isLoading = false;
    render();
}

} // namespace tessaro
