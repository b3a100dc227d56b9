/*
 * Passes each diagnostic line unquoted to Qt's debug or warning stream.
 */
#include "base/debug_log.h"

#include <QDebug>

namespace tessaro {

void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

void warningLine(const QString &line)
{
    qWarning().noquote() << line;
}

} // namespace tessaro
