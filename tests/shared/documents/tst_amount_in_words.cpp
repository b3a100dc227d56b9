/*
 * Checks the two amount-in-words forms against exact decimal inputs. convertNumberToWords gives
 * the labelled invoice line, with "and" joins and paise. numberToWords gives the purchase line,
 * with whole rupees after "Rs.". Each amount is written as a decimal string and turned into an
 * ExactAmount by exact, so the rounding cases test the decimal as written rather than a nearby
 * double. Data-driven slots pair each string with the full expected line, and a last slot tries
 * amounts past the range of any integer type.
 */
#include <QTest>

#include "shared/documents/amount_in_words.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro::documents;
using tessaro::test::exact;

class TestAmountInWords : public QObject
{
    Q_OBJECT

private slots:
    void invoiceWords_data();
    void invoiceWords();
    void purchaseWords_data();
    void purchaseWords();
    void hugeAmountsStayInsideTheTables();
};

void TestAmountInWords::invoiceWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("line");
    // Every invoice row except the two zero rows starts with this label; 0 and -0 expect the bare
    // "Rupees Zero Only".
    const QString label = QStringLiteral("Amount in Words: ");
    QTest::newRow("0") << QStringLiteral("0.0") << QStringLiteral("Rupees Zero Only");
    QTest::newRow("0.5") << QStringLiteral("0.5") << label + "Rupees Zero and Paise Fifty Only";
    QTest::newRow("1") << QStringLiteral("1.0") << label + "Rupees One Only";
    QTest::newRow("40") << QStringLiteral("40.0") << label + "Rupees Forty Only";
    QTest::newRow("99") << QStringLiteral("99.0") << label + "Rupees Ninety Nine Only";
    QTest::newRow("105") << QStringLiteral("105.0") << label + "Rupees One Hundred and Five Only";
    // The invoice form puts "and" only after a hundreds digit, so a thousand followed directly by
    // units gets none.
    QTest::newRow("1005") << QStringLiteral("1005.0") << label + "Rupees One Thousand Five Only";
    QTest::newRow("1105") << QStringLiteral("1105.0")
                          << label + "Rupees One Thousand One Hundred and Five Only";
    QTest::newRow("1234.56") << QStringLiteral(
        "1234.56") << label + "Rupees One Thousand Two Hundred and Thirty Four and Paise Fifty Six Only";
    QTest::newRow("100000") << QStringLiteral("100000.0") << label + "Rupees One Lakh Only";
    // 2550000 is grouped the Indian way as 25,50,000: twenty-five lakh, fifty thousand and no
    // hundreds.
    QTest::newRow("25,50,000") << QStringLiteral("2550000.0")
                               << label + "Rupees Twenty Five Lakh Fifty Thousand Only";
    QTest::newRow("10000000") << QStringLiteral("10000000.0") << label + "Rupees One Crore Only";
    // 123456789 is 12,34,56,789, read as crore, lakh and thousand groups, with 789 read as Seven
    // Hundred and Eighty Nine.
    QTest::newRow("123456789")
        << QStringLiteral("123456789.0")
        << label
               + "Rupees Twelve Crore Thirty Four Lakh Fifty Six Thousand Seven Hundred and "
                 "Eighty Nine Only";
    // Rounding to paise can carry into the rupees: 12.996 is 13.00 and 999.995 is 1000.00, so no
    // paise words are left.
    QTest::newRow("12.996 carries") << QStringLiteral("12.996") << label + "Rupees Thirteen Only";
    QTest::newRow("999.995 carries") << QStringLiteral("999.995") << label + "Rupees One Thousand Only";
    QTest::newRow("0.29") << QStringLiteral("0.29") << label + "Rupees Zero and Paise Twenty Nine Only";
    // The words name the figure printed beside them, which rounds the decimal the
    // amount stands for, not the double just below its half.
    QTest::newRow("0.995 names the printed 1.00") << QStringLiteral("0.995") << label + "Rupees One Only";
    QTest::newRow("2.675 names the printed 2.68")
        << QStringLiteral("2.675") << label + "Rupees Two and Paise Sixty Eight Only";
    QTest::newRow("1.005 names the printed 1.01")
        << QStringLiteral("1.005") << label + "Rupees One and Paise One Only";
    QTest::newRow("hundred crore") << QStringLiteral("1e9") << label + "Rupees One Hundred Crore Only";
    // Exactly the decimal written, past the digits a double holds: a hair below half a
    // paisa stays below, and a half past sixteen digits still rounds up.
    QTest::newRow("a hair below half a paisa")
        << QStringLiteral("0.00499999999999999999") << label + "Rupees Zero Only";
    // 1234567890123.455 has a crore count of 123456, which is itself read as lakh and thousand,
    // and its third decimal 5 rounds the paise from 45 up to 46.
    QTest::newRow("half a paisa past sixteen digits")
        << QStringLiteral("1234567890123.455")
        << label
               + "Rupees One Lakh Twenty Three Thousand Four Hundred and Fifty Six Crore Seventy Eight "
                 "Lakh Ninety Thousand One Hundred and Twenty Three and Paise Forty Six Only";
    // 1e12 is 1,00,000 crore, so the crore count is read as One Lakh.
    QTest::newRow("lakh crore") << QStringLiteral("1e12") << label + "Rupees One Lakh Crore Only";
    // Below zero: "Minus " and the words of the absolute value.
    QTest::newRow("-5") << QStringLiteral("-5.0") << label + "Minus Rupees Five Only";
    QTest::newRow("-1234.56")
        << QStringLiteral("-1234.56")
        << label
               + "Minus Rupees One Thousand Two Hundred and Thirty Four and Paise Fifty Six "
                 "Only";
    QTest::newRow("-0.5") << QStringLiteral("-0.5") << label + "Minus Rupees Zero and Paise Fifty Only";
    // -0.001 rounds to zero paise, and a zero amount gets no "Minus"; the -0 row also loses the
    // label, like 0.
    QTest::newRow("-0.001 rounds to nothing") << QStringLiteral("-0.001") << label + "Rupees Zero Only";
    QTest::newRow("-0") << QStringLiteral("-0.0") << QStringLiteral("Rupees Zero Only");
}

