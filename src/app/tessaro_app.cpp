#include "app/tessaro_app.h"

#include <QVBoxLayout>

#include "app/window_channel.h"
#include "base/app_error.h"
#include "base/debug_log.h"
#include "core/realtime/socket_realtime_service.h"
#include "core/sync/background_sync_service.h"
#include "features/auth/auth_state_notifier.h"
#include "features/auth/eula_screen.h"
#include "features/auth/login_screen.h"
#include "features/session/signed_in_session.h"
#include "features/settings/company_name_provider.h"
#include "features/shell/shell_screen.h"
#include "features/update/startup_update_check.h"
#include "shared/widgets/navigator.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/session_dialogs.h"

namespace tessaro {

namespace {

// Long enough to read after the sign-in screen replaced the page.
constexpr int cutOffNoticeMs = 12000;

} // namespace

TessaroApp::TessaroApp(ProviderContainer &container, QWidget *parent, SessionFollowing following)
    : QWidget(parent)
    , _container(container)
    , _navigator(new Navigator(this))
{
    setObjectName(QStringLiteral("tessaroApp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_navigator);

    // The first frame always shows the sign-in screen; reading the session starts the
    // restore, which swaps the home when it finishes.
    _navigator->setHome(createHome(Home::Login));
    if (following == SessionFollowing::Now)
        followSession();
    else
        sendWindowTitle(defaultCompanyName());
    checkUpdatesAfterFirstFrame(container, this);
}

void TessaroApp::followSession()
{
    if (_following)
        return;
    _following = true;
    _container.listen(authStateProvider, this, [this] {
        onSessionChanged();
        build();
    });
    _container.listen(companyNameProvider, this, [this] { build(); });
    build();
}

SignedInSession *TessaroApp::signedInSession() const
{
    auto *shell = qobject_cast<ShellScreen *>(_navigator->home());
    return shell ? &shell->session() : nullptr;
}

TessaroApp::Home TessaroApp::homeFor(const AuthSession &session)
{
    if (!session.isLoggedIn())
        return Home::Login;
    return session.termsAccepted ? Home::Shell : Home::Eula;
}

void TessaroApp::build()
{
    sendWindowTitle(_container.read(companyNameProvider).state());

    // The home is replaced only when another kind of screen is due: a new token (a
    // refresh) keeps the shell and the bill in progress on it.
    const Home wanted = homeFor(_container.read(authStateProvider).state());
    if (wanted != _currentHome) {
        // The dialogs of a session go with it, before the pages they work on.
        const bool sessionEnds = wanted == Home::Login;
        const QStringList cutOff = sessionEnds ? closeSessionDialogs(window()) : QStringList();
        _currentHome = wanted;
        _navigator->setHome(createHome(wanted));
        if (!cutOff.isEmpty())
            NoticeBar::show(this, cutOffWorkNotice(cutOff), NoticeKind::Warning, cutOffNoticeMs);
    }
}

void TessaroApp::sendWindowTitle(const QString &title)
{
    try {
        _container.read(windowChannelProvider).invokeMethod(QStringLiteral("setWindowTitle"), {title});
    } catch (const std::exception &error) {
        debugLine(QStringLiteral("Failed to set window title: ") + errorText(error));
    }
}

void TessaroApp::onSessionChanged()
{
    const AuthSession &session = _container.read(authStateProvider).state();
    auto &realtime = _container.read(socketRealtimeServiceProvider);
    auto &sync = _container.read(backgroundSyncServiceProvider);
    if (session.isLoggedIn() && session.tenantId) {
        realtime.connectAndJoinTenant(*session.tenantId);
        sync.start();
    } else {
        realtime.disconnect();
        sync.stop();
    }
}

QWidget *TessaroApp::createHome(Home home)
{
    switch (home) {
    case Home::Eula:
        return new EulaScreen(_container);
    case Home::Shell:
        // A session of its own for every sign-in: the states of the last one are gone.
        return new ShellScreen(std::make_unique<SignedInSession>(_container));
    case Home::Login:
        break;
    }
    return new LoginScreen(_container);
}

} // namespace tessaro
