#include "shared/documents/render_threads.h"

namespace tessaro::documents {

RenderThreads::~RenderThreads()
{
    waitForAll();
}

void RenderThreads::waitForAll()
{
    for (const QPointer<QThread> &thread : std::as_const(_threads)) {
        if (thread)
            thread->wait();
    }
    _threads.clear();
}

void RenderThreads::track(QThread *thread)
{
    // A finished thread deletes itself, which empties its pointer.
    _threads.removeIf([](const QPointer<QThread> &known) { return known.isNull(); });
    _threads.append(thread);
}

} // namespace tessaro::documents
