#include "core/sync/aside_file_read.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>

#include "base/owner_only.h"
#include "core/storage/sql.h"
#include "core/sync/aside_leaf_read.h"
#include "core/sync/aside_page_walk.h"
#include "core/sync/aside_pages.h"

namespace tessaro {

namespace {

constexpr qint64 noLowerBound = std::numeric_limits<qint64>::min();
constexpr qint64 noUpperBound = std::numeric_limits<qint64>::max();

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
void readMemory(QSqlDatabase &file, AsideFileContents &contents)
{
    try {
        if (hasTable(file, QStringLiteral("recovered_files"))) {
            for (const sql::Row &row : sql::select(
                     file, QStringLiteral("SELECT name, read_at, recovered, problem FROM recovered_files "
                                          "WHERE ")
                               + AsideReadFile::readWhole))
                contents.read << AsideReadFile{row.value(QStringLiteral("name")).toString(),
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

// A span of ids whose rows could not be read, with why.
struct Lost
{
    qint64 first;
    qint64 last;
    QString why;
};

QString rowsNamed(const Lost &span, std::optional<qint64> highest)
{
    // Ids start at 1: a span from before the first row starts there, and one to the end
    // ends at the highest id the file gave.
    const qint64 first = std::max<qint64>(span.first, 1);
    std::optional<qint64> last = span.last;
    if (span.last == noUpperBound)
        last = highest && *highest >= first ? highest : std::nullopt;
    if (!last)
        return QStringLiteral("rows from %1 on (%2)").arg(QString::number(first), span.why);
    if (*last <= first)
        return QStringLiteral("row %1 (%2)").arg(QString::number(first), span.why);
    return QStringLiteral("rows %1 to %2 (%3)").arg(QString::number(first), QString::number(*last), span.why);
}

// The rows of one file's queue, read page by page or, when its pages cannot be read
// apart from SQLite, through SQLite.
class QueueRead
{
public:
    // `flagged`: the pages SQLite's own check of the file names.
    QueueRead(QStringList columns, QSet<quint32> flagged)
        : _columns(std::move(columns))
        , _flagged(std::move(flagged))
    {}

    void fromPages(AsidePages &pages, quint32 root)
    {
        const AsidePageWalk walk = AsidePageWalk::walk(pages, root);
        _damage = walk.damage;
        for (const AsideLeaf &leaf : walk.leaves)
            readLeaf(pages, leaf);
        // An interior page SQLite finds damaged where this reader found nothing may have
        // lost the way to a leaf: the rows below it are looked for page by page.
        if (_damage.isEmpty() && _suspect.isEmpty()) {
            for (const AsideDamage &page : walk.interiors) {
                if (_flagged.contains(page.page))
                    _damage << AsideDamage{page.page, page.first, page.last, sqliteFindsIt};
            }
        }
        if (_damage.isEmpty())
            return;
        const QList<AsideLeaf> lost =
            walk.lostLeaves(pages, [this, &pages](quint32 page, const QByteArray &bytes) {
                return isQueueLeaf(pages, page, bytes);
            });
        for (const AsideLeaf &leaf : lost)
            readLeaf(pages, leaf);
    }

    // Up from the first row until one cannot be read: SQLite cannot say which rows lie
    // past it.
    void throughSqlite(QSqlDatabase &file)
    {
        std::optional<qint64> lastId;
        try {
            // The table's own columns in its order, whatever names they have.
            sql::Kept kept(file, QStringLiteral("SELECT rowid, * FROM offline_sync_queue ORDER BY rowid"),
                           {});
            while (kept.next()) {
                const qint64 id = kept.value(0).toLongLong();
                QVariantList values;
                for (int column = 0; column < _columns.size(); ++column)
                    values << kept.value(column + 1);
                take(id, values);
                lastId = id;
            }
        } catch (const DbError &error) {
            _lost << Lost{lastId ? *lastId + 1 : noLowerBound, noUpperBound, error.message()};
        }
    }

    // The rows read whole, by id, and what could not be read, named.
    void into(AsideFileContents &contents, std::optional<qint64> highest) const
    {
        QList<Lost> lost;
        for (const Lost &span : _lost) {
            // A row read whole on another page (a copy the walk reached) is read.
            if (!(span.first == span.last && _rows.contains(span.first)))
                lost << span;
        }
        QStringList pagesOnly;
        for (const AsideDamage &damage : _damage) {
            const QList<Lost> gaps = gapsBelow(damage, highest);
            if (gaps.isEmpty())
                pagesOnly << QStringLiteral("page %1 (%2; the rows below it were found on pages of their "
                                            "own and read)")
                                 .arg(QString::number(damage.page), damage.why);
            lost << gaps;
        }
        for (const AsideDamage &damage : _suspect) {
            const QList<Lost> gaps = gapsBelow(damage, highest);
            if (gaps.isEmpty())
                pagesOnly << QStringLiteral("page %1 (%2; every row its place in the file gives it was read)")
                                 .arg(QString::number(damage.page), damage.why);
            lost << gaps;
        }
        std::sort(lost.begin(), lost.end(), [](const Lost &a, const Lost &b) { return a.first < b.first; });
        QList<Lost> merged;
        for (const Lost &span : std::as_const(lost)) {
            // Damaged leaves side by side make one span.
            if (!merged.isEmpty() && merged.last().why == span.why && merged.last().last != noUpperBound
                && merged.last().last + 1 >= span.first) {
                merged.last().last = std::max(merged.last().last, span.last);
                continue;
            }
            merged << span;
        }
        for (const Lost &span : std::as_const(merged))
            contents.unreadable << rowsNamed(span, highest);
        contents.unreadable << pagesOnly << _twice;
        contents.wholeQueue = contents.unreadable.isEmpty() && contents.damage.isEmpty();
        contents.rows = _rows.values();
    }

private:
    void take(qint64 id, const QVariantList &values)
    {
        auto row = AsideStoredRow::read(id, _columns, values);
        if (const QString *why = std::get_if<QString>(&row)) {
            _lost << Lost{id, id, *why};
            return;
        }
        AsideStoredRow &read = std::get<AsideStoredRow>(row);
        // A copy of a row read before (a page the walk reached and found again, or one
        // cell pointed to twice) is that row; another row under the same id is a second
        // bill, carried too and named, as the file holds no such pair undamaged.
        for (auto same = _rows.constFind(id); same != _rows.cend() && same.key() == id; ++same) {
            if (same->requestKey == read.requestKey && same->status == read.status
                && same->payload == read.payload)
                return;
        }
        if (_rows.contains(id))
            _twice << QStringLiteral(
                          "row %1 (the file holds two different rows under its id; both were read)")
                          .arg(QString::number(id));
        _rows.insert(id, std::move(read));
    }

    void readLeaf(AsidePages &pages, const AsideLeaf &leaf)
    {
        const std::optional<QByteArray> bytes = pages.page(leaf.page);
        const std::optional<QList<AsideCell>> cells =
            bytes ? readLeafCells(pages, leaf.page, *bytes) : std::nullopt;
        if (!cells) {
            _damage << AsideDamage{leaf.page, leaf.first, leaf.last,
                                   QStringLiteral("its list of rows is damaged")};
            return;
        }
        QString fault = tablePageFault(pages, leaf.page, *bytes);
        if (fault.isEmpty() && _flagged.contains(leaf.page))
            fault = sqliteFindsIt;
        bool inPlace = true;
        std::optional<std::pair<qint64, qint64>> held;
        for (const AsideCell &cell : *cells) {
            if (!cell.id)
                continue;
            inPlace = inPlace && *cell.id >= leaf.first && *cell.id <= leaf.last;
            held = held ? std::pair{std::min(held->first, *cell.id), std::max(held->second, *cell.id)}
                        : std::pair{*cell.id, *cell.id};
        }
        // A cell whose id cannot be read lies between the ids around it.
        qint64 before = leaf.first == noLowerBound ? 0 : leaf.first - 1;
        for (qsizetype index = 0; index < cells->size(); ++index) {
            const AsideCell &cell = cells->at(index);
            if (!cell.id) {
                qint64 after = leaf.last;
                for (qsizetype next = index + 1; next < cells->size(); ++next) {
                    if (cells->at(next).id) {
                        after = *cells->at(next).id - 1;
                        break;
                    }
                }
                const qint64 first = before == noUpperBound ? before : before + 1;
                _lost << Lost{first, std::max(first, after), cell.why};
                continue;
            }
            before = *cell.id;
            if (!cell.why.isEmpty())
                _lost << Lost{*cell.id, *cell.id, cell.why};
            else
                take(*cell.id, cell.values);
        }
        if (!fault.isEmpty()) {
            // Its cells do not account for its bytes: a row may lie where no cell pointer
            // leads, so each id of its span that no cell holds is named.
            std::optional<std::pair<qint64, qint64>> run;
            for (const AsideCell &cell : *cells) {
                if (!cell.id)
                    continue;
                if (run && run->second != noUpperBound && *cell.id == run->second + 1) {
                    run->second = *cell.id;
                    continue;
                }
                if (run)
                    _held << *run;
                run = std::pair{*cell.id, *cell.id};
            }
            if (run)
                _held << *run;
            // A leaf found by its shape has no parent to give it a span: its own ids do.
            const bool placed = leaf.first != noLowerBound || leaf.last != noUpperBound;
            _suspect << AsideDamage{leaf.page, placed || !held ? leaf.first : held->first,
                                    placed || !held ? leaf.last : held->second, fault};
        } else if (held) {
            _held << *held;
        }
        if (!inPlace)
            _damage << AsideDamage{
                leaf.page, leaf.first, leaf.last,
                QStringLiteral("it holds rows outside the place its parent page gives it")};
    }

    // A leaf of the queue's table: every record on it read has the queue's shape (the id
    // kept as the row's key, then five texts), and one row on it at least reads whole.
    bool isQueueLeaf(AsidePages &pages, quint32 page, const QByteArray &bytes) const
    {
        const std::optional<QList<AsideCell>> cells = readLeafCells(pages, page, bytes);
        if (!cells)
            return false;
        bool oneWhole = false;
        for (const AsideCell &cell : *cells) {
            if (!cell.why.isEmpty() || !cell.id)
                continue;
            constexpr int leadingColumns = 6;
            if (cell.values.size() < leadingColumns || cell.values.size() > _columns.size()
                || !cell.values.first().isNull())
                return false;
            for (int column = 1; column < leadingColumns; ++column) {
                if (cell.values.at(column).typeId() != QMetaType::QString)
                    return false;
            }
            oneWhole = oneWhole
                       || std::holds_alternative<AsideStoredRow>(
                           AsideStoredRow::read(*cell.id, _columns, cell.values));
        }
        return oneWhole;
    }

    // The ids below `damage` that no leaf read holds: the rows no page was found for.
    QList<Lost> gapsBelow(const AsideDamage &damage, std::optional<qint64> highest) const
    {
        const qint64 first = std::max<qint64>(damage.first, 1);
        const qint64 last = damage.last == noUpperBound && highest ? *highest : damage.last;
        const QString why = QStringLiteral("page %1: %2").arg(QString::number(damage.page), damage.why);
        QList<std::pair<qint64, qint64>> held = _held;
        std::sort(held.begin(), held.end());
        QList<Lost> gaps;
        qint64 from = first;
        for (const auto &[low, high] : std::as_const(held)) {
            if (from > last)
                break;
            if (high < from)
                continue;
            if (low > last)
                break;
            if (low > from)
                gaps << Lost{from, low - 1, why};
            if (high == noUpperBound)
                return gaps;
            from = high + 1;
        }
        // Past the highest id the file gave, no row was lost.
        if (from <= last)
            gaps << Lost{from, last, why};
        return gaps;
    }

    inline static const QString sqliteFindsIt = QStringLiteral("SQLite's own check finds it damaged");

    QStringList _columns;
    QSet<quint32> _flagged;
    QMultiMap<qint64, AsideStoredRow> _rows;
    QList<Lost> _lost;
    QList<AsideDamage> _damage;
    // Leaves read whose cells do not account for their bytes.
    QList<AsideDamage> _suspect;
    QStringList _twice;
    QList<std::pair<qint64, qint64>> _held;
};

// What SQLite's own check of the file finds wrong, in its words: nothing for a file it
// finds whole.
QStringList sqliteCheck(QSqlDatabase &file)
{
    // Enough to name every damaged page of a file a failing disk leaves.
    constexpr int mostMessages = 100;
    try {
        QStringList said;
        for (const QVariant &line :
             sql::column(file, QStringLiteral("PRAGMA quick_check(%1)").arg(mostMessages)))
            said << line.toString();
        if (said == QStringList{QStringLiteral("ok")})
            return {};
        return said.isEmpty() ? QStringList{QStringLiteral("it gave no answer")} : said;
    } catch (const DbError &error) {
        return {QStringLiteral("it could not be run (%1)").arg(error.message())};
    }
}

// The pages SQLite's check names.
QSet<quint32> pagesNamed(const QStringList &said)
{
    static const QRegularExpression page(QStringLiteral("\\bpage (\\d+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QSet<quint32> pages;
    for (const QString &line : said) {
        for (auto match = page.globalMatch(line); match.hasNext();)
            pages.insert(match.next().captured(1).toUInt());
    }
    return pages;
}

// Every row of the queue that can be read, whatever its id; each span of ids that
// cannot be read, and each damaged page, is named.
void readQueue(QSqlDatabase &file, const QString &rawPath, AsideFileContents &contents)
{
    // Run first, so that the pages it names are read as damaged; a file SQLite cannot
    // open at all has no check to run.
    const QStringList said = sqliteCheck(file);
    if (!said.isEmpty()) {
        constexpr int quoted = 3;
        contents.damage = said.mid(0, quoted).join(QStringLiteral("; "));
        if (said.size() > quoted)
            contents.damage += QStringLiteral("; and %1 more").arg(said.size() - quoted);
    }
    std::optional<AsidePages> pages;
    if (!rawPath.isEmpty())
        pages.emplace(rawPath);
    const bool onPages = pages && pages->isReadable();
    QStringList columns;
    quint32 root = 0;
    try {
        // A file that is no database, or whose list of tables cannot be read, cannot be
        // read at all.
        if (!hasTable(file, QStringLiteral("offline_sync_queue")))
            throw DbError(QStringLiteral("it holds no queue of bills"));
        for (const QVariant &name : sql::column(
                 file,
                 QStringLiteral("SELECT name FROM pragma_table_info('offline_sync_queue') ORDER BY cid")))
            columns << name.toString();
        root = sql::scalar(file, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND "
                                                "name = 'offline_sync_queue'"))
                   .toUInt();
    } catch (const DbError &) {
        // SQLite refuses a file cut short whole; its pages may still be read.
        const std::optional<AsideTable> queue =
            onPages ? AsidePageWalk::findTable(*pages, QStringLiteral("offline_sync_queue")) : std::nullopt;
        if (!queue)
            throw;
        columns = queue->columns;
        root = queue->root;
    }
    QueueRead queue(columns, pagesNamed(said));
    if (onPages)
        queue.fromPages(*pages, root);
    else
        queue.throughSqlite(file);
    std::optional<qint64> highest;
    try {
        const QVariant seq = sql::scalar(
            file, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'offline_sync_queue'"));
        if (!seq.isNull())
            highest = seq.toLongLong();
    } catch (const DbError &) {
    }
    queue.into(contents, highest);
}

bool hasContent(const QString &file)
{
    const QFileInfo info(file);
    return info.exists() && info.size() > 0;
}

} // namespace

AsideFileContents AsideFileContents::readAt(const QString &path)
{
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("tessaro-aside-%1").arg(++counter);
    AsideFileContents contents;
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
                // back, are then the file's own, to be read on disk. A "-wal" not written
                // back whole leaves pages on disk that SQLite does not read: the rows are
                // then read through SQLite alone.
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

} // namespace tessaro
