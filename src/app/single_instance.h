#pragma once

#include <memory>

#include <QObject>
#include <QString>

class QLocalServer;
class QLockFile;

namespace tessaro {

// One client per data folder. A second client on the same folder would rename, in a
// fresh start, the file that the first is still writing, and the bills the first
// queues afterwards would land in a file already marked as read. The folder is held
// with a lock file in it, and the client that holds it listens for a later start that
// asks it to bring its window to the front.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        // This client holds the folder now.
        Held,
        // Another client holds it and is running.
        Taken,
        // The lock cannot be made (a read-only or full folder): the database's own open
        // tells the user what is wrong, so the start goes on.
        Unavailable,
    };
    Claim claim();

    // Asks the client that holds the folder to bring its window to the front; false
    // when it cannot be reached.
    bool askToShow();

    // The lock file's name in the folder.
    static QString lockName();

signals:
    // A later start on the same folder asked for this client's window.
    void showRequested();

private:
    QString serverName() const;
    void listen();

    QString _folder;
    std::unique_ptr<QLockFile> _lock;
    QLocalServer *_server = nullptr;
};

} // namespace tessaro
