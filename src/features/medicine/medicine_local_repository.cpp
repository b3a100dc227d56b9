#include "features/medicine/medicine_local_repository.h"

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "base/iso_date_time.h"
#include "core/storage/local_db.h"
#include "core/storage/sql.h"

namespace tessaro {

const Provider<MedicineLocalRepository>
    medicineLocalRepositoryProvider("medicineLocalRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<MedicineLocalRepository>(c.readShared(localDbProvider));
    });

namespace {

constexpr int searchedColumnCount = 7;

// " AND " the seven searched columns of the row alias `alias`, each tested with its
// own bound pattern.
QString matchCondition(const QString &alias)
{
    return QStringLiteral(" AND (%1.medicine_name LIKE ? OR %1.generic_name LIKE ? OR %1.company_name LIKE ? "
                          "OR %1.barcode LIKE ? OR %1.batch_number LIKE ? OR %1.category LIKE ? "
                          "OR %1.rack_location LIKE ?)")
        .arg(alias);
}

// A search that matches at most this many cache rows reads only those rows; one that
// matches more walks the rows in name order and stops after the first page. Reading a
// candidate costs about as much as stepping over some tens of rows in name order, and
// at this many matches the walk steps over about 50,000 * 30 / 500 = 3,000 rows of a
// 50,000-row cache: the two cost about the same.
constexpr int candidateLimit = 500;

// A text of two characters is too short for the trigram index's own queries, yet every
// place it occurs in a search text (at least six characters: the separators) either
// starts a letter triple of the index or ends the text. The triples that start with
// the pair lie in one range of the index's terms, read through a vocabulary table of
// the connection's own (nothing of it is stored in the file); the texts that end with
// it through an index of their last two characters. Only for pairs of printable ASCII
// characters, which the index folds exactly as the search text is lower-cased, and
// without wildcards.
std::optional<QString> indexedPair(const QString &query)
{
    if (query.size() != 2)
        return std::nullopt;
    for (const QChar character : query) {
        if (character.unicode() < 0x20 || character.unicode() > 0x7e || character == QLatin1Char('%')
            || character == QLatin1Char('_'))
            return std::nullopt;
    }
    return query.toLower();
}

const QString &pairTermsTable()
{
    static const QString statement =
        QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS temp.medicines_cache_fts_terms "
                       "USING fts5vocab(main, medicines_cache_fts, instance)");
    return statement;
}

// The ids of the search rows holding the pair, bound as: the pair, the pair followed by
// the last character there is (the range of the triples it starts), the pair again.
QString pairRowsStatement()
{
    return QStringLiteral(
        "SELECT doc FROM temp.medicines_cache_fts_terms WHERE term >= ? AND term <= ? "
        "UNION ALL SELECT id FROM medicines_cache_search WHERE substr(search_text, -2) = ?");
}

QVariantList pairValues(const QString &pair)
{
    return {pair, pair + QString::fromUcs4(U"\U0010FFFF", 1), pair};
}

// How many search rows of any tenant hold the pair, counted up to candidateLimit + 1
// each way: more tells that the pair is common.
const QString &pairCountStatement()
{
    static const QString statement =
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM (SELECT DISTINCT doc FROM temp.medicines_cache_fts_terms "
            "WHERE term >= ? AND term <= ? LIMIT %1)) + (SELECT COUNT(*) FROM (SELECT 1 FROM "
            "medicines_cache_search WHERE substr(search_text, -2) = ? LIMIT %1))")
            .arg(candidateLimit + 1);
    return statement;
}

// The rows whose joined search text matches the pattern, at most candidateLimit + 1 of
// them. A row whose seven columns match the pattern also matches it in the joined text
// (LIKE ignores the case of ASCII letters, the only ones lower() changes), so these
// hold every matching row, and maybe some more that the final query drops.
enum class Candidates {
    Scan,     // every search row of the tenant
    Trigrams, // the rows a bound trigram index query names
    Pair,     // the rows holding a bound pair of characters (see pairRowsStatement())
};

