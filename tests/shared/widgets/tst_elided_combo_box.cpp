/*
 * Checks that ElidedComboBox cuts the current item's text only when its fixed width is too small,
 * while the item text and the tooltip keep the whole text.
 */
#include <QTest>

#include "shared/widgets/elided_combo_box.h"
#include "support/test_registry.h"

using namespace tessaro;

class TestElidedComboBox : public QObject
{
    Q_OBJECT

private slots:
    void closedBoxEndsInAnEllipsis_data();
    void closedBoxEndsInAnEllipsis();
};

void TestElidedComboBox::closedBoxEndsInAnEllipsis_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("cut");
    QTest::newRow("narrow") << 90 << true;
    QTest::newRow("wide") << 400 << false;
}

void TestElidedComboBox::closedBoxEndsInAnEllipsis()
{
    QFETCH(int, width);
    QFETCH(bool, cut);
    const QString batch = QStringLiteral("AM2427 (Stk: 190)");
    ElidedComboBox box;
    box.addItems({QStringLiteral("B1 (Stk: 5)"), batch});
    box.setFixedWidth(width);
    box.show();
    box.setCurrentIndex(1);
    // In both rows the tooltip carries the whole text of the selected item, cut or not.
    QCOMPARE(box.toolTip(), batch);
    QCOMPARE(box.itemText(1), batch);
    if (cut) {
        // 0x2026 is the horizontal ellipsis; with it chopped off, what is left must be a prefix of
        // the full text.
        QVERIFY2(box.shownText().endsWith(QChar(0x2026)), qPrintable(box.shownText()));
        QVERIFY(batch.startsWith(box.shownText().chopped(1)));
    } else {
        QCOMPARE(box.shownText(), batch);
    }
}

TESSARO_TEST(TestElidedComboBox)
#include "tst_elided_combo_box.moc"
