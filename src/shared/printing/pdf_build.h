#pragma once

#include <functional>

#include <QByteArray>

#include <qcoro/qcorotask.h>

#include "core/threading/worker_thread.h"

namespace tessaro {

// Makes a document's bytes with `build` on a thread of `threads`, so a list of thousands
// of rows never holds the window still. The bundled faces register with the
// application's font database here, on the calling (UI) thread, first: that database
// is written only there, and the layout on the worker then only reads it. Fails with
// what `build` throws. `build` owns what it reads; the caller may be gone when it runs.
QCoro::Task<QByteArray> buildPdfOffUiThread(OwnedWorkerThreads &threads, std::function<QByteArray()> build);

} // namespace tessaro
