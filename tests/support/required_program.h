#pragma once

#include <QString>
#include <QStringList>

namespace tessaro::test {

// Where the program `name` is installed (the PATH, then the system folders where
// daemons and helper programs live), or an empty string.
QString findProgram(const QString &name);

// Empty when every one of `names` is installed; otherwise the message that names the
// first one missing ("xdotool is not installed: run scripts/install-deps.sh"), so a test
// fails with its cause rather than with whatever the missing program would have shown.
QString missingProgram(const QStringList &names);

} // namespace tessaro::test
