#include "features/settings/users_section.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shared/widgets/dialog_keys.h"
#include "shared/theme/app_theme.h"
#include "features/settings/settings_repository.h"
#include "shared/utils/app_error.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

constexpr int minPasswordLength = 6;

QColor roleColor(const QString &role)
{
    if (role == QLatin1String("super_admin"))
        return {0x4f, 0x46, 0xe5}; // indigo
    if (role == QLatin1String("tenant_admin"))
        return {0x0e, 0xa5, 0xe9}; // sky blue
    if (role == QLatin1String("supervisor"))
        return {0xd9, 0x77, 0x06}; // amber
    if (role == QLatin1String("pharmacist"))
        return {0x16, 0xa3, 0x4a}; // green
    return {0x64, 0x74, 0x8b};     // slate grey
}

QLabel *pill(const QString &text, const QColor &color, const QString &objectName)
{
    auto *label = plainLabel(text);
    label->setObjectName(objectName);
    label->setAccessibleName(text);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: rgba(%1,%2,%3,28); color: %4; border-radius: 10px;"
                                        " padding: 3px 10px; font-size: 11px; font-weight: 700;")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue())
                             .arg(color.name()));
    return label;
}

// A hidden password field with an eye button that shows or hides it.
QLineEdit *passwordField(const QString &objectName, QWidget *parent)
{
    auto *edit = settingsform::lineEdit(objectName, parent);
    edit->setEchoMode(QLineEdit::Password);
    QAction *eye =
        edit->addAction(lineIconAsIcon(LineIcon::Search, theme::textMuted), QLineEdit::TrailingPosition);
    eye->setObjectName(objectName + QStringLiteral("Eye"));
    eye->setToolTip(QStringLiteral("Show password"));
    eye->setCheckable(true);
    QObject::connect(eye, &QAction::toggled, edit, [edit, eye](bool shown) {
        edit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        eye->setToolTip(shown ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
    });
    return edit;
}

QLabel *errorLabel(const QString &objectName, QWidget *parent)
{
    auto *label = plainLabel(parent);
    label->setObjectName(objectName);
    label->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::error.name()));
    label->hide();
    return label;
}

} // namespace

