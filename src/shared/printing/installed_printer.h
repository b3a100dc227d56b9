#pragma once

#include <QList>
#include <QString>

namespace tessaro {

// A printer installed on this computer.
struct InstalledPrinter
{
    QString name;     // what the user sees
    QString address;  // the system's name for it, which printing addresses
    QString location; // may be empty
    bool isDefault = false; // the system's default printer
};

// The queue a configured printer stands for among `queues`: its queue name, or else
// (as settings of older versions stored it) its description. Empty when none does.
QString queueFor(const QList<InstalledPrinter> &queues, const QString &printerName);

} // namespace tessaro
