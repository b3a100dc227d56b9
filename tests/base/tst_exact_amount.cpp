/*
 * Checks the exact amount type: reading a JSON number back as the decimal the server wrote,
 * arithmetic that keeps fractions exact, rounding to the paisa with halves away from zero, reading
 * back a quotient sent as a double, decimal text in and out, and results whose numerators or
 * denominators outgrow 64 bits. Expected values are written as decimal text through exact() or as
 * GMP fraction strings, so each result is compared with a value worked out apart from the
 * arithmetic under test.
 */
#include <limits>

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
    void staysExactBeyondSixtyFourBits_data();
    void staysExactBeyondSixtyFourBits();
    void roundsHalvesAwayFromZeroAtAnySize_data();
    void roundsHalvesAwayFromZeroAtAnySize();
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
    // The tiny figure is expected as plain digits with no exponent, within the 12 places asked
    // for.
    QTest::newRow("a tiny figure") << 1e-7 << "0.0000001";
    // A value that is not finite reads as zero rather than failing.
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
    // Worked: 64.25 × 3 = 192.75, × 97.5 / 100 = 187.93125; plus 180.85 is 368.78125, × 1.12 =
    // 413.035, less 371.73 = 41.305.
    const ExactAmount goods = (augmentin + exact("180.85")) * exact("1.12");
    QCOMPARE(goods - exact("371.73"), exact("41.305"));
    // A tablet of a strip of 15 is the exact fraction; fifteen of them are the strip.
    const ExactAmount tablet = exact("180.85") / 15;
    // 180.85 / 15 is 3617/300, whose decimal never ends, so it is expected to report no count of
    // decimal places; multiplying back by 15 must return 180.85 exactly.
    QVERIFY(!tablet.decimalPlaces());
    QCOMPARE(tablet * 15, exact("180.85"));
    QCOMPARE(exact("0.1") + exact("0.2"), exact("0.3"));
    // Both texts give the same double, yet as exact values they differ and are ordered.
    QVERIFY(exact("0.1") < exact("0.10000000000000001"));
    QCOMPARE((exact("7") / 2).floor(), ExactAmount(3));
    // floor goes toward minus infinity: 3.5 gives 3 but -3.5 gives -4.
    QCOMPARE((exact("-7") / 2).floor(), ExactAmount(-4));
}

void TestExactAmount::roundsOnceToThePaisa_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("rounded");
    QTest::newRow("a half paisa rounds up") << exact("41.305") << "41.31";
    QTest::newRow("just below a half") << exact("41.30499999999999999") << "41.30";
    QTest::newRow("a negative half away from zero") << exact("-2.675") << "-2.68";
    // -0.004 rounds to zero and is written as 0.00, not -0.00.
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
    // The paise count is the rounded text without its point: 41.31 gives 4131 and -2.68 gives
    // -268.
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
    // The unrounded form is trimmed to the digits needed, so -0.0004 at three places is 0 with no
    // sign, while fixedText keeps every place asked for.
    QCOMPARE(exact("-0.0004").decimalText(3), "0");
    QCOMPARE(exact("2.675").fixedText(2), "2.68");
    QCOMPARE(exact("12.05").toDouble(), 12.05);
    // A value beyond the range of a double converts to infinity.
    QCOMPARE(exact("1e400").toDouble(), qInf());
    QCOMPARE(ExactAmount::fromDecimalText("1.5e-2"), exact("0.015"));
    // Hexadecimal text and an exponent as large as 401 are both refused rather than read.
    QVERIFY(!ExactAmount::fromDecimalText("0x10"));
    QVERIFY(!ExactAmount::fromDecimalText("1e401"));
}

