#include "shared/documents/paint_watch.h"

#include <QMutex>
#include <QMutexLocker>

namespace tessaro::documents {

namespace {

QMutex watchLock;
PaintWatch installedWatch;

} // namespace

void setPaintWatch(PaintWatch watch)
{
    const QMutexLocker locker(&watchLock);
    installedWatch = std::move(watch);
}

PaintWatchScope::PaintWatchScope()
{
    {
        const QMutexLocker locker(&watchLock);
        _watch = installedWatch;
    }
    if (_watch.begins)
        _watch.begins();
}

PaintWatchScope::~PaintWatchScope()
{
    if (_watch.ends)
        _watch.ends();
}

} // namespace tessaro::documents
