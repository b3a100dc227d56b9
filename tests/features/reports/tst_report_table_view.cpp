#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "features/reports/report_table_view.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// Pixels of a section drawn in the captions' teal, text and its antialiased edge.
int captionPixels(const QImage &image, const QRect &section)
{
    int count = 0;
    for (int y = section.top(); y <= section.bottom(); ++y) {
        for (int x = section.left(); x <= section.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.green() < 0xc0 && pixel.blue() < 0xc0 && pixel.green() > pixel.red())
                ++count;
        }
    }
    return count;
}

} // namespace

class TestReportTableView : public QObject
{
    Q_OBJECT

private slots:
    void headerShowsEveryCaption();
    void namesShowWholeOnANarrowPage_data();
    void namesShowWholeOnANarrowPage();
};

// The captions are drawn over the style sheet's sections, each in its own section.
void TestReportTableView::headerShowsEveryCaption()
{
    const reporttables::Table table{{"Rate", "Taxable Value", "Tax"}, {{"5%", "1000.00", "50.00"}}};
    ReportTableView view(table, QStringLiteral("GST slabs"));
    view.resize(500, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QHeaderView *header = view.table()->horizontalHeader();
    const QImage image = header->grab().toImage();
    for (int section = 0; section < header->count(); ++section) {
        const QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                         header->height());
        QVERIFY2(captionPixels(image, rect) > 20, qPrintable(table.headers.at(section)));
    }
}

void TestReportTableView::namesShowWholeOnANarrowPage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("namesWhole");
    QTest::addColumn<bool>("sideways");
    QTest::newRow("room for all") << 1000 << true << false;
    QTest::newRow("a half-width card at 1366: the name before the category") << 600 << true << false;
    QTest::newRow("narrower: the names cut, the figures whole") << 540 << false << false;
    QTest::newRow("too narrow for the figures") << 300 << false << true;
}

// The stock list's names shared the width equally with the categories, and at a
// counter's 1366 by 768 both were cut to a few letters. The figures always show whole;
// the names get the room first, never below their first words; what is cut is whole in
// its tooltip.
void TestReportTableView::namesShowWholeOnANarrowPage()
{
    QFETCH(int, width);
    QFETCH(bool, namesWhole);
    QFETCH(bool, sideways);
    const QString longest =
        QStringLiteral("Amoxicillin and Potassium Clavulanate 625 Tablets IP (Strip of 6)");
    reporttables::Table table{
        {"Medicine", "Category", "Stock Qty", "Expiry", "Cost Value", "MRP Value"},
        {{"Pantoprazole 40 mg Gastro-resistant", "Tablets", "1,240", "2027-06", "₹1,23,456.50",
          "₹2,34,567.00"},
         {longest, "Ayurvedic and Herbal Preparations", "12", "2026-01", "₹99.00", "₹120.00"}}};
    table.giveWay = {0, 1};
    ReportTableView view(table, QStringLiteral("Stock list"));
    view.resize(width, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTableView *grid = view.table();
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics cells(grid->font());
    const auto shows = [&](int column, const QString &text) {
        return header->sectionSize(column) >= cells.horizontalAdvance(text) + 6;
    };
    for (int column = 2; column < table.headers.size(); ++column) {
        for (const QStringList &row : table.rows)
            QVERIFY2(shows(column, row.at(column)), qPrintable(row.at(column)));
    }
    for (const QStringList &row : table.rows) {
        QVERIFY2(shows(0, row.at(0).left(20)), qPrintable(row.at(0)));
        QVERIFY2(shows(1, row.at(1).left(8)), qPrintable(row.at(1)));
    }
    QCOMPARE(shows(0, table.rows.at(0).at(0)), namesWhole);
    QCOMPARE(grid->horizontalScrollBar()->isVisible(), sideways);
    // What is cut is whole in its tooltip and in what a screen reader reads.
    const QModelIndex cut = grid->model()->index(1, 0);
    QCOMPARE(cut.data(Qt::ToolTipRole).toString(), longest);
    QCOMPARE(cut.data(Qt::AccessibleTextRole).toString(), longest);
    QCOMPARE(grid->model()->index(1, 1).data(Qt::ToolTipRole).toString(), table.rows.at(1).at(1));
    QVERIFY(!grid->model()->index(1, 2).data(Qt::ToolTipRole).isValid());
    // Every row shows above the scroll bar the table may need.
    const int bar = sideways ? grid->horizontalScrollBar()->height() : 0;
    QVERIFY(grid->height() - bar - header->height() >= 2 * ReportTableView::rowHeight);
    // The page is not made wider for it.
    QCOMPARE(view.width(), width);
}

TESSARO_TEST(TestReportTableView)
#include "tst_report_table_view.moc"
