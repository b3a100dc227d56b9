/*
 * Turns a failed open of the local database into advice the user can act on. `of` sorts a DbError
 * into a Kind, by its type (a NewerDatabaseError) or by its SQLite primary code, and `text` builds
 * the message from the headline, the file or folder, what becomes of the file and the way on.
 * `asidePath` picks a free dated name beside the database for a fresh start, `asideNames` finds
 * the names earlier fresh starts left, oldest first, and `moveDatabaseAside` renames the file and
 * its companions there, moving them back if one rename fails.
 */
#include "core/storage/database_problem.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include "core/storage/local_db.h"

namespace tessaro {

namespace {

// SQLite's primary result codes.
constexpr int sqlitePerm = 3;
constexpr int sqliteReadOnly = 8;
constexpr int sqliteIoError = 10;
constexpr int sqliteCorrupt = 11;
constexpr int sqliteFull = 13;
constexpr int sqliteCantOpen = 14;
constexpr int sqliteAuth = 23;
constexpr int sqliteNotADatabase = 26;

// The first entry adds nothing, so `path + suffix` is the database file itself; the main file
// therefore comes first in every loop here, ahead of its companions.
const QStringList &companionSuffixes()
{
    static const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                      QStringLiteral("-journal")};
    return suffixes;
}

// Picks the first sentence of the message: by whether the file existed, then by kind;
// `knownVersion` is the highest schema version this client knows.
QString headline(const DatabaseProblem &problem, int knownVersion)
{
    using Kind = DatabaseProblem::Kind;
    // Without a file the client was making a new one: nothing of the user's is at stake.
    if (!problem.fileExisted) {
        // A Damaged or Newer kind cannot arise without a file, so both fall to the default
        // sentence here.
        switch (problem.kind) {
        case Kind::DiskFull:
            return QStringLiteral("The disk is full, so the client cannot create its local database.");
        case Kind::DiskError:
            return QStringLiteral("The client's local database could not be created: the disk may be full "
                                  "or failing.");
        case Kind::NotWritable:
            return QStringLiteral("The client's local database cannot be created: its folder is read-only, "
                                  "or belongs to another user.");
        default:
            return QStringLiteral("The client's local database cannot be created.");
        }
    }
    switch (problem.kind) {
    case Kind::Damaged:
        return QStringLiteral("The client's local database is damaged and cannot be read.");
    case Kind::DiskFull:
        return QStringLiteral("The disk that holds the client's local database is full, so the database "
                              "cannot be written.");
    case Kind::DiskError:
        return QStringLiteral("The client's local database could not be read or written: the disk may be "
                              "full or failing.");
    case Kind::NotWritable:
        return QStringLiteral("The client's local database cannot be opened for writing: the file or its "
                              "folder is read-only, or belongs to another user.");
    // For example, fileVersion 7 and knownVersion 5 read "(database version 7; this version knows
    // up to 5)".
    case Kind::Newer:
        return QStringLiteral("The client's local database was written by a newer version of the client "
                              "(database version %1; this version knows up to %2). Please update the "
                              "client to go on using it.")
            .arg(QString::number(problem.fileVersion), QString::number(knownVersion));
    // Other leaves the switch and takes the generic sentence below.
    case Kind::Other:
        break;
    }
    return QStringLiteral("The client's local database cannot be opened.");
}

// What the user can mend before trying again.
QString mending(const DatabaseProblem &problem)
{
    using Kind = DatabaseProblem::Kind;
    QString first;
    switch (problem.kind) {
    case Kind::DiskFull:
    case Kind::DiskError:
        first = QStringLiteral("Free some space on the disk, then choose Try again.");
        break;
    case Kind::NotWritable:
        first = problem.fileExisted
                    ? QStringLiteral(
                        "Make the folder and the file writable for this user, then choose Try again.")
                    : QStringLiteral("Make the folder writable for this user, then choose Try again.");
        break;
    default:
        first = QStringLiteral("Choose Try again once the cause is mended.");
        break;
    }
    // Without a file no bills can be queued, so the promise to keep them is left off.
    if (!problem.fileExisted)
        return first;
    return first + QStringLiteral(" The bills queued in the file are kept, and sent once it opens.");
}

} // namespace

