#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tessaro::test {

// What a screen reader such as Orca has of the real client: a private D-Bus session
// with the AT-SPI bus on it (at-spi-bus-launcher, which starts the registry), screen
// reading switched on as Orca switches it, and the client's objects read through the
// accessibility bus the way Orca reads them. Nothing here looks inside the client: all
// it knows passed through Qt's AT-SPI bridge.
class ScreenReader : public QObject
{
    Q_OBJECT

public:
    // One object of the client on the accessibility bus.
    struct Node
    {
        QString service;
        QString path;
        bool isNull() const { return service.isEmpty() || path.isEmpty() || path == nullPath(); }
        bool operator==(const Node &other) const = default;
    };

    // A change the client announced.
    struct Event
    {
        QString member; // "TextChanged", "StateChanged", "PropertyChange"
        QString kind;   // "insert", "focused", "accessible-name", ...
        int detail = 0;
        QString text;
        Node node;
    };

    ScreenReader() = default;
    ~ScreenReader() override;

    static QStringList requiredPrograms();
    static QString nullPath();

    // Starts the session and the accessibility bus for the X display `display` and
    // listens for the events a screen reader listens for; false with `error` set.
    bool start(QString *error, const QString &display);
    // The session bus a client must be started on to be read.
    QString sessionBusAddress() const { return _sessionAddress; }

    // The client whose process is `pid`, once it has joined the registry.
    bool findApplication(qint64 pid, QString *error, int timeoutMs = 30000);

    QString name(const Node &node);
    QString roleName(const Node &node);
    QList<Node> children(const Node &node);
    bool hasState(const Node &node, int state);
    // The objects that label `node` (AT-SPI's "labelled by" relation).
    QList<Node> labelledBy(const Node &node);
    // The whole text of `node`, or a null string when it has no text interface.
    QString text(const Node &node);
    // The objects a screen reader finds in the client's windows now shown whose role
    // name is one of `roleNames`.
    QList<Node> shown(const QStringList &roleNames);
    // The same, among the objects inside `root` (a dialog, say).
    QList<Node> shownIn(const Node &root, const QStringList &roleNames);
    // The first shown object of role `roleName` named `objectName`, or a null node.
    Node shownNamed(const QString &roleName, const QString &objectName);
    // A table's column count and the name of its header for `column` (AT-SPI's
    // GetColumnHeader), a null string when it gives none.
    int columnCount(const Node &table);
    QString columnHeader(const Node &table, int column);
    // The names of the column headers among a table's children, in their order: how a
    // reader walking a table of no rows meets its columns.
    QStringList headerChildren(const Node &table);
    // Whether the progress bar `node` tells of work of no known length, as a busy
    // indicator does: its least and greatest values are one.
    bool isBusyIndicator(const Node &node);
    // The names of the items in the list a box opens, in their order.
    QStringList listItems(const Node &box);

    // What a screen reader gives as the label of `node`: the name of the object that
    // labels it, or else its own name.
    QString label(const Node &node);
    // What a screen reader gives as what `node` shows: its text, or else, when another
    // object labels it, its own name; an empty string when it gives neither.
    QString shownValue(const Node &node);
    // All a screen reader has of `node`, for a failure message.
    QString described(const Node &node);

    // The events announced so far, and how many.
    const QList<Event> &events() const { return _events; }
    qsizetype eventCount() const { return _events.size(); }
    // The object the keys went to last, as the focus events told.
    Node focused() const { return _focused; }

    // The states of AT-SPI's list that the tests ask about.
    static constexpr int stateChecked = 4;
    static constexpr int stateEditable = 7;
    static constexpr int stateFocused = 12;
    static constexpr int stateShowing = 25;

private slots:
    void onEvent(const QDBusMessage &message);

private:
    // The first value of the answer to `method`, or an invalid one when the object
    // gave none (it has no such interface, or is gone).
    QVariant ask(const Node &node, const QString &interface, const QString &method,
                 const QVariantList &arguments = {});
    QVariant property(const Node &node, const QString &interface, const QString &name);
    void walk(const Node &node, const QStringList &roleNames, QList<Node> &found, int &budget);

    QTemporaryDir _folder;
    QProcess _session;
    QProcess _launcher;
    QString _sessionAddress;
    QString _connectionName;
    QDBusConnection _bus{QString()};
    Node _application;
    Node _focused;
    QList<Event> _events;
};

} // namespace tessaro::test
