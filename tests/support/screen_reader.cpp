/*
 * Starts a private D-Bus session with dbus-daemon, runs at-spi-bus-launcher on it, switches screen
 * reading on and then reads the client's accessible objects over the accessibility bus. start()
 * must succeed first, and findApplication() then fixes the client's root, from which shown() and
 * shownIn() walk. Every query goes through ask() or property(), which turn a missing or error
 * reply into an invalid QVariant, so each reader falls back to an empty or null result. Events
 * land in onEvent() once start() has matched the signals and registered listenedEvents with the
 * registry; they collect in _events and move _focused. The destructor drops both bus connections
 * and then stops the launcher before the session daemon.
 */
#include "support/screen_reader.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTest>

#include "support/required_program.h"

namespace tessaro::test {

namespace {

const QString launcherName = QStringLiteral("at-spi-bus-launcher");
const QString a11yService = QStringLiteral("org.a11y.Bus");
const QString a11yPath = QStringLiteral("/org/a11y/bus");
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString rootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
const QString accessibleInterface = QStringLiteral("org.a11y.atspi.Accessible");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString tableInterface = QStringLiteral("org.a11y.atspi.Table");
const QString eventInterface = QStringLiteral("org.a11y.atspi.Event.Object");
// Every blocking call in this file waits at most this long for its reply.
constexpr int callTimeoutMs = 15000;
// AT-SPI's relation type "labelled by".
constexpr uint relationLabelledBy = 2;
// No client window holds more objects than this; a walk that meets more is lost in a
// list that never ends, and stops.
constexpr int walkBudget = 4000;

// A session bus of its own: nothing is started on demand on it (no keyring, no portal),
// so the client finds there only what the test put there.
const char sessionConfig[] =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// The events Orca asks the registry for; Qt's bridge sends only those some listener
// asked for.
const QStringList listenedEvents{
    QStringLiteral("object:text-changed"),
    QStringLiteral("object:state-changed:focused"),
    QStringLiteral("object:property-change:accessible-name"),
    QStringLiteral("focus:"),
};

// Reads one (service, object path) structure, AT-SPI's object reference, at the argument's current
// position and advances past it; callers use it inside an array or on a lone structure.
ScreenReader::Node referenceFrom(const QDBusArgument &argument)
{
    ScreenReader::Node node;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> node.service >> path;
    argument.endStructure();
    node.path = path.path();
    return node;
}

// An error reply and a method return with no arguments both count as unanswered, so a caller may
// read constFirst() whenever this is true.
bool answered(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// A process that never started returns at once; otherwise it gets 5 s to end on terminate(), then
// is killed and given 3 s more to be reaped.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(3000);
}

} // namespace

QStringList ScreenReader::requiredPrograms()
{
    return {QStringLiteral("dbus-daemon"), launcherName};
}

QString ScreenReader::nullPath()
{
    return QStringLiteral("/org/a11y/atspi/null");
}

// _connectionName stays empty only when start() never reached the connection step; once set, both
// connections made under it, the accessibility bus and the "-session" one, are dropped.
ScreenReader::~ScreenReader()
{
    if (!_connectionName.isEmpty()) {
        QDBusConnection::disconnectFromBus(_connectionName);
        QDBusConnection::disconnectFromBus(_connectionName + QStringLiteral("-session"));
    }
    // The launcher takes the accessibility bus down with it; the registry leaves once
    // the session is gone.
    stop(_launcher);
    // The session daemon goes last because the launcher's bus lives on it.
    stop(_session);
}

// Each step needs the one before: config file, daemon, its address, a session connection, the
// launcher, the switch, the bus address, the accessibility connection, signal matches, registered
// events. On failure it returns at once, and processes already started are left for the destructor
// to stop.
bool ScreenReader::start(QString *error, const QString &display)
{
    if (const QString missing = missingProgram(requiredPrograms()); !missing.isEmpty()) {
        *error = missing;
        return false;
    }
    if (!_folder.isValid()) {
        *error = QStringLiteral("no temporary folder for the session bus");
        return false;
    }
    const QString configPath = _folder.filePath(QStringLiteral("session.conf"));
    QFile config(configPath);
    // The %1 in the config becomes the temporary folder, so the daemon's socket is created there
    // and vanishes with the folder.
    if (!config.open(QIODevice::WriteOnly)
        || config.write(QString::fromLatin1(sessionConfig).arg(_folder.path()).toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(configPath);
        return false;
    }
    config.close();

    _session.setProcessChannelMode(QProcess::SeparateChannels);
    _session.start(findProgram(QStringLiteral("dbus-daemon")),
                   {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    // --print-address=1 writes the address on stdout; the wait ends on a line or on the daemon's
    // exit, and the second canReadLine() tells an exit from a start.
    if (!QTest::qWaitFor([&] { return _session.canReadLine() || _session.state() == QProcess::NotRunning; },
                         10000)
        || !_session.canReadLine()) {
        *error = QStringLiteral("the session bus did not start: %1")
                     .arg(QString::fromLocal8Bit(_session.readAllStandardError()));
        return false;
    }
    _sessionAddress = QString::fromLatin1(_session.readLine()).trimmed();

    // QDBusConnection names are shared across the process, so each instance takes the next number:
    // the second gets "tessaro-screen-reader-2" and "tessaro-screen-reader-2-session".
    static int made = 0;
    _connectionName = QStringLiteral("tessaro-screen-reader-%1").arg(++made);
    QDBusConnection session =
        QDBusConnection::connectToBus(_sessionAddress, _connectionName + QStringLiteral("-session"));
    if (!session.isConnected()) {
        *error = QStringLiteral("cannot join the session bus: %1").arg(session.lastError().message());
        return false;
    }

    // The launcher keeps its bus's socket in its runtime folder, here the test's own.
    const QString runtime = _folder.filePath(QStringLiteral("runtime"));
    // The runtime folder is made owner-only (rwx for the owner alone).
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), _sessionAddress);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("HOME"), _folder.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The screen-reader switch is kept for this run only, never in the user's settings.
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    _launcher.setProcessEnvironment(environment);
    _launcher.setProcessChannelMode(QProcess::MergedChannels);
    _launcher.start(findProgram(launcherName), {QStringLiteral("--launch-immediately")});
    const auto launcherOutput = [&] { return QString::fromLocal8Bit(_launcher.readAll()); };
    // Up to 15 s for org.a11y.Bus to appear on the session or for the launcher to exit; the
    // launcher's merged output goes into the error.
    if (!QTest::qWaitFor(
            [&] {
                return session.interface()->isServiceRegistered(a11yService)
                       || _launcher.state() == QProcess::NotRunning;
            },
            15000)
        || !session.interface()->isServiceRegistered(a11yService)) {
        *error = QStringLiteral("%1 did not take the session's accessibility bus: %2")
                     .arg(launcherName, launcherOutput());
        return false;
    }

    // Switched on as Orca switches it: Qt's bridge waits for this before it joins.
    QDBusMessage enable =
        QDBusMessage::createMethodCall(a11yService, a11yPath, propertiesInterface, QStringLiteral("Set"));
    enable.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("ScreenReaderEnabled"),
                         QVariant::fromValue(QDBusVariant(true))});
    // Only an error reply to the Set fails the start, since a property Set may return nothing,
    // while GetAddress must return the address it carries.
    const QDBusMessage enabled = session.call(enable, QDBus::Block, callTimeoutMs);
    const QDBusMessage address = session.call(
        QDBusMessage::createMethodCall(a11yService, a11yPath, a11yService, QStringLiteral("GetAddress")),
        QDBus::Block, callTimeoutMs);
    if (enabled.type() == QDBusMessage::ErrorMessage || !answered(address)) {
        *error = QStringLiteral("the accessibility bus did not answer: %1 %2")
                     .arg(enabled.errorMessage(), address.errorMessage());
        return false;
    }
    // The accessibility connection takes the bare name, which is the one the destructor drops
    // alongside the "-session" one.
    _bus = QDBusConnection::connectToBus(address.arguments().constFirst().toString(), _connectionName);
    if (!_bus.isConnected()) {
        *error = QStringLiteral("cannot join the accessibility bus: %1").arg(_bus.lastError().message());
        return false;
    }