QString buildCandidatesStatement(Candidates candidates)
{
    QString rows;
    switch (candidates) {
    case Candidates::Scan:
        rows = QStringLiteral("medicines_cache_search s WHERE ");
        break;
    case Candidates::Trigrams:
        rows = QStringLiteral("medicines_cache_fts CROSS JOIN medicines_cache_search s "
                              "ON s.id = medicines_cache_fts.rowid "
                              "WHERE medicines_cache_fts MATCH ? AND ");
        break;
    case Candidates::Pair:
        rows = QStringLiteral("medicines_cache_search s WHERE s.id IN (%1) AND ").arg(pairRowsStatement());
        break;
    }
    return QStringLiteral("SELECT s.cache_key FROM %1 s.tenant_id = ? AND s.search_text LIKE ? LIMIT %2")
        .arg(rows)
        .arg(candidateLimit + 1);
}

const QString &candidatesStatement(Candidates candidates)
{
    static const QString statements[] = {
        buildCandidatesStatement(Candidates::Scan),
        buildCandidatesStatement(Candidates::Trigrams),
        buildCandidatesStatement(Candidates::Pair),
    };
    return statements[int(candidates)];
}

// How common each letter triple of a JSON array of index queries is, as an estimate of
// the rows holding it: read from its first trigramSample rows (an exact count when it
// has fewer), scaled by how far into the search rows they reach. Enough to tell a rare
// triple from a common one for about the cost of reading that many index entries.
constexpr int trigramSample = 64;

const QString &trigramCountsStatement()
{
    static const QString statement =
        QStringLiteral(
            "SELECT (SELECT CASE WHEN COUNT(*) < %1 THEN COUNT(*) "
            "ELSE %1.0 * (SELECT MAX(id) FROM medicines_cache_search) / MAX(r) END "
            "FROM (SELECT rowid AS r FROM medicines_cache_fts WHERE medicines_cache_fts MATCH j.value "
            "LIMIT %1)) FROM json_each(?) j ORDER BY j.key")
            .arg(trigramSample);
    return statement;
}

// The letter triples of `query` that a matching row holds for sure, as quoted index
// queries: every three characters in a row between its wildcards. None when no run of
// three characters lies between them.
QStringList trigramQueries(const QString &query)
{
    QStringList queries;
    QList<char32_t> run;
    const auto addTriples = [&] {
        for (qsizetype i = 0; i + 3 <= run.size(); ++i) {
            QString triple = QString::fromUcs4(run.constData() + i, 3);
            // Quoted as one string of the index's query language, whatever it holds.
            triple.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            const QString quoted = QLatin1Char('"') + triple + QLatin1Char('"');
            if (!queries.contains(quoted))
                queries << quoted;
        }
        run.clear();
    };
    for (const char32_t character : query.toUcs4()) {
        if (character == U'%' || character == U'_')
            addTriples();
        else
            run << character;
    }
    addTriples();
    return queries;
}

// An index query for the rows that hold the two rarest triples of `triples` (all of
// them hold every triple of a match; two rare ones narrow them to a few rows for about
// the cost of reading those), with the estimated count of rows holding the rarest one;
// nothing when some triple is in no row at all.
struct RarestTriples
{
    QString query;
    double rows = 0;
};

std::optional<RarestTriples> rarestTriples(QSqlDatabase &db, const QStringList &triples)
{
    const QVariantList counts = sql::keptColumn(
        db, trigramCountsStatement(),
        {QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(triples)).toJson(QJsonDocument::Compact))});
    QList<std::pair<double, QString>> counted;
    for (qsizetype i = 0; i < counts.size() && i < triples.size(); ++i)
        counted.append({counts.at(i).toDouble(), triples.at(i)});
    std::sort(counted.begin(), counted.end());
    if (counted.isEmpty() || counted.first().first <= 0)
        return std::nullopt;
    QStringList rarest{counted.at(0).second};
    if (counted.size() > 1)
        rarest << counted.at(1).second;
    return RarestTriples{rarest.join(QStringLiteral(" AND ")), counted.first().first};
}

