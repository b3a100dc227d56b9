#pragma once

#include <functional>

#include <QObject>
#include <QThread>

class QSqlDatabase;

namespace tessaro {

// The thread that owns the SQLite connection. Jobs run one after another, in the order
// they were posted, so a transaction started by one job is never interleaved with
// another's statements.
class DbWorker : public QObject
{
    Q_OBJECT

public:
    explicit DbWorker(QString connectionName);
    ~DbWorker() override;

    const QString &connectionName() const { return _connectionName; }

    // Runs `job` on the worker thread. Never blocks the caller.
    void post(std::function<void()> job);

private:
    QString _connectionName;
    QThread _thread;
    QObject *_context;
};

} // namespace tessaro