UsersSection::UsersSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent)
    : SectionEditor(std::move(repository),
                    {QStringLiteral("User Management"), QStringLiteral("Manage staff access and permissions"),
                     LineIcon::People},
                    parent, true, QStringLiteral("Add User"), LineIcon::Person)
{
    setObjectName(QStringLiteral("usersSection"));
    actionButton()->setObjectName(QStringLiteral("addUserButton"));
    connect(actionButton(), &QPushButton::clicked, this, &UsersSection::_showAddUser);

    _table = new QWidget;
    _table->setObjectName(QStringLiteral("usersTable"));
    _table->setAttribute(Qt::WA_StyledBackground);
    _table->setStyleSheet(
        QStringLiteral("QWidget#usersTable { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(theme::border.name()));
    auto *column = new QVBoxLayout(_table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *heading = new QWidget(_table);
    auto *headingLine = new QHBoxLayout(heading);
    headingLine->setContentsMargins(16, 12, 16, 12);
    const QStringList titles{QStringLiteral("Name"), QStringLiteral("Email"), QStringLiteral("Role"),
                             QStringLiteral("Status"), QString()};
    const int stretches[] = {3, 3, 2, 2, 1};
    for (int i = 0; i < titles.size(); ++i) {
        auto *label = plainLabel(titles.at(i), heading);
        label->setStyleSheet(
            QStringLiteral("font-size: 12px; font-weight: 700; color: %1;").arg(theme::textMuted.name()));
        headingLine->addWidget(label, stretches[i]);
    }
    column->addWidget(heading);
    auto *scroll = new QScrollArea(_table);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setObjectName(QStringLiteral("usersScroll"));
    // A Tab stop of its own, whose arrows scroll a long list: named for screen readers.
    scroll->setAccessibleName(QStringLiteral("Users"));
    column->addWidget(scroll, 1);
    content()->addWidget(_table, 1);
    renderTable();
    _load();
}

QString UsersSection::roleLabel(const QString &role)
{
    if (role == QLatin1String("super_admin"))
        return QStringLiteral("Super Admin");
    if (role == QLatin1String("tenant_admin"))
        return QStringLiteral("Admin");
    if (role == QLatin1String("supervisor"))
        return QStringLiteral("Supervisor");
    if (role == QLatin1String("pharmacist"))
        return QStringLiteral("Pharmacist");
    return QStringLiteral("Staff");
}

void UsersSection::renderTable()
{
    auto *rows = new QWidget;
    rows->setObjectName(QStringLiteral("userRows"));
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (_users.isEmpty()) {
        auto *none = plainLabel(QStringLiteral("No users yet"), rows);
        none->setObjectName(QStringLiteral("noUsersText"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(
            QStringLiteral("font-size: 13px; color: %1; padding: 30px;").arg(theme::textMuted.name()));
        column->addWidget(none);
    }
    const int stretches[] = {3, 3, 2, 2, 1};
    for (int i = 0; i < _users.size(); ++i) {
        const StaffUser &user = _users.at(i);
        auto *row = new QWidget(rows);
        row->setObjectName(QStringLiteral("userRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("QWidget#userRow { background: %1; border-top: 1px solid %2; }")
                               .arg(i % 2 ? QColor(0xf8, 0xfa, 0xfc).name() : QStringLiteral("white"),
                                    theme::border.name()));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(16, 8, 16, 8);

        auto *nameBox = new QWidget(row);
        auto *nameLine = new QHBoxLayout(nameBox);
        nameLine->setContentsMargins(0, 0, 0, 0);
        auto *avatar = plainLabel(
            user.fullName.isEmpty() ? QStringLiteral("?") : user.fullName.left(1).toUpper(), nameBox);
        avatar->setObjectName(QStringLiteral("userAvatar"));
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setFixedSize(30, 30);
        avatar->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 15px; font-weight: 700;")
                .arg(QColor(0xe0, 0xf2, 0xf1).name(), theme::primaryDark.name()));
        nameLine->addWidget(avatar);
        auto *name = plainLabel(nameBox);
        name->setObjectName(QStringLiteral("userName"));
        name->setText(name->fontMetrics().elidedText(user.fullName, Qt::ElideRight, 180));
        name->setToolTip(user.fullName);
        name->setStyleSheet(
            QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(theme::textPrimary.name()));
        nameLine->addWidget(name, 1);
        line->addWidget(nameBox, stretches[0]);

        auto *email = plainLabel(row);
        email->setText(email->fontMetrics().elidedText(user.email, Qt::ElideRight, 200));
        email->setToolTip(user.email);
        email->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::textMuted.name()));
        line->addWidget(email, stretches[1]);

        auto *badgeBox = new QWidget(row);
        auto *badgeLine = new QHBoxLayout(badgeBox);
        badgeLine->setContentsMargins(0, 0, 0, 0);
        badgeLine->addWidget(pill(roleLabel(user.role), roleColor(user.role), QStringLiteral("roleBadge")));
        badgeLine->addStretch(1);
        line->addWidget(badgeBox, stretches[2]);

        auto *statusBox = new QWidget(row);
        auto *statusLine = new QHBoxLayout(statusBox);
        statusLine->setContentsMargins(0, 0, 0, 0);
        statusLine->addWidget(
            user.isActive ? pill(QStringLiteral("Active"), theme::success, QStringLiteral("statusPill"))
                          : pill(QStringLiteral("Inactive"), theme::textMuted, QStringLiteral("statusPill")));
        statusLine->addStretch(1);
        line->addWidget(statusBox, stretches[3]);

        auto *actions = new QWidget(row);
        auto *actionLine = new QHBoxLayout(actions);
        actionLine->setContentsMargins(0, 0, 0, 0);
        auto *reset =
            settingsform::iconButton(LineIcon::Lock, theme::textMuted, QStringLiteral("Reset password"),
                                     QStringLiteral("resetPasswordButton"));
        reset->setParent(actions);
        connect(reset, &QPushButton::clicked, this, [this, user] { _showResetPassword(user); });
        actionLine->addWidget(reset);
        auto *toggle =
            user.isActive
                ? settingsform::iconButton(LineIcon::EventBusy, theme::error, QStringLiteral("Deactivate"),
                                           QStringLiteral("toggleUserButton"))
                : settingsform::iconButton(LineIcon::Check, theme::success, QStringLiteral("Activate"),
                                           QStringLiteral("toggleUserButton"));
        toggle->setParent(actions);
        connect(toggle, &QPushButton::clicked, this, [this, id = user.id] { _toggle(id); });
        actionLine->addWidget(toggle);
        line->addWidget(actions, stretches[4]);
        column->addWidget(row);
    }
    column->addStretch(1);
    auto *scroll = _table->findChild<QScrollArea *>(QStringLiteral("usersScroll"));
    scroll->setWidget(rows); // deletes the previous rows
    _rows = rows;
}

QCoro::Task<void> UsersSection::_load()
{
    return loadWith<QList<StaffUser>>(repository().fetchUsers(), [this](const QList<StaffUser> &users) {
        _users = users;
        renderTable();
    });
}

QCoro::Task<void> UsersSection::_toggle(QString id)
{
    QPointer<UsersSection> self(this);
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    try {
        co_await repository->toggleUser(id);
    } catch (...) {
        if (self)
            showSnack(failureText());
        co_return;
    }
    if (self)
        co_await _load();
}

void UsersSection::_showAddUser()
{
    QPointer<UsersSection> self(this);
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    // The work runs in a coroutine of its own, with everything it needs by value: the
    // request outlives a dialog closed meanwhile, and with it this callable.
    auto submit = [self, repository](QJsonObject body) {
        return createUserAndReload(repository, self, body);
    };
    auto *dialog = new AddUserDialog(submit, this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

QCoro::Task<void> UsersSection::createUserAndReload(std::shared_ptr<SettingsRepository> repository,
                                                    QPointer<UsersSection> section, QJsonObject body)
{
    co_await repository->createUser(body);
    if (section)
        co_await section->_load();
}

void UsersSection::_showResetPassword(const StaffUser &user)
{
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    auto submit = [repository, id = user.id](QString newPassword) {
        return repository->resetPassword(id, newPassword);
    };
    auto *dialog = new ResetPasswordDialog(user.fullName, submit, this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

UserFormDialog::UserFormDialog(LineIcon icon, const QString &title, const QString &submitLabel,
                               const QString &prefix, QWidget *noticeHost, QWidget *parent)
    : QDialog(parent)
    , _submitLabel(submitLabel)
    , _noticeHost(noticeHost)
{
    setObjectName(prefix + QStringLiteral("Dialog"));
    setWindowTitle(title);
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 18);
    column->setSpacing(10);
    auto *titleLine = new QHBoxLayout;
    auto *iconLabel = plainLabel(this);
    iconLabel->setPixmap(lineIconPixmap(icon, 24, theme::primary, devicePixelRatioF()));
    iconLabel->setAccessibleName(title);
    titleLine->addWidget(iconLabel);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
    titleLine->addWidget(titleLabel, 1);
    column->addLayout(titleLine);
    _form = new QVBoxLayout;
    _form->setSpacing(10);
    column->addLayout(_form);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = settingsform::outlinedButton(QStringLiteral("Cancel"), LineIcon::Delete,
                                                prefix + QStringLiteral("CancelButton"));
    cancel->setIcon(QIcon());
    cancel->setParent(this);
    _cancel = cancel;
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    _submit = settingsform::filledButton(submitLabel, icon, prefix + QStringLiteral("SubmitButton"));
    _submit->setParent(this);
    _submit->setDefault(true);
    buttons->addWidget(_submit);
    column->addSpacing(6);
    column->addLayout(buttons);
}

void UserFormDialog::finishForm(const QList<QWidget *> &fields)
{
    QWidget *previous = nullptr;
    for (QWidget *field : fields) {
        if (previous)
            setTabOrder(previous, field);
        previous = field;
    }
    if (previous)
        setTabOrder(previous, _cancel);
    setTabOrder(_cancel, _submit);
    useFormEnterKeys(this, _submit);
    if (!fields.isEmpty())
        fields.first()->setFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> UserFormDialog::runSubmit(QCoro::Task<void> request, QString busyLabel,
                                            QString successNotice)
{
    QPointer<UserFormDialog> self(this);
    QPointer<QWidget> host = _noticeHost;
    _saving = true;
    markDialogWorkUnderWay(this, true);
    _submit->setEnabled(false);
    _submit->setText(busyLabel);
    try {
        co_await std::move(request);
        if (self) {
            self->accept();
            if (host && !successNotice.isEmpty())
                NoticeBar::show(host, successNotice, NoticeKind::Success);
        }
        co_return;
    } catch (...) {
        if (self && host)
            NoticeBar::show(host, QStringLiteral("Error: ") + currentExceptionText(std::current_exception()),
                            NoticeKind::Error);
    }
    if (!self)
        co_return;
    _saving = false;
    markDialogWorkUnderWay(this, false);
    _submit->setEnabled(true);
    _submit->setText(_submitLabel);
}

AddUserDialog::AddUserDialog(Submit onSubmit, QWidget *noticeHost, QWidget *parent)
    : UserFormDialog(LineIcon::Person, QStringLiteral("Add Staff User"), QStringLiteral("Add User"),
                     QStringLiteral("addUser"), noticeHost, parent)
    , _onSubmit(std::move(onSubmit))
{
    _nameController = settingsform::lineEdit(QStringLiteral("fullNameField"), this);
    _emailController = settingsform::lineEdit(QStringLiteral("emailField"), this);
    _emailController->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    _passwordController = passwordField(QStringLiteral("passwordField"), this);
    _role = new QComboBox(this);
    _role->setObjectName(QStringLiteral("roleBox"));
    _role->setAccessibleName(QStringLiteral("Role"));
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
    const auto check = [](QLabel *label, bool ok, const QString &message) {
        label->setText(message);
        label->setVisible(!ok);
        return ok;
    };
    bool valid = check(_nameError, !_nameController->text().trimmed().isEmpty(), QStringLiteral("Required"));
    valid = check(_emailError, _emailController->text().contains(QLatin1Char('@')),
                  QStringLiteral("Valid email required"))
            && valid;
    valid = check(_passwordError, _passwordController->text().size() >= minPasswordLength,
                  QStringLiteral("Min 6 characters"))
            && valid;
    return valid;
}

QCoro::Task<void> AddUserDialog::submit()
{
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

ResetPasswordDialog::ResetPasswordDialog(const QString &userName, Submit onSubmit, QWidget *noticeHost,
                                         QWidget *parent)
    : UserFormDialog(LineIcon::Lock, QStringLiteral("Reset Password — ") + userName, QStringLiteral("Reset"),
                     QStringLiteral("reset"), noticeHost, parent)
    , _onSubmit(std::move(onSubmit))
{
    setObjectName(QStringLiteral("resetPasswordDialog"));
    _passwordController = passwordField(QStringLiteral("newPasswordField"), this);
    form()->addWidget(settingsform::field(QStringLiteral("New Password"), _passwordController, QString()));
    connect(submitButton(), &QPushButton::clicked, this, [this] { submit(); });
    finishForm({_passwordController});
}

QCoro::Task<void> ResetPasswordDialog::submit()
{
    if (isSaving())
        return []() -> QCoro::Task<void> { co_return; }();
    if (_passwordController->text().size() < minPasswordLength) {
        if (noticeHost())
            NoticeBar::show(noticeHost(), QStringLiteral("Min 6 characters"), NoticeKind::Error);
        return []() -> QCoro::Task<void> { co_return; }();
    }
    return runSubmit(_onSubmit(_passwordController->text()), QStringLiteral("Saving…"),
                     QStringLiteral("Password reset!"));
}

} // namespace tessaro