// A search first walks only this many rows in name order when it likely matches many
// (a text of one character, a pair of characters in more than candidateLimit rows, or
// a text whose rarest triple is in at least commonTripleRows rows): at a tenth of the rows matching, some
// hundreds of them give the page, for less than reading the 500 candidates that would only say to walk. When
// the prefix gives no full page the search goes on as if it had not been tried.
constexpr int prefixRows = 1000;
constexpr double commonTripleRows = 10.0 * candidateLimit;

// The name of the tenant's prefixRows-th row in name order, from the name index alone;
// none when the tenant has fewer rows.
const QString &prefixBoundaryStatement()
{
    static const QString statement =
        QStringLiteral("SELECT medicine_name FROM medicines_cache WHERE tenant_id = ? "
                       "ORDER BY medicine_name LIMIT 1 OFFSET %1")
            .arg(prefixRows - 1);
    return statement;
}

enum class Plan {
    All,        // no search: every row of the tenant
    Walk,       // many matches: the rows in name order, tested one after another
    WalkPrefix, // as Walk, over the rows named before a bound name only
    Candidates, // few matches: only the candidate rows (a JSON array of cache keys)
};

// One row per medicine. Without candidates the outer query walks the tenant's rows in
// name order (the (tenant_id, medicine_name) index, so a search that matches many rows
// stops after the first page); with them it reads just those rows and sorts them.
// Either way a row is kept only when its seven columns match and it is the preferred
// batch of its medicine, among the medicine's matching batches (same tenant, name and
// id, found through the same index). Preferred: in stock and not expired (a batch
// expiring today counts as expired), then the earliest expiry (no expiry last), then
// the lower batch id.
QString buildSelectStatement(Plan plan)
{
    const bool searching = plan != Plan::All;
    // CROSS JOIN keeps the candidates first: otherwise the planner prefers the name
    // index, which spares it the sort but walks every row of the tenant.
    const QString rows =
        plan == Plan::Candidates
            ? QStringLiteral("json_each(?) j CROSS JOIN medicines_cache c ON c.cache_key = j.value")
            : QStringLiteral("medicines_cache c");
    // Every row named before the bound sorts before every row named after it: the
    // prefix's first page is the whole search's first page whenever it is full.
    const QString prefix = plan == Plan::WalkPrefix ? QStringLiteral(" AND c.medicine_name < ?") : QString();
    const QString outerMatch = prefix + (searching ? matchCondition(QStringLiteral("c")) : QString());
    const QString innerMatch = searching ? matchCondition(QStringLiteral("k")) : QString();
    // Only the columns an item is read from.
    QStringList columns;
    for (const QString &column : MedicineItem::readColumns())
        columns << QStringLiteral("c.") + column;
    return QStringLiteral(
               "SELECT %5 FROM %1 "
               "WHERE c.tenant_id = ?%2 "
               "AND c.cache_key = ("
               "SELECT k.cache_key FROM medicines_cache k "
               "WHERE k.tenant_id = c.tenant_id AND k.medicine_name = c.medicine_name AND k.id = c.id%3 "
               "ORDER BY (COALESCE(k.available_qty, k.stock_qty) > 0 "
               "AND (k.expiry_date IS NULL OR k.expiry_date = '' OR k.expiry_date > ?)) DESC, "
               "(k.expiry_date IS NULL OR k.expiry_date = '') ASC, k.expiry_date ASC, "
               "k.batch_id IS NULL ASC, k.batch_id ASC, k.cache_key ASC "
               "LIMIT 1) "
               "ORDER BY c.medicine_name ASC, c.expiry_date ASC, c.id ASC "
               "LIMIT %4 OFFSET 0")
        .arg(rows, outerMatch, innerMatch)
        .arg(MedicineLocalRepository::resultLimit)
        .arg(columns.join(QStringLiteral(", ")));
}

