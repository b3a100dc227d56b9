#pragma once

#include <QList>
#include <QString>

#include "shared/printing/installed_printer.h"

namespace tessaro {

// The queues the CUPS scheduler offers, in its order: each queue's description as its
// name (the queue's own name when it has none), its queue name as its address, and its
// location. Waits on the scheduler: call it off the UI thread.
QList<InstalledPrinter> cupsQueues();

} // namespace tessaro