    for (const QString &member :
         {QStringLiteral("TextChanged"), QStringLiteral("StateChanged"), QStringLiteral("PropertyChange")}) {
        // Empty service and path match these signals from any sender and any object, so events
        // from every application on the bus reach onEvent().
        if (!_bus.connect(QString(), QString(), eventInterface, member, this, SLOT(onEvent(QDBusMessage)))) {
            *error = QStringLiteral("cannot listen for %1 events").arg(member);
            return false;
        }
    }
    // The first call starts the registry.
    for (const QString &event : listenedEvents) {
        // One RegisterEvent per entry of listenedEvents; the first error ends the start.
        const QDBusMessage registered = _bus.call(
            QDBusMessage::createMethodCall(registryService, QStringLiteral("/org/a11y/atspi/registry"),
                                           registryService, QStringLiteral("RegisterEvent"))
                << event,
            QDBus::Block, callTimeoutMs);
        if (registered.type() == QDBusMessage::ErrorMessage) {
            *error = QStringLiteral("the registry refused the %1 events: %2")
                         .arg(event, registered.errorMessage());
            return false;
        }
    }
    return true;
}

// Polls until timeoutMs: each pass lists the registry's applications afresh and asks the
// accessibility bus's daemon for the process id behind each one's bus name, so an application that
// joins late is found on a later pass.
bool ScreenReader::findApplication(qint64 pid, QString *error, int timeoutMs)
{
    const Node registry{registryService, rootPath};
    const bool found = QTest::qWaitFor(
        [&] {
            for (const Node &application : children(registry)) {
                const QDBusMessage owner =
                    _bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                             QStringLiteral("/org/freedesktop/DBus"),
                                                             QStringLiteral("org.freedesktop.DBus"),
                                                             QStringLiteral("GetConnectionUnixProcessID"))
                                  << application.service,
                              QDBus::Block, callTimeoutMs);
                if (answered(owner) && owner.arguments().constFirst().toLongLong() == pid) {
                    // The application's root object is kept under its bus name, whatever path the
                    // registry listed for it.
                    _application = {application.service, rootPath};
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    if (!found)
        *error = QStringLiteral("the client (process %1) never joined the accessibility registry")
                     .arg(QString::number(pid));
    return found;
}

// A blocking call that returns only the first value of the reply, or an invalid QVariant when the
// reply is an error or empty.
QVariant ScreenReader::ask(const Node &node, const QString &interface, const QString &method,
                           const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(node.service, node.path, interface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = _bus.call(message, QDBus::Block, callTimeoutMs);
    return answered(reply) ? reply.arguments().constFirst() : QVariant();
}

// Properties.Get answers with a QDBusVariant, which is unwrapped here; an unanswered Get gives an
// invalid QVariant.
QVariant ScreenReader::property(const Node &node, const QString &interface, const QString &name)
{
    return ask(node, propertiesInterface, QStringLiteral("Get"), {interface, name})
        .value<QDBusVariant>()
        .variant();
}

QString ScreenReader::name(const Node &node)
{
    return property(node, accessibleInterface, QStringLiteral("Name")).toString();
}

QString ScreenReader::roleName(const Node &node)
{
    return ask(node, accessibleInterface, QStringLiteral("GetRoleName")).toString();
}

// An object that does not answer GetChildren yields an empty list, so walks below it simply end.
QList<ScreenReader::Node> ScreenReader::children(const Node &node)
{
    QList<Node> found;
    const QVariant answer = ask(node, accessibleInterface, QStringLiteral("GetChildren"));
    if (!answer.isValid())
        return found;
    const auto list = answer.value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd())
        found.append(referenceFrom(list));
    list.endArray();
    return found;
}

// The state set is an array of 32-bit words, state n being bit n % 32 of word n / 32: stateShowing
// (25) is bit 25 of word 0, and a state 33 would be bit 1 of word 1. A missing word means the
// state is off.
bool ScreenReader::hasState(const Node &node, int state)
{
    const QVariant answer = ask(node, accessibleInterface, QStringLiteral("GetState"));
    if (!answer.isValid())
        return false;
    QList<uint> words;
    answer.value<QDBusArgument>() >> words;
    const int word = state / 32;
    return word < words.size() && (words.at(word) & (1u << (state % 32))) != 0;
}

// The relation set is an array of (type, array of references); only "labelled by" targets are
// kept.
QList<ScreenReader::Node> ScreenReader::labelledBy(const Node &node)
{
    QList<Node> labels;
    const QVariant answer = ask(node, accessibleInterface, QStringLiteral("GetRelationSet"));
    if (!answer.isValid())
        return labels;
    const auto relations = answer.value<QDBusArgument>();
    relations.beginArray();
    while (!relations.atEnd()) {
        uint type = 0;
        relations.beginStructure();
        relations >> type;
        relations.beginArray();
        while (!relations.atEnd()) {
            // Every target is read, even of other relation types, so the argument moves on to the
            // next entry.
            const Node target = referenceFrom(relations);
            if (type == relationLabelledBy)
                labels.append(target);
        }
        relations.endArray();
        relations.endStructure();
    }
    relations.endArray();
    return labels;
}

QString ScreenReader::text(const Node &node)
{
    const QVariant answer =
        ask(node, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    if (!answer.isValid())
        return QString();
    const QString whole = answer.toString();
    // An answered but empty text becomes an empty non-null string, so callers can tell "no text"
    // apart from "no text interface" (null).
    return whole.isNull() ? QStringLiteral("") : whole;
}

// Depth-first in child order. Every child met uses one unit of budget, hidden ones too; an object
// not showing is skipped along with everything inside it. Once the budget is below zero, each
// level's loop returns as soon as it takes its next child, so the whole walk ends.
void ScreenReader::walk(const Node &node, const QStringList &roleNames, QList<Node> &found, int &budget)
{
    for (const Node &child : children(node)) {
        if (--budget < 0)
            return;
        if (child.isNull() || !hasState(child, stateShowing))
            continue;
        if (roleNames.contains(roleName(child)))
            found.append(child);
        walk(child, roleNames, found, budget);
    }
}

QList<ScreenReader::Node> ScreenReader::shown(const QStringList &roleNames)
{
    return shownIn(_application, roleNames);
}

QList<ScreenReader::Node> ScreenReader::shownIn(const Node &root, const QStringList &roleNames)
{
    QList<Node> found;
    int budget = walkBudget;
    // The budget starts at walkBudget; finishing below zero means the walk was cut short, and what
    // it found so far is still returned.
    walk(root, roleNames, found, budget);
    if (budget < 0)
        qWarning("the client's windows hold more than %d objects: the walk stopped", walkBudget);
    return found;
}

ScreenReader::Node ScreenReader::shownNamed(const QString &roleName, const QString &objectName)
{
    // The first match in walk order wins; when none has that exact name, a default Node, which is
    // null, comes back.
    for (const Node &node : shown({roleName})) {
        if (name(node) == objectName)
            return node;
    }
    return {};
}

int ScreenReader::columnCount(const Node &table)
{
    // An unanswered property converts to 0 columns.
    return property(table, tableInterface, QStringLiteral("NColumns")).toInt();
}

QString ScreenReader::columnHeader(const Node &table, int column)
{
    const QVariant answer = ask(table, tableInterface, QStringLiteral("GetColumnHeader"), {column});
    if (!answer.isValid())
        return QString();
    // A header reference that is null (empty or the null path) gives a null string, not the name
    // of whatever it points to.
    const Node header = referenceFrom(answer.value<QDBusArgument>());
    return header.isNull() ? QString() : name(header);
}

QStringList ScreenReader::headerChildren(const Node &table)
{
    QStringList headers;
    for (const Node &child : children(table)) {
        // The suffix test takes both "column header" and longer role names that end with it, such
        // as "table column header".
        if (roleName(child).endsWith(QLatin1String("column header")))
            headers << name(child);
    }
    return headers;
}

bool ScreenReader::isBusyIndicator(const Node &node)
{
    const QString value = QStringLiteral("org.a11y.atspi.Value");
    const QVariant least = property(node, value, QStringLiteral("MinimumValue"));
    // An object with no Value interface answers no minimum, so it is never taken for a busy
    // indicator.
    return least.isValid() && least == property(node, value, QStringLiteral("MaximumValue"));
}

QStringList ScreenReader::listItems(const Node &box)
{
    QStringList items;
    // Only direct children of role "list" are searched, and only their direct "list item" children
    // are read.
    for (const Node &list : children(box)) {
        if (roleName(list) != QLatin1String("list"))
            continue;
        for (const Node &item : children(list)) {
            if (roleName(item) == QLatin1String("list item"))
                items << name(item);
        }
    }
    return items;
}

QString ScreenReader::label(const Node &node)
{
    const QList<Node> labels = labelledBy(node);
    return labels.isEmpty() ? name(node) : name(labels.constFirst());
}

QString ScreenReader::shownValue(const Node &node)
{
    const QString shown = text(node);
    if (!shown.isEmpty())
        return shown;
    const QString own = name(node);
    // Its own name counts as the value only when another object labels it and the names differ:
    // labelled "Payment" and named "Cash" gives "Cash", while named "Payment" gives an empty
    // string.
    return !labelledBy(node).isEmpty() && own != label(node) ? own : QString();
}

QString ScreenReader::described(const Node &node)
{
    QStringList labels;
    for (const Node &by : labelledBy(node))
        labels << name(by);
    // Separators sit only between label names, and the quotes around them come from the format
    // string; a null text prints as none and an empty one as a pair of quotes.
    return QStringLiteral("%1 named \"%2\", labelled by \"%3\", text %4")
        .arg(roleName(node), name(node), labels.join(QStringLiteral("\", \"")),
             text(node).isNull() ? QStringLiteral("none") : QLatin1Char('"') + text(node) + QLatin1Char('"'));
}

void ScreenReader::onEvent(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    Event event;
    event.member = message.member();
    // The event's arguments are kind, detail1, detail2 and a variant of data at index 3; a missing
    // argument reads as empty or 0.
    event.kind = arguments.value(0).toString();
    event.detail = arguments.value(1).toInt();
    event.text = arguments.value(3).value<QDBusVariant>().variant().toString();
    event.node = {message.service(), message.path()};
    // Only a gain of focus (detail 1) moves _focused; a loss leaves the last focused object in
    // place.
    if (event.member == QLatin1String("StateChanged") && event.kind == QLatin1String("focused")
        && event.detail == 1)
        _focused = event.node;
    _events.append(event);
}

} // namespace tessaro::test
