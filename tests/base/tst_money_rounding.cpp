#include <limits>

#include <QTest>

#include "base/money_rounding.h"
#include "base/rupee_format.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestMoneyRounding : public QObject
{
    Q_OBJECT

private slots:
    void roundsToThePaisa_data();
    void roundsToThePaisa();
    void everyMoneyTextRoundsAlike_data();
    void everyMoneyTextRoundsAlike();
    void leavesNonFiniteAmounts();
    void partsAddUpToTheRoundedSum_data();
    void partsAddUpToTheRoundedSum();
};

void TestMoneyRounding::roundsToThePaisa_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("rounded");
    // Each of these is held by a double just below its half, so a rounding of the
    // binary value takes it down.
    QTest::newRow("2.675") << 2.675 << 2.68;
    QTest::newRow("1.005") << 1.005 << 1.01;
    QTest::newRow("1.115") << 1.115 << 1.12;
    QTest::newRow("8.345") << 8.345 << 8.35;
    QTest::newRow("-2.675") << -2.675 << -2.68;
    QTest::newRow("0.995 to a rupee") << 0.995 << 1.0;
    QTest::newRow("a sum with binary noise") << 54.004999999999995 << 54.01;
    QTest::newRow("a product with binary noise") << 0.1 * 3 << 0.3;
    QTest::newRow("just below a half") << 2.6749 << 2.67;
    QTest::newRow("half a paisa") << 0.005 << 0.01;
    QTest::newRow("less than half a paisa") << 0.0049 << 0.0;
    QTest::newRow("lakhs") << 1234567.895 << 1234567.9;
    QTest::newRow("crores") << 98765432.105 << 98765432.11;
    QTest::newRow("a tiny amount") << 1e-9 << 0.0;
    QTest::newRow("whole") << 936.0 << 936.0;
}

void TestMoneyRounding::roundsToThePaisa()
{
    QFETCH(double, amount);
    QFETCH(double, rounded);
    QCOMPARE(roundToPaisa(amount), rounded);
}

void TestMoneyRounding::everyMoneyTextRoundsAlike_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("digits");
    // The values on which the screens' and the documents' own "two decimals" used to
    // disagree with one another.
    QTest::newRow("2.675") << 2.675 << QStringLiteral("2.68");
    QTest::newRow("1.005") << 1.005 << QStringLiteral("1.01");
    QTest::newRow("-1.005") << -1.005 << QStringLiteral("-1.01");
    QTest::newRow("-0.004") << -0.004 << QStringLiteral("0.00");
    QTest::newRow("-0.005") << -0.005 << QStringLiteral("-0.01");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0.00");
    QTest::newRow("0.995") << 0.995 << QStringLiteral("1.00");
    QTest::newRow("1234.565") << 1234.565 << QStringLiteral("1234.57");
}

void TestMoneyRounding::everyMoneyTextRoundsAlike()
{
    QFETCH(double, amount);
    QFETCH(QString, digits);
    QCOMPARE(amountText(amount), digits);
    QCOMPARE(formatPlainAmount(amount), QStringLiteral("INR ") + digits);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? digits.mid(1) : digits;
    const QString sign = negative ? QStringLiteral("-") : QString();
    QCOMPARE(formatRupeeUngrouped(amount), sign + QStringLiteral("₹") + magnitude);
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    QCOMPARE(formatRupee(amount),
             sign + QStringLiteral("₹") + indianGrouping(magnitude.left(point)) + magnitude.mid(point));
}

void TestMoneyRounding::leavesNonFiniteAmounts()
{
    const double infinity = std::numeric_limits<double>::infinity();
    QCOMPARE(roundToPaisa(infinity), infinity);
    QCOMPARE(roundToPaisa(-infinity), -infinity);
    QVERIFY(std::isnan(roundToPaisa(std::numeric_limits<double>::quiet_NaN())));
}

void TestMoneyRounding::partsAddUpToTheRoundedSum_data()
{
    QTest::addColumn<QList<double>>("parts");
    QTest::addColumn<QList<double>>("rounded");
    QTest::newRow("already whole paise") << QList<double>{10.5, 2.25} << QList<double>{10.5, 2.25};
    QTest::newRow("three parts rounded down lose a paisa")
        << QList<double>{0.004, 0.004, 0.004} << QList<double>{0.01, 0.0, 0.0};
    QTest::newRow("two halves rounded up gain a paisa")
        << QList<double>{27.005, 27.005} << QList<double>{27.0, 27.01};
    QTest::newRow("the part rounding moved most gives the paisa")
        << QList<double>{1.004, 2.003, 3.0} << QList<double>{1.01, 2.0, 3.0};
    QTest::newRow("negative parts") << QList<double>{-0.006, -0.006} << QList<double>{0.0, -0.01};
    QTest::newRow("none") << QList<double>{} << QList<double>{};
}

void TestMoneyRounding::partsAddUpToTheRoundedSum()
{
    QFETCH(QList<double>, parts);
    QFETCH(QList<double>, rounded);
    QCOMPARE(roundedParts(parts), rounded);
}

TESSARO_TEST(TestMoneyRounding)
#include "tst_money_rounding.moc"
