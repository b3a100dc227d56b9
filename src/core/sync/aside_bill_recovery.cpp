#include "core/sync/aside_bill_recovery.h"

#include <atomic>
#include <limits>
#include <memory>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>

#include "base/iso_date_time.h"
#include "base/owner_only.h"
#include "core/storage/database_problem.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"
#include "core/sync/offline_sync_queue_service.h"

namespace tessaro {

namespace {

// The most unreadable ranges named one by one in the notice.
constexpr int namedRowsAtMost = 10;

// A bill is known by the reference a push sends it under; any other row (a booking, or
// a bill without one, which no push can send) by its key.
const QString refColumn =
    QStringLiteral("CASE WHEN sync_type = 'invoice_create' AND json_valid(payload_json) "
                   "AND json_type(payload_json, '$.clientRef') = 'text' "
                   "THEN json_extract(payload_json, '$.clientRef') ELSE request_key END");

// How far a queued row has gone. A row only ever moves forward (waiting, sent without
// an answer, refused, reopened on a counter, settled), so of two copies of one bill in
// two files the one further along is the later word on it. A status this client does not
// know counts as settled: such a row is remembered, never sent.
enum class Stage { waiting, unanswered, refused, reopened, settled };

Stage stageOf(const QString &status)
{
    if (status == OfflineSyncQueueService::pendingStatus)
        return Stage::waiting;
    if (status == OfflineSyncQueueService::unconfirmedStatus)
        return Stage::unanswered;
    if (status == OfflineSyncQueueService::failedStatus)
        return Stage::refused;
    if (status == OfflineSyncQueueService::reopenedStatus)
        return Stage::reopened;
    return Stage::settled;
}

// A row of a file's queue, as it was stored.
struct StoredRow
{
    QString ref;
    // "invoice_create" for a bill; bookings of other kinds go back as they were too.
    QString syncType;
    QString requestKey;
    QString payload;
    QString createdAt;
    std::optional<qint64> tenant;
    // Kept as it was: a bill the server may have seen goes again only under its first
    // key, never by the push; a refused one waits for the clerk.
    QString status;
    QVariant failureReason;
    QVariant settledNote;
    // A "reopened" row that names the new sale made of its lines: that sale is the bill
    // now, so this one is settled and never carried.
    bool rebilled = false;
};

Stage stageOf(const StoredRow &row)
{
    return row.rebilled ? Stage::settled : stageOf(row.status);
}

// A file that a database remembers having read.
struct ReadFile
{
    QString name;
    QString readAt;
    int recovered = 0;
    QString problem;
};

struct FileContents
{
    // Every row of its queue that could be read, whatever its status, in id order.
    QList<StoredRow> rows;
    // References that the databases before it settled and it remembers.
    QHash<QString, QString> settled;
    // References it carried over from the files it read: one of them that its queue no
    // longer holds was answered there.
    QSet<QString> carried;
    // The files it had read.
    QList<ReadFile> read;
    QStringList unreadable;
    // Whether every row of its queue was read.
    bool wholeQueue = true;
    QString problem;
};

std::optional<qint64> tenantOf(const QVariant &value)
{
    bool ok = false;
    const qint64 tenant = value.toLongLong(&ok);
    return value.isNull() || !ok ? std::nullopt : std::optional<qint64>(tenant);
}

// A file is remembered as read only once every row of it was read: one with rows that
// could not be read is read again at every start, and its notice said again, for as
// long as it lies beside the database. Older clients remembered such a file with its
// problem.
const QString readWhole = QStringLiteral("(problem IS NULL OR problem = '')");

bool hasTable(QSqlDatabase &db, const QString &table)
{
    return sql::scalar(db,
                       QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {table})
               .toInt()
           > 0;
}

// What a database remembers of the files read into it and of the bills settled in, or
// carried from, the databases before it.
void readMemory(QSqlDatabase &file, FileContents &contents)
{
    try {
        if (hasTable(file, QStringLiteral("recovered_files"))) {
            for (const sql::Row &row : sql::select(
                     file, QStringLiteral("SELECT name, read_at, recovered, problem FROM recovered_files "
                                          "WHERE ")
                               + readWhole))
                contents.read << ReadFile{row.value(QStringLiteral("name")).toString(),
                                          row.value(QStringLiteral("read_at")).toString(),
                                          row.value(QStringLiteral("recovered")).toInt(),
                                          row.value(QStringLiteral("problem")).toString()};
        }
        if (hasTable(file, QStringLiteral("settled_bills"))) {
            for (const sql::Row &row :
                 sql::select(file, QStringLiteral("SELECT client_ref, status FROM settled_bills")))
                contents.settled.insert(row.value(QStringLiteral("client_ref")).toString(),
                                        row.value(QStringLiteral("status")).toString());
        }
        if (hasTable(file, QStringLiteral("carried_bills"))) {
            for (const QVariant &ref :
                 sql::column(file, QStringLiteral("SELECT client_ref FROM carried_bills")))
                contents.carried.insert(ref.toString());
        }
    } catch (const DbError &error) {
        contents.unreadable << QStringLiteral("what it remembers of earlier files (%1)").arg(error.message());
    }
}

// The columns read of every row, in this order; a file from before a column existed
// gives it empty.
QString rowStatement(QSqlDatabase &file)
{
    const QVariantList present =
        sql::column(file, QStringLiteral("SELECT name FROM pragma_table_info('offline_sync_queue')"));
    const auto column = [&present](const char *name) {
        const QString text = QLatin1String(name);
        return present.contains(text) ? text : QStringLiteral("NULL");
    };
    return QStringLiteral("SELECT id, sync_type, request_key, payload_json, created_at, status, %1, "
                          "CASE WHEN json_valid(payload_json) THEN json_extract(payload_json, '$.tenantId') "
                          "END, %2, %3, %4 FROM offline_sync_queue ")
        .arg(refColumn, column("failure_reason"), column("settled_note"), column("reopened_as"));
}

StoredRow storedRow(const sql::Kept &rows)
{
    return StoredRow{rows.value(6).toString(),
                     rows.value(1).toString(),
                     rows.value(2).toString(),
                     rows.value(3).toString(),
                     rows.value(4).toString(),
                     tenantOf(rows.value(7)),
                     rows.value(5).toString(),
                     rows.value(8),
                     rows.value(9),
                     !rows.value(10).toString().isEmpty()};
}

// The pages of a database file as they lie on disk, read without SQLite.
class RawPages
{
public:
    explicit RawPages(const QString &path)
        : _file(path)
    {
        if (!_file.open(QIODevice::ReadOnly))
            return;
        const QByteArray header = _file.read(100);
        if (header.size() < 100 || !header.startsWith("SQLite format 3"))
            return;
        const int size = (uchar(header.at(16)) << 8) | uchar(header.at(17));
        _pageSize = size == 1 ? 65536 : size;
        // A power of two from 512 on.
        if (_pageSize < 512 || (_pageSize & (_pageSize - 1)) != 0)
            _pageSize = 0;
    }