const QString &selectStatement(Plan plan)
{
    static const QString statements[] = {
        buildSelectStatement(Plan::All),
        buildSelectStatement(Plan::Walk),
        buildSelectStatement(Plan::WalkPrefix),
        buildSelectStatement(Plan::Candidates),
    };
    return statements[int(plan)];
}

const QString &tablesStatement()
{
    static const QString statement =
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                       "AND name IN ('medicines_cache_search', 'medicines_cache_fts')");
    return statement;
}

// The page a select statement gives: one item per medicine, the first by name where
// batches of one medicine were stored under two names (a rename seen on one page but
// not the other), and how many rows it read.
struct Page
{
    QList<MedicineItem> items;
    int rows = 0;
};

Page readPage(QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    sql::Kept rows(db, statement, values);
    const int columnCount = int(MedicineItem::readColumns().size());
    Page page;
    page.items.reserve(MedicineLocalRepository::resultLimit);
    QSet<qint64> seen;
    QVariantList row;
    row.reserve(columnCount);
    while (rows.next()) {
        ++page.rows;
        row.clear();
        for (int i = 0; i < columnCount; ++i)
            row.append(rows.value(i));
        MedicineItem item = MedicineItem::fromDbValues(row);
        if (seen.contains(item.id))
            continue;
        seen.insert(item.id);
        page.items.append(std::move(item));
    }
    return page;
}

QString insertStatement()
{
    const QStringList &columns = MedicineItem::dbColumns();
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT OR REPLACE INTO medicines_cache (%1) VALUES (%2)")
        .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

} // namespace

MedicineLocalRepository::MedicineLocalRepository(std::shared_ptr<LocalDb> db)
    : _db(std::move(db))
{}

QCoro::Task<QList<std::optional<MedicineItem>>> MedicineLocalRepository::cachedByKeys(QStringList cacheKeys)
{
    const QString statement = QStringLiteral("SELECT ")
                              + MedicineItem::readColumns().join(QStringLiteral(", "))
                              + QStringLiteral(" FROM medicines_cache WHERE cache_key = ?");
    co_return co_await _db->run([cacheKeys, statement](QSqlDatabase &db) {
        QList<std::optional<MedicineItem>> found;
        for (const QString &key : cacheKeys) {
            const sql::Rows rows = sql::select(db, statement, {key});
            found.append(rows.isEmpty() ? std::nullopt : std::optional(MedicineItem::fromDb(rows.first())));
        }
        return found;
    });
}

