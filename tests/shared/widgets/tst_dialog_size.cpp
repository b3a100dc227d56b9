/*
 * Checks sizeWithin, which fits a dialog's wanted size into the room a screen offers. Each row
 * gives the wanted size, the room and the expected size, and the one test compares the function's
 * answer with it.
 */
#include <QTest>

#include "shared/widgets/dialog_size.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestDialogSize : public QObject
{
    Q_OBJECT

private slots:
    void sizeWithin_data();
    void sizeWithin();
};

void TestDialogSize::sizeWithin_data()
{
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QSize>("size");
    QTest::newRow("room to spare") << QSize(1000, 800) << QSize(1920, 1040) << QSize(1000, 800);
    // A 1366x768 screen with a 40 px panel: the frame and title bar still fit.
    QTest::newRow("counter screen") << QSize(1000, 800) << QSize(1366, 728) << QSize(1000, 664);
    // Where the wanted size does not fit, the rows expect the room less 32 px across and 64 px
    // down: 800x600 gives 768x536, and a 728 px height gives 664.
    QTest::newRow("both sides") << QSize(1000, 800) << QSize(800, 600) << QSize(768, 536);
    // The expected 480x360 is larger than the 400x300 room, so the result has a floor below which
    // it is not shrunk.
    QTest::newRow("tiny screen keeps a usable size") << QSize(1000, 800) << QSize(400, 300) << QSize(480, 360);
    QTest::newRow("small dialog stays small") << QSize(300, 200) << QSize(400, 300) << QSize(300, 200);
    // An empty QSize as the room leaves the wanted size unchanged.
    QTest::newRow("no screen") << QSize(1000, 800) << QSize() << QSize(1000, 800);
}

void TestDialogSize::sizeWithin()
{
    QFETCH(QSize, wanted);
    QFETCH(QSize, room);
    QFETCH(QSize, size);
    QCOMPARE(tessaro::sizeWithin(wanted, room), size);
}

TESSARO_TEST(TestDialogSize)
#include "tst_dialog_size.moc"
