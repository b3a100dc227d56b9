/*
 * Finds the programs the real-client tests start: first on the PATH, then in the system folders
 * that hold daemons and helpers. It also reports the first program that is not installed.
 */
#include "support/required_program.h"

#include <QStandardPaths>

namespace tessaro::test {

QString findProgram(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // The AT-SPI bus launcher lives among the helper programs, off the PATH.
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/libexec"),
                                                 QStringLiteral("/usr/lib/at-spi2-core")});
}

QString missingProgram(const QStringList &names)
{
    // Names are checked in list order, so when several are missing only the first is named; an
    // empty list gives an empty string, meaning nothing is missing.
    for (const QString &name : names) {
        if (findProgram(name).isEmpty())
            return QStringLiteral("%1 is not installed: run scripts/install-deps.sh").arg(name);
    }
    return {};
}

} // namespace tessaro::test