QCoro::Task<QList<MedicineItem>> MedicineLocalRepository::queryCached(QString query, qint64 tenantId)
{
    const bool searching = !query.isEmpty();
    // The user's text is bound, never part of the statement; its "%" and "_" still act
    // as LIKE wildcards.
    const QString pattern = QLatin1Char('%') + query + QLatin1Char('%');
    const QString today = QDate::currentDate().toString(Qt::ISODate);

    co_return co_await _db->run([searching, query, pattern, tenantId, today](QSqlDatabase &db) {
        const auto read = [&](Plan plan, const QVariant &planValue) {
            QVariantList values;
            if (plan == Plan::Candidates)
                values << planValue;
            values << tenantId;
            if (plan == Plan::WalkPrefix)
                values << planValue;
            if (searching) {
                for (int i = 0; i < 2 * searchedColumnCount; ++i)
                    values << pattern;
            }
            values << today;
            return readPage(db, selectStatement(plan), values);
        };
        // The first page of a walk over the rows before the tenant's prefixRows-th name,
        // or nothing when that prefix holds less than a page (the caller then searches
        // as if it had not been tried).
        const auto walkPrefix = [&]() -> std::optional<Page> {
            const QVariant boundary = sql::keptScalar(db, prefixBoundaryStatement(), {tenantId});
            if (boundary.isNull())
                return read(Plan::Walk, {});
            Page page = read(Plan::WalkPrefix, boundary);
            if (page.rows < MedicineLocalRepository::resultLimit)
                return std::nullopt;
            return page;
        };

        std::optional<Page> rows;
        if (!searching) {
            rows = read(Plan::All, {});
        } else {
            // A file of a newer client is opened as it is, maybe without the search table
            // (its searches walk the rows) or its trigram index (they read every search row).
            const QVariantList tables = sql::keptColumn(db, tablesStatement());
            const bool indexed = tables.contains(QStringLiteral("medicines_cache_search"));
            const bool trigrams = tables.contains(QStringLiteral("medicines_cache_fts"));
            if (indexed) {
                QVariantList candidateValues{tenantId, pattern};
                Candidates candidates = Candidates::Scan;
                bool likelyMany = true;
                if (const QStringList triples = trigrams ? trigramQueries(query) : QStringList();
                    !triples.isEmpty()) {
                    std::optional<RarestTriples> rarest;
                    try {
                        rarest = rarestTriples(db, triples);
                        candidates = Candidates::Trigrams;
                    } catch (const DbError &) {
                        // An index this client cannot read (a newer client's): the
                        // search rows are read one by one.
                    }
                    // A triple of the text that no row holds: nothing matches.
                    if (candidates == Candidates::Trigrams && !rarest)
                        return QList<MedicineItem>();
                    if (candidates == Candidates::Trigrams) {
                        candidateValues.prepend(rarest->query);
                        likelyMany = rarest->rows >= commonTripleRows;
                    }
                } else if (const std::optional<QString> pair = trigrams ? indexedPair(query) : std::nullopt;
                           pair) {
                    try {
                        sql::keptScalar(db, pairTermsTable());
                        const QVariantList values = pairValues(*pair);
                        likelyMany =
                            sql::keptScalar(db, pairCountStatement(), values).toInt() > candidateLimit;
                        candidates = Candidates::Pair;
                        candidateValues = values + candidateValues;
                    } catch (const DbError &) {
                        // As for an index this client cannot read.
                    }
                }
                if (likelyMany)
                    rows = walkPrefix();
                if (!rows) {
                    QJsonArray keys;
                    for (const QVariant &key :
                         sql::keptColumn(db, candidatesStatement(candidates), candidateValues))
                        keys.append(key.toString());
                    if (keys.size() <= candidateLimit)
                        rows = read(Plan::Candidates,
                                    QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact)));
                }
            }
            if (!rows)
                rows = read(Plan::Walk, {});
        }
        return std::move(rows->items);
    });
}

QCoro::Task<void> MedicineLocalRepository::saveBatch(QList<MedicineItem> items)
{
    // One time of writing for the whole page.
    const QString updatedAt = utcTimestamp(QDateTime::currentDateTimeUtc());
    QList<QVariantList> rows;
    rows.reserve(items.size());
    for (const MedicineItem &item : items)
        rows.append(item.toDbValues(updatedAt));

    co_await _db->run([rows = std::move(rows)](QSqlDatabase &db) {
        sql::inTransaction(db, [&] {
            // One prepared statement for the whole page.
            QSqlQuery insert(db);
            if (!insert.prepare(insertStatement()))
                throw DbError(insert.lastError().text());
            for (const QVariantList &row : rows) {
                for (qsizetype i = 0; i < row.size(); ++i)
                    insert.bindValue(int(i), row.at(i));
                if (!insert.exec())
                    throw DbError(insert.lastError().text());
            }
        });
    });
}

QCoro::Task<void> MedicineLocalRepository::clearCache()
{
    co_await _db->clearAllCaches();
}

} // namespace tessaro
