/*
 * Checks that ExactSum adds fractional amounts without losing any part of them. Each data row
 * lists amounts as GMP fraction strings. The test feeds each amount both into an ExactSum and into
 * a plain mpq_class running total, then requires the two results to be equal. Rows that also give
 * a hand-worked sum check it too; rows with an empty sum rely on the GMP total alone.
 */
#include <QTest>

#include "base/exact_sum.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

ExactAmount amount(const QString &fraction)
{
    mpq_class value(fraction.toStdString());
    // GMP's rational arithmetic expects canonical fractions, so a string like "1205/100" is
    // reduced to 241/20 before it is wrapped; equal amounts then compare equal whatever form the
    // row wrote them in.
    value.canonicalize();
    return ExactAmount(std::move(value));
}

} // namespace

class TestExactSum : public QObject
{
    Q_OBJECT

private slots:
    void addsUpExactly_data();
    void addsUpExactly();
};

void TestExactSum::addsUpExactly_data()
{
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("sum");
    QTest::addRow("nothing") << QStringList{} << "0";
    // 1205 − 5 + 1 hundredths gives 1201/100.
    QTest::addRow("paise") << QStringList{"1205/100", "-5/100", "1/100"} << "1201/100";
    // Over 3000 these are 36170 + 4995 + 21 + 1000 = 42186, which reduces to 7031/500.
    QTest::addRow("tablets of packs of 6, 10 and 15")
        << QStringList{"18085/1500", "999/600", "7/1000", "1/3"} << "7031/500";
    QTest::addRow("lines that cancel") << QStringList{"1/7", "2/11", "-1/7", "-2/11"} << "0";
    // (10^29 + 1)/3 + 1/3 is the whole number 33333333333333333333333333334; taking 1/2 off gives
    // the odd numerator over 2.
    QTest::addRow("numerators beyond 64 bits")
        << QStringList{"100000000000000000000000000001/3", "1/3", "-1/2"}
        << "66666666666666666666666666667/2";
    QTest::addRow("products near the top of 128 bits")
        << QStringList{"9223372036854775807/9223372036854775806", "9223372036854775807/2",
                       "9223372036854775807/3", "-9223372036854775807/5", "9223372036854775807/7"}
        << "";
    // The product of these two denominators passes 64 bits, so a common denominator cannot be held
    // in a machine word.
    QTest::addRow("denominators whose multiple passes 64 bits")
        << QStringList{"1/1099511627689", "1/1099511627691", "3/1099511627689", "1/10"} << "";
    QTest::addRow("sums beyond 64 bits, then small amounts again")
        << QStringList{"9223372036854775807/1", "9223372036854775807/1", "9223372036854775807/1",
                       "9223372036854775807/1", "1/4", "-3/8"}
        << "";
}

// Whatever the amounts, the sum is the one that adding them as fractions gives; no
// amount is lost where it does not fit in machine integers.
void TestExactSum::addsUpExactly()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, sum);
    ExactSum summed;
    // Starts at zero, which is what the empty "nothing" row is compared against.
    mpq_class expected;
    for (const QString &each : amounts) {
        summed += amount(each);
        expected += amount(each).value();
    }
    QCOMPARE(summed.value(), ExactAmount(expected));
    // Where the row gives it, the sum worked by hand.
    if (!sum.isEmpty())
        QCOMPARE(summed.value(), amount(sum));
}

TESSARO_TEST(TestExactSum)
#include "tst_exact_sum.moc"
