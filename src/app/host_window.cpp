#include "app/host_window.h"

#include <algorithm>
#include <utility>

#include <QCloseEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSettings>

#include "app/client_files.h"
#include "app/window_channel.h"
#include "features/session/session_leaving.h"
#include "features/session/signed_in_session.h"
#include "shared/widgets/pending_booking_prompt.h"

namespace tessaro {

HostWindow::HostWindow(ProviderContainer &container, QWidget *parent, TessaroApp::SessionFollowing following)
    : QMainWindow(parent)
    , _container(container)
    , _app(nullptr)
{
    setObjectName(QStringLiteral("hostWindow"));
    container.read(windowChannelProvider)
        .setHandler(QStringLiteral("setWindowTitle"),
                    [this](const QVariantList &args) { setWindowTitle(args.value(0).toString()); });
    _app = new TessaroApp(container, this, following);
    setCentralWidget(_app);
    // A least width of our own, so that the layout never sets one (and grows the
    // window to it) before keepWithinScreen() has had its say.
    setMinimumWidth(1);
}

HostWindow::~HostWindow()
{
    _container.read(windowChannelProvider).removeHandler(QStringLiteral("setWindowTitle"));
}

QString HostWindow::geometryKey()
{
    return QStringLiteral("window/geometry");
}

void HostWindow::showAsLastLeft()
{
    const QByteArray stored = QSettings().value(geometryKey()).toByteArray();
    if (!stored.isEmpty() && restoreGeometry(stored)) {
        show();
        return;
    }
    // Without a window manager (a kiosk session) a maximised state alone gives no size:
    // the window is placed over the available area first.
    if (QScreen *screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
}

void HostWindow::closeEvent(QCloseEvent *event)
{
    SignedInSession *session = _app->signedInSession();
    if (session && isVisible() && !std::exchange(_closeAnswered, false)) {
        // What waits is counted on the database thread: the window stays open until the
        // count, and the clerk's answer when anything waits, are in. A close while this
        // one or a sign-out is counting or asking asks nothing: the open question stays.
        event->ignore();
        closeWhenAnswered(*session);
        return;
    }
    _closeAnswered = false;
    rememberGeometry();
    QMainWindow::closeEvent(event);
}

QCoro::Task<void> HostWindow::closeWhenAnswered(SignedInSession &session)
{
    QPointer<HostWindow> self(this);
    const SessionLeaving::Answer answer = co_await session.leaving().ask(this, Leaving::Close);
    // A session that ended before it was asked about leaves the sign-in screen, which
    // closes at once.
    if (!self || (answer != SessionLeaving::Answer::leave && answer != SessionLeaving::Answer::ended))
        co_return;
    // Answered: a close the clerk asks for again before the one below is the real one.
    _closeAnswered = true;
    // Closed from the event loop, never from inside the close event that asked.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible())
                close();
        },
        Qt::QueuedConnection);
}

bool HostWindow::event(QEvent *event)
{
    // The layout has taken in its content's new sizes before the window sees this.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::ScreenChangeInternal)
        keepWithinScreen();
    return handled;
}

void HostWindow::keepWithinScreen()
{
    if (!layout())
        return;
    const int wanted = std::max(1, layout()->totalMinimumSize().width());
    int least = wanted;
    if (const QScreen *screen = this->screen()) {
        const int frame = frameGeometry().width() - geometry().width();
        least = std::min(wanted, std::max(1, screen->availableGeometry().width() - frame));
    }
    if (minimumWidth() != least)
        setMinimumWidth(least);
}

void HostWindow::rememberGeometry()
{
    QSettings settings;
    settings.setValue(geometryKey(), saveGeometry());
    settings.sync();
    // The settings file and the client's folder for it are the client's own.
    keepClientFilesToOwner();
}

} // namespace tessaro
