#pragma once

#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QImage>
#include <QTemporaryDir>

class QWidget;

namespace tessaro::test {

// A virtual X server (Xvfb) for the real client. TESSARO_XVFB_DISPLAY (":51") chooses
// the display; otherwise the server takes the first free one.
class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    ~VirtualDisplay();

    // False with `error` set when Xvfb cannot be started or a program the real client's
    // tests start is not installed. `screen` is the size of the display's one screen.
    bool start(QString *error, const QSize &screen = QSize(1600, 1200));
    // The programs the virtual display and RealClient start.
    static QStringList requiredPrograms();
    QString name() const { return _name; }

private:
    QProcess _xvfb;
    QString _name;
};

// The real `tessaro` executable on a virtual display, with a home of its own and its
// configuration pointed at `apiBaseUrl`, driven by key and mouse events sent through
// the X server with xdotool.
class RealClient
{
public:
    RealClient(const VirtualDisplay &display, const QString &apiBaseUrl);
    ~RealClient();

    // TESSARO_CLIENT_EXE, or the client beside the running program.
    static QString executable();

    // Starts the client and waits for its window; false with `error` set when it fails.
    bool start(QString *error, int timeoutMs = 20000);
    bool isRunning() const;
    // What the client wrote so far, for failure messages.
    QString output();
    qint64 pid() const { return _process.processId(); }
    QSize windowSize();
    bool resizeWindow(const QSize &size);
    // The client's home folder, where its Documents are.
    QString homePath() const { return _sharedHome.isEmpty() ? _home.path() : _sharedHome; }
    // Starts in the home of `other` (a second client on the same data folder).
    void useHomeOf(const RealClient &other) { _sharedHome = other.homePath(); }
    // Starts on the D-Bus session at `address` (a screen reader's), not on none.
    void useSessionBus(const QString &address) { _sessionBus = address; }
    // Where the client's visible window whose title matches `title` (a dialog, say; a
    // regular expression, as xdotool takes it) lies, in the main window's coordinates;
    // an empty rectangle while there is none.
    QRect windowTitled(const QString &title);
    // Resizes the client's window titled `title` through the X server, without waiting
    // for the client: one that does not answer is resized all the same.
    bool resizeWindowTitled(const QString &title, const QSize &size);
    // Whether the X server gives the keys to the client's window titled `title`.
    bool focusIsOn(const QString &title);

    // Asks the client's main window to close as a window manager does for its close
    // button or Alt+F4 (WM_DELETE_WINDOW); the virtual display has no manager of its own.
    bool askToClose();

    // Input through the X server; positions are in the window's coordinates.
    bool moveTo(const QPoint &position);
    bool click(const QPoint &position);
    bool type(const QString &text);
    // xdotool key names separated by blanks, e.g. "Tab Return".
    bool keys(const QString &names);

    // What the window shows now (with the dialogs drawn over it), or a null image when
    // it cannot be read; also written to `pngPath` when one is given.
    QImage grab(const QString &pngPath = {});

    // CPU time (user and system) the client used so far, in seconds.
    double cpuSeconds() const;

private:
    // The id of the client's visible window titled `title`, or an empty string.
    QString windowId(const QString &title);
    bool xdotool(const QStringList &arguments, QString *output = nullptr, int timeoutMs = 10000);

    QString _display;
    QString _apiBaseUrl;
    QTemporaryDir _home;
    QString _sharedHome;
    QString _sessionBus;
    QProcess _process;
    QString _window;
    QString _output;
};

// Where the control named `objectName` on the card of a sign-in screen (LoginScreen or
// RegisterScreen) is drawn, in window coordinates, when the pointer rests on it: worked
// out on `screen`, a copy of the screen shown offscreen at the client window's size.
QPoint signInControlCentre(QWidget &screen, const QString &objectName);

} // namespace tessaro::test
