#include <numeric>

#include <QTest>

#include "features/medicine_stock/stock_table_model.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

int nominalWidth()
{
    int total = 0;
    for (int column = 0; column < StockTableModel::ColumnCount; ++column)
        total += StockTableModel::columnWidth(column);
    return total;
}

} // namespace

class TestStockTableModel : public QObject
{
    Q_OBJECT

private slots:
    void columnsFollowTheTableWidth_data();
    void columnsFollowTheTableWidth();
};

void TestStockTableModel::columnsFollowTheTableWidth_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("total");
    QTest::newRow("as designed") << nominalWidth() << nominalWidth();
    // The card on a 1366 screen beside the menu: every column, Edit included, on show.
    QTest::newRow("counter screen") << 1040 << 1040;
    QTest::newRow("wide screen") << 1700 << 1700;
    // Beside the open side pane the columns stop shrinking; the table scrolls sideways.
    const int editWidth = StockTableModel::columnWidth(StockTableModel::EditColumn);
    QTest::newRow("too narrow") << 500
                                << int((nominalWidth() - editWidth) * StockTableModel::narrowestShare) + editWidth;
}

void TestStockTableModel::columnsFollowTheTableWidth()
{
    QFETCH(int, room);
    QFETCH(int, total);
    const QList<int> widths = StockTableModel::columnWidthsFor(room);
    QCOMPARE(widths.size(), int(StockTableModel::ColumnCount));
    // Whole pixels: a column may lose one to rounding.
    QVERIFY2(qAbs(std::accumulate(widths.begin(), widths.end(), 0) - total) < StockTableModel::ColumnCount,
             qPrintable(QString::number(std::accumulate(widths.begin(), widths.end(), 0))));
    QCOMPARE(widths.at(StockTableModel::EditColumn), StockTableModel::columnWidth(StockTableModel::EditColumn));
    // The proportions hold: the name stays the widest, the quantity narrower than the price.
    QVERIFY(widths.at(StockTableModel::NameColumn) >= widths.at(StockTableModel::RackColumn));
    QVERIFY(widths.at(StockTableModel::QuantityColumn) < widths.at(StockTableModel::PriceColumn));
}

TESSARO_TEST(TestStockTableModel)
#include "tst_stock_table_model.moc"