    // Page `number` (from 1), or nothing when it lies past the file's end.
    std::optional<QByteArray> page(quint32 number)
    {
        if (_pageSize == 0 || number == 0 || !_file.seek(qint64(number - 1) * _pageSize))
            return std::nullopt;
        QByteArray bytes = _file.read(_pageSize);
        if (bytes.size() != _pageSize)
            return std::nullopt;
        return bytes;
    }

private:
    QFile _file;
    int _pageSize = 0;
};

// The ids of one leaf of the table's b-tree, from first to last, as its parents give
// them (no row of the table lies outside its leaf's span), and how many rows it holds
// when its page could be read.
struct Leaf
{
    qint64 first = std::numeric_limits<qint64>::min();
    qint64 last = std::numeric_limits<qint64>::max();
    std::optional<int> cells;
};

quint32 bigEndian(const QByteArray &bytes, int at, int width)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value = (value << 8) | uchar(bytes.at(at + i));
    return value;
}

// SQLite's variable-length integer at `at`; nothing when it runs past the page.
std::optional<qint64> varint(const QByteArray &bytes, int at)
{
    quint64 value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at + i >= bytes.size())
            return std::nullopt;
        const uchar byte = uchar(bytes.at(at + i));
        if (i == 8)
            return qint64((value << 8) | byte);
        value = (value << 7) | (byte & 0x7F);
        if ((byte & 0x80) == 0)
            return qint64(value);
    }
    return std::nullopt;
}

