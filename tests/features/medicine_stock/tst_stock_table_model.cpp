#include <numeric>

#include <QTest>

#include "features/medicine_stock/stock_row_delegate.h"
#include "features/medicine_stock/stock_table_model.h"
#include "shared/widgets/elided_header_view.h"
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
    void pricesAndDatesKeepTheirFloors_data();
    void pricesAndDatesKeepTheirFloors();
    void theExpiryStaysInViewBesideThePane_data();
    void theExpiryStaysInViewBesideThePane();
    void shortColumnsShowTheirCaptionsAtTheCounterScreen();
    void theRackGivesWayToTheNameBesideThePane_data();
    void theRackGivesWayToTheNameBesideThePane();
};

void TestStockTableModel::columnsFollowTheTableWidth_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("total");
    QTest::newRow("as designed") << nominalWidth() << nominalWidth();
    // The card on a 1366 screen beside the menu: every column, Edit included, on show.
    QTest::newRow("counter screen") << 1040 << 1040;
    QTest::newRow("wide screen") << 1700 << 1700;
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
    QCOMPARE(widths.at(StockTableModel::EditColumn),
             StockTableModel::columnWidth(StockTableModel::EditColumn));
    // The proportions hold: the name stays the widest, the quantity narrower than the price.
    QVERIFY(widths.at(StockTableModel::NameColumn) >= widths.at(StockTableModel::RackColumn));
    QVERIFY(widths.at(StockTableModel::QuantityColumn) < widths.at(StockTableModel::PriceColumn));
}

void TestStockTableModel::pricesAndDatesKeepTheirFloors_data()
{
    QTest::addColumn<int>("room");
    QTest::newRow("beside the side pane") << 640;
    QTest::newRow("far too narrow") << 300;
    QTest::newRow("counter screen") << 1040;
}

// A column with a floor never goes below it, however narrow the table; the others
// share what is left in their proportions, and still fill a table that has the room.
void TestStockTableModel::pricesAndDatesKeepTheirFloors()
{
    QFETCH(int, room);
    QList<int> floors(StockTableModel::ColumnCount, 0);
    floors[StockTableModel::PriceColumn] = 190;
    floors[StockTableModel::ExpiryColumn] = 96;
    const QList<int> widths = StockTableModel::columnWidthsFor(room, floors);
    QVERIFY(widths.at(StockTableModel::PriceColumn) >= 190);
    QVERIFY(widths.at(StockTableModel::ExpiryColumn) >= 96);
    QCOMPARE(widths.at(StockTableModel::EditColumn),
             StockTableModel::columnWidth(StockTableModel::EditColumn));
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const QList<int> free = StockTableModel::columnWidthsFor(room);
    if (std::accumulate(free.begin(), free.end(), 0) <= room
        && total <= room + StockTableModel::ColumnCount) {
        // Room enough for the floors: the table is filled, not overrun.
        QVERIFY2(qAbs(total - room) < StockTableModel::ColumnCount, qPrintable(QString::number(total)));
    }
    // The short columns never drop below their narrowest share, the long texts below
    // the narrowest a text may be.
    for (int column : {StockTableModel::QuantityColumn, StockTableModel::UnitColumn,
                       StockTableModel::BatchesColumn, StockTableModel::ScheduleColumn})
        QVERIFY(widths.at(column)
                >= int(StockTableModel::columnWidth(column) * StockTableModel::narrowestShare));
    for (int column : {StockTableModel::NameColumn, StockTableModel::RackColumn,
                       StockTableModel::GenericColumn, StockTableModel::CategoryColumn})
        QVERIFY(widths.at(column) >= StockTableModel::narrowestText);
}

void TestStockTableModel::theExpiryStaysInViewBesideThePane_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("longestPrice");
    // The table beside the open pane on a 1366 screen, with a store's usual prices and
    // with a wide range; and a narrower table, with room for the figures but hardly
    // any for the texts.
    QTest::newRow("usual prices") << 640 << QStringLiteral("₹45.50 - ₹120.00");
    QTest::newRow("a wide range") << 640 << QStringLiteral("₹1,234.50 - ₹12,34,567.75");
    QTest::newRow("narrower still") << 600 << QStringLiteral("₹45.50 - ₹120.00");
}

