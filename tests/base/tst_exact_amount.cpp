#include <QTest>

#include "base/exact_amount.h"
#include "base/money_rounding.h"
#include "base/rupee_format.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestExactAmount : public QObject
{
    Q_OBJECT

private slots:
    void readsTheServersDecimal_data();
    void readsTheServersDecimal();
    void keepsEveryFigureExact();
    void roundsOnceToThePaisa_data();
    void roundsOnceToThePaisa();
    void readsBackASentQuotient_data();
    void readsBackASentQuotient();
    void writesItsValue();
};

void TestExactAmount::readsTheServersDecimal_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("decimal");
    // What JSON hands over is the double nearest the server's text; its shortest text is
    // that decimal, not the binary fraction (12.05 is 12.050000000000000710... in binary).
    QTest::newRow("a price") << 12.05 << "12.05";
    QTest::newRow("a rate") << 64.25 << "64.25";
    QTest::newRow("a percent") << 2.5 << "2.5";
    QTest::newRow("a tenth") << 0.1 << "0.1";
    QTest::newRow("lakhs") << 1234567.89 << "1234567.89";
    QTest::newRow("negative") << -371.73 << "-371.73";
    QTest::newRow("a tiny figure") << 1e-7 << "0.0000001";
    QTest::newRow("not a number reads as 0") << qQNaN() << "0";
    QTest::newRow("infinity reads as 0") << qInf() << "0";
}

void TestExactAmount::readsTheServersDecimal()
{
    QFETCH(double, number);
    QFETCH(QString, decimal);
    QCOMPARE(ExactAmount::fromNumber(number).decimalText(12), decimal);
}

void TestExactAmount::keepsEveryFigureExact()
{
    // Augmentin: 3 strips at 64.25 less 2.5 %, 12 % GST; Allegra: a strip at 180.85, 12 %
    // GST; less a bill discount of 371.73: exactly 41.305.
    const ExactAmount augmentin = exact("64.25") * 3 * (ExactAmount(100) - exact("2.5")) / 100;
    QCOMPARE(augmentin, exact("187.93125"));
    const ExactAmount goods = (augmentin + exact("180.85")) * exact("1.12");
    QCOMPARE(goods - exact("371.73"), exact("41.305"));
    // A tablet of a strip of 15 is the exact fraction; fifteen of them are the strip.
    const ExactAmount tablet = exact("180.85") / 15;
    QVERIFY(!tablet.decimalPlaces());
    QCOMPARE(tablet * 15, exact("180.85"));
    QCOMPARE(exact("0.1") + exact("0.2"), exact("0.3"));
    QVERIFY(exact("0.1") < exact("0.10000000000000001"));
    QCOMPARE((exact("7") / 2).floor(), ExactAmount(3));
    QCOMPARE((exact("-7") / 2).floor(), ExactAmount(-4));
}

void TestExactAmount::roundsOnceToThePaisa_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("rounded");
    QTest::newRow("a half paisa rounds up") << exact("41.305") << "41.31";
    QTest::newRow("just below a half") << exact("41.30499999999999999") << "41.30";
    QTest::newRow("a negative half away from zero") << exact("-2.675") << "-2.68";
    QTest::newRow("nothing carries no sign") << exact("-0.004") << "0.00";
    QTest::newRow("a third") << ExactAmount(1) / 3 << "0.33";
    QTest::newRow("two thirds") << ExactAmount(2) / 3 << "0.67";
    // The exact value is judged, whatever its digits: no binary noise to allow for.
    QTest::newRow("a long decimal below a half") << exact("54.004999999999995") << "54.00";
    QTest::newRow("crores") << exact("98765432.105") << "98765432.11";
}

void TestExactAmount::roundsOnceToThePaisa()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, rounded);
    QCOMPARE(roundToPaisa(amount).fixedText(2), rounded);
    QCOMPARE(amountText(amount), rounded);
    QCOMPARE(paiseOf(amount), rounded.remove(QLatin1Char('.')).toLongLong());
}

void TestExactAmount::readsBackASentQuotient_data()
{
    QTest::addColumn<ExactAmount>("quotient");
    QTest::newRow("a strip of 15") << exact("180.85") / 15;
    QTest::newRow("a strip of 3") << exact("1.01") / 3;
    QTest::newRow("a strip of 7") << exact("99.99") / 7;
    QTest::newRow("a strip of 30 in lakhs") << exact("123456.78") / 30;
    QTest::newRow("a decimal stays itself") << exact("6.425");
    QTest::newRow("a whole price") << ExactAmount(12);
    QTest::newRow("negative") << exact("-180.85") / 15;
}

void TestExactAmount::readsBackASentQuotient()
{
    QFETCH(ExactAmount, quotient);
    // What is sent of the quotient is the nearest double to it.
    QCOMPARE(ExactAmount::fromSentQuotient(quotient.toDouble()), quotient);
}

void TestExactAmount::writesItsValue()
{
    QCOMPARE(exact("12.5").decimalText(), "12.5");
    QCOMPARE(exact("-3").decimalText(), "-3");
    QCOMPARE((ExactAmount(1) / 3).decimalText(3), "0.333");
    QCOMPARE(exact("-0.0004").decimalText(3), "0");
    QCOMPARE(exact("2.675").fixedText(2), "2.68");
    QCOMPARE(exact("12.05").toDouble(), 12.05);
    QCOMPARE(exact("1e400").toDouble(), qInf());
    QCOMPARE(ExactAmount::fromDecimalText("1.5e-2"), exact("0.015"));
    QVERIFY(!ExactAmount::fromDecimalText("0x10"));
    QVERIFY(!ExactAmount::fromDecimalText("1e401"));
}

TESSARO_TEST(TestExactAmount)
#include "tst_exact_amount.moc"
