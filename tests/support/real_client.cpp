/*
 * Runs the built client as a separate process on an Xvfb display for end-to-end tests.
 * VirtualDisplay starts Xvfb, either letting it choose a free display number through -displayfd or
 * using one given in the environment. RealClient starts the client there with the test's home, an
 * environment file and a session bus address, then waits for the main window through xdotool.
 * Every later call addresses the window id it finds. Input, geometry and focus go through xdotool
 * runs, closing goes through an X client message, and grab() reads the screen through xcb.
 * signInControlCentre() works on an in-process sign-in screen instead.
 */
#include "support/real_client.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QRect>
#include <QScopeGuard>
#include <QTest>

#include <xcb/xcb.h>

#include "features/auth/sign_in_card.h"
#include "features/auth/sign_in_stage.h"
#include "support/required_program.h"

namespace tessaro::test {

namespace {

// The client's window title until a company name is loaded.
const QString windowTitle = QStringLiteral("Morvane plus");

// Returns false when the timeout passes and leaves the process running, for the caller to kill.
bool waitForProcess(QProcess &process, int timeoutMs)
{
    // The fake server lives in this process: keep its events flowing while waiting.
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

// What the screen of `display` shows in `area`, or a null image when the display cannot
// be read or keeps its pixels in any form but 32 bits (24 of colour) least significant
// first, as Xvfb does. The screen is copied with its windows into a pixmap and read
// from there: a window that lies wholly inside another one reads black when the root
// window itself is read (as `xwd -root` does), although the X server shows it.
QImage readScreen(const QString &display, const QRect &area)
{
    if (area.isEmpty())
        return {};
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return {};
    const xcb_setup_t *setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // Steps through the screens to the one the display string chose; ":1.0" gives screen 0.
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    const xcb_screen_t *screen = screens.data;
    // Only depth 24 with least-significant-byte-first order matches the per-pixel decode below.
    if (screen->root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    // Clipped to the screen, so a window partly off screen yields only its visible part; an area
    // of 400x300 at x=-50 reads as 350x300.
    const QRect inside = area.intersected(QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
    if (inside.isEmpty())
        return {};
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, pixmap, screen->root, quint16(inside.width()),
                      quint16(inside.height()));
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t includeWindows = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    // IncludeInferiors makes the copy from the root take in what the child windows show, not just
    // the root's own background.
    xcb_create_gc(connection, gc, pixmap, XCB_GC_SUBWINDOW_MODE, &includeWindows);
    xcb_copy_area(connection, screen->root, pixmap, gc, qint16(inside.x()), qint16(inside.y()), 0, 0,
                  quint16(inside.width()), quint16(inside.height()));
    // The whole pixmap is read in Z format with every plane (~0u), from the pixmap rather than
    // from the root.
    xcb_get_image_reply_t *reply =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                          quint16(inside.width()), quint16(inside.height()), ~0u),
                            nullptr);
    // Frees the reply, the graphics context and the pixmap on every return from here on.
    const auto release = qScopeGuard([&] {
        free(reply);
        xcb_free_gc(connection, gc);
        xcb_free_pixmap(connection, pixmap);
    });
    // Four bytes per pixel with no row padding are expected; a shorter reply is rejected, and a
    // 100x50 area needs 20000 bytes.
    const qsizetype bytesPerLine = qsizetype(inside.width()) * 4;
    if (!reply || xcb_get_image_data_length(reply) < bytesPerLine * inside.height())
        return {};
    const uchar *data = xcb_get_image_data(reply);
    QImage image(inside.size(), QImage::Format_RGB32);
    for (int y = 0; y < inside.height(); ++y) {
        const uchar *line = data + qsizetype(y) * bytesPerLine;
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        // Each pixel arrives as blue, green, red and a padding byte, and is reordered into
        // qRgb(red, green, blue).
        for (int x = 0; x < inside.width(); ++x)
            out[x] = qRgb(line[x * 4 + 2], line[x * 4 + 1], line[x * 4]);
    }
    return image;
}

} // namespace

QStringList VirtualDisplay::requiredPrograms()
{
    return {QStringLiteral("Xvfb"), QStringLiteral("xdotool")};
}

VirtualDisplay::~VirtualDisplay()
{
    // SIGTERM first, then SIGKILL after three seconds, with a last wait so the process is reaped.
    if (_xvfb.state() != QProcess::NotRunning) {
        _xvfb.terminate();
        if (!_xvfb.waitForFinished(3000))
            _xvfb.kill();
        _xvfb.waitForFinished(3000);
    }
}

bool VirtualDisplay::start(QString *error, const QSize &screen)
{
    // Everything the real client's tests start, checked first: without xdotool no key
    // or click would reach the client, and each page would read as "did not change".
    if (const QString missing = missingProgram(requiredPrograms()); !missing.isEmpty()) {
        *error = missing;
        return false;
    }
    // A display named in the environment, such as ":99", is used as it stands; otherwise Xvfb
    // picks a free number itself.
    const QString chosen = qEnvironmentVariable("TESSARO_XVFB_DISPLAY");
    QStringList arguments;
    if (!chosen.isEmpty())
        arguments << chosen;
    else
        arguments << QStringLiteral("-displayfd") << QStringLiteral("1");
    // Screen 0 at the requested size and 24 bits, so 1280x800 gives "1280x800x24", the depth
    // readScreen() needs. -nolisten tcp leaves only the local socket.
    arguments
        << QStringLiteral("-screen") << QStringLiteral("0")
        << QStringLiteral("%1x%2x24").arg(QString::number(screen.width()), QString::number(screen.height()))
        << QStringLiteral("-nolisten")
        << QStringLiteral("tcp")
        // Without it the server resets whenever its last client leaves (a client that
        // quit, between two tests), and a client starting meanwhile cannot connect.
        << QStringLiteral("-noreset");
    // Standard error is kept apart from the single line that -displayfd writes on standard output.
    _xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    _xvfb.start(QStringLiteral("Xvfb"), arguments);
    if (!_xvfb.waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb cannot be started (%1): run scripts/install-deps.sh")
                     .arg(_xvfb.errorString());
        return false;
    }
    // The wait ends early if Xvfb exits. In either case a complete line must be there, or start()
    // fails with Xvfb's error output.
    if (chosen.isEmpty()) {
        // With -displayfd the server writes its display number once it listens.
        if (!QTest::qWaitFor([&] { return _xvfb.canReadLine() || _xvfb.state() == QProcess::NotRunning; },
                             10000)
            || !_xvfb.canReadLine()) {
            *error = QStringLiteral("Xvfb did not start: %1")
                         .arg(QString::fromLocal8Bit(_xvfb.readAllStandardError()));
            return false;
        }
        // Xvfb writes the bare number, such as "99\n", which becomes ":99".
        _name = QLatin1Char(':') + QString::fromLatin1(_xvfb.readLine()).trimmed();
        return true;
    }
    // With a fixed number Xvfb writes no line, so readiness is probed instead.
    _name = chosen;
    // Ready once a client can talk to it.
    const bool ready = QTest::qWaitFor(
        [&] {
            // Each probe is a fresh xdotool run of up to two seconds against the display, repeated
            // until one exits with 0 or ten seconds pass.
            QProcess probe;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("DISPLAY"), _name);
            probe.setProcessEnvironment(environment);
            probe.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
            return probe.waitForFinished(2000) && probe.exitCode() == 0;
        },
        10000);
    if (!ready)
        *error = QStringLiteral("Xvfb on %1 does not answer: %2")
                     .arg(_name, QString::fromLocal8Bit(_xvfb.readAllStandardError()));
    return ready;
}

