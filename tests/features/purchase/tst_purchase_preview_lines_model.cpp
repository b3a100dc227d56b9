/*
 * Tests the table model behind the purchase preview. Each printed line becomes one row of thirteen
 * columns, and each cell's display text, accessible text and horizontal alignment must match what
 * the static cellText gives for that line and column.
 */
#include <QTest>

#include "features/purchase/purchase_preview_lines_model.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

PurchaseLinePrintData sampleLine()
{
    // Fields left out of the designated initializer keep their defaults, which is why the free
    // column reads 0.
    return PurchaseLinePrintData{.medicineName = QStringLiteral("Azee 500"),
                                 .batchNumber = QStringLiteral("az12"),
                                 .quantity = ExactAmount::fraction(5, 2),
                                 .rate = ExactAmount::fraction(10025, 100),
                                 .mrp = 140,
                                 .gstPercent = 12,
                                 .manufacturer = QStringLiteral("Cipla"),
                                 .pack = 15};
}

} // namespace

class TestPurchasePreviewLinesModel : public QObject
{
    Q_OBJECT

private slots:
    void cellsReadAsPrinted_data();
    void cellsReadAsPrinted();
    void thirteenColumnsOneRowALine();
};

void TestPurchasePreviewLinesModel::cellsReadAsPrinted_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Qt::Alignment>("alignment");
    QTest::newRow("name in capitals") << 1 << "AZEE 500" << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("pack") << 2 << "15's" << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("maker in capitals") << 3 << "CIPLA" << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("batch as typed") << 4 << "az12" << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("free") << 7 << "0" << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("rate") << 9 << "100.25" << Qt::Alignment(Qt::AlignRight);
    // Worked: 5/2 × 10025/100 = 2.5 × 100.25 = 250.625, and the half paisa rounds up to 250.63.
    QTest::newRow("amount, its half paisa up") << 12 << "250.63" << Qt::Alignment(Qt::AlignRight);
    // Column 13 lies past the last column: cellText gives empty text there.
    QTest::newRow("past the last column") << 13 << "" << Qt::Alignment(Qt::AlignRight);
}

void TestPurchasePreviewLinesModel::cellsReadAsPrinted()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(Qt::Alignment, alignment);
    QCOMPARE(PurchasePreviewLinesModel::cellText(sampleLine(), column), text);
    const PurchasePreviewLinesModel model({sampleLine()});
    // The model checks run only for columns the model has; beyond them only cellText is tested.
    if (column < model.columnCount()) {
        const QModelIndex cell = model.index(0, column);
        QCOMPARE(cell.data().toString(), text);
        // The screen reader reads what is shown.
        QCOMPARE(cell.data(Qt::AccessibleTextRole).toString(), text);
        // Only the horizontal bits are compared, which masks off any vertical alignment the model
        // adds.
        QCOMPARE(Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                 alignment);
    }
}

void TestPurchasePreviewLinesModel::thirteenColumnsOneRowALine()
{
    const PurchasePreviewLinesModel model({sampleLine(), sampleLine()});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 13);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("HSN.C"));
    QCOMPARE(model.headerData(12, Qt::Horizontal).toString(), QStringLiteral("Amount"));
    // A section past the last column and any vertical header both return an invalid QVariant.
    QVERIFY(!model.headerData(13, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    // A table has no children under its cells.
    QCOMPARE(model.rowCount(model.index(0, 0)), 0);
}

TESSARO_TEST(TestPurchasePreviewLinesModel)
#include "tst_purchase_preview_lines_model.moc"
