#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace tessaro {

// One client per data folder. A second client on the same folder would rename, in a
// fresh start, the file that the first is still writing, and the bills the first
// queues afterwards would land in a file already marked as read. The folder is held
// with an operating-system lock on a file in it, kept open while the client runs, and
// the client that holds it listens for a later start that asks it to bring its window
// to the front. The lock ends with the process, however it ends: whatever a dead
// client left in the file (nothing, half a line, another user's copy) never keeps the
// folder from its owner.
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
        // A lock file is there that this user can neither open nor remove, and no client
        // answers for it: problem() says which file to remove and why.
        Blocked,
    };
    Claim claim();

    // Why the lock cannot be taken, for the user, after claim() gave Blocked.
    QString problem() const { return _problem; }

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
    QString lockPath() const;
    Claim claimLockFile();
    // Whether a client listens for this folder's later starts.
    bool answers();
    void listen();

    QString _folder;
    // The open lock file (or folder, when a folder has its name); -1 while none is held.
    int _lock = -1;
    // The lock file is this client's own, removed when the client ends (a folder of its
    // name, or a file it could only read, stays as it was).
    bool _removeAtEnd = false;
    QString _problem;
    QLocalServer *_server = nullptr;
};

} // namespace tessaro
