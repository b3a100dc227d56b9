#pragma once

#include <memory>

#include <QSemaphore>

#include <qcoro/qcorotask.h>

#include "core/storage/local_db.h"
#include "support/async.h"

namespace tessaro::test {

// Keeps the database worker thread busy, as a long recovery of bills or a slow disk
// does, from when the hold is reached until release() or its end: jobs posted
// meanwhile wait their turn behind it.
class HeldDatabase
{
public:
    explicit HeldDatabase(LocalDb &db)
        : _reached(std::make_shared<QSemaphore>())
        , _held(std::make_shared<QSemaphore>())
        , _job(db.run([reached = _reached, held = _held](QSqlDatabase &) {
            reached->release();
            held->acquire();
        }))
    {}
    ~HeldDatabase() { release(); }
    HeldDatabase(const HeldDatabase &) = delete;
    HeldDatabase &operator=(const HeldDatabase &) = delete;

    // Whether the thread is held, once it got to the hold within `ms` milliseconds.
    bool reached(int ms = defaultAwaitMs) { return _reached->tryAcquire(1, ms); }

    // Lets the thread go on; returns once the hold is over.
    void release()
    {
        if (_released)
            return;
        _released = true;
        _held->release();
        try {
            await(std::move(_job));
        } catch (...) {
            // The hold's own job cannot fail; a lost wait leaves the thread free all the same.
        }
    }

private:
    std::shared_ptr<QSemaphore> _reached;
    std::shared_ptr<QSemaphore> _held;
    QCoro::Task<void> _job;
    bool _released = false;
};

} // namespace tessaro::test
