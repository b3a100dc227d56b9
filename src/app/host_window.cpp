#include "app/host_window.h"

#include "app/tessaro_app.h"
#include "app/window_channel.h"

namespace tessaro {

HostWindow::HostWindow(ProviderContainer &container, QWidget *parent)
    : QMainWindow(parent)
    , _container(container)
    , _app(nullptr)
{
    setObjectName(QStringLiteral("hostWindow"));
    container.read(windowChannelProvider)
        .setHandler(QStringLiteral("setWindowTitle"),
                    [this](const QVariantList &args) { setWindowTitle(args.value(0).toString()); });
    _app = new TessaroApp(container, this);
    setCentralWidget(_app);
    resize(1280, 800);
}

HostWindow::~HostWindow()
{
    _container.read(windowChannelProvider).removeHandler(QStringLiteral("setWindowTitle"));
}

} // namespace tessaro
