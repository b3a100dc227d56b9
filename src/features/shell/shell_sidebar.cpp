#include "features/shell/shell_sidebar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "features/auth/auth_state_notifier.h"
#include "features/session/page_registry.h"
#include "features/session/session_leaving.h"
#include "features/session/shell_state.h"
#include "features/session/signed_in_session.h"
#include "features/shell/morvane_animated_header.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/pending_booking_prompt.h"
#include "features/shell/shell_nav_entry.h"
#include "features/shell/shell_palette.h"
#include "features/shell/shell_sync_box.h"
#include "features/shell/shell_user_card.h"

namespace tessaro {

namespace {

QFrame *dividerLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("sidebarDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(shellpalette::divider.name(QColor::HexArgb)));
    return line;
}

} // namespace

ShellSidebar::ShellSidebar(SignedInSession &session, QWidget *parent)
    : QWidget(parent)
    , _session(session)
    , _state(session.shellState())
{
    using namespace shellpalette;
    setObjectName(QStringLiteral("shellSidebar"));
    setAccessibleName(tr("Main menu"));
    setFixedWidth(fixedWidth);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral(
                      "QWidget#shellSidebar, QWidget#sidebarColumn, QWidget#sidebarFooter { background: %1; }"
                      "QScrollArea#sidebarScroll { background: %1; border: none; }"
                      "QScrollBar:vertical { background: %1; width: 6px; margin: 0; }"
                      "QScrollBar::handle:vertical { background: %2; border-radius: 3px;"
                      " min-height: 24px; }"
                      "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
                      "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical"
                      " { background: none; }")
                      .arg(sidebar.name(), muted.name()));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setAccessibleName(tr("Main menu"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // The entries take focus themselves; the area would be a stop that shows nothing,
    // and it still scrolls a focused entry into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll, 1);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("sidebarColumn"));
    column->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(10, 2, 10, 6);
    layout->setSpacing(2);

    _header = new MorvaneAnimatedHeader(column);
    layout->addWidget(_header);
    layout->addWidget(dividerLine(column));
    layout->addSpacing(4);

    const std::optional<QString> businessType = _state.session().businessType;
    for (const PageEntry &page : PageRegistry::pages()) {
        const int index = page.index;
        auto *entry = new ShellNavEntry(index, page.navItem(businessType), column);
        connect(entry, &ShellNavEntry::clicked, this, [this, index] { _state.onNavItemTapped(index); });
        _entries.append(entry);
        layout->addWidget(entry);
    }

    layout->addStretch(1);
    // Placed before the footer is made: placing reparents the column, which moves its
    // entries to the end of the Tab order, after "Sign out".
    scroll->setWidget(column);

    // The sync block, the user card and "Sign out" stay below the menu, whole and never
    // scrolled away, on however low a screen: the menu above them scrolls instead. They
    // are kept low so that on the common 1366x768 screen the menu needs no scrolling.
    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("sidebarFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    auto *footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(8, 0, 8, 8);
    footerLayout->setSpacing(0);
    footerLayout->addWidget(dividerLine(footer));
    footerLayout->addSpacing(6);
    _syncBox = new ShellSyncBox(footer);
    connect(_syncBox, &ShellSyncBox::refreshRequested, this,
            [this] { _session.refreshPage(_state.pageOnShow()); });
    connect(_syncBox, &ShellSyncBox::forceSyncRequested, this, [this] { _state.forceSync(); });
    footerLayout->addWidget(_syncBox);
    footerLayout->addSpacing(6);

    auto *account = new QHBoxLayout;
    account->setSpacing(6);
    _userCard = new ShellUserCard(footer);
    account->addWidget(_userCard, 1);
    _signOut = new QPushButton(lineIconAsIcon(LineIcon::Logout, signOutText), tr("Sign out"), footer);
    _signOut->setObjectName(QStringLiteral("signOutButton"));
    _signOut->setAccessibleName(tr("Sign out"));
    _signOut->setCursor(Qt::PointingHandCursor);
    _signOut->setIconSize(QSize(14, 14));
    _signOut->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    _signOut->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                       " border-radius: 10px; padding: 0 7px; font-size: 11px; font-weight: 600; }"
                       "QPushButton:hover, QPushButton:focus { background: rgba(248,113,113,0.12);"
                       " border-color: rgba(248,113,113,0.45); }")
            .arg(signOutText.name(), divider.name(QColor::HexArgb)));
    connect(_signOut, &QPushButton::clicked, this, [this] { signOut(); });
    account->addWidget(_signOut);
    footerLayout->addLayout(account);

    outer->addWidget(footer);

    connect(&_state, &ShellState::changed, this, &ShellSidebar::render);
    render();
}

void ShellSidebar::render()
{
    const AuthSession &session = _state.session();
    for (ShellNavEntry *entry : std::as_const(_entries)) {
        entry->setItem(PageRegistry::at(entry->index()).navItem(session.businessType));
        entry->setSelected(entry->index() == _state.pageOnShow());
    }
    _syncBox->setSyncing(_state.sync().isForceSyncing);
    _syncBox->setLastSyncTime(_state.sync().lastSyncTime);
    _userCard->setSession(session);
}

QCoro::Task<void> ShellSidebar::signOut()
{
    QPointer<ShellSidebar> self(this);
    ProviderContainer &container = _state.container();
    // Pressed again while counting, or while a close is being asked about, it asks nothing.
    const SessionLeaving::Answer answer = co_await _session.leaving().ask(window(), Leaving::SignOut);
    if (!self || answer != SessionLeaving::Answer::leave)
        co_return;
    // The root shows the sign-in screen once the session is empty; nothing else to do.
    container.read(authStateProvider).logout();
}

} // namespace tessaro