// Walks the table's b-tree from `page`, whose rows lie between `first` and `last`, and
// lists its leaves in id order. A page that is no page of the tree (damaged, or not
// there) stands for its whole span: SQLite cannot read past it either.
void walkTree(RawPages &pages, quint32 page, qint64 first, qint64 last, int depth, QSet<quint32> &seen,
              QList<Leaf> &leaves)
{
    constexpr uchar interiorPage = 0x05;
    constexpr uchar leafPage = 0x0D;
    constexpr int deepest = 40;
    const std::optional<QByteArray> bytes = page != 1 ? pages.page(page) : std::nullopt;
    if (!bytes || depth > deepest || seen.contains(page)) {
        leaves << Leaf{first, last, std::nullopt};
        return;
    }
    seen.insert(page);
    const uchar type = uchar(bytes->at(0));
    if (type == leafPage) {
        leaves << Leaf{first, last, int(bigEndian(*bytes, 3, 2))};
        return;
    }
    if (type != interiorPage) {
        leaves << Leaf{first, last, std::nullopt};
        return;
    }
    // Each cell names a child and the highest id in it; the right-most child holds the
    // ids above the last cell's.
    const int cells = int(bigEndian(*bytes, 3, 2));
    QList<std::pair<quint32, qint64>> children;
    qint64 from = first;
    for (int cell = 0; cell < cells; ++cell) {
        const int pointer = 12 + 2 * cell;
        const int at = pointer + 2 <= bytes->size() ? int(bigEndian(*bytes, pointer, 2)) : 0;
        const std::optional<qint64> key =
            at >= 12 && at + 4 < bytes->size() ? varint(*bytes, at + 4) : std::nullopt;
        if (!key || *key < from || *key > last) {
            leaves << Leaf{first, last, std::nullopt};
            return;
        }
        children.append({bigEndian(*bytes, at, 4), *key});
        from = *key;
        if (from == std::numeric_limits<qint64>::max())
            break;
        ++from;
    }
    from = first;
    for (const auto &[child, key] : std::as_const(children)) {
        walkTree(pages, child, from, key, depth + 1, seen, leaves);
        if (key == std::numeric_limits<qint64>::max())
            return;
        from = key + 1;
    }
    walkTree(pages, bigEndian(*bytes, 8, 4), from, last, depth + 1, seen, leaves);
}

// The leaves of the queue's b-tree in the file at `path`; one leaf spanning every id
// when its pages cannot be walked (or there is no file on disk as SQLite reads it).
QList<Leaf> queueLeaves(QSqlDatabase &file, const QString &path)
{
    QList<Leaf> leaves;
    if (path.isEmpty())
        return {Leaf{}};
    try {
        const quint32 root = sql::scalar(file, QStringLiteral("SELECT rootpage FROM sqlite_master "
                                                              "WHERE type = 'table' AND name = "
                                                              "'offline_sync_queue'"))
                                 .toUInt();
        RawPages pages(path);
        QSet<quint32> seen;
        walkTree(pages, root, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0, seen,
                 leaves);
    } catch (const DbError &) {
        leaves.clear();
    }
    if (leaves.isEmpty())
        leaves << Leaf{};
    return leaves;
}

// Takes the rows of `statement` (ids between two bound values, and at most as many rows
// as the third one) into `rows`, until the end or a row that cannot be read; gives how
// many it took, the id it took last, and what stopped it.
struct Taken
{
    int count = 0;
    std::optional<qint64> lastId;
    std::optional<QString> stoppedBy;
};

Taken takeRows(QSqlDatabase &file, const QString &statement, const QVariantList &values,
               QMap<qint64, StoredRow> &rows)
{
    Taken taken;
    try {
        sql::Kept kept(file, statement, values);
        while (kept.next()) {
            const qint64 id = kept.value(0).toLongLong();
            rows.insert(id, storedRow(kept));
            taken.lastId = id;
            ++taken.count;
        }
    } catch (const DbError &error) {
        taken.stoppedBy = error.message();
    }
    return taken;
}