// Too narrow for every column, the long texts give way so that every column up to the
// expiry date is in view; the name stays the widest of them.
void TestStockTableModel::theExpiryStaysInViewBesideThePane()
{
    QFETCH(int, room);
    QFETCH(QString, longestPrice);
    QFont captionFont;
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    const QList<int> floors = StockRowDelegate::columnFloors(longestPrice, QFont(), captionFont);
    const QList<int> widths = StockTableModel::columnWidthsFor(room, floors);
    const int expiryEdge =
        std::accumulate(widths.cbegin(), widths.cbegin() + qsizetype(StockTableModel::ExpiryColumn + 1), 0);
    QVERIFY2(expiryEdge <= room, qPrintable(QString::number(expiryEdge)));
    for (int column = 0; column < widths.size(); ++column)
        QVERIFY(widths.at(column) >= floors.at(column));
    QVERIFY(widths.at(StockTableModel::NameColumn) >= widths.at(StockTableModel::RackColumn));
    QVERIFY(widths.at(StockTableModel::RackColumn) >= StockTableModel::narrowestText);
}

// At 1366 the long texts (name, formula, rack, category) give way: the captions and
// usual figures of the short columns are never cut.
void TestStockTableModel::shortColumnsShowTheirCaptionsAtTheCounterScreen()
{
    QFont captionFont;
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    const QFont cellFont;
    const QList<int> widths = StockTableModel::columnWidthsFor(
        1040, StockRowDelegate::columnFloors(QStringLiteral("₹45.50 - ₹120.00"), cellFont, captionFont));
    StockTableModel model;
    ElidedHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    header.setFont(captionFont);
    for (int column = 0; column < widths.size(); ++column)
        header.resizeSection(column, widths.at(column));
    for (int column :
         {StockTableModel::QuantityColumn, StockTableModel::UnitColumn, StockTableModel::PriceColumn,
          StockTableModel::BatchesColumn, StockTableModel::ExpiryColumn, StockTableModel::ScheduleColumn})
        QCOMPARE(header.shownCaption(column), StockTableModel::columnTitle(column));
    QVERIFY(widths.at(StockTableModel::BatchesColumn) >= StockRowDelegate::widthToShow(
                StockTableModel::BatchesColumn, QStringLiteral("12 Batches"), cellFont));
    // Every column still on show without scrolling, and the name the widest.
    QVERIFY(std::accumulate(widths.begin(), widths.end(), 0) <= 1040);
    QCOMPARE(*std::max_element(widths.begin(), widths.end()), widths.at(StockTableModel::NameColumn));
}

void TestStockTableModel::theRackGivesWayToTheNameBesideThePane_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("longestPrice");
    QTest::addColumn<bool>("rackShown");
    // Beside the pane on a 1366 screen, and narrower: the rack leaves the table; on a
    // wide screen there is room for both.
    QTest::newRow("counter screen") << 640 << QStringLiteral("₹45.50 - ₹120.00") << false;
    QTest::newRow("a wide range") << 640 << QStringLiteral("₹1,234.50 - ₹12,34,567.75") << false;
    QTest::newRow("narrower still") << 600 << QStringLiteral("₹45.50 - ₹120.00") << false;
    QTest::newRow("wide screen") << 1100 << QStringLiteral("₹45.50 - ₹120.00") << true;
}

// Beside the pane, which shows the selected medicine's rack, the rack gives way before
// the name: the name keeps the width it reads at, or, with the rack gone, all the room
// up to the expiry date. The expiry date and the figures stay whole and in view.
void TestStockTableModel::theRackGivesWayToTheNameBesideThePane()
{
    QFETCH(int, room);
    QFETCH(QString, longestPrice);
    QFETCH(bool, rackShown);
    QFont captionFont;
    captionFont.setPixelSize(11);
    captionFont.setBold(true);
    const QList<int> floors = StockRowDelegate::columnFloors(longestPrice, QFont(), captionFont);
    const int readable = StockRowDelegate::readableNameWidth(QFont());
    const QList<int> widths = StockTableModel::columnWidthsFor(room, floors, readable);
    const int expiryEdge =
        std::accumulate(widths.cbegin(), widths.cbegin() + qsizetype(StockTableModel::ExpiryColumn + 1), 0);
    QVERIFY2(expiryEdge <= room, qPrintable(QString::number(expiryEdge)));
    for (int column = 0; column < widths.size(); ++column)
        QVERIFY(widths.at(column) >= floors.at(column));
    const int name = widths.at(StockTableModel::NameColumn);
    const int rack = widths.at(StockTableModel::RackColumn);
    QVERIFY2(rackShown ? rack >= StockTableModel::narrowestText : rack == 0,
             qPrintable(QString::number(rack)));
    if (rackShown)
        QVERIFY2(name >= readable, qPrintable(QString::number(name)));
    else
        QVERIFY2(name >= readable || expiryEdge >= room - 1, qPrintable(QString::number(name)));
    // Without the pane the rack stays, as narrow as the expiry date needs.
    QVERIFY(StockTableModel::columnWidthsFor(room, floors).at(StockTableModel::RackColumn)
            >= StockTableModel::narrowestText);
}

TESSARO_TEST(TestStockTableModel)
#include "tst_stock_table_model.moc"
