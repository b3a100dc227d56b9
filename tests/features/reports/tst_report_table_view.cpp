/*
 * Checks that ReportTableView draws each header caption inside its own header section. The header
 * is grabbed as an image, and each section's rectangle is scanned for pixels in the caption
 * colour.
 */
#include <QHeaderView>
#include <QImage>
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
            // A pixel counts when green exceeds red and both green and blue stay below 0xc0, which
            // excludes light backgrounds and grey borders.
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
        // Each section's rectangle comes from its viewport position and width across the full
        // header height. More than 20 matching pixels means a caption was drawn there, and a
        // failure names that caption.
        const QRect rect(header->sectionViewportPosition(section), 0, header->sectionSize(section),
                         header->height());
        QVERIFY2(captionPixels(image, rect) > 20, qPrintable(table.headers.at(section)));
    }
}

TESSARO_TEST(TestReportTableView)
#include "tst_report_table_view.moc"
