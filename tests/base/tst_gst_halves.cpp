#include <QTest>

#include "base/gst_halves.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestGstHalves : public QObject
{
    Q_OBJECT

private slots:
    void halvesAddUpToThePrintedGst_data();
    void halvesAddUpToThePrintedGst();
};

void TestGstHalves::halvesAddUpToThePrintedGst_data()
{
    QTest::addColumn<double>("gst");
    QTest::addColumn<double>("sgst");
    QTest::addColumn<double>("cgst");
    QTest::newRow("even paise") << 54.0 << 27.0 << 27.0;
    // Halves of 27.005 each would both print 27.01, a paisa more than the 54.01 beside them.
    QTest::newRow("an odd paisa") << 54.01 << 27.0 << 27.01;
    QTest::newRow("one paisa") << 0.01 << 0.0 << 0.01;
    QTest::newRow("rounded before it is split") << 54.006 << 27.0 << 27.01;
    QTest::newRow("a return's odd paisa") << -54.01 << -27.0 << -27.01;
    QTest::newRow("nothing") << 0.0 << 0.0 << 0.0;
}

void TestGstHalves::halvesAddUpToThePrintedGst()
{
    QFETCH(double, gst);
    QFETCH(double, sgst);
    QFETCH(double, cgst);
    const GstHalves halves = splitGstHalves(gst);
    QCOMPARE(halves.sgst, sgst);
    QCOMPARE(halves.cgst, cgst);
}

TESSARO_TEST(TestGstHalves)
#include "tst_gst_halves.moc"
