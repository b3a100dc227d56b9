/*
 * Checks typedNumber on text as a clerk types it: blanks around it are ignored, a trailing point
 * reads as the whole part, and empty text, letters, inf, nan and the overflowing 1e400 all read as
 * zero.
 */
#include <QTest>

#include "shared/utils/typed_number.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestTypedNumber : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatTheClerkTyped_data();
    void readsWhatTheClerkTyped();
};

void TestTypedNumber::readsWhatTheClerkTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::newRow("whole") << "12" << 12.0;
    QTest::newRow("blanks around") << "  2.5 " << 2.5;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("half typed") << "1." << 1.0;
    QTest::newRow("letters") << "12a" << 0.0;
    QTest::newRow("infinity") << "inf" << 0.0;
    QTest::newRow("not a number") << "nan" << 0.0;
    QTest::newRow("too large") << "1e400" << 0.0;
}

void TestTypedNumber::readsWhatTheClerkTyped()
{
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(typedNumber(text), number);
}

TESSARO_TEST(TestTypedNumber)
#include "tst_typed_number.moc"