// An unreadable span of ids, with what SQLite said.
struct Unreadable
{
    qint64 first;
    qint64 last;
    QString why;
};

// Reads the rows of one leaf: up from its first id until a row cannot be read, then
// down from its last; what lies between could not be read. Neither read steps past the
// leaf's own rows when their number is known, so a damaged neighbour never hides them.
// A read up that took them all is followed by a look down from the leaf's last id, which
// stops at the last row taken: rows above it (a page on disk that SQLite reads otherwise)
// are read too, never passed over.
std::optional<Unreadable> readLeaf(QSqlDatabase &file, const QString &columns, const Leaf &leaf,
                                   QMap<qint64, StoredRow> &rows)
{
    if (leaf.cells == 0)
        return std::nullopt;
    const qint64 all = std::numeric_limits<qint64>::max();
    const Taken up = takeRows(file, columns + QStringLiteral("WHERE id BETWEEN ? AND ? ORDER BY id LIMIT ?"),
                              {leaf.first, leaf.last, leaf.cells ? qint64(*leaf.cells) : all}, rows);
    if (!up.stoppedBy && !leaf.cells)
        return std::nullopt;
    if (up.lastId && *up.lastId == leaf.last)
        return std::nullopt;
    const qint64 from = up.lastId ? *up.lastId + 1 : leaf.first;
    const qint64 left = !up.stoppedBy || !leaf.cells ? all : qint64(*leaf.cells - up.count);
    const Taken down =
        takeRows(file, columns + QStringLiteral("WHERE id BETWEEN ? AND ? ORDER BY id DESC LIMIT ?"),
                 {from, leaf.last, left}, rows);
    if (!down.stoppedBy)
        return std::nullopt;
    if (down.lastId && *down.lastId == from)
        return std::nullopt;
    return Unreadable{from, down.lastId ? *down.lastId - 1 : leaf.last,
                      up.stoppedBy.value_or(*down.stoppedBy)};
}

QString rowsNamed(const Unreadable &span, std::optional<qint64> highest)
{
    // Ids start at 1: a span from before the first row starts there, and one to the end
    // ends at the highest id the file gave.
    const qint64 first = std::max<qint64>(span.first, 1);
    std::optional<qint64> last = span.last;
    if (span.last == std::numeric_limits<qint64>::max())
        last = highest && *highest >= first ? highest : std::nullopt;
    if (!last)
        return QStringLiteral("rows from %1 on (%2)").arg(QString::number(first), span.why);
    if (*last <= first)
        return QStringLiteral("row %1 (%2)").arg(QString::number(first), span.why);
    return QStringLiteral("rows %1 to %2 (%3)").arg(QString::number(first), QString::number(*last), span.why);
}

