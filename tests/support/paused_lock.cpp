/*
 * Replaces flock() for the whole process so a test can hold the next lock on one chosen file. The
 * constructor arms a shared Pause with that file's absolute path. The flock() below reads each
 * descriptor's path from /proc/self/fd, and on a match it disarms, signals that the lock was
 * reached and blocks until release(). One mutex and one condition variable carry the three flags
 * between the test's thread and the locking thread. Arming again resets all three flags.
 */
#include "support/paused_lock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

namespace {

struct Pause
{
    std::mutex mutex;
    std::condition_variable changed;
    QByteArray path;
    bool armed = false;
    bool reached = false;
    bool released = false;
};

Pause &heldLock()
{
    // A function-local static, built on the first call from either side, so the state exists
    // whichever of flock() and the constructor runs first.
    static Pause shared;
    return shared;
}

// The file open as `fd`, as the kernel names it.
QByteArray pathOf(int fd)
{
    char target[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t size = ::readlink(link.constData(), target, sizeof(target));
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

} // namespace

// Every flock() of this program comes here first; the system's own is called as it is.
extern "C" int flock(int fd, int operation)
{
    Pause &shared = heldLock();
    {
        std::unique_lock lock(shared.mutex);
        if (shared.armed && pathOf(fd) == shared.path) {
            shared.armed = false;
            shared.reached = true;
            shared.changed.notify_all();
            // The wait gives up the mutex, so waitUntilReached() and release() can run meanwhile.
            // Disarming first keeps later locks of the same file from pausing.
            shared.changed.wait(lock, [&] { return shared.released; });
        }
    }
    // The kernel is called directly, since a call to ::flock would resolve back to this function.
    return int(::syscall(SYS_flock, fd, operation));
}

namespace tessaro::test {

PausedLock::PausedLock(const QString &path)
{
    Pause &shared = heldLock();
    const std::lock_guard lock(shared.mutex);
    shared.path = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    shared.armed = true;
    shared.reached = false;
    shared.released = false;
}

PausedLock::~PausedLock()
{
    release();
    const std::lock_guard lock(heldLock().mutex);
    heldLock().armed = false;
}

bool PausedLock::waitUntilReached(int ms)
{
    Pause &shared = heldLock();
    std::unique_lock lock(shared.mutex);
    return shared.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return shared.reached; });
}

void PausedLock::release()
{
    Pause &shared = heldLock();
    const std::lock_guard lock(shared.mutex);
    shared.released = true;
    shared.changed.notify_all();
}

} // namespace tessaro::test
