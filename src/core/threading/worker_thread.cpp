#include "core/threading/worker_thread.h"

#include <QCoreApplication>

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

namespace detail {

namespace {

// Joined when the application's loop ends (before its windows, fonts and database go)
// and again as the application object goes, for a program that never ran the loop.
OwnedWorkerThreads &applicationWorkerThreads()
{
    static OwnedWorkerThreads threads;
    static const bool joinedOnQuit = [] {
        qAddPostRoutine([] { threads.waitForAll(); });
        if (QCoreApplication *application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [] { threads.waitForAll(); });
        return true;
    }();
    Q_UNUSED(joinedOnQuit);
    return threads;
}

} // namespace

void ownByApplication(QThread *thread)
{
    applicationWorkerThreads().track(thread);
}

} // namespace detail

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