// Every row of the queue that can be read, whatever its id; each span of ids that
// cannot be read (a damaged page) is named, and reading goes on past it. A read that
// meets damage goes on leaf by leaf, as the file's own b-tree lays the rows out: a
// leaf that can be read is read whole, however many damaged ones lie around it.
void readQueue(QSqlDatabase &file, const QString &rawPath, FileContents &contents)
{
    // A file that is no database, or whose list of tables cannot be read, cannot be read
    // at all.
    if (!hasTable(file, QStringLiteral("offline_sync_queue")))
        throw DbError(QStringLiteral("it holds no queue of bills"));
    const QString columns = rowStatement(file);
    QMap<qint64, StoredRow> rows;
    const Taken whole = takeRows(file, columns + QStringLiteral("ORDER BY id"), {}, rows);
    if (whole.stoppedBy) {
        QList<Unreadable> spans;
        for (const Leaf &leaf : queueLeaves(file, rawPath)) {
            // Leaves the first read went past were read whole.
            if (whole.lastId && leaf.last < *whole.lastId)
                continue;
            const std::optional<Unreadable> span = readLeaf(file, columns, leaf, rows);
            if (!span)
                continue;
            // Damaged leaves side by side make one span.
            if (!spans.isEmpty() && spans.last().last < std::numeric_limits<qint64>::max()
                && spans.last().last + 1 == span->first)
                spans.last().last = span->last;
            else
                spans << *span;
        }
        std::optional<qint64> highest;
        try {
            const QVariant seq = sql::scalar(
                file, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'offline_sync_queue'"));
            if (!seq.isNull())
                highest = seq.toLongLong();
        } catch (const DbError &) {
        }
        for (const Unreadable &span : std::as_const(spans))
            contents.unreadable << rowsNamed(span, highest);
        contents.wholeQueue = spans.isEmpty();
    }
    contents.rows = rows.values();
}

bool hasContent(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() && info.size() > 0;
}

// Reads the bills and the memory of the file at `path` without writing anything at or
// beside it: SQLite makes a "-shm" (and a "-wal") beside a file it opens, even read
// only. A file on its own is read as immutable; one with rows still in its "-wal" (or
// a transaction to undo in its "-journal") is copied with them into a private folder,
// and the copy is read, so that those rows count as SQLite would count them.
FileContents readFile(const QString &path)
{
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tessaro-aside-%1").arg(++counter);
    FileContents contents;
    std::unique_ptr<QTemporaryDir> copy;
    QString databaseName =
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?immutable=1");
    QString rawPath = path;
    QString options = QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI");
    if (hasContent(path + QStringLiteral("-wal")) || hasContent(path + QStringLiteral("-journal"))) {
        copy = std::make_unique<QTemporaryDir>();
        const QString target = copy->isValid() ? copy->filePath(QStringLiteral("aside.db")) : QString();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            if (target.isEmpty()
                || (QFileInfo::exists(path + suffix) && !QFile::copy(path + suffix, target + suffix))) {
                contents.problem = QStringLiteral("it could not be copied to a private folder to be read");
                return contents;
            }
            if (QFileInfo::exists(target + suffix))
                keepToOwner(target + suffix);
        }
        databaseName = target;
        rawPath = target;
        options.clear();
    }
    {
        QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        file.setDatabaseName(databaseName);
        file.setConnectOptions(options);
        try {
            if (!file.open())
                throw DbError(file.lastError().text());
            if (copy) {
                // The private copy's pages, its "-journal" undone and its "-wal" written
                // back, are then the file's own, for the b-tree to be walked on disk. A
                // "-wal" not written back whole leaves pages on disk that SQLite does not
                // read: the b-tree is then not walked at all.
                try {
                    sql::scalar(file, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
                    const sql::Rows done =
                        sql::select(file, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                    if (done.size() != 1 || done.first().value(QStringLiteral("busy")).toInt() != 0
                        || done.first().value(QStringLiteral("log"))
                               != done.first().value(QStringLiteral("checkpointed")))
                        rawPath.clear();
                } catch (const DbError &) {
                    rawPath.clear();
                }
            }
            readQueue(file, rawPath, contents);
            readMemory(file, contents);
        } catch (const DbError &error) {
            contents.problem = error.message();
        }
        sql::dropKept(file);
        file.close();
    }
    QSqlDatabase::removeDatabase(name);
    return contents;
}

QSet<QString> columnSet(QSqlDatabase &db, const QString &statement)
{
    QSet<QString> values;
    for (const QVariant &value : sql::column(db, statement))
        values.insert(value.toString());
    return values;
}

struct Found
{
    QString name;
    FileContents contents;
};

// The furthest any file has seen a reference go: the row to carry, when it is one
// still to settle.
struct Furthest
{
    Stage stage = Stage::waiting;
    const StoredRow *row = nullptr;
    int file = 0;
    // Settled by an answer that took its row out of a database that had carried it:
    // remembered as carried, so that no older copy comes back.
    bool answered = false;
    QString status;
};

// Keeps `seen` as the furthest state of its reference: a further stage wins, and of
// two alike the one with a row to carry, then the newer file's (seen first).
void consider(QHash<QString, Furthest> &furthest, const QString &ref, const Furthest &seen)
{
    const auto known = furthest.constFind(ref);
    if (known == furthest.cend() || seen.stage > known->stage
        || (seen.stage == known->stage && seen.row && !known->row))
        furthest.insert(ref, seen);
}

AsideBillRecovery recover(QSqlDatabase &db, const QString &databasePath)
{
    AsideBillRecovery result;
    const QStringList names = DatabaseProblem::asideNames(databasePath);
    if (names.isEmpty())
        return result;
    const QDir folder = QFileInfo(databasePath).absoluteDir();

    QSet<QString> read = columnSet(db, QStringLiteral("SELECT name FROM recovered_files WHERE ") + readWhole);
    // Whatever the open queue holds is not queued again; what it holds as answered or
    // refused, or remembers as settled elsewhere, keeps an older copy from going again.
    QHash<QString, QString> here;
    for (const sql::Row &row : sql::select(
             db, QStringLiteral("SELECT %1 AS client_ref, status FROM offline_sync_queue").arg(refColumn)))
        here.insert(row.value(QStringLiteral("client_ref")).toString(),
                    row.value(QStringLiteral("status")).toString());
    const QSet<QString> remembered = columnSet(db, QStringLiteral("SELECT client_ref FROM settled_bills"));
    // Carried over at an earlier start: here still, or answered here since.
    const QSet<QString> carriedBefore = columnSet(db, QStringLiteral("SELECT client_ref FROM carried_bills"));
    QList<ReadFile> carriedFiles;

    // Newest first: a newer file names the older ones it has read already, and those
    // are not read again.
    QList<Found> found;
    for (auto name = names.crbegin(); name != names.crend(); ++name) {
        if (read.contains(*name))
            continue;
        read.insert(*name);
        Found file{*name, readFile(folder.filePath(*name))};
        for (const ReadFile &earlier : std::as_const(file.contents.read)) {
            if (!read.contains(earlier.name)) {
                read.insert(earlier.name);
                carriedFiles << earlier;
            }
        }
        found.prepend(std::move(file));
    }
    if (found.isEmpty())
        return result;

    // The furthest state of every reference the files hold or remember, newest file
    // first.
    QHash<QString, Furthest> furthest;
    for (int index = int(found.size()) - 1; index >= 0; --index) {
        const FileContents &contents = found.at(index).contents;
        QSet<QString> held;
        for (const StoredRow &row : contents.rows) {
            held.insert(row.ref);
            consider(furthest, row.ref, Furthest{stageOf(row), &row, index, false, row.status});
        }
        // A bill only remembered as refused has no row to carry: nothing sends it.
        for (auto ref = contents.settled.cbegin(); ref != contents.settled.cend(); ++ref)
            consider(
                furthest, ref.key(),
                Furthest{std::max(stageOf(ref.value()), Stage::refused), nullptr, index, false, ref.value()});
        // Only a queue read whole tells that a row it carried is gone.
        if (contents.wholeQueue) {
            for (const QString &ref : contents.carried) {
                if (!held.contains(ref))
                    consider(furthest, ref, Furthest{Stage::settled, nullptr, index, true, QString()});
            }
        }
    }

    const std::optional<qint64> tenant =
        tenantOf(sql::scalar(db, QStringLiteral("SELECT tenant_id FROM session ORDER BY id LIMIT 1")));
    result.signedInTenant = tenant;
    const QString now = utcTimestamp(QDateTime::currentDateTimeUtc());
    QList<AsideBillRecovery::FromFile> told;
    for (const Found &file : std::as_const(found)) {
        AsideBillRecovery::FromFile from;
        from.name = file.name;
        from.unreadable = file.contents.unreadable;
        from.fileProblem = file.contents.problem;
        told << from;
    }
    sql::inTransaction(db, [&] {
        QSet<QString> done;
        QSet<QString> carriedNow;
        // Oldest file first, each in its own order: the queue sends the oldest first.
        for (int index = 0; index < found.size(); ++index) {
            for (const StoredRow &row : found.at(index).contents.rows) {
                if (stageOf(row) == Stage::settled || done.contains(row.ref))
                    continue;
                done.insert(row.ref);
                if (carriedBefore.contains(row.ref))
                    continue;
                const auto held = here.constFind(row.ref);
                if (held != here.cend() || remembered.contains(row.ref)) {
                    // Answered or refused here, or in a database before: not again.
                    if (held == here.cend() || stageOf(*held) >= Stage::refused)
                        ++told[index].settledElsewhere;
                    continue;
                }
                const Furthest &last = furthest[row.ref];
                if (last.stage == Stage::settled || !last.row) {
                    ++told[index].settledElsewhere;
                    continue;
                }
                const StoredRow &bill = *last.row;
                const sql::Kept insert(
                    db,
                    QStringLiteral("INSERT INTO offline_sync_queue (sync_type, request_key, payload_json, "
                                   "status, created_at, failure_reason, settled_note) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {bill.syncType, bill.requestKey, bill.payload, bill.status, bill.createdAt,
                     bill.failureReason, bill.settledNote});
                carriedNow.insert(row.ref);
                AsideBillRecovery::FromFile &source = told[last.file];
                if (bill.syncType != OfflineSyncQueueService::invoiceCreate) {
                    ++source.otherBookings;
                } else if (last.stage >= Stage::refused) {
                    ++source.refused;
                } else {
                    ++source.recovered;
                    if (bill.tenant)
                        ++result.recoveredByTenant[*bill.tenant];
                    else
                        ++result.recoveredWithoutTenant;
                }
            }
        }
        for (int index = 0; index < found.size(); ++index) {
            const AsideBillRecovery::FromFile &from = told.at(index);
            if (from.unreadable.isEmpty() && from.fileProblem.isEmpty())
                carriedFiles << ReadFile{from.name, now, from.recovered, QString()};
            if (from.recovered > 0 || from.refused > 0 || from.otherBookings > 0 || from.settledElsewhere > 0
                || !from.unreadable.isEmpty() || !from.fileProblem.isEmpty())
                result.files << from;
        }
        for (const ReadFile &file : std::as_const(carriedFiles)) {
            const sql::Kept remember(
                db,
                QStringLiteral("INSERT OR REPLACE INTO recovered_files "
                               "(name, read_at, recovered, problem) VALUES (?, ?, ?, ?)"),
                {file.name, file.readAt, file.recovered, file.problem});
        }
        // What any file settled is remembered, and so is what a database answered after
        // carrying it, or what is carried now: the files that told it may be lost with
        // the next fresh start, or read again at it.
        for (auto ref = furthest.cbegin(); ref != furthest.cend(); ++ref) {
            if (here.contains(ref.key()) || carriedNow.contains(ref.key()))
                continue;
            if (ref->answered && !carriedBefore.contains(ref.key())) {
                const sql::Kept remember(
                    db, QStringLiteral("INSERT OR IGNORE INTO carried_bills (client_ref) VALUES (?)"),
                    {ref.key()});
            } else if (!ref->answered && (ref->stage == Stage::settled || !ref->row)
                       && !remembered.contains(ref.key())) {
                const sql::Kept remember(
                    db,
                    QStringLiteral("INSERT OR IGNORE INTO settled_bills (client_ref, status) VALUES (?, ?)"),
                    {ref.key(), ref->status});
            }
        }
        for (const QString &ref : std::as_const(carriedNow)) {
            const sql::Kept remember(
                db, QStringLiteral("INSERT OR IGNORE INTO carried_bills (client_ref) VALUES (?)"), {ref});
        }
    });
    return result;
}

QString billCount(int count)
{
    return count == 1 ? QStringLiteral("1 recovered bill")
                      : QStringLiteral("%1 recovered bills").arg(QString::number(count));
}

} // namespace

int AsideBillRecovery::recoveredCount() const
{
    int count = 0;
    for (const FromFile &file : files)
        count += file.recovered;
    return count;
}

QString AsideBillRecovery::text() const
{
    QStringList parts;
    for (const FromFile &file : files) {
        if (file.recovered > 0) {
            parts << (file.recovered == 1
                          ? QStringLiteral("1 queued bill was recovered from \"%1\".").arg(file.name)
                          : QStringLiteral("%1 queued bills were recovered from \"%2\".")
                                .arg(QString::number(file.recovered), file.name));
        }
        if (file.refused > 0) {
            parts << (file.refused == 1
                          ? QStringLiteral("1 refused bill was carried over from \"%1\"; it is listed under "
                                           "Refused Bills of its business again, with the server's reason, "
                                           "until it is settled there.")
                                .arg(file.name)
                          : QStringLiteral("%1 refused bills were carried over from \"%2\"; they are listed "
                                           "under Refused Bills of their business again, with the server's "
                                           "reasons, until they are settled there.")
                                .arg(QString::number(file.refused), file.name));
        }
        if (file.otherBookings > 0) {
            parts << (file.otherBookings == 1
                          ? QStringLiteral("1 other queued booking (a payment or another record) was "
                                           "recovered from \"%1\"; it waits as it was, under its own key.")
                                .arg(file.name)
                          : QStringLiteral("%1 other queued bookings (payments and other records) were "
                                           "recovered from \"%2\"; they wait as they were, under their own "
                                           "keys.")
                                .arg(QString::number(file.otherBookings), file.name));
        }
        if (file.settledElsewhere > 0) {
            parts << (file.settledElsewhere == 1
                          ? QStringLiteral("1 bill still queued in \"%1\" is not sent again: the server has "
                                           "already booked or refused it.")
                                .arg(file.name)
                          : QStringLiteral(
                                "%1 bills still queued in \"%2\" are not sent again: the server has "
                                "already booked or refused them.")
                                .arg(QString::number(file.settledElsewhere), file.name));
        }
        if (!file.fileProblem.isEmpty()) {
            parts << QStringLiteral(
                         "\"%1\" could not be read, so bills still queued in it could not be "
                         "recovered. It is kept as it is, and read again at the next start. Details: %2")
                         .arg(file.name, file.fileProblem);
        }
        if (!file.unreadable.isEmpty()) {
            QStringList named = file.unreadable.mid(0, namedRowsAtMost);
            if (file.unreadable.size() > namedRowsAtMost)
                named << QStringLiteral("and %1 more").arg(file.unreadable.size() - namedRowsAtMost);
            parts << QStringLiteral("Some bills in \"%1\" could not be read and were not recovered: %2. "
                                    "The file is kept as it is, and read again at the next start.")
                         .arg(file.name, named.join(QStringLiteral("; ")));
        }
    }
    if (recoveredCount() == 0)
        return parts.join(QStringLiteral("\n\n"));
    // A push sends only the bills of the business signed in (and those that name none).
    if (signedInTenant) {
        const int sent = recoveredWithoutTenant + recoveredByTenant.value(*signedInTenant);
        if (sent > 0)
            parts << QStringLiteral("%1 will be sent to the server for this business.").arg(billCount(sent));
        for (auto other = recoveredByTenant.cbegin(); other != recoveredByTenant.cend(); ++other) {
            if (other.key() == *signedInTenant)
                continue;
            parts << QStringLiteral("%1 of another business (no. %2) %3 until a user of that business signs "
                                    "in on this client; %4 not sent before then.")
                         .arg(billCount(other.value()), QString::number(other.key()),
                              other.value() == 1 ? QStringLiteral("waits") : QStringLiteral("wait"),
                              other.value() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"));
        }
    } else {
        for (auto business = recoveredByTenant.cbegin(); business != recoveredByTenant.cend(); ++business) {
            parts << QStringLiteral(
                         "%1 of business no. %2 will be sent once a user of that business signs in "
                         "on this client.")
                         .arg(billCount(business.value()), QString::number(business.key()));
        }
        if (recoveredWithoutTenant > 0)
            parts << QStringLiteral("%1 will be sent once any user signs in on this client.")
                         .arg(billCount(recoveredWithoutTenant));
    }
    parts << QStringLiteral("Recovered bills are sent to the server under their own references, so "
                            "none is booked twice.");
    return parts.join(QStringLiteral("\n\n"));
}

QCoro::Task<AsideBillRecovery> recoverAsideBills(LocalDb &db)
{
    const QString path = db.path();
    co_return co_await db.run([path](QSqlDatabase &connection) { return recover(connection, path); });
}

} // namespace tessaro
