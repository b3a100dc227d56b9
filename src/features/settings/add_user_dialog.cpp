/*
 * Builds the add-user form on top of UserFormDialog: three line edits, a role box and an error
 * label under each field, with the form's submit button wired to submit(). submit() runs
 * validate() first, which shows or hides each label, then packs the fields into a JSON body and
 * hands the caller's Submit task to runSubmit. A press while a save is still running, or with any
 * field invalid, sends nothing.
 */
#include "features/settings/add_user_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/settings/settings_form_parts.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Makes a small, hidden, error-coloured label; validate() sets its text and shows it only while
// its field fails.
QLabel *errorLabel(const QString &objectName, QWidget *parent)
{
    auto *label = plainLabel(parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::error.name()));
    label->hide();
    return label;
}

} // namespace

AddUserDialog::AddUserDialog(Submit onSubmit, QWidget *noticeHost, QWidget *parent)
    : UserFormDialog(LineIcon::Person, QStringLiteral("Add Staff User"), QStringLiteral("Add User"),
                     QStringLiteral("addUser"), noticeHost, parent)
    , _onSubmit(std::move(onSubmit))
{
    _nameController = settingsform::lineEdit(QStringLiteral("fullNameField"), this);
    _emailController = settingsform::lineEdit(QStringLiteral("emailField"), this);
    _emailController->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _passwordController = settingsform::passwordField(QStringLiteral("passwordField"), this);
    _role = new QComboBox(this);
    _role->setObjectName(QStringLiteral("roleBox"));
    _role->setAccessibleName(QStringLiteral("Role"));
    // Each item shows a title but carries the role key that submit() sends; index 3 below makes
    // Staff the starting choice.
    _role->addItem(QStringLiteral("Admin"), QStringLiteral("tenant_admin"));
    _role->addItem(QStringLiteral("Supervisor"), QStringLiteral("supervisor"));
    _role->addItem(QStringLiteral("Pharmacist"), QStringLiteral("pharmacist"));
    _role->addItem(QStringLiteral("Staff"), QStringLiteral("staff"));
    _role->setCurrentIndex(3);
    _nameError = errorLabel(QStringLiteral("fullNameError"), this);
    _emailError = errorLabel(QStringLiteral("emailError"), this);
    _passwordError = errorLabel(QStringLiteral("passwordError"), this);

    form()->addWidget(settingsform::field(QStringLiteral("Full Name"), _nameController, QString()));
    form()->addWidget(_nameError);
    form()->addWidget(settingsform::field(QStringLiteral("Email"), _emailController, QString()));
    form()->addWidget(_emailError);
    form()->addWidget(settingsform::field(QStringLiteral("Password"), _passwordController, QString()));
    form()->addWidget(_passwordError);
    auto *roleCaption = plainLabel(QStringLiteral("Role"), this);
    roleCaption->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1;").arg(theme::textMuted.name()));
    roleCaption->setBuddy(_role);
    form()->addWidget(roleCaption);
    form()->addWidget(_role);
    connect(submitButton(), &QPushButton::clicked, this, [this] { submit(); });
    // The buttons were made first, with the dialog: Tab follows the form instead.
    finishForm({_nameController, _emailController, _passwordController, _role});
}

bool AddUserDialog::validate()
{
    // Sets the message either way and shows the label only when the check fails. It returns the
    // result so the checks can be chained.
    const auto check = [](QLabel *label, bool ok, const QString &message) {
        label->setText(message);
        label->setVisible(!ok);
        return ok;
    };
    bool valid = check(_nameError, !_nameController->text().trimmed().isEmpty(), QStringLiteral("Required"));
    // check() runs before `&& valid`, so every field is checked and labelled even after an earlier
    // one has failed; the reverse order would stop at the first error.
    valid = check(_emailError, _emailController->text().contains(QLatin1Char('@')),
                  QStringLiteral("Valid email required"))
            && valid;
    // The length is counted on the text as typed, blanks included, which matches what is sent.
    valid = check(_passwordError, _passwordController->text().size() >= minPasswordLength,
                  QStringLiteral("Min 6 characters"))
            && valid;
    return valid;
}

QCoro::Task<void> AddUserDialog::submit()
{
    // Nothing is sent; an already finished task is returned so the caller still has something to
    // await.
    if (isSaving() || !validate())
        return []() -> QCoro::Task<void> { co_return; }();
    const QJsonObject body{
        {QStringLiteral("fullName"), _nameController->text().trimmed()},
        {QStringLiteral("email"), _emailController->text().trimmed()},
        // Blanks may be part of a password, so it goes as typed.
        {QStringLiteral("password"), _passwordController->text()},
        {QStringLiteral("role"), _role->currentData().toString()},
    };
    return runSubmit(_onSubmit(body), QStringLiteral("Adding…"), QString());
}

} // namespace tessaro
