/*
 * Draws a header section through paintHeaderSection alone in a QHeaderView subclass, renders the
 * header under a style sheet, and counts pixels near a colour to find the caption's ink. The two
 * rows share one setup and differ only in whether the model sets a ForegroundRole colour, so the
 * caption must switch between that colour and the palette's ButtonText.
 */
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTest>

#include "shared/widgets/header_section_painter.h"
#include "support/test_registry.h"

using namespace tessaro;

namespace {

// A header drawn by the shared helper alone.
class PaintedHeader : public QHeaderView
{
public:
    PaintedHeader()
        : QHeaderView(Qt::Horizontal)
    {}

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        // initStyleOption fills in the header-wide state; the section's rect, index and caption
        // are passed to the helper separately.
        initStyleOption(&option);
        // The caption is read from the model's DisplayRole header data for this section.
        paintHeaderSection(*this, painter, option, rect, logicalIndex,
                           model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                           Qt::AlignLeft | Qt::AlignVCenter);
    }
};

// Counts the pixels in area whose red, green and blue each lie within 39 of ink, so pixels near
// the colour count too; area's right and bottom edges are included.
int pixelsOf(const QImage &image, const QRect &area, const QColor &ink)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - ink.red()) < 40 && qAbs(pixel.green() - ink.green()) < 40
                && qAbs(pixel.blue() - ink.blue()) < 40)
                ++count;
        }
    }
    return count;
}

} // namespace

class TestHeaderSectionPainter : public QObject
{
    Q_OBJECT

private slots:
    void captionTakesTheModelsInk_data();
    void captionTakesTheModelsInk();
};

void TestHeaderSectionPainter::captionTakesTheModelsInk_data()
{
    QTest::addColumn<bool>("inked");
    QTest::newRow("model's ink") << true;
    QTest::newRow("palette's button text") << false;
}

// The caption shows over a style sheet's section (which leaves the painter clipped to
// nothing), in the model's ForegroundRole colour, else the palette's button text.
void TestHeaderSectionPainter::captionTakesTheModelsInk()
{
    QFETCH(bool, inked);
    const QColor red(0xdc, 0x26, 0x26);
    const QColor blue(0x1d, 0x4e, 0xd8);
    QStandardItemModel model(1, 2);
    // Captions of wide letters cover enough pixels for the threshold of more than 20 below.
    model.setHorizontalHeaderLabels({QStringLiteral("MMMMMMMM"), QStringLiteral("WWWWWWWW")});
    if (inked)
        model.setHeaderData(0, Qt::Horizontal, red, Qt::ForegroundRole);
    QTableView view;
    auto *header = new PaintedHeader;
    view.setHorizontalHeader(header);
    view.setModel(&model);
    QPalette palette = header->palette();
    palette.setColor(QPalette::ButtonText, blue);
    header->setPalette(palette);
    // The white section background means neither red nor blue can come from the background.
    view.setStyleSheet(
        QStringLiteral("QHeaderView::section { background: white; border: none; padding: 4px; }"));
    header->resizeSection(0, 150);
    view.resize(400, 120);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = header->grab().toImage();
    // Only the first section is measured; sectionViewportPosition gives its x in the header's own
    // coordinates, which match the grabbed image.
    const QRect first(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
    QVERIFY(pixelsOf(image, first, inked ? red : blue) > 20);
    // None of the other colour may appear, so the wrong ink is never used, not even in part.
    QCOMPARE(pixelsOf(image, first, inked ? blue : red), 0);
}

TESSARO_TEST(TestHeaderSectionPainter)
#include "tst_header_section_painter.moc"
