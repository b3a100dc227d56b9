/*
 * Shows the store's staff users as a table and runs the user actions on it. The constructor builds
 * a fixed header and an empty scroll area, then starts load(), which fetches the users, keeps them
 * in _users and calls renderTable to replace every row. Each row's buttons call toggleUser or open
 * the reset-password dialog, and the "Add User" button opens the add-user dialog. After a toggle
 * or an add, the whole list is fetched again from the server rather than edited in place.
 * Coroutines hold the repository by shared pointer and watch the section through QPointer.
 */
#include "features/settings/users_section.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/settings/add_user_dialog.h"
#include "features/settings/reset_password_dialog.h"
#include "features/settings/settings_form_parts.h"
#include "features/settings/settings_repository.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Covers the same roles as roleLabel; an empty or unknown role falls to the last colour, matching
// its "Staff" label.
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

// A rounded badge: the background uses the colour's own channels at alpha 28 of 255, a faint tint,
// with the text in the full colour.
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
} // namespace

UsersSection::UsersSection(std::shared_ptr<SettingsRepository> repository, QWidget *parent)
    : SectionEditor(std::move(repository),
                    {QStringLiteral("User Management"), QStringLiteral("Manage staff access and permissions"),
                     LineIcon::People},
                    parent, true, QStringLiteral("Add User"), LineIcon::Person)
{
    setObjectName(QStringLiteral("usersSection"));
    actionButton()->setObjectName(QStringLiteral("addUserButton"));
    connect(actionButton(), &QPushButton::clicked, this, &UsersSection::showAddUser);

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
    // The empty last title heads the action buttons. These stretches must stay equal to those in
    // renderTable, or the header and the rows no longer line up.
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
    // renderTable finds this scroll area by this object name, so the two must change together.
    scroll->setObjectName(QStringLiteral("usersScroll"));
    // A Tab stop of its own, whose arrows scroll a long list: named for screen readers.
    scroll->setAccessibleName(QStringLiteral("Users"));
    column->addWidget(scroll, 1);
    content()->addWidget(_table, 1);
    // Renders once with no users, so "No users yet" shows until the fetch returns; the constructor
    // does not wait on load's task.
    renderTable();
    load();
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
    // Builds a fresh rows widget on each call instead of updating the old one; with no users it
    // holds only the placeholder, and the loop adds nothing.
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
        // Odd rows get a light tint and even rows white, striping the list: row 0 white, row 1
        // tinted, row 2 white.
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
        // Long names and emails are cut with an ellipsis at 180 and 200 pixels in the label's
        // font; the tooltip keeps the full text.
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
        // Named for its row: a screen reader walking the list hears whose.
        reset->setAccessibleName(QStringLiteral("Reset password of ") + user.fullName);
        // The lambda copies the whole user, so the dialog still gets this user's data after a
        // reload has replaced _users.
        connect(reset, &QPushButton::clicked, this, [this, user] { showResetPassword(user); });
        actionLine->addWidget(reset);
        auto *toggle =
            user.isActive
                ? settingsform::iconButton(LineIcon::EventBusy, theme::error, QStringLiteral("Deactivate"),
                                           QStringLiteral("toggleUserButton"))
                : settingsform::iconButton(LineIcon::Check, theme::success, QStringLiteral("Activate"),
                                           QStringLiteral("toggleUserButton"));
        toggle->setParent(actions);
        // Appends the user's name to the accessible name the helper gave, for example "Deactivate"
        // followed by a space and the name.
        toggle->setAccessibleName(toggle->accessibleName() + QLatin1Char(' ') + user.fullName);
        // Only the id is captured and sent: the toggle carries no wanted state, so the result is
        // whatever the server applies.
        connect(toggle, &QPushButton::clicked, this, [this, id = user.id] { toggleUser(id); });
        actionLine->addWidget(toggle);
        line->addWidget(actions, stretches[4]);
        column->addWidget(row);
    }
    column->addStretch(1);
    auto *scroll = _table->findChild<QScrollArea *>(QStringLiteral("usersScroll"));
    scroll->setWidget(rows); // deletes the previous rows
    _rows = rows;
}

QCoro::Task<void> UsersSection::load()
{
    // The callback replaces the whole list and redraws all rows from it.
    return loadWith<QList<StaffUser>>(repository().fetchUsers(), [this](const QList<StaffUser> &users) {
        _users = users;
        renderTable();
    });
}

QCoro::Task<void> UsersSection::toggleUser(QString id)
{
    // The id is held by value and the repository by shared pointer, so both outlive this section
    // if it is deleted during the request.
    QPointer<UsersSection> self(this);
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    try {
        co_await repository->toggleUser(id);
    } catch (...) {
        if (self)
            showSnack(failureText());
        co_return;
    }
    // On success the list is fetched again, so the row shows the state the server now holds.
    if (self)
        co_await load();
}

void UsersSection::showAddUser()
{
    QPointer<UsersSection> self(this);
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    // The work runs in a coroutine of its own, with everything it needs by value: the
    // request outlives a dialog closed meanwhile, and with it this callable.
    auto submit = [self, repository](QJsonObject body) {
        return createUserAndReload(repository, self, body);
    };
    // The section is both notice host and parent of the dialog, which deletes itself when closed.
    auto *dialog = new AddUserDialog(submit, this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

// Static and given everything by value, so it reaches the section only through the QPointer; a
// failing createUser leaves the task before the reload and passes the exception to whoever awaits
// it.
QCoro::Task<void> UsersSection::createUserAndReload(std::shared_ptr<SettingsRepository> repository,
                                                    QPointer<UsersSection> section, QJsonObject body)
{
    co_await repository->createUser(body);
    if (section)
        co_await section->load();
}

void UsersSection::showResetPassword(const StaffUser &user)
{
    const std::shared_ptr<SettingsRepository> repository = repositoryShared();
    // Only the id and the new password go to the repository; the table is not reloaded, since it
    // shows no password.
    auto submit = [repository, id = user.id](QString newPassword) {
        return repository->resetPassword(id, newPassword);
    };
    // The full name goes to the dialog; like the add-user dialog, it reports to this section and
    // deletes itself when closed.
    auto *dialog = new ResetPasswordDialog(user.fullName, submit, this, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace tessaro
