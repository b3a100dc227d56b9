#pragma once

#include <QList>
#include <QString>

#include "shared/printing/print_service.h"

namespace tessaro {

// The queues the CUPS scheduler offers, in its order: each queue's description as its
// name (the queue's own name when it has none), its queue name as its address, and its
// location. Waits on the scheduler: call it off the UI thread.
QList<InstalledPrinter> cupsQueues();

// The queue a configured printer stands for among `queues`: its queue name, or else
// (as settings of older versions stored it) its description. Empty when none does.
QString queueFor(const QList<InstalledPrinter> &queues, const QString &printerName);

} // namespace tessaro
