#include "core/storage/db_worker.h"

#include <QSqlDatabase>

#include "core/storage/sql.h"

namespace tessaro {

DbWorker::DbWorker(QString connectionName)
    : _connectionName(std::move(connectionName))
    , _context(new QObject)
{
    _thread.setObjectName(QStringLiteral("db-worker"));
    _context->moveToThread(&_thread);
    _thread.start();
}

DbWorker::~DbWorker()
{
    // The connection belongs to the worker thread, so it is closed there, after every
    // job already posted has run.
    const QString name = _connectionName;
    QMetaObject::invokeMethod(
        _context,
        [name] {
            if (QSqlDatabase::contains(name)) {
                {
                    QSqlDatabase db = QSqlDatabase::database(name, false);
                    // Statements kept for the connection go first: closing finalizes
                    // them, and a kept statement run after that only fails.
                    sql::dropKept(db);
                    db.close();
                }
                QSqlDatabase::removeDatabase(name);
            }
        },
        Qt::BlockingQueuedConnection);
    _thread.quit();
    _thread.wait();
    delete _context;
}

void DbWorker::post(std::function<void()> job)
{
    QMetaObject::invokeMethod(_context, std::move(job), Qt::QueuedConnection);
}

} // namespace tessaro
