#pragma once

#include <optional>

#include <QList>

#include "shared/printing/installed_printer.h"
#include "shared/printing/printing_backend.h"

namespace tessaro {

// The queues the CUPS scheduler offers, in its order: each queue's description as its
// name (the queue's own name when it has none), its queue name as its address, and its
// location. Waits on the scheduler, for as long as `wait` allows: call it off the UI
// thread. Empty when no scheduler runs; none when it did not answer in time.
std::optional<QList<InstalledPrinter>> cupsQueues(const PrintServerWait &wait);

} // namespace tessaro
