#include "core/threading/worker_thread.h"

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace tessaro {

void lowerCurrentThreadPriority()
{
#ifdef Q_OS_LINUX
    // Qt's thread priorities change nothing under Linux's usual scheduler; the nice value
    // is kept per thread there.
    setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 10);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

OwnedWorkerThreads::~OwnedWorkerThreads()
{
    waitForAll();
}

void OwnedWorkerThreads::waitForAll()
{
    for (const QPointer<QThread> &thread : std::as_const(_threads)) {
        if (thread)
            thread->wait();
    }
    _threads.clear();
}

void OwnedWorkerThreads::track(QThread *thread)
{
    // A finished thread deletes itself, which empties its pointer.
    _threads.removeIf([](const QPointer<QThread> &known) { return known.isNull(); });
    _threads.append(thread);
}

} // namespace tessaro
