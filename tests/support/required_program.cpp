#include "support/required_program.h"

#include <QStandardPaths>

namespace tessaro::test {

QString findProgram(const QString &name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
}

QString missingProgram(const QStringList &names)
{
    for (const QString &name : names) {
        if (findProgram(name).isEmpty())
            return QStringLiteral("%1 is not installed: run scripts/install-deps.sh").arg(name);
    }
    return {};
}

} // namespace tessaro::test
