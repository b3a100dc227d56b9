/*
 * Checks that numberText writes doubles in the form the rows expect: whole values keep a trailing
 * .0, values such as 0.000001, 99.99 and 123456789012 are written plainly with the digits that
 * read back the same, very small or very large ones such as 1e-7 and 1e21 take exponent form, and
 * NaN and infinity are written as words.
 */
#include <QTest>

#include "base/number_text.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestNumberText : public QObject
{
    Q_OBJECT

private slots:
    void writesNumbersAsTheServerShowsThem_data();
    void writesNumbersAsTheServerShowsThem();
};

void TestNumberText::writesNumbersAsTheServerShowsThem_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("integral") << 12.0 << "12.0";
    QTest::newRow("third") << 10.0 / 3.0 << "3.3333333333333335";
    QTest::newRow("tiny") << 1e-7 << "1e-7";
    QTest::newRow("small plain") << 0.000001 << "0.000001";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("negative") << -1234.5 << "-1234.5";
    QTest::newRow("zero") << 0.0 << "0.0";
    QTest::newRow("large plain") << 123456789012.0 << "123456789012.0";
    QTest::newRow("huge") << 1e21 << "1e+21";
    QTest::newRow("huge fraction") << 1.5e22 << "1.5e+22";
    QTest::newRow("money") << 99.99 << "99.99";
    QTest::newRow("nan") << qQNaN() << "NaN";
    QTest::newRow("infinity") << qInf() << "Infinity";
}

void TestNumberText::writesNumbersAsTheServerShowsThem()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberText(value), text);
}

TESSARO_TEST(TestNumberText)
#include "tst_number_text.moc"
