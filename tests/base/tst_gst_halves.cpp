/*
 * Checks how splitGstHalves divides a GST amount into SGST and CGST halves. The GST is first
 * rounded to whole paise, with half a paisa going up. It is then split so that the two halves add
 * back to that rounded figure. When the paise are odd, the extra paisa goes to CGST and carries
 * the sign on a return.
 */
#include <QTest>

#include "base/gst_halves.h"
#include "support/exact_figures.h"
#include "support/test_registry.h"

using namespace tessaro;
using namespace tessaro::test;

class TestGstHalves : public QObject
{
    Q_OBJECT

private slots:
    void halvesAddUpToThePrintedGst_data();
    void halvesAddUpToThePrintedGst();
};

void TestGstHalves::halvesAddUpToThePrintedGst_data()
{
    QTest::addColumn<ExactAmount>("gst");
    QTest::addColumn<ExactAmount>("sgst");
    QTest::addColumn<ExactAmount>("cgst");
    QTest::newRow("even paise") << exact("54") << exact("27") << exact("27");
    // Halves of 27.005 each would both print 27.01, a paisa more than the 54.01 beside them.
    QTest::newRow("an odd paisa") << exact("54.01") << exact("27") << exact("27.01");
    // A single paisa cannot be halved, so all of it goes to CGST and SGST is zero.
    QTest::newRow("one paisa") << exact("0.01") << exact("0") << exact("0.01");
    // 54.006 becomes 54.01 before halving, so the result matches the odd-paisa row.
    QTest::newRow("rounded before it is split") << exact("54.006") << exact("27") << exact("27.01");
    QTest::newRow("half a paisa rounded up first") << exact("54.005") << exact("27") << exact("27.01");
    QTest::newRow("a return's odd paisa") << exact("-54.01") << exact("-27") << exact("-27.01");
    QTest::newRow("nothing") << exact("0") << exact("0") << exact("0");
}

void TestGstHalves::halvesAddUpToThePrintedGst()
{
    QFETCH(ExactAmount, gst);
    QFETCH(ExactAmount, sgst);
    QFETCH(ExactAmount, cgst);
    const ExactGstHalves halves = splitGstHalves(gst);
    QCOMPARE(halves.sgst, sgst);
    QCOMPARE(halves.cgst, cgst);
}

TESSARO_TEST(TestGstHalves)
#include "tst_gst_halves.moc"
