#pragma once

#include <QMainWindow>

#include <qcoro/qcorotask.h>

#include "app/tessaro_app.h"

namespace tessaro {

class ProviderContainer;
class SignedInSession;

// The native window that hosts the client. It answers the window channel's
// "setWindowTitle" by setting its caption. Closed while signed in, it first asks what a
// sign-out asks (see SessionLeaving), and closes only when the clerk says so or nothing
// waits; on the sign-in and terms screens it closes at once.
class HostWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The root follows the session as `following` says (see TessaroApp).
    explicit HostWindow(ProviderContainer &container, QWidget *parent = nullptr,
                        TessaroApp::SessionFollowing following = TessaroApp::SessionFollowing::Now);
    ~HostWindow() override;

    TessaroApp *app() const { return _app; }

    // Shows the window where and as large as the user left it when it last closed; on
    // the first start, maximised over the screen's available area (a counter PC's
    // screen is often no larger than 1366x768, so the client takes all of it).
    void showAsLastLeft();

    // Where the window's place and size are kept between starts (QSettings).
    static QString geometryKey();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Leaves `session` its one way (see SessionLeaving), and closes the window for real
    // when the clerk answers "Close" or nothing waits.
    QCoro::Task<void> closeWhenAnswered(SignedInSession &session);
    void rememberGeometry();
    // The window asks its content's least width, but never more than its screen has:
    // a page that asks more (a pane opened, long data) is squeezed, never widens the
    // window past the screen's edge for the rest of the run.
    void keepWithinScreen();

    ProviderContainer &_container;
    TessaroApp *_app;
    // The clerk's "Close" (or nothing waiting): the next close event is the real one.
    bool _closeAnswered = false;
};

} // namespace tessaro
