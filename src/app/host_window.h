#pragma once

#include <QMainWindow>

namespace tessaro {

class ProviderContainer;
class TessaroApp;

// The native window that hosts the client. It answers the window channel's
// "setWindowTitle" by setting its caption.
class HostWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HostWindow(ProviderContainer &container, QWidget *parent = nullptr);
    ~HostWindow() override;

    TessaroApp *app() const { return _app; }

private:
    ProviderContainer &_container;
    TessaroApp *_app;
};

} // namespace tessaro
