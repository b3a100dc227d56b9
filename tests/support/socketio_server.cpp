/*
 * Runs the Node socket.io script as a child process and turns each JSON object line on its
 * standard output into a record, kept until the next start; error output is gathered apart.
 * start() stops any running server, launches the script with the port and heartbeat values, and
 * waits for a "listening" record to learn the real port. Commands reach the script as compact JSON
 * lines on its standard input. pause() and resume() freeze and thaw the process with SIGSTOP and
 * SIGCONT.
 */
#include "support/socketio_server.h"

#include <signal.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include "support/async.h"

namespace tessaro::test {

namespace {

// Empty when unset: missingInstall() then skips the npm check, and unavailableReason() reports the
// unset variable.
QString testsDir()
{
    return qEnvironmentVariable("TESSARO_TESTS_DIR");
}

QString nodeProgram()
{
    // "nodejs" is tried only when "node" is not on the PATH; an empty result means neither was
    // found.
    QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        node = QStandardPaths::findExecutable(QStringLiteral("nodejs"));
    return node;
}

} // namespace

SocketIoTestServer::SocketIoTestServer(QObject *parent)
    : QObject(parent)
{
    // Error output is kept off standard output, so it never mixes into the JSON lines readOutput()
    // parses.
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&_process, &QProcess::readyReadStandardOutput, this, &SocketIoTestServer::readOutput);
    connect(&_process, &QProcess::readyReadStandardError, this,
            [this] { _stderr += QString::fromUtf8(_process.readAllStandardError()); });
}

SocketIoTestServer::~SocketIoTestServer()
{
    stop();
}

QString SocketIoTestServer::missingInstall()
{
    if (nodeProgram().isEmpty())
        return QStringLiteral("node is not installed: run scripts/install-deps.sh");
    if (!testsDir().isEmpty()
        && !QFileInfo::exists(
            QDir(testsDir()).filePath(QStringLiteral("node_modules/socket.io/package.json"))))
        return QStringLiteral("the socket.io npm package is missing: run \"npm ci\" in %1").arg(testsDir());
    return {};
}

QString SocketIoTestServer::unavailableReason()
{
    if (QString missing = missingInstall(); !missing.isEmpty())
        return missing;
    if (testsDir().isEmpty())
        return QStringLiteral("TESSARO_TESTS_DIR is not set: run the realtime tests through ctest");
    return {};
}

bool SocketIoTestServer::start(quint16 port, SocketIoServerOptions options)
{
    stop();
    // Clearing the records means the "listening" wait below can only be met by this run's record,
    // not one left from an earlier start.
    _records.clear();
    _stderr.clear();
    _process.setWorkingDirectory(testsDir());
    _process.start(nodeProgram(), {QDir(testsDir()).filePath(QStringLiteral("support/socketio/server.js")),
                                   QString::number(port), QString::number(options.pingIntervalMs),
                                   QString::number(options.pingTimeoutMs)});
    // Node loads socket.io before it listens: on two busy cores that alone has taken
    // more than 10 s, so the limit only catches a server that never comes up.
    if (!_process.waitForStarted(30000))
        return false;
    // The condition can only turn true as readOutput() appends records, which happens while the
    // wait lets events run.
    const bool listening = waitFor([this] { return !records(QStringLiteral("listening")).isEmpty(); }, 60000);
    if (!listening) {
        stop();
        return false;
    }
    // With port 0, the script chooses a free port, and only its "listening" record tells which
    // one.
    _port = quint16(records(QStringLiteral("listening")).first().value(QLatin1String("port")).toInt());
    return true;
}

void SocketIoTestServer::stop()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    resume();
    _process.kill();
    // The wait is capped at 5 s; a process still running after that is not waited for again.
    _process.waitForFinished(5000);
}

void SocketIoTestServer::pause()
{
    if (_process.state() == QProcess::Running)
        ::kill(pid_t(_process.processId()), SIGSTOP);
}

void SocketIoTestServer::resume()
{
    if (_process.state() == QProcess::Running)
        ::kill(pid_t(_process.processId()), SIGCONT);
}

QString SocketIoTestServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_port);
}

void SocketIoTestServer::emitEvent(const QString &event, const QJsonArray &args)
{
    send(QJsonObject{{QStringLiteral("emit"), event}, {QStringLiteral("args"), args}});
}

void SocketIoTestServer::requireToken(const QString &token)
{
    send(QJsonObject{{QStringLiteral("requireToken"), token}});
    // Returns once a "requireToken" record exists, so a connection made afterwards meets the
    // token; a record left by an earlier call in this run already meets the wait.
    waitFor([this] { return !records(QStringLiteral("requireToken")).isEmpty(); });
}

QList<QJsonObject> SocketIoTestServer::records(const QString &type) const
{
    // An empty type returns every record.
    if (type.isEmpty())
        return _records;
    QList<QJsonObject> found;
    for (const QJsonObject &record : _records) {
        if (record.value(QLatin1String("type")).toString() == type)
            found.append(record);
    }
    return found;
}

QList<QJsonObject> SocketIoTestServer::events(const QString &event) const
{
    QList<QJsonObject> found;
    for (const QJsonObject &record : records(QStringLiteral("event"))) {
        if (record.value(QLatin1String("event")).toString() == event)
            found.append(record);
    }
    return found;
}

bool SocketIoTestServer::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return waitUntil(condition, timeoutMs);
}

void SocketIoTestServer::send(const QJsonObject &command)
{
    // The trailing newline ends each command, one compact JSON object per line.
    _process.write(QJsonDocument(command).toJson(QJsonDocument::Compact) + '\n');
}

void SocketIoTestServer::readOutput()
{
    // Only whole lines are taken; a partial line waits for the next readyRead, and lines that are
    // not JSON objects are dropped.
    while (_process.canReadLine()) {
        const QJsonDocument line = QJsonDocument::fromJson(_process.readLine());
        if (line.isObject())
            _records.append(line.object());
    }
}

} // namespace tessaro::test