// The same two codes that `of` maps to Kind::Damaged; LocalDb::noticeFailure uses this on errors
// after the open to emit damaged().
bool DatabaseProblem::isDamage(const DbError &error)
{
    return error.sqliteCode() == sqliteCorrupt || error.sqliteCode() == sqliteNotADatabase;
}

// `fileExisted` keeps its default of true here; the caller sets it from what it found before the
// open.
DatabaseProblem DatabaseProblem::of(const DbError &error, const QString &path)
{
    DatabaseProblem problem;
    problem.path = QDir::toNativeSeparators(path);
    problem.detail = error.message();
    // Tested by type before the code, and returns at once with the file's version.
    if (const auto *newer = dynamic_cast<const NewerDatabaseError *>(&error)) {
        problem.kind = Kind::Newer;
        problem.fileVersion = newer->fileVersion();
        return problem;
    }
    // The open in LocalDb masks SQLite's native code with 0xff, so an extended code lands on its
    // primary one: for example, an extended I/O code of 266 becomes 10 and reads as DiskError.
    switch (error.sqliteCode()) {
    case sqliteCorrupt:
    case sqliteNotADatabase:
        problem.kind = Kind::Damaged;
        break;
    case sqliteFull:
        problem.kind = Kind::DiskFull;
        break;
    case sqliteIoError:
        problem.kind = Kind::DiskError;
        break;
    case sqlitePerm:
    case sqliteReadOnly:
    case sqliteCantOpen:
    case sqliteAuth:
        problem.kind = Kind::NotWritable;
        break;
    default:
        problem.kind = Kind::Other;
        break;
    }
    return problem;
}

// For "/x/tessaro.db" at 00:45:12 on 2026-12-15 the first try is
// "/x/tessaro-2026-12-15-004512.db". completeBaseName keeps all but the last suffix, so "a.b.db"
// gives stem "a.b" and suffix ".db"; a file without a suffix gets none.
QString DatabaseProblem::asidePath(const QString &path, const QDateTime &when)
{
    const QFileInfo file(path);
    const QString stem = file.completeBaseName();
    QString suffix;
    if (!file.suffix().isEmpty())
        suffix = QStringLiteral(".") + file.suffix();
    const QString dated = stem + QLatin1Char('-') + when.toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir folder = file.absoluteDir();
    // Never onto a file that is already there, with any of its companions.
    for (int number = 1;; ++number) {
        // The first try carries no number and later ones do: the second is
        // "tessaro-2026-12-15-004512-2.db".
        const QString name = number == 1
                                 ? dated + suffix
                                 : QStringLiteral("%1-%2%3").arg(dated, QString::number(number), suffix);
        const QString candidate = folder.filePath(name);
        bool taken = false;
        for (const QString &companion : companionSuffixes())
            taken = taken || QFileInfo::exists(candidate + companion);
        if (!taken)
            return candidate;
    }
}

