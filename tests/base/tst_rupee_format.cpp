/*
 * Checks the rupee formatters on exact amounts. Each rounds to two decimals, writes a minus before
 * the ₹ or the digits but drops it when the amount rounds to zero, and the formatters differ in
 * the symbol, the INR prefix and whether the whole part is grouped. indianGrouping is also checked
 * on bare digit strings: the last three digits form one group and the rest go in pairs.
 */
#include <QTest>

#include "base/rupee_format.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using tessaro::test::exact;

class TestRupeeFormat : public QObject
{
    Q_OBJECT

private slots:
    void formatsRupees_data();
    void formatsRupees();
    void formatsUngroupedRupees_data();
    void formatsUngroupedRupees();
    void writesCounterAmounts_data();
    void writesCounterAmounts();
    void formatsPlainAmounts_data();
    void formatsPlainAmounts();
    void groupsDigitsTheIndianWay_data();
    void groupsDigitsTheIndianWay();
};

void TestRupeeFormat::formatsRupees_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("text");
    // One decimal is padded to two: 1234567.5 becomes 12,34,567.50.
    QTest::newRow("lakhs with one decimal") << exact("1234567.5") << QStringLiteral("₹12,34,567.50");
    QTest::newRow("zero") << exact("0.0") << QStringLiteral("₹0.00");
    QTest::newRow("negative") << exact("-1234.0") << QStringLiteral("-₹1,234.00");
    QTest::newRow("one lakh") << exact("100000.0") << QStringLiteral("₹1,00,000.00");
    // 99.999 rounds to 100.00, carrying into the whole part and adding a digit to it.
    QTest::newRow("rounds up into the whole part") << exact("99.999") << QStringLiteral("₹100.00");
    QTest::newRow("crore") << exact("12345678.9") << QStringLiteral("₹1,23,45,678.90");
    QTest::newRow("below a thousand") << exact("999.0") << QStringLiteral("₹999.00");
    QTest::newRow("one thousand") << exact("1000.0") << QStringLiteral("₹1,000.00");
    // 100000000 groups as 10,00,00,000: the last three digits, then pairs.
    QTest::newRow("ten crore") << exact("100000000.0") << QStringLiteral("₹10,00,00,000.00");
    QTest::newRow("paise only") << exact("0.05") << QStringLiteral("₹0.05");
    QTest::newRow("negative lakhs") << exact("-1234567.891") << QStringLiteral("-₹12,34,567.89");
    // -0.001 rounds to zero and, like -0.0, is printed with no minus sign.
    QTest::newRow("negative that rounds to zero") << exact("-0.001") << QStringLiteral("₹0.00");
    QTest::newRow("negative zero") << exact("-0.0") << QStringLiteral("₹0.00");
}

void TestRupeeFormat::formatsRupees()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, text);
    QCOMPARE(formatRupee(amount), text);
}

void TestRupeeFormat::formatsUngroupedRupees_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("no grouping") << exact("1500.0") << QStringLiteral("₹1500.00");
    QTest::newRow("lakhs") << exact("1234567.5") << QStringLiteral("₹1234567.50");
    QTest::newRow("negative, sign before the symbol") << exact("-250.5") << QStringLiteral("-₹250.50");
    QTest::newRow("a paisa") << exact("0.01") << QStringLiteral("₹0.01");
    QTest::newRow("negative that rounds to zero") << exact("-0.001") << QStringLiteral("₹0.00");
}

void TestRupeeFormat::formatsUngroupedRupees()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, text);
    QCOMPARE(formatRupeeUngrouped(amount), text);
}

void TestRupeeFormat::writesCounterAmounts_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("text");
    // amountText writes two decimals with no symbol and no grouping.
    QTest::newRow("no grouping") << exact("1234567.5") << QStringLiteral("1234567.50");
    QTest::newRow("zero") << exact("0.0") << QStringLiteral("0.00");
    QTest::newRow("rounded to paise") << exact("10.456") << QStringLiteral("10.46");
    QTest::newRow("refund") << exact("-75.5") << QStringLiteral("-75.50");
    QTest::newRow("less than a paisa back") << exact("-0.001") << QStringLiteral("0.00");
}

void TestRupeeFormat::writesCounterAmounts()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, text);
    QCOMPARE(amountText(amount), text);
}

void TestRupeeFormat::formatsPlainAmounts_data()
{
    QTest::addColumn<ExactAmount>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("no grouping") << exact("1234567.5") << QStringLiteral("INR 1234567.50");
    QTest::newRow("zero") << exact("0.0") << QStringLiteral("INR 0.00");
    QTest::newRow("rounded to paise") << exact("10.456") << QStringLiteral("INR 10.46");
    // Here the minus comes after the INR prefix, next to the digits, unlike in the ₹ forms.
    QTest::newRow("refund") << exact("-75.5") << QStringLiteral("INR -75.50");
    QTest::newRow("less than a paisa back") << exact("-0.001") << QStringLiteral("INR 0.00");
}

void TestRupeeFormat::formatsPlainAmounts()
{
    QFETCH(ExactAmount, amount);
    QFETCH(QString, text);
    QCOMPARE(formatPlainAmount(amount), text);
}

void TestRupeeFormat::groupsDigitsTheIndianWay_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("grouped");
    // Three digits or fewer take no separator.
    QTest::newRow("three") << "123"
                           << "123";
    QTest::newRow("four") << "1234"
                          << "1,234";
    QTest::newRow("six") << "123456"
                         << "1,23,456";
    QTest::newRow("seven") << "1234567"
                           << "12,34,567";
    // Eight digits: 678 is the last group, then 45, 23 and 1.
    QTest::newRow("eight") << "12345678"
                           << "1,23,45,678";
}

void TestRupeeFormat::groupsDigitsTheIndianWay()
{
    QFETCH(QString, digits);
    QFETCH(QString, grouped);
    QCOMPARE(indianGrouping(digits), grouped);
}

TESSARO_TEST(TestRupeeFormat)
#include "tst_rupee_format.moc"
