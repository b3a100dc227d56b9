#include <QTest>

#include "base/iso_date_time.h"
#include "support/scoped_time_zone.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

// Every server time is read and shown in the store's local time; these run in India.
class TestIsoDateTime : public QObject
{
    Q_OBJECT

private slots:
    void readsTheStoresDay_data();
    void readsTheStoresDay();
    void serverTextsAsShown_data();
    void serverTextsAsShown();
    void writesUtc();
    void showsTheSameDigitsInAnyLanguage();
};

void TestIsoDateTime::readsTheStoresDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("time");
    QTest::newRow("offset, after midnight")
        << "2025-03-06T02:00:00+05:30" << QDate(2025, 3, 6) << QTime(2, 0);
    QTest::newRow("UTC evening") << "2025-03-05T22:00:00Z" << QDate(2025, 3, 6) << QTime(3, 30);
    QTest::newRow("milliseconds") << "2026-12-14T22:50:15.283Z" << QDate(2026, 12, 15)
                                  << QTime(4, 20, 15, 283);
    QTest::newRow("no zone is local") << "2025-03-05T22:00:00" << QDate(2025, 3, 5) << QTime(22, 0);
    QTest::newRow("a day alone") << "2025-03-05" << QDate(2025, 3, 5) << QTime(0, 0);
}

void TestIsoDateTime::readsTheStoresDay()
{
    QFETCH(QString, text);
    QFETCH(QDate, day);
    QFETCH(QTime, time);
    const ScopedTimeZone india("Asia/Kolkata");
    const std::optional<QDateTime> read = parseIsoDateTime(text);
    QVERIFY(read);
    QCOMPARE(read->date(), day);
    QCOMPARE(read->time(), time);
    QCOMPARE(read->timeSpec(), Qt::LocalTime);
}

void TestIsoDateTime::serverTextsAsShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("date");
    QTest::newRow("UTC late evening") << "2026-12-14T22:50:15.283Z"
                                      << "15-12-2026 04:20"
                                      << "15-12-2026";
    QTest::newRow("offset") << "2025-03-06T02:00:00+05:30"
                            << "06-03-2025 02:00"
                            << "06-03-2025";
    QTest::newRow("a day alone keeps no time") << "2025-03-05"
                                               << "05-03-2025"
                                               << "05-03-2025";
    QTest::newRow("no date: unchanged") << "next week"
                                        << "next week"
                                        << "next week";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestIsoDateTime::serverTextsAsShown()
{
    QFETCH(QString, text);
    const ScopedTimeZone india("Asia/Kolkata");
    QTEST(serverDateTimeText(text), "dateTime");
    QTEST(serverDateText(text), "date");
}

void TestIsoDateTime::writesUtc()
{
    const ScopedTimeZone india("Asia/Kolkata");
    const std::optional<QDateTime> read = parseIsoDateTime(QStringLiteral("2025-03-06T02:00:00+05:30"));
    QVERIFY(read);
    QCOMPARE(utcTimestamp(*read), QStringLiteral("2025-03-05T20:30:00.000Z"));
    QCOMPARE(localDateTimeText(QDateTime(QDate(2025, 3, 5), QTime(20, 30), Qt::UTC)), "06-03-2025 02:00");
}

// A clerk whose system speaks Marathi (its own digits) reads the same dates as every other counter.
void TestIsoDateTime::showsTheSameDigitsInAnyLanguage()
{
    QLocale::setDefault(QLocale(QLocale::Marathi, QLocale::India));
    const QDateTime afternoon(QDate(2025, 3, 5), QTime(14, 7));
    const QString day = localDateText(afternoon);
    const QString moment = localDateTimeText(afternoon);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(day, "05-03-2025");
    QCOMPARE(moment, "05-03-2025 14:07");
}

TESSARO_TEST(TestIsoDateTime)
#include "tst_iso_date_time.moc"
