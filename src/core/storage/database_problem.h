#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/storage/sql.h"

namespace tessaro {

// Why the local database could not be opened, in terms the user can act on.
struct DatabaseProblem
{
    enum class Kind {
        // Not a database, or a damaged one.
        Damaged,
        // The disk is full.
        DiskFull,
        // The disk could not be read or written (also what a full disk may report).
        DiskError,
        // The file or its folder cannot be written or opened.
        NotWritable,
        // Written by a newer client: never written to by this one.
        Newer,
        // Anything else SQLite refused.
        Other,
    };

    Kind kind = Kind::Other;
    // The database file.
    QString path;
    // SQLite's own words, for the details.
    QString detail;
    // The schema version of a newer file.
    int fileVersion = 0;
    // Whether there was a file at `path` before the open: without one, nothing is
    // damaged and nothing can be moved aside.
    bool fileExisted = true;

    // Whether SQLite found the file damaged (or no database at all).
    static bool isDamage(const DbError &error);
    // Reads a failed open of the file at `path`.
    static DatabaseProblem of(const DbError &error, const QString &path);

    // Where the file is moved aside for a fresh start: beside it, named after the
    // moment, e.g. "tessaro-2026-12-15-004512.db".
    static QString asidePath(const QString &path, const QDateTime &when);
    // The names of the files that fresh starts moved aside from the database at `path`
    // (not their "-wal" or other companions), oldest first.
    static QStringList asideNames(const QString &path);

    // Whether starting with a fresh database is offered: only for a damaged file. A full
    // disk, a failing one or a folder without rights leaves a healthy file, whose queued
    // bills a fresh start would hide; a newer file is still of use to the newer client.
    bool offersFreshStart() const { return kind == Kind::Damaged && fileExisted; }
    // Whether opening the same file again may succeed once the user has mended what is
    // wrong (freed space, given rights).
    bool offersTryAgain() const { return kind != Kind::Newer && !offersFreshStart(); }
    // The whole text shown to the user: what is wrong, where the file is, that it is
    // kept, and the way on (the file a fresh start would move it to is `asideName`).
    QString text(const QString &asideName) const;
};

// A database file the client refuses to use; carries the problem for the start-up.
class DatabaseProblemError : public DbError
{
public:
    explicit DatabaseProblemError(DatabaseProblem problem);

    const DatabaseProblem &problem() const { return _problem; }

private:
    DatabaseProblem _problem;
};

// The newer client's schema version, refused before anything is written to the file.
class NewerDatabaseError : public DbError
{
public:
    NewerDatabaseError(int fileVersion, int knownVersion);

    int fileVersion() const { return _fileVersion; }

private:
    int _fileVersion;
};

// Moves the database file at `path` and its "-wal", "-shm" and "-journal" companions
// (which hold committed rows not yet in the main file) aside to `asidePath` and the
// same companions of it, each by a rename: nothing is copied or deleted. Throws
// DbError when a file cannot be moved; files already moved are moved back.
void moveDatabaseAside(const QString &path, const QString &asidePath);

} // namespace tessaro