// The amount string is parsed exactly and the whole line is compared, so spacing and capitals
// count.
void TestAmountInWords::invoiceWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, line);
    QCOMPARE(convertNumberToWords(exact(qPrintable(amount))), line);
}

// In the purchase form the paise are dropped, there are no "and" joins and "Rs." comes before the
// words, but a zero amount reads "Zero Rupees Only" without that prefix.
void TestAmountInWords::purchaseWords_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("line");
    // 0.75 drops its paise and leaves zero whole rupees.
    QTest::newRow("0.75") << QStringLiteral("0.75") << QStringLiteral("Zero Rupees Only");
    QTest::newRow("0") << QStringLiteral("0.0") << QStringLiteral("Zero Rupees Only");
    // The whole rupees of the printed 983.00, not of the double below it.
    QTest::newRow("982.995") << QStringLiteral("982.995")
                             << QStringLiteral("Rs. Nine Hundred Eighty Three Only");
    QTest::newRow("21") << QStringLiteral("21.0") << QStringLiteral("Rs. Twenty One Only");
    QTest::newRow("100") << QStringLiteral("100.0") << QStringLiteral("Rs. One Hundred Only");
    QTest::newRow("300") << QStringLiteral("300.0") << QStringLiteral("Rs. Three Hundred Only");
    QTest::newRow("1,234.56") << QStringLiteral("1234.56")
                              << QStringLiteral("Rs. One Thousand Two Hundred Thirty Four Only");
    // 1234567 is grouped as 12,34,567: twelve lakh, thirty-four thousand, five hundred
    // sixty-seven.
    QTest::newRow("12,34,567") << QStringLiteral(
        "1234567.0") << QStringLiteral("Rs. Twelve Lakh Thirty Four Thousand Five Hundred Sixty Seven Only");
    // 10000500 skips its empty lakh and thousand groups: One Crore Five Hundred.
    QTest::newRow("1,00,00,500") << QStringLiteral("10000500.0")
                                 << QStringLiteral("Rs. One Crore Five Hundred Only");
    // A crore count of a thousand or more is grouped again instead of giving no words.
    QTest::newRow("1000 crore") << QStringLiteral("1e10") << QStringLiteral("Rs. One Thousand Crore Only");
    QTest::newRow("-21") << QStringLiteral("-21.0") << QStringLiteral("Minus Rs. Twenty One Only");
    // -0.75 has no whole rupees, so, like zero, it gets no "Minus".
    QTest::newRow("-0.75") << QStringLiteral("-0.75") << QStringLiteral("Zero Rupees Only");
}

void TestAmountInWords::purchaseWords()
{
    QFETCH(QString, amount);
    QFETCH(QString, line);
    QCOMPARE(numberToWords(exact(qPrintable(amount))), line);
}

void TestAmountInWords::hugeAmountsStayInsideTheTables()
{
    // Past the range of every integer type the words are still read group by group.
    const tessaro::ExactAmount largest = exact("1.7976931348623157e308");
    const QString words = convertNumberToWords(largest);
    // Only the frame of the words is checked: the label, the ending, and no double space, which an
    // empty group would leave.
    QVERIFY(words.startsWith(QStringLiteral("Amount in Words: Rupees ")));
    QVERIFY(words.endsWith(QStringLiteral(" Only")));
    QVERIFY(!words.contains(QStringLiteral("  ")));
    // The negative of the largest double must still give words.
    QVERIFY(!numberToWords(-largest).isEmpty());
    // 1e19 is 10^5 × 10^7 × 10^7, so "Crore" repeats once for each crore level above the first.
    // The 20-digit 2^65 splits from the right into 9103232, 8814741 and 368934; each part is read
    // in lakh, thousand and hundreds, and the parts are joined by "Crore".
    QCOMPARE(convertNumberToWords(exact("1e19")),
             QStringLiteral("Amount in Words: Rupees One Lakh Crore Crore Only"));
    // 2^65, beyond a 64-bit integer: crores of crores.
    QCOMPARE(
        numberToWords(exact("36893488147419103232")),
        QStringLiteral("Rs. Three Lakh Sixty Eight Thousand Nine Hundred Thirty Four Crore Eighty Eight Lakh "
                       "Fourteen Thousand Seven Hundred Forty One Crore Ninety One Lakh Three Thousand Two "
                       "Hundred Thirty Two Only"));
}

// The moc include after the registration builds the meta-object code for the Q_OBJECT class
// declared in this .cpp.
TESSARO_TEST(TestAmountInWords)
#include "tst_amount_in_words.moc"
