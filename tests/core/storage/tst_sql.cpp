#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include "core/storage/sql.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

const QString readAll = QStringLiteral("SELECT json_extract(body, '$.n') FROM rows ORDER BY id");

} // namespace

// SQLite may stop on a row part-way through a result; the readers must say so rather
// than hand back the rows before it as if they were all.
class TestSql : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsEveryRow();
    void rowThatCannotBeReadFailsTheRead_data();
    void rowThatCannotBeReadFailsTheRead();
    void keepsAStatementAcrossRuns();
    void runsAStatementInUseOnItsOwn();
    void keepsNoStatementThatDidNotPrepare();
    void aKeptStatementLeavesNoReadOpen();
    void aConnectionAddedAgainStartsWithoutKeptStatements();

private:
    QSqlDatabase _db;
};

void TestSql::init()
{
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("tst_sql"));
    _db.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(_db.open());
    sql::exec(_db, QStringLiteral("CREATE TABLE rows (id INTEGER PRIMARY KEY, body TEXT)"));
    sql::exec(_db, QStringLiteral("INSERT INTO rows (body) VALUES (?), (?)"),
              {QStringLiteral("{\"n\":1}"), QStringLiteral("{\"n\":2}")});
}

void TestSql::cleanup()
{
    sql::dropKept(_db);
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_sql"));
}

void TestSql::readsEveryRow()
{
    QCOMPARE(sql::select(_db, readAll).size(), 2);
    QCOMPARE(sql::column(_db, readAll), (QVariantList{1, 2}));
    QCOMPARE(sql::scalar(_db, readAll), QVariant(1));
    QVERIFY(sql::scalar(_db, QStringLiteral("SELECT body FROM rows WHERE id = 99")).isNull());
}

void TestSql::rowThatCannotBeReadFailsTheRead_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("select") << "select";
    QTest::newRow("column") << "column";
    QTest::newRow("scalar") << "scalar";
}

void TestSql::rowThatCannotBeReadFailsTheRead()
{
    QFETCH(QString, reader);
    // The first row is the bad one for scalar, which reads only one.
    sql::exec(_db, QStringLiteral("UPDATE rows SET body = '{not json' WHERE id = ?"),
              {reader == "scalar" ? 1 : 2});
    if (reader == "select")
        QVERIFY_THROWS_EXCEPTION(DbError, sql::select(_db, readAll));
    else if (reader == "column")
        QVERIFY_THROWS_EXCEPTION(DbError, sql::column(_db, readAll));
    else
        QVERIFY_THROWS_EXCEPTION(DbError, sql::scalar(_db, readAll));
}

void TestSql::keepsAStatementAcrossRuns()
{
    const QString byId = QStringLiteral("SELECT json_extract(body, '$.n') FROM rows WHERE id = ?");

    QCOMPARE(sql::keptScalar(_db, byId, {1}), QVariant(1));
    QCOMPARE(sql::keptScalar(_db, byId, {2}), QVariant(2));
    QVERIFY(sql::keptScalar(_db, byId, {99}).isNull());
    QCOMPARE(sql::keptColumn(_db, readAll), (QVariantList{1, 2}));

    QCOMPARE(sql::keptCount(_db), 2);
    sql::dropKept(_db);
    QCOMPARE(sql::keptCount(_db), 0);
    QCOMPARE(sql::keptScalar(_db, byId, {2}), QVariant(2));
}

void TestSql::runsAStatementInUseOnItsOwn()
{
    sql::Kept outer(_db, readAll);
    QVERIFY(outer.next());
    // The same text while the first run is still on its first row.
    QCOMPARE(sql::keptColumn(_db, readAll), (QVariantList{1, 2}));
    QCOMPARE(outer.value(0), QVariant(1));
    QVERIFY(outer.next());
    QCOMPARE(outer.value(0), QVariant(2));
    QVERIFY(!outer.next());
}

void TestSql::keepsNoStatementThatDidNotPrepare()
{
    const QString missing = QStringLiteral("SELECT n FROM later");
    QVERIFY_THROWS_EXCEPTION(DbError, sql::keptScalar(_db, missing));
    QCOMPARE(sql::keptCount(_db), 0);

    sql::exec(_db, QStringLiteral("CREATE TABLE later (n INTEGER)"));
    sql::exec(_db, QStringLiteral("INSERT INTO later (n) VALUES (5)"));
    QCOMPARE(sql::keptScalar(_db, missing), QVariant(5));
}

void TestSql::aKeptStatementLeavesNoReadOpen()
{
    // A statement stopped on its first row holds a read transaction on a file; a
    // writer on another connection could still write, but never checkpoint the log.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.db"));
    auto open = [&](const QString &name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        return db;
    };
    {
        QSqlDatabase reader = open(QStringLiteral("tst_sql_reader"));
        QSqlDatabase writer = open(QStringLiteral("tst_sql_writer"));
        QVERIFY(reader.open());
        QVERIFY(writer.open());
        sql::exec(writer, QStringLiteral("PRAGMA journal_mode=WAL"));
        sql::exec(writer, QStringLiteral("CREATE TABLE rows (n INTEGER)"));
        sql::exec(writer, QStringLiteral("INSERT INTO rows (n) VALUES (1), (2), (3)"));

        QCOMPARE(sql::keptScalar(reader, QStringLiteral("SELECT n FROM rows ORDER BY n")), QVariant(1));
        {
            sql::Kept stopped(reader, QStringLiteral("SELECT n FROM rows ORDER BY n DESC"));
            QVERIFY(stopped.next());
        }

        sql::exec(writer, QStringLiteral("INSERT INTO rows (n) VALUES (4)"));
        // busy, log frames, frames checkpointed: 0 busy when no reader holds the log.
        const sql::Rows checkpoint = sql::select(writer, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QCOMPARE(checkpoint.size(), 1);
        QCOMPARE(checkpoint.first().value(QStringLiteral("busy")).toInt(), 0);

        // Runs again and sees the row written since.
        QCOMPARE(sql::keptScalar(reader, QStringLiteral("SELECT n FROM rows ORDER BY n DESC")), QVariant(4));
        sql::dropKept(reader);
        reader.close();
        writer.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tst_sql_reader"));
    QSqlDatabase::removeDatabase(QStringLiteral("tst_sql_writer"));
}

void TestSql::aConnectionAddedAgainStartsWithoutKeptStatements()
{
    const QString byId = QStringLiteral("SELECT json_extract(body, '$.n') FROM rows WHERE id = ?");
    QCOMPARE(sql::keptScalar(_db, byId, {1}), QVariant(1));
    // Closed and added again under its name without dropping what it kept: a new
    // database behind the same name.
    _db.close();
    _db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("tst_sql"));
    init();
    sql::exec(_db, QStringLiteral("UPDATE rows SET body = '{\"n\":7}' WHERE id = 1"));

    QCOMPARE(sql::keptScalar(_db, byId, {1}), QVariant(7));
    QCOMPARE(sql::keptCount(_db), 1);
}

TESSARO_TEST(TestSql)
#include "tst_sql.moc"
