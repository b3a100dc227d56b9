#pragma once

#include <QString>

namespace tessaro::test {

// Stops, in this process, the next operating-system lock (flock) taken on the file at
// `path`, until release(): a start that has opened its lock file and not yet locked it.
// Locks on other files, and every lock once this one went through, are taken at once.
// One at a time.
class PausedLock
{
public:
    explicit PausedLock(const QString &path);
    ~PausedLock();
    PausedLock(const PausedLock &) = delete;
    PausedLock &operator=(const PausedLock &) = delete;

    // Whether a lock of the file reached the pause within `ms` milliseconds.
    bool waitUntilReached(int ms);
    // Lets the paused lock go on.
    void release();
};

} // namespace tessaro::test