// Only the display's name is copied; its Xvfb must keep running for as long as the client is used.
RealClient::RealClient(const VirtualDisplay &display, const QString &apiBaseUrl)
    : _display(display.name())
    , _apiBaseUrl(apiBaseUrl)
{}

// SIGTERM with five seconds to quit, then SIGKILL, then a last wait to reap it.
RealClient::~RealClient()
{
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
        _process.waitForFinished(3000);
    }
}

// An executable named in the environment wins; otherwise the one beside the test binary is used.
QString RealClient::executable()
{
    const QString given = qEnvironmentVariable("TESSARO_CLIENT_EXE");
    if (!given.isEmpty())
        return given;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaro"));
}

bool RealClient::start(QString *error, int timeoutMs)
{
    // Documents and runtime folders are created in the test's home; the runtime folder is made
    // private (0700), as XDG_RUNTIME_DIR requires.
    const QString home = homePath();
    QDir(home).mkpath(QStringLiteral("Documents"));
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString envFile = home + QStringLiteral("/server.env");
    QFile env(envFile);
    if (!env.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(envFile);
        return false;
    }
    const QString origin = _apiBaseUrl.section(QLatin1Char('/'), 0, 2);
    env.write(QStringLiteral("API_BASE_URL=%1\nSOCKET_URL=%2\n").arg(_apiBaseUrl, origin).toUtf8());
    env.close();

    // The test's own environment is kept, with display, platform, settings file, home and XDG
    // folders overridden so the client writes inside the test's home.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TESSARO_ENV_FILE"), envFile);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // No credential store: the tokens live for this run only, and the user's own
    // keyring is never touched. A screen reader's session has no keyring either.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       _sessionBus.isEmpty() ? QStringLiteral("unix:path=%1/no-bus").arg(home) : _sessionBus);
    _process.setProcessEnvironment(environment);
    // Standard output and error arrive as one stream, which output() collects.
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start(executable(), {});
    if (!_process.waitForStarted(5000)) {
        *error = QStringLiteral("%1 cannot be started: %2").arg(executable(), _process.errorString());
        return false;
    }
    QString found;
    // qWaitFor keeps the event loop running between xdotool searches; if the client exits, the
    // wait ends early and the exit is reported below.
    const bool shown = QTest::qWaitFor(
        [&] {
            if (!isRunning())
                return true;
            // Counts only when xdotool succeeds and prints at least one window id.
            return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(pid()), QStringLiteral("--name"),
                            windowTitle},
                           &found, 3000)
                   && !found.trimmed().isEmpty();
        },
        timeoutMs);
    if (!shown || !isRunning()) {
        *error = QStringLiteral("the client's window did not appear: %1").arg(output());
        return false;
    }
    // The first id printed becomes the main window that every later call addresses.
    _window = found.trimmed().section(QLatin1Char('\n'), 0, 0);
    return true;
}

