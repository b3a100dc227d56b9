/*
 * The settings page: a fixed-width navigation column on the left and, on the right, a pane that
 * holds one section editor. The entries on offer depend on the signed-in role in the auth state.
 * build makes the entries again whenever that state changes or an entry is picked, and it replaces
 * the editor only when the chosen kind of section changes. The navigation column also starts a
 * manual update check, which announces itself with a notice and then shows either an up-to-date
 * notice or the update dialog.
 */
#include "features/settings/settings_screen.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/auth/auth_state_notifier.h"
#include "features/settings/categories_section.h"
#include "features/settings/company_section.h"
#include "features/settings/invoice_section.h"
#include "features/settings/settings_repository.h"
#include "features/settings/users_section.h"
#include "features/settings/warehouse_section.h"
#include "features/update/update_dialog.h"
#include "features/update/update_service.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr int navWidth = 240;

bool isAdministrator(const std::optional<QString> &role)
{
    // Only these two role texts count; an absent role or any other text gets only the two basic
    // sections.
    return role && (*role == QLatin1String("super_admin") || *role == QLatin1String("tenant_admin"));
}

// Users has no return of its own inside the switch; it falls through to the final return, which
// also answers for any value outside the listed sections.
QString entryObjectName(SettingsSection section)
{
    switch (section) {
    case SettingsSection::company:
        return QStringLiteral("companyEntry");
    case SettingsSection::invoice:
        return QStringLiteral("invoiceEntry");
    case SettingsSection::warehouse:
        return QStringLiteral("warehouseEntry");
    case SettingsSection::categories:
        return QStringLiteral("categoriesEntry");
    case SettingsSection::users:
        break;
    }
    return QStringLiteral("usersEntry");
}

} // namespace

// Company and invoice always come first; the other three are appended in this order only for
// administrators. A role of "staff" gets two entries, at indexes 0 and 1, while an administrator
// gets five.
QList<SettingsSectionEntry> visibleSettingsSections(const std::optional<QString> &role)
{
    QList<SettingsSectionEntry> entries{
        {SettingsSection::company, LineIcon::Business, QStringLiteral("Company Profile")},
        {SettingsSection::invoice, LineIcon::LongReceipt, QStringLiteral("Invoice Settings")},
    };
    if (isAdministrator(role)) {
        entries.append({SettingsSection::warehouse, LineIcon::Dashboard, QStringLiteral("Warehouse Layout")});
        entries.append(
            {SettingsSection::categories, LineIcon::InventoryBox, QStringLiteral("Product Categories")});
        entries.append({SettingsSection::users, LineIcon::People, QStringLiteral("User Management")});
    }
    return entries;
}

SettingsScreen::SettingsScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _container(container)
{
    setObjectName(QStringLiteral("settingsPage"));
    setAccessibleName(QStringLiteral("Settings"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    _nav = new QWidget(this);
    _nav->setObjectName(QStringLiteral("settingsNav"));
    // The column keeps its width, while the pane gets stretch 1 and takes the rest.
    _nav->setFixedWidth(navWidth);
    _nav->setAttribute(Qt::WA_StyledBackground);
    _nav->setStyleSheet(
        QStringLiteral(
            "QWidget#settingsNav { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(theme::border.name()));
    auto *navColumn = new QVBoxLayout(_nav);
    navColumn->setContentsMargins(12, 16, 12, 16);
    navColumn->setSpacing(6);
    auto *band = new QHBoxLayout;
    auto *gear = plainLabel(_nav);
    gear->setAccessibleName(QStringLiteral("Settings"));
    gear->setPixmap(lineIconPixmap(LineIcon::Settings, 26, theme::primary, devicePixelRatioF()));
    band->addWidget(gear);
    auto *bandTexts = new QVBoxLayout;
    bandTexts->setSpacing(0);
    auto *title = plainLabel(QStringLiteral("Settings"), _nav);
    title->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 800; color: %1;").arg(theme::textStrong.name()));
    auto *subtitle = plainLabel(QStringLiteral("ERP Configuration"), _nav);
    subtitle->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::textMuted.name()));
    bandTexts->addWidget(title);
    bandTexts->addWidget(subtitle);
    band->addLayout(bandTexts, 1);
    navColumn->addLayout(band);
    navColumn->addSpacing(10);
    _navEntries = new QVBoxLayout;
    _navEntries->setSpacing(4);
    navColumn->addLayout(_navEntries);
    navColumn->addStretch(1);
    auto *divider = new QFrame(_nav);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    navColumn->addWidget(divider);
    auto *check = new QPushButton(lineIconAsIcon(LineIcon::CloudSync, theme::primary),
                                  QStringLiteral("Check for Updates"), _nav);
    check->setObjectName(QStringLiteral("checkForUpdatesButton"));
    check->setAccessibleName(QStringLiteral("Check for Updates"));
    check->setCursor(Qt::PointingHandCursor);
    check->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; border-radius: 8px;"
                       " padding: 8px; font-weight: 600; }"
                       "QPushButton:focus { border: 2px solid %2; }")
            .arg(theme::primary.name(), theme::primaryDark.name()));
    // The returned task is not awaited here; the check protects itself against the screen's
    // removal with its own QPointer.
    connect(check, &QPushButton::clicked, this, [this] { triggerManualUpdateCheck(); });
    navColumn->addWidget(check);
    auto *version = plainLabel(QStringLiteral("Version ") + QString::fromLatin1(appVersion), _nav);
    version->setObjectName(QStringLiteral("settingsVersion"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("font-size: 11px; color: %1;").arg(theme::textMuted.name()));
    navColumn->addWidget(version);
    layout->addWidget(_nav);

    _pane = new QWidget(this);
    _paneLayout = new QVBoxLayout(_pane);
    _paneLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_pane, 1);

    // Rebuilding on every auth change makes the entries follow the role, so losing administrator
    // rights also removes the administrator sections.
    container.listen(authStateProvider, this, [this] { build(); });
    build();
}

