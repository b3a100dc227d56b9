#include "app/host_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QSettings>

#include "app/client_files.h"
#include "app/window_channel.h"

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
    rememberGeometry();
    QMainWindow::closeEvent(event);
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
