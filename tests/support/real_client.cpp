#include "support/real_client.h"

#include <unistd.h>

#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsItem>
#include <QMouseEvent>
#include <QtEndian>
#include <QRect>
#include <QTest>

#include "features/auth/sign_in_card.h"
#include "features/auth/sign_in_stage.h"

namespace tessaro::test {

namespace {

// The client's window title until a company name is loaded.
const QString windowTitle = QStringLiteral("Morvane plus");

bool waitForProcess(QProcess &process, int timeoutMs)
{
    // The fake server lives in this process: keep its events flowing while waiting.
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

// The part `area` of an X window dump of a 24-bit screen (3 or 4 bytes a pixel, least
// significant first, as Xvfb keeps it), or a null image for any other kind.
QImage fromXwd(const QByteArray &dump, QRect area)
{
    constexpr int headerFields = 25;
    if (dump.size() < headerFields * 4)
        return {};
    const auto field = [&](int index) {
        return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(dump.constData()) + index * 4);
    };
    const quint32 headerSize = field(0), depth = field(3), width = field(4), height = field(5),
                  byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                  colours = field(19);
    const quint32 pixelBytes = bitsPerPixel / 8;
    // Each colour map entry takes 12 bytes.
    const qint64 start = qint64(headerSize) + qint64(colours) * 12;
    if (depth != 24 || (pixelBytes != 3 && pixelBytes != 4) || byteOrder != 0 || width == 0 || height == 0
        || bytesPerLine < width * pixelBytes || start + qint64(bytesPerLine) * height > dump.size())
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    for (quint32 y = 0; y < height; ++y) {
        const auto *line =
            reinterpret_cast<const uchar *>(dump.constData() + start + qint64(y) * bytesPerLine);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(int(y)));
        for (quint32 x = 0; x < width; ++x) {
            const uchar *pixel = line + x * pixelBytes;
            out[x] = qRgb(pixel[2], pixel[1], pixel[0]);
        }
    }
    return image;
}

} // namespace

VirtualDisplay::~VirtualDisplay()
{
    if (_xvfb.state() != QProcess::NotRunning) {
        _xvfb.terminate();
        if (!_xvfb.waitForFinished(3000))
            _xvfb.kill();
        _xvfb.waitForFinished(3000);
    }
}

