#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace tessaro::test {

// A program a test runs as another user (root's tests drop to nobody, since folder
// modes do not stop root) must be reachable by that user wherever the checkout lies,
// and a checkout inside a private folder (made by mktemp -d, or in root's home) is not.
// This puts the program with the shared libraries beside it, and every sanitizer
// suppression file the environment names, into a fresh folder any user can enter, under
// the first of the temporary folder and /tmp that any user can reach. Everything goes when the object does.
class ProgramForOtherUser
{
public:
    explicit ProgramForOtherUser(const QString &program);

    // Why the folder or the copy could not be made; empty when they were.
    QString error() const { return _error; }
    QString program() const { return _program; }
    // A new folder inside this one, open to every user, for the run's own files.
    QString newFolder(const QString &name) const;
    // `environment` with each sanitizer suppression file it names replaced by a copy
    // the other user can read: one it cannot read stops a sanitized program at start.
    QProcessEnvironment environment(QProcessEnvironment environment);

private:
    QString copyIn(const QString &file);

    QTemporaryDir _dir;
    QString _program;
    QString _error;
};

// Whether a user who is neither the owner nor in the group can enter `folder`: it and
// every folder above it let others through.
bool othersCanEnter(const QString &folder);

} // namespace tessaro::test
