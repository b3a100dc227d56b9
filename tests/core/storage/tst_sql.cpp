#include <QSqlDatabase>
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

TESSARO_TEST(TestSql)
#include "tst_sql.moc"