bool VirtualDisplay::start(QString *error)
{
    const QString chosen = qEnvironmentVariable("TESSARO_XVFB_DISPLAY");
    QStringList arguments;
    if (!chosen.isEmpty())
        arguments << chosen;
    else
        arguments << QStringLiteral("-displayfd") << QStringLiteral("1");
    arguments << QStringLiteral("-screen") << QStringLiteral("0") << QStringLiteral("1600x1200x24")
              << QStringLiteral("-nolisten") << QStringLiteral("tcp");
    _xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    _xvfb.start(QStringLiteral("Xvfb"), arguments);
    if (!_xvfb.waitForStarted(5000)) {
        *error = QStringLiteral("Xvfb cannot be started (%1): run scripts/install-deps.sh")
                     .arg(_xvfb.errorString());
        return false;
    }
    if (chosen.isEmpty()) {
        // With -displayfd the server writes its display number once it listens.
        if (!QTest::qWaitFor([&] { return _xvfb.canReadLine() || _xvfb.state() == QProcess::NotRunning; },
                             10000)
            || !_xvfb.canReadLine()) {
            *error = QStringLiteral("Xvfb did not start: %1")
                         .arg(QString::fromLocal8Bit(_xvfb.readAllStandardError()));
            return false;
        }
        _name = QLatin1Char(':') + QString::fromLatin1(_xvfb.readLine()).trimmed();
        return true;
    }
    _name = chosen;
    // Ready once a client can talk to it.
    const bool ready = QTest::qWaitFor(
        [&] {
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

RealClient::RealClient(const VirtualDisplay &display, const QString &apiBaseUrl)
    : _display(display.name())
    , _apiBaseUrl(apiBaseUrl)
{}

RealClient::~RealClient()
{
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(5000))
            _process.kill();
        _process.waitForFinished(3000);
    }
}

QString RealClient::executable()
{
    const QString given = qEnvironmentVariable("TESSARO_CLIENT_EXE");
    if (!given.isEmpty())
        return given;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessaro"));
}

bool RealClient::start(QString *error, int timeoutMs)
{
    const QString home = _home.path();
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

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("TESSARO_ENV_FILE"), envFile);
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    // No credential store: the tokens live for this run only, and the user's own
    // keyring is never touched.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-bus").arg(home));
    _process.setProcessEnvironment(environment);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start(executable(), {});
    if (!_process.waitForStarted(5000)) {
        *error = QStringLiteral("%1 cannot be started: %2").arg(executable(), _process.errorString());
        return false;
    }
    QString found;
    const bool shown = QTest::qWaitFor(
        [&] {
            if (!isRunning())
                return true;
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
    _window = found.trimmed().section(QLatin1Char('\n'), 0, 0);
    return true;
}

bool RealClient::isRunning() const
{
    return _process.state() == QProcess::Running;
}

QString RealClient::output()
{
    _output += QString::fromLocal8Bit(_process.readAll());
    return _output;
}

QSize RealClient::windowSize()
{
    QString text;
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

bool RealClient::resizeWindow(const QSize &size)
{
    if (!xdotool({QStringLiteral("windowsize"), _window, QString::number(size.width()),
                  QString::number(size.height())}))
        return false;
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
    QTest::qWait(50);
    return xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

bool RealClient::type(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text});
}

bool RealClient::keys(const QString &names)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")}
                   + names.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QImage RealClient::grab(const QString &pngPath)
{
    QString geometry;
    if (!xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), _window}, &geometry))
        return {};
    QRect area;
    for (const QString &line : geometry.split(QLatin1Char('\n'))) {
        const QString value = line.section(QLatin1Char('='), 1);
        if (line.startsWith(QLatin1String("X=")))
            area.moveLeft(value.toInt());
        else if (line.startsWith(QLatin1String("Y=")))
            area.moveTop(value.toInt());
        else if (line.startsWith(QLatin1String("WIDTH=")))
            area.setWidth(value.toInt());
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            area.setHeight(value.toInt());
    }
    // The whole screen, not the window alone: a dialog is a window of its own.
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    dump.setProcessEnvironment(environment);
    dump.start(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-root")});
    if (!dump.waitForStarted(5000) || !waitForProcess(dump, 15000))
        return {};
    const QImage shown = fromXwd(dump.readAllStandardOutput(), area);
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
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime are the 14th and 15th fields of the whole line.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

bool RealClient::xdotool(const QStringList &arguments, QString *output, int timeoutMs)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), _display);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(5000))
        return false;
    if (!waitForProcess(tool, timeoutMs)) {
        tool.kill();
        tool.waitForFinished(1000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QPoint signInControlCentre(QWidget &screen, const QString &objectName)
{
    auto *stage = screen.findChild<SignInStage *>();
    if (!stage)
        return {};
    auto *control = stage->card()->findChild<QWidget *>(objectName);
    if (!control)
        return {};
    const QPointF inCard = control->mapTo(stage->card(), QPointF(control->rect().center()));
    // The card leans toward the pointer, so the point moves a little as the pointer
    // goes there: follow it until it stays put.
    QPointF onViewport = stage->cardPointOnScreen(inCard);
    for (int step = 0; step < 10; ++step) {
        QMouseEvent move(QEvent::MouseMove, onViewport, stage->viewport()->mapToGlobal(onViewport),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(stage->viewport(), &move);
        const QPointF next = stage->cardPointOnScreen(inCard);
        const bool settled = std::hypot(next.x() - onViewport.x(), next.y() - onViewport.y()) < 0.5;
        onViewport = next;
        if (settled)
            break;
    }
    return stage->viewport()->mapTo(screen.window(), onViewport.toPoint());
}

} // namespace tessaro::test