// Most amounts are held as two 64-bit integers and the rest in GMP: every result at the
// border between the two is the exact fraction GMP itself works out, and an amount that
// comes back within 64 bits equals one that never left them.
void TestExactAmount::staysExactBeyondSixtyFourBits_data()
{
    QTest::addColumn<ExactAmount>("result");
    QTest::addColumn<QString>("fraction");
    const ExactAmount most(std::numeric_limits<qint64>::max());
    const ExactAmount least(std::numeric_limits<qint64>::min());
    const ExactAmount twoTo32(qint64(1) << 32);
    QTest::newRow("a sum past 2^63") << most + 1 << "9223372036854775808";
    QTest::newRow("a difference below -2^63") << -most - 2 << "-9223372036854775809";
    QTest::newRow("back below 2^63") << most + 1 - 1 << "9223372036854775807";
    // -(-2^63) does not fit in a qint64, so the result must leave the 64-bit form.
    QTest::newRow("the least qint64 negated") << -least << "9223372036854775808";
    QTest::newRow("a product past 2^64") << twoTo32 * twoTo32 << "18446744073709551616";
    QTest::newRow("a product of denominators past 2^63")
        << ExactAmount::fraction(1, 3037000500) * ExactAmount::fraction(1, 3037000500)
        << "1/9223372037000250000";
    QTest::newRow("a quotient past 2^64")
        << ExactAmount::fraction(1, qint64(1) << 32) / twoTo32 << "1/18446744073709551616";
    QTest::newRow("a big quotient back to a small one") << twoTo32 * twoTo32 / twoTo32 << "4294967296";
    // 1/6 + 1/10 = 10/60 + 6/60 = 16/60, reduced to 4/15.
    QTest::newRow("mixed denominators")
        << ExactAmount::fraction(1, 6) + ExactAmount::fraction(1, 10) << "4/15";
    QTest::newRow("a shared factor cancelled")
        << ExactAmount::fraction(5, 6) - ExactAmount::fraction(1, 3) << "1/2";
    QTest::newRow("fractions that cancel")
        << ExactAmount::fraction(1, 6) - ExactAmount::fraction(2, 12) << "0";
    QTest::newRow("coprime denominators past 2^63")
        << ExactAmount::fraction(1, 4294967311) + ExactAmount::fraction(1, 4294967357)
        << "8589934668/18446744400127067027";
    QTest::newRow("and back within them")
        << ExactAmount::fraction(1, 4294967311) + ExactAmount::fraction(1, 4294967357)
               - ExactAmount::fraction(1, 4294967357)
        << "1/4294967311";
    QTest::newRow("a negative divisor") << ExactAmount::fraction(3, 4) / ExactAmount::fraction(-3, 8) << "-2";
    // Cross-multiplying (-M/3) / (-M/6) gives 6M / 3M, which overflows a qint64, yet the quotient
    // is 2.
    QTest::newRow("thirds of the most") << ExactAmount::fraction(-std::numeric_limits<qint64>::max(), 3)
                                               / ExactAmount::fraction(-std::numeric_limits<qint64>::max(), 6)
                                        << "2";
}

void TestExactAmount::staysExactBeyondSixtyFourBits()
{
    QFETCH(ExactAmount, result);
    QFETCH(QString, fraction);
    const mpq_class expected(fraction.toStdString());
    // Compares the GMP value directly, printing it on a mismatch.
    QVERIFY2(result.value() == expected, result.value().get_str().c_str());
    // Equality, both orderings and a difference equal to a default-constructed amount must all
    // agree whether the result is held in 64 bits or in GMP.
    QCOMPARE(result, ExactAmount(expected));
    QVERIFY(result <= ExactAmount(expected) && result >= ExactAmount(expected));
    QCOMPARE(result - ExactAmount(expected), ExactAmount());
}

void TestExactAmount::roundsHalvesAwayFromZeroAtAnySize_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");
    const qint64 most = std::numeric_limits<qint64>::max();
    QTest::newRow("an eighth") << ExactAmount::fraction(1, 8) << 2 << "0.13";
    QTest::newRow("a negative eighth") << ExactAmount::fraction(-1, 8) << 2 << "-0.13";
    // -5/2 is -2.5, and a half rounds away from zero, to -3.
    QTest::newRow("a negative half") << ExactAmount::fraction(-5, 2) << 0 << "-3";
    QTest::newRow("a half at 18 places") << exact("-0.0000000000000000005") << 18 << "-0.000000000000000001";
    QTest::newRow("a half at 19 places")
        << exact("-0.00000000000000000005") << 19 << "-0.0000000000000000001";
    // Below a half at 19 places, the result is zero with no sign and all 19 places kept.
    QTest::newRow("below a half at 19 places")
        << exact("-0.00000000000000000004") << 19 << "0.0000000000000000000";
    // M/2 is 4611686018427387903.5, rounding up to ...904.
    QTest::newRow("the most over two") << ExactAmount::fraction(most, 2) << 0 << "4611686018427387904";
    QTest::newRow("a third of the least, negative")
        << ExactAmount::fraction(-most, 3) << 18 << "-3074457345618258602.333333333333333333";
    QTest::newRow("a third of the least, to the paisa")
        << ExactAmount::fraction(-most, 3) << 2 << "-3074457345618258602.33";
    QTest::newRow("a negative half past 2^64")
        << -(ExactAmount(qint64(1) << 32) * (qint64(1) << 32) + ExactAmount::fraction(1, 2)) << 0
        << "-18446744073709551617";
}

void TestExactAmount::roundsHalvesAwayFromZeroAtAnySize()
{
    QFETCH(ExactAmount, amount);
    QFETCH(int, places);
    QFETCH(QString, text);
    QCOMPARE(amount.fixedText(places), text);
    // The rounded value must equal the exact reading of the expected text.
    QCOMPARE(amount.roundedTo(places), exact(text.toLatin1().constData()));
    // Only texts shorter than 19 characters surely fit a qint64; of these rows only the negative
    // half, -3, is checked this way.
    if (places == 0 && text.size() < 19)
        QCOMPARE(amount.roundedWhole(), text.toLongLong());
}

TESSARO_TEST(TestExactAmount)
#include "tst_exact_amount.moc"