bool RealClient::isRunning() const
{
    return _process.state() == QProcess::Running;
}

QString RealClient::output()
{
    // readAll() consumes what it reads, so the text is accumulated and each call returns
    // everything seen so far.
    _output += QString::fromLocal8Bit(_process.readAll());
    return _output;
}

QSize RealClient::windowSize()
{
    QString text;
    // Only the WIDTH= and HEIGHT= lines are kept, so "WIDTH=800" sets a width of 800. A side whose
    // line is missing stays at -1.
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), _window}, &text))
        return {};
    QSize size;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            size.setWidth(line.mid(6).toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            size.setHeight(line.mid(7).toInt());
    }
    return size;
}

namespace {

// The X=, Y=, WIDTH= and HEIGHT= lines of `xdotool getwindowgeometry --shell`.
QRect geometryOf(const QString &shell)
{
    QRect area;
    for (const QString &line : shell.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        // moveLeft and moveTop keep the size, and setWidth and setHeight keep the corner, so the
        // lines may come in any order. section(1) keeps the text after the first "=", so "X=12"
        // gives "12".
        if (line.startsWith(QLatin1String("X=")))
            area.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            area.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            area.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            area.setHeight(value.toInt());
    }
    return area;
}

} // namespace

QString RealClient::windowId(const QString &title)
{
    QString found;
    // --all: by default a window of the process with any title would match.
    if (!xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(pid()), QStringLiteral("--name"), title},
                 &found, 3000))
        return {};
    // The first matching id, or empty when no window shows that title.
    return found.trimmed().section(QLatin1Char('\n'), 0, 0);
}

QRect RealClient::windowTitled(const QString &title)
{
    const QString window = windowId(title);
    QString main;
    QString shown;
    if (window.isEmpty()
        || !xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), _window}, &main)
        || !xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window}, &shown))
        return {};
    // Made relative to the main window's top left; a dialog at 300,200 over a main window at
    // 100,50 gives 200,150.
    return geometryOf(shown).translated(-geometryOf(main).topLeft());
}

bool RealClient::resizeWindowTitled(const QString &title, const QSize &size)
{
    const QString window = windowId(title);
    return !window.isEmpty()
           && xdotool({QStringLiteral("windowsize"), window, QString::number(size.width()),
                       QString::number(size.height())});
}

bool RealClient::focusIsOn(const QString &title)
{
    const QString window = windowId(title);
    QString focused;
    // xdotool prints the focused window's id in the same decimal form as the search, so the two
    // texts compare directly.
    return !window.isEmpty() && xdotool({QStringLiteral("getwindowfocus")}, &focused)
           && focused.trimmed() == window;
}

bool RealClient::askToClose()
{
    bool known = false;
    // The stored id is the decimal text that xdotool printed; one that does not parse means
    // start() found no window.
    const xcb_window_t window = _window.toUInt(&known);
    if (!known)
        return false;
    xcb_connection_t *connection = xcb_connect(_display.toLocal8Bit().constData(), nullptr);
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    if (xcb_connection_has_error(connection))
        return false;
    // Looks an atom up by name and creates it when absent (only_if_exists is 0); the result is
    // XCB_ATOM_NONE when the server gives no reply.
    const auto atom = [connection](const QByteArray &name) -> xcb_atom_t {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, quint16(name.size()), name.constData()), nullptr);
        const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
        free(reply);
        return found;
    };
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW is what a window manager sends for a
    // window's close button; Qt turns it into a close event.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(QByteArrayLiteral("WM_PROTOCOLS"));
    message.data.data32[0] = atom(QByteArrayLiteral("WM_DELETE_WINDOW"));
    message.data.data32[1] = XCB_CURRENT_TIME;
    if (message.type == XCB_ATOM_NONE || message.data.data32[0] == XCB_ATOM_NONE)
        return false;
    // Sent to the window with an empty event mask, which delivers it to the client that created
    // the window.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char *>(&message));
    // Waited for, so that the server has passed it on before this connection goes.
    xcb_generic_error_t *refused = xcb_request_check(connection, sent);
    free(refused);
    // Only a refusal by the server counts as failure; whether the client actually closes is for
    // the test to check.
    return !refused;
}

