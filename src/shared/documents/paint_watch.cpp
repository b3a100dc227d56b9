/*
 * Holds one process-wide watch behind a mutex; readers get their own copy, so replacing it leaves
 * a document already begun with the functions it got.
 */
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

PaintWatch currentPaintWatch()
{
    const QMutexLocker locker(&watchLock);
    return installedWatch;
}

} // namespace tessaro::documents
