/*
 * Sets CUPS_SERVER for the object's lifetime and restores the earlier value, or unsets the
 * variable when it had none.
 */
#include "support/print_server_in_use.h"

namespace tessaro::test {

PrintServerInUse::PrintServerInUse(const QString &server)
    : _before(qgetenv("CUPS_SERVER"))
{
    qputenv("CUPS_SERVER", server.toLatin1());
}

PrintServerInUse::~PrintServerInUse()
{
    if (_before.isNull())
        qunsetenv("CUPS_SERVER");
    else
        qputenv("CUPS_SERVER", _before);
}

} // namespace tessaro::test
