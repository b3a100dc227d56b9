/*
 * Checks that exact decimal amounts round to the paisa with halves going away from zero, including
 * halves that a double holds just below the half. Each row goes through both roundToPaisa and
 * paiseOf. Every money formatter is shown to print the same two decimals for the same amount, and
 * roundedParts is shown to round a list of parts so that they add up to their rounded total.
 */
#include <QTest>

#include "base/money_rounding.h"
#include "base/rupee_format.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestMoneyRounding : public QObject
{
    Q_OBJECT

private slots:
    void roundsToThePaisa_data();
    void roundsToThePaisa();
    void everyMoneyTextRoundsAlike_data();
    void everyMoneyTextRoundsAlike();
    void partsAddUpToTheRoundedSum_data();
    void partsAddUpToTheRoundedSum();
};

void TestMoneyRounding::roundsToThePaisa_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<ExactAmount>("rounded");
    // A double holds each of these just below its half, so rounding a binary value takes
    // it down; the exact decimal is a half and goes up.
    QTest::newRow("2.675") << exact("2.675") << exact("2.68");
    QTest::newRow("1.005") << exact("1.005") << exact("1.01");
    QTest::newRow("1.115") << exact("1.115") << exact("1.12");
    QTest::newRow("8.345") << exact("8.345") << exact("8.35");
    QTest::newRow("-2.675") << exact("-2.675") << exact("-2.68");
    // 0.995 carries into the whole part and becomes 1.
    QTest::newRow("0.995 to a rupee") << exact("0.995") << exact("1");
    // In doubles these came out as 54.004999999999995 and 0.30000000000000004.
    QTest::newRow("a sum of halves") << exact("27.0025") + exact("27.0025") << exact("54.01");
    QTest::newRow("a product") << exact("0.1") * 3 << exact("0.3");
    QTest::newRow("just below a half") << exact("2.6749") << exact("2.67");
    // 99999999.99 - 99999958.685 is exactly 41.305, a half, so it goes up to 41.31.
    QTest::newRow("a half left by a large subtraction")
        << exact("99999999.99") - exact("99999958.685") << exact("41.31");
    QTest::newRow("half a paisa") << exact("0.005") << exact("0.01");
    // Negative halves also go away from zero: -0.005 becomes -0.01.
    QTest::newRow("minus half a paisa") << exact("-0.005") << exact("-0.01");
    QTest::newRow("less than half a paisa") << exact("0.0049") << exact("0");
    QTest::newRow("lakhs") << exact("1234567.895") << exact("1234567.9");
    QTest::newRow("crores") << exact("98765432.105") << exact("98765432.11");
    QTest::newRow("a tiny amount") << exact("1e-9") << exact("0");
    // 1/300 is 0.00333…, under half a paisa, so it rounds to 0 even though it has no finite
    // decimal.
    QTest::newRow("a third of a paisa") << ExactAmount::fraction(1, 300) << exact("0");
    QTest::newRow("whole") << exact("936") << exact("936");
}

void TestMoneyRounding::roundsToThePaisa()
{
    QFETCH(ExactAmount, amount);
    QFETCH(ExactAmount, rounded);
    QCOMPARE(roundToPaisa(amount), rounded);
    // paiseOf must give the same rounding as a whole count of paise, for example 268 for 2.675.
    QCOMPARE(paiseOf(amount), (rounded * 100).roundedWhole());
}

void TestMoneyRounding::everyMoneyTextRoundsAlike_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("digits");
    // The values on which the screens' and the documents' own "two decimals" used to
    // disagree with one another.
    QTest::newRow("2.675") << exact("2.675") << QStringLiteral("2.68");
    QTest::newRow("1.005") << exact("1.005") << QStringLiteral("1.01");
    QTest::newRow("-1.005") << exact("-1.005") << QStringLiteral("-1.01");
    // -0.004 rounds to zero and is printed without a minus, while -0.005 rounds to -0.01 and keeps
    // it.
    QTest::newRow("-0.004") << exact("-0.004") << QStringLiteral("0.00");
    QTest::newRow("-0.005") << exact("-0.005") << QStringLiteral("-0.01");
    QTest::newRow("0.995") << exact("0.995") << QStringLiteral("1.00");
    QTest::newRow("1234.565") << exact("1234.565") << QStringLiteral("1234.57");
    QTest::newRow("a sum of halves") << exact("27.0025") + exact("27.0025") << QStringLiteral("54.01");
    QTest::newRow("a product") << exact("0.1") * 3 << QStringLiteral("0.30");
    QTest::newRow("sixteen digits") << exact("99999999999999.99") << QStringLiteral("99999999999999.99");
}

void TestMoneyRounding::everyMoneyTextRoundsAlike()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, digits);
    QCOMPARE(amountText(amount), digits);
    QCOMPARE(formatPlainAmount(amount), QStringLiteral("INR ") + digits);
    // The texts expected from the other formatters are built from the row's digits: a minus goes
    // before the ₹, and only the digits before the point are grouped.
    const bool negative = digits.startsWith(QLatin1Char('-'));
    const QString magnitude = negative ? digits.mid(1) : digits;
    const QString sign = negative ? QStringLiteral("-") : QString();
    QCOMPARE(formatRupeeUngrouped(amount), sign + QStringLiteral("₹") + magnitude);
    // Every row has two decimals, so the point is always found.
    const qsizetype point = magnitude.indexOf(QLatin1Char('.'));
    QCOMPARE(formatRupee(amount),
             sign + QStringLiteral("₹") + indianGrouping(magnitude.left(point)) + magnitude.mid(point));
}

void TestMoneyRounding::partsAddUpToTheRoundedSum_data()
{
    using Parts = QList<ExactAmount>;
    QTest::addColumn<Parts>("parts");
    QTest::addColumn<Parts>("rounded");
    QTest::newRow("already whole paise")
        << Parts{exact("10.5"), exact("2.25")} << Parts{exact("10.5"), exact("2.25")};
    // 0.004 three times sums to 0.012, which rounds to 0.01; each part alone rounds to 0, so one
    // part must take the paisa, and the row expects the first.
    QTest::newRow("three parts rounded down lose a paisa")
        << Parts{exact("0.004"), exact("0.004"), exact("0.004")} << Parts{exact("0.01"), 0, 0};
    // The sum 54.01 is already whole paise, but each part rounds to 27.01 for 54.02, so one gives
    // a paisa back, here the first.
    QTest::newRow("two halves rounded up gain a paisa")
        << Parts{exact("27.005"), exact("27.005")} << Parts{exact("27"), exact("27.01")};
    // 6.007 rounds to 6.01 while the rounded parts sum to 6.00; 1.004 lost the most in rounding,
    // 0.004 against 0.003, so it gets the paisa.
    QTest::newRow("the part rounding moved most gives the paisa")
        << Parts{exact("1.004"), exact("2.003"), exact("3")} << Parts{exact("1.01"), exact("2"), exact("3")};
    // -0.012 rounds to -0.01 while the rounded parts would give -0.02, so one of them goes to 0.
    QTest::newRow("negative parts") << Parts{exact("-0.006"), exact("-0.006")} << Parts{0, exact("-0.01")};
    QTest::newRow("none") << Parts{} << Parts{};
}

void TestMoneyRounding::partsAddUpToTheRoundedSum()
{
    QFETCH(QList<ExactAmount>, parts);
    QFETCH(QList<ExactAmount>, rounded);
    QCOMPARE(roundedParts(parts), rounded);
}

TESSARO_TEST(TestMoneyRounding)
#include "tst_money_rounding.moc"