void SettingsScreen::selectEntry(int index)
{
    // The index is stored before build runs, because build reads it to mark the entry and to
    // choose the section.
    _selectedIndex = index;
    build();
    // The entries are made again: the keys stay on the one chosen, one Tab away from
    // its section, instead of falling out of the page.
    if (QLayoutItem *item = _navEntries->itemAt(_selectedIndex); item && item->widget())
        item->widget()->setFocus(Qt::OtherFocusReason);
}

void SettingsScreen::build()
{
    _entries = visibleSettingsSections(_container.read(authStateProvider).state().role);
    // Example: an administrator on User Management (index 4) whose role drops to staff now has two
    // entries, so the selection falls back to 0, Company Profile.
    if (_selectedIndex >= _entries.size() || _selectedIndex < 0)
        _selectedIndex = 0;

    // Taking item 0 until none is left empties the layout.
    while (QLayoutItem *item = _navEntries->takeAt(0)) {
        // The pressed entry is still sending its signal.
        item->widget()->hide();
        // The widget is hidden at once but deleted later: the clicked button's slot is still
        // running through selectEntry into this loop.
        item->widget()->deleteLater();
        // This deletes only the layout item; the widget is handled by the deleteLater above.
        delete item;
    }
    for (int i = 0; i < _entries.size(); ++i) {
        const SettingsSectionEntry &entry = _entries.at(i);
        const bool selected = i == _selectedIndex;
        auto *button = new QPushButton(
            lineIconAsIcon(entry.icon, selected ? theme::primary : theme::textMuted), entry.label, _nav);
        button->setObjectName(entryObjectName(entry.section));
        button->setAccessibleName(entry.label);
        button->setCheckable(true);
        button->setChecked(selected);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(
            QStringLiteral(
                "QPushButton { text-align: left; padding: 9px 10px; border: none; border-radius: 8px;"
                " font-size: 13px; color: %1; background: transparent; font-weight: %2; }"
                "QPushButton:checked { background: %3; color: %4; }"
                "QPushButton:focus { border: 1px solid %4; }")
                .arg(theme::textPrimary.name(), selected ? QStringLiteral("700") : QStringLiteral("500"),
                     QColor(0xe0, 0xf2, 0xf1).name(), theme::primaryDark.name()));
        // Each lambda captures a position in the current list, not a section; every build makes
        // new buttons and new lambdas to match the new list.
        connect(button, &QPushButton::clicked, this, [this, i] { selectEntry(i); });
        _navEntries->addWidget(button);
    }

    // Another kind of section discards the editor on show with its edits; the same one
    // keeps it.
    const SettingsSection wanted = _entries.at(_selectedIndex).section;
    // Pressing the shown entry again, or an auth change that keeps the same section, leaves the
    // editor and its unsaved edits in place.
    if (_shownSection == wanted && _editor)
        return;
    if (_editor) {
        _paneLayout->removeWidget(_editor);
        _editor->hide();
        // The old editor leaves the layout and the screen right away and is destroyed once control
        // returns to the event loop.
        _editor->deleteLater();
    }
    // Every editor receives the same shared repository from the container.
    const std::shared_ptr<SettingsRepository> repository = _container.readShared(settingsRepositoryProvider);
    switch (wanted) {
    case SettingsSection::company:
        _editor = new CompanySection(_container, repository, _pane);
        break;
    case SettingsSection::invoice:
        _editor = new InvoiceSection(repository, {}, _pane);
        break;
    case SettingsSection::warehouse:
        _editor = new WarehouseSection(repository, _pane);
        break;
    case SettingsSection::categories:
        _editor = new CategoriesSection(repository, _pane);
        break;
    case SettingsSection::users:
        _editor = new UsersSection(repository, _pane);
        break;
    }
    _paneLayout->addWidget(_editor);
    // This is recorded so that the next build can tell whether the section changed.
    _shownSection = wanted;
}

QCoro::Task<void> SettingsScreen::triggerManualUpdateCheck()
{
    // The screen can be destroyed while the check is awaited; the QPointer reports that
    // afterwards.
    QPointer<SettingsScreen> self(this);
    std::shared_ptr<UpdateService> service = _container.readShared(updateServiceProvider);
    NoticeBar::show(this, QStringLiteral("Checking for updates..."), NoticeKind::Accent, 1000);
    const std::optional<AppUpdateInfo> update = co_await service->checkForUpdates();
    // Once the screen is gone, the coroutine stops before touching any of its members.
    if (!self)
        co_return;
    // An empty result means no update is available; otherwise the dialog opens with the update
    // that was found.
    if (!update) {
        NoticeBar::show(this, QStringLiteral("Morvane Zevo is up to date!"), NoticeKind::Success);
        co_return;
    }
    UpdateDialog::open(_container, this, *update);
}

} // namespace tessaro
