#include <limits>

#include <QTest>

#include "shared/documents/amount_in_words.h"
#include "support/test_registry.h"

using namespace tessaro::documents;

class TestAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void invoiceWords_data();
    void invoiceWords();
    void purchaseWords_data();
    void purchaseWords();
    void nonFiniteGivesNoWords();
    void hugeAmountsStayInsideTheTables();
};

void TestAmountInWords::invoiceWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("line");
    const QString label = QStringLiteral("Amount in Words: ");
    QTest::newRow("0") << 0.0 << QStringLiteral("Rupees Zero Only");
    QTest::newRow("0.5") << 0.5 << label + "Rupees Zero and Paise Fifty Only";
    QTest::newRow("1") << 1.0 << label + "Rupees One Only";
    QTest::newRow("40") << 40.0 << label + "Rupees Forty Only";
    QTest::newRow("99") << 99.0 << label + "Rupees Ninety Nine Only";
    QTest::newRow("105") << 105.0 << label + "Rupees One Hundred and Five Only";
    QTest::newRow("1005") << 1005.0 << label + "Rupees One Thousand Five Only";
    QTest::newRow("1105") << 1105.0 << label + "Rupees One Thousand One Hundred and Five Only";
    QTest::newRow("1234.56")
        << 1234.56 << label + "Rupees One Thousand Two Hundred and Thirty Four and Paise Fifty Six Only";
    QTest::newRow("100000") << 100000.0 << label + "Rupees One Lakh Only";
    QTest::newRow("25,50,000") << 2550000.0 << label + "Rupees Twenty Five Lakh Fifty Thousand Only";
    QTest::newRow("10000000") << 10000000.0 << label + "Rupees One Crore Only";
    QTest::newRow("123456789")
        << 123456789.0
        << label
               + "Rupees Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred and "
                 "Eighty Nine Only";
    QTest::newRow("12.996 carries") << 12.996 << label + "Rupees Thirteen Only";
    QTest::newRow("999.995 carries") << 999.995 << label + "Rupees One Thousand Only";
    QTest::newRow("0.29") << 0.29 << label + "Rupees Zero and Paise Twenty Nine Only";
    // The words name the figure printed beside them, which rounds the decimal the
    // amount stands for, not the double just below its half.
    QTest::newRow("0.995 names the printed 1.00") << 0.995 << label + "Rupees One Only";
    QTest::newRow("2.675 names the printed 2.68") << 2.675 << label + "Rupees Two and Paise Sixty Eight Only";
    QTest::newRow("1.005 names the printed 1.01") << 1.005 << label + "Rupees One and Paise One Only";
    QTest::newRow("hundred crore") << 1e9 << label + "Rupees One Hundred Crore Only";
    QTest::newRow("lakh crore") << 1e12 << label + "Rupees One Lakh Crore Only";
    // Below zero: "Minus " and the words of the absolute value.
    QTest::newRow("-5") << -5.0 << label + "Minus Rupees Five Only";
    QTest::newRow("-1234.56")
        << -1234.56
        << label
               + "Minus Rupees One Thousand Two Hundred and Thirty Four and Paise Fifty Six "
                 "Only";
    QTest::newRow("-0.5") << -0.5 << label + "Minus Rupees Zero and Paise Fifty Only";
    QTest::newRow("-0.001 rounds to nothing") << -0.001 << label + "Rupees Zero Only";
    QTest::newRow("-0") << -0.0 << QStringLiteral("Rupees Zero Only");
}

void TestAmountInWords::invoiceWords()
{
    QFETCH(double, amount);
    QFETCH(QString, line);
    QCOMPARE(convertNumberToWords(amount), line);
}

void TestAmountInWords::purchaseWords_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("line");
    QTest::newRow("0.75") << 0.75 << QStringLiteral("Zero Rupees Only");
    QTest::newRow("0") << 0.0 << QStringLiteral("Zero Rupees Only");
    // The whole rupees of the printed 983.00, not of the double below it.
    QTest::newRow("982.995") << 982.995 << QStringLiteral("Rs. Nine Hundred Eighty Three Only");
    QTest::newRow("21") << 21.0 << QStringLiteral("Rs. Twenty One Only");
    QTest::newRow("100") << 100.0 << QStringLiteral("Rs. One Hundred Only");
    QTest::newRow("300") << 300.0 << QStringLiteral("Rs. Three Hundred Only");
    QTest::newRow("1,234.56") << 1234.56 << QStringLiteral("Rs. One Thousand Two Hundred Thirty Four Only");
    QTest::newRow("12,34,567") << 1234567.0
                               << QStringLiteral(
                                      "Rs. Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Only");
    QTest::newRow("1,00,00,500") << 10000500.0 << QStringLiteral("Rs. One Crore Five Hundred Only");
    // A crore count of a thousand or more is grouped again instead of giving no words.
    QTest::newRow("1000 crore") << 1e10 << QStringLiteral("Rs. One Thousand Crore Only");
    QTest::newRow("-21") << -21.0 << QStringLiteral("Minus Rs. Twenty One Only");
    QTest::newRow("-0.75") << -0.75 << QStringLiteral("Zero Rupees Only");
}

void TestAmountInWords::purchaseWords()
{
    QFETCH(double, amount);
    QFETCH(QString, line);
    QCOMPARE(numberToWords(amount), line);
}

void TestAmountInWords::nonFiniteGivesNoWords()
{
    for (const double amount :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        QCOMPARE(convertNumberToWords(amount), QString());
        QCOMPARE(numberToWords(amount), QString());
    }
}

void TestAmountInWords::hugeAmountsStayInsideTheTables()
{
    // Past the range of every integer type the words are still read group by group.
    const double largest = std::numeric_limits<double>::max();
    const QString words = convertNumberToWords(largest);
    QVERIFY(words.startsWith(QStringLiteral("Amount in Words: Rupees ")));
    QVERIFY(words.endsWith(QStringLiteral(" Only")));
    QVERIFY(!words.contains(QStringLiteral("  ")));
    QVERIFY(!numberToWords(-largest).isEmpty());
    QCOMPARE(convertNumberToWords(1e19), QStringLiteral("Amount in Words: Rupees One Lakh Crore Crore Only"));
    // 2^65, beyond a 64-bit integer: crores of crores.
    QCOMPARE(
        numberToWords(36893488147419103232.0),
        QStringLiteral("Rs. Three Lakh Sixty Eight Thousand Nine Hundred Thirty Four Crore Eighty Eight Lakh "
                       "Fourteen Thousand Seven Hundred Forty One Crore Ninety One Lakh Three Thousand Two "
                       "Hundred Thirty Two Only"));
}

TESSARO_TEST(TestAmountInWords)
#include "tst_amount_in_words.moc"