bool RealClient::resizeWindow(const QSize &size)
{
    if (!xdotool({QStringLiteral("windowsize"), _window, QString::number(size.width()),
                  QString::number(size.height())}))
        return false;
    // The geometry is polled for up to five seconds until it matches exactly, since windowsize can
    // return before the window has its new size.
    return QTest::qWaitFor([&] { return windowSize() == size; }, 5000);
}

bool RealClient::moveTo(const QPoint &position)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), _window,
                    QString::number(position.x()), QString::number(position.y())});
}

bool RealClient::click(const QPoint &position)
{
    // Moved there first, so the card has leaned toward the pointer before the press.
    if (!moveTo(position))
        return false;
    // Only the card's lean waits on this pause; the click lands on its place either way.
    QTest::qWait(50);
    // Button 1 is the left button, pressed where the pointer now rests.
    return xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool RealClient::type(const QString &text)
{
    // 15 ms between characters, giving the client time to take each key.
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool RealClient::keys(const QString &names)
{
    // Key names are split on blanks, so "ctrl+a BackSpace" becomes two key arguments, sent 30 ms
    // apart.
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")}
                   + names.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QImage RealClient::grab(const QString &pngPath)
{
    QString geometry;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), _window}, &geometry))
        return {};
    // The main window in screen coordinates; readScreen() clips the area to the screen.
    const QRect area = geometryOf(geometry);
    // The whole screen, not the window alone: a dialog is a window of its own.
    const QImage shown = readScreen(_display, area);
    if (shown.isNull())
        return {};
    if (!pngPath.isEmpty())
        shown.save(pngPath);
    return shown;
}

double RealClient::cpuSeconds() const
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command name (which may hold blanks) start at its ")".
    const QByteArray text = stat.readAll();
    // Skipping ") " lands on the third field of the line, the state, so index i here is field i+3
    // of the line.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields of the whole line.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    // Clock ticks become seconds: 250 ticks at 100 per second give 2.5. The result is -1 when the
    // process's stat file cannot be read.
    return ticks / double(sysconf(_SC_CLK_TCK));
}

bool RealClient::xdotool(const QStringList &arguments, QString *output, int timeoutMs)
{
    // A fresh xdotool process for each call, pointed at this client's display.
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(5000))
        return false;
    // A tool that times out is killed, so a hung xdotool does not stay behind.
    if (!waitForProcess(tool, timeoutMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    // The output is stored even when the run fails; only a normal exit with status 0 counts as
    // success.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// Works on an in-process screen widget rather than the real client; returns a null point when no
// stage, or no control of that name, is found.
QPoint signInControlCentre(QWidget &screen, const QString &objectName)
{
    auto *stage = screen.findChild<SignInStage *>();
    if (!stage)
        return {};
    auto *control = stage->card()->findChild<QWidget *>(objectName);
    if (!control)
        return {};
    // The control's centre in card coordinates, which cardPointOnScreen() maps into the viewport
    // according to how the card now leans.
    const QPointF inCard = control->mapTo(stage->card(), QPointF(control->rect().center()));
    // The card leans toward the pointer, so the point moves a little as the pointer
    // goes there: follow it until it stays put.
    QPointF onViewport = stage->cardPointOnScreen(inCard);
    for (int step = 0; step < 10; ++step) {
        // A synthetic move to the current estimate makes the card lean there, and the point is
        // then mapped again.
        QMouseEvent move(QEvent::MouseMove, onViewport, stage->viewport()->mapToGlobal(onViewport),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(stage->viewport(), &move);
        const QPointF next = stage->cardPointOnScreen(inCard);
        // Settled once the point moves less than half a pixel; after ten rounds the last estimate
        // is used anyway.
        const bool settled = std::hypot(next.x() - onViewport.x(), next.y() - onViewport.y()) < 0.5;
        onViewport = next;
        if (settled)
            break;
    }
    // Returned in the coordinates of the screen's top-level window.
    return stage->viewport()->mapTo(screen.window(), onViewport.toPoint());
}

} // namespace tessaro::test
