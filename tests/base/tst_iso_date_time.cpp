#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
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
    void utcTextIsQtsOwn_data();
    void utcTextIsQtsOwn();
    void showsTheSameDigitsInAnyLanguage();
    void daysAndSpans();
    void noOtherShownDateFormInTheClient();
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

void TestIsoDateTime::utcTextIsQtsOwn_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTC, milliseconds")
        << QDateTime(QDate(2026, 12, 14), QTime(18, 0, 7, 5), Qt::UTC) << "2026-12-14T18:00:07.005Z";
    QTest::newRow("offset, the next day in UTC")
        << QDateTime(QDate(2025, 3, 6), QTime(23, 59, 59, 120), Qt::OffsetFromUTC, -3600)
        << "2025-03-07T00:59:59.120Z";
    QTest::newRow("first year") << QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC) << "0001-01-01T00:00:00.000Z";
    QTest::newRow("last four-digit year")
        << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC) << "9999-12-31T23:59:59.999Z";
    // Beyond four digits Qt writes no such text, nor for no moment at all.
    QTest::newRow("five-digit year") << QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC) << QString();
    QTest::newRow("before the first year") << QDateTime(QDate(-1, 1, 1), QTime(0, 0), Qt::UTC) << QString();
    QTest::newRow("invalid") << QDateTime() << QString();
}

// Written as QDateTime writes it, byte for byte, whatever the moment's own zone.
void TestIsoDateTime::utcTextIsQtsOwn()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, text);
    QCOMPARE(utcTimestamp(moment), text);
    QCOMPARE(utcTimestamp(moment), moment.toUTC().toString(Qt::ISODateWithMs));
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

void TestIsoDateTime::daysAndSpans()
{
    QCOMPARE(dayText(QDate(2026, 3, 5)), "05-03-2026");
    QCOMPARE(dayRangeText(QDate(2026, 3, 5), QDate(2026, 12, 16)), QStringLiteral("05-03-2026 – 16-12-2026"));
    const ScopedTimeZone india("Asia/Kolkata");
    QCOMPARE(localTimeText(QDateTime(QDate(2025, 3, 5), QTime(20, 30), Qt::UTC)), "02:00");
}

// A date shown anywhere goes through the helpers above. Any other pattern of a shown
// date in the client's code (a slash or month-name form, a clock, a day glued from its
// numbers) is a second form on some screen or paper. The forms the server, the CSV and
// file names take ("yyyy-MM-dd", "yyyyMMdd_HHmmss") are no shown dates; the calendar's
// own month heading and its day buttons' spoken names are the picker's, not a date shown.
void TestIsoDateTime::noOtherShownDateFormInTheClient()
{
    const QRegularExpression shownForm(
        QStringLiteral(R"(dd[-/. ]MM|MMM|[hH]{2}:mm|"%1[-/]%2[-/]%3"|QLocale::(Short|Long|Narrow)Format|)"
                       R"(Qt::(TextDate|RFC2822Date))"));
    const QStringList calendarHeadings{QStringLiteral("\"MMMM yyyy\""), QStringLiteral("\"d MMMM yyyy\"")};
    const QString root = QStringLiteral(TESSARO_SOURCE_DIR "/src");
    QStringList found;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QStringLiteral("/base/iso_date_time.cpp")))
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++files;
        int number = 0;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            ++number;
            // Comments may name a form; only code shows one.
            const QString code = line.trimmed().startsWith(QStringLiteral("//"))
                                     ? QString()
                                     : line.section(QStringLiteral(" // "), 0, 0);
            if (!code.contains(shownForm))
                continue;
            if (std::any_of(calendarHeadings.cbegin(), calendarHeadings.cend(),
                            [&](const QString &heading) { return code.contains(heading); }))
                continue;
            found << path.mid(root.size() + 1) + QLatin1Char(':') + QString::number(number)
                         + QStringLiteral(": ") + code.trimmed();
        }
    }
    QVERIFY(files > 100);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
}

TESSARO_TEST(TestIsoDateTime)
#include "tst_iso_date_time.moc"
