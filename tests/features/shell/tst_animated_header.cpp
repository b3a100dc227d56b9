#include <QTest>

#include "features/shell/morvane_animated_header.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestAnimatedHeader : public QObject
{
    Q_OBJECT

private slots:
    void stopsWhileHidden();
};

void TestAnimatedHeader::stopsWhileHidden()
{
    MorvaneAnimatedHeader header;
    header.resize(header.sizeHint());
    header.show();
    QVERIFY(QTest::qWaitForWindowExposed(&header));
    QVERIFY(header.isAnimating());
    QTRY_VERIFY(header.progress() > 0);

    header.hide();
    QVERIFY(!header.isAnimating());
    const qreal stopped = header.progress();
    QTest::qWait(100);
    QCOMPARE(header.progress(), stopped);

    // Shown again, it goes on from where it stopped.
    header.show();
    QVERIFY(header.isAnimating());
    QTRY_VERIFY(header.progress() != stopped);
}

TESSARO_TEST(TestAnimatedHeader)
#include "tst_animated_header.moc"