// A name qualifies only if it starts with the stem and a dash, ends with the suffix, and what lies
// between matches the dated pattern. This shuts out the live database ("tessaro.db" lacks the
// dash) and companions such as "...004512.db-wal", which do not end in ".db".
QStringList DatabaseProblem::asideNames(const QString &path)
{
    const QFileInfo database(path);
    const QString stem = database.completeBaseName() + QLatin1Char('-');
    const QString suffix = database.suffix().isEmpty() ? QString() : QStringLiteral(".") + database.suffix();
    // The moment and, for a second file of the same second, its number (see asidePath).
    static const QRegularExpression dated(QStringLiteral("^(\\d{4}-\\d\\d-\\d\\d-\\d{6})(?:-(\\d+))?$"));
    QList<std::pair<QString, QString>> found;
    for (const QString &name : database.absoluteDir().entryList(QDir::Files | QDir::Hidden)) {
        if (!name.startsWith(stem) || !name.endsWith(suffix))
            continue;
        const QRegularExpressionMatch match =
            dated.match(name.mid(stem.size(), name.size() - stem.size() - suffix.size()));
        if (!match.hasMatch())
            continue;
        // "-2" sorts before the first file of its second by name, yet was moved later.
        const QString number = match.captured(2).isEmpty() ? QStringLiteral("1") : match.captured(2);
        // The sort key is the moment and the number, padded to nine digits, so
        // "2026-12-15-004512-2.db" keys as "2026-12-15-004512000000002" and sorts after the
        // unnumbered file of that second.
        found.append({match.captured(1) + number.rightJustified(9, QLatin1Char('0')), name});
    }
    // Pairs sort by key first; the file name only breaks ties.
    std::sort(found.begin(), found.end());
    QStringList names;
    for (const auto &[age, name] : found)
        names << name;
    return names;
}

QString DatabaseProblem::text(const QString &asideName) const
{
    QStringList parts;
    // Paragraphs go in this order: headline, where, what becomes of the file and the way on, then
    // SQLite's details, joined by blank lines.
    parts << headline(*this, LocalDb::schemaVersion);
    if (fileExisted) {
        parts << QStringLiteral("File: %1").arg(path);
    } else {
        // Without a file only its folder can be named.
        parts << QStringLiteral("Folder: %1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
        parts << QStringLiteral("There was no database file there yet, and none has been left behind.");
    }
    // Only one way on is offered: none for a newer file, a fresh start for a damaged existing one,
    // and otherwise what the user can mend before trying again.
    if (kind == Kind::Newer) {
        parts << QStringLiteral("This version does not change the file, so that the newer version can still "
                                "use it, with any bills queued in it.");
    } else if (offersFreshStart()) {
        parts << QStringLiteral("The file has been left exactly as it is.");
        parts << QStringLiteral("To go on, start with a fresh database: the old file is then moved aside "
                                "to \"%1\" in the same folder and never deleted, so that bills still "
                                "queued in it can be recovered from it.")
                     .arg(asideName);
    } else {
        if (fileExisted)
            parts << QStringLiteral("The file has been left exactly as it is.");
        parts << mending(*this);
    }
    parts << QStringLiteral("Details: %1").arg(detail);
    return parts.join(QStringLiteral("\n\n"));
}

// The whole text is fixed here, aside name included, so `kind` and `fileExisted` must already be
// set; LocalDb sets `fileExisted` before it throws this.
DatabaseProblemError::DatabaseProblemError(DatabaseProblem problem)
    : DbError(problem.text(DatabaseProblem::asidePath(problem.path, QDateTime::currentDateTime())))
    , _problem(std::move(problem))
{}

NewerDatabaseError::NewerDatabaseError(int fileVersion, int knownVersion)
    : DbError(QStringLiteral("The database has version %1; this client knows up to version %2.")
                  .arg(QString::number(fileVersion), QString::number(knownVersion)))
    , _fileVersion(fileVersion)
{}

// The companions are moved in the order of companionSuffixes, main file first, and missing ones
// are skipped; `moved` lists the suffixes already renamed.
void moveDatabaseAside(const QString &path, const QString &asidePath)
{
    QStringList moved;
    for (const QString &companion : companionSuffixes()) {
        const QString from = path + companion;
        if (!QFileInfo::exists(from))
            continue;
        // A rename never replaces a file of the new name.
        QFile file(from);
        // On failure the files already moved are renamed back, and the error names the file that
        // stayed and Qt's reason.
        if (!file.rename(asidePath + companion)) {
            const QString reason = file.errorString();
            for (const QString &back : moved)
                QFile::rename(asidePath + back, path + back);
            throw DbError(QStringLiteral("\"%1\" could not be moved aside: %2")
                              .arg(QDir::toNativeSeparators(from), reason));
        }
        moved << companion;
    }
}

} // namespace tessaro
