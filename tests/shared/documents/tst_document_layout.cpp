/*
 * Renders small documents built from layout nodes to PDF and reads them back, checking page sizes,
 * positions, wrapping, pagination and fonts. Each test builds a Document, passes it to renderPdf,
 * and inspects the returned bytes and layout report. PdfReader gives page sizes, extracted text
 * and glyph rectangles in points. Some tests also rasterise a page with QPdfDocument at two pixels
 * per point and sample pixels. Tests with Indian scripts pass the output through completePdfBytes,
 * which throws AppError when the report lists undrawable text, and read the text back through both
 * popplerText and pageText.
 */
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTest>
#include <QTextBoundaryFinder>

#include "base/app_error.h"
#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using namespace tessaro::documents;
using namespace tessaro::test;

// Registers PageFormat with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(tessaro::documents::PageFormat)

namespace {

// Wraps one node in a single fixed page, by default A4 with 20-point margins on every side; the
// position checks below rely on those defaults.
Document onePage(const Node &content, PageFormat format = PageFormat::a4(), Edges margins = Edges::all(20))
{
    Document document;
    document.add(Page{format, margins, content});
    return document;
}

QString rowLabel(int n)
{
    // Pads to three digits, so rowLabel(1) is "Row-001" and is never a substring of another label
    // such as "Row-010". The count() == 1 checks depend on this for up to 999 rows.
    return QStringLiteral("Row-%1").arg(n, 3, 10, QLatin1Char('0'));
}

// A stock-list-like flow: a header and a "Page n of N" footer on every page, and a
// table of `rows` rows under a title.
Document tableFlow(int rows)
{
    Table stock;
    // Fixed 40- and 60-point columns at the sides, with the flex column taking the rest of the
    // width.
    stock.columns = {TableColumn::fixed(40, Align::Center), TableColumn::flex(),
                     TableColumn::fixed(60, Align::End)};
    stock.header = {"S.N.", "Medicine Name", "Price"};
    stock.headerBackground = QColor(0x00, 0x69, 0x5C);
    stock.headerStyle = TextStyle{}.sized(7.5).withBold().colored(Qt::white);
    stock.bodyStyle = TextStyle{}.sized(7);
    for (int i = 1; i <= rows; ++i)
        stock.rows.append({QString::number(i), rowLabel(i), QStringLiteral("%1.50").arg(i)});

    Flow flow;
    flow.header = column({row({text("HALCYRA PHARMACY", TextStyle{}.sized(13).withBold()), fill(),
                               text("MEDICINE STOCK MASTER", TextStyle{}.sized(10).withBold())}),
                          gap(6), rule(1, QColor(0x00, 0x69, 0x5C))});
    flow.headerGap = 8;
    // The footer's pageNumber fills in the page number and the page count, which the flow test
    // compares with the real count on every page.
    flow.footer = column({rule(0.5, QColor(0xE0, 0xE0, 0xE0)), gap(4),
                          row({text("Halcyra ERP", TextStyle{}.sized(6.5)), fill(),
                               pageNumber("Page %1 of %2", TextStyle{}.sized(6.5))})});
    flow.footerGap = 8;
    // The title and gap are ordinary body items; the table splits across pages, and its header is
    // repeated on each one.
    flow.body = {text("CURRENT INVENTORY STOCK LEVEL", TextStyle{}.sized(11).withBold()), gap(10),
                 table(stock)};
    Document document;
    document.add(flow);
    return document;
}

} // namespace

class TestDocumentLayout : public QObject
{
    Q_OBJECT

private slots:
    void pageSizesReadBack_data();
    void pageSizesReadBack();
    void sectionsKeepTheirOwnPageSize();
    void longTextWrapsWithinItsWidth();
    void ellipsisKeepsOneLine();
    void letterSpacingWidensText();
    void bandSplitsFourThreeThree();
    void rowPushesTextsToTheEdges();
    void contentSizedTableFollowsItsCells();
    void tableInsideAlignKeepsItsCellsWidth();
    void tableBorderModes_data();
    void tableBorderModes();
    void flowRepeatsHeaderFooterAndTableHeader();
    void singlePageThatDoesNotFitIsReported();
    void growingPageHoldsAllItsContent();
    void contentWideTextKeepsOneLine_data();
    void contentWideTextKeepsOneLine();
    void bodyFrameBordersEveryPage();
    void keepTogetherMovesToTheNextPage();
    void fillPushesTheRestToThePageFoot();
    void bundledFontsAreEmbedded();
    void rupeeTimesAndDashRender();
    void indianScriptsPrintWithTheBundledFaces_data();
    void indianScriptsPrintWithTheBundledFaces();
    void eachRunOfAMixedTextTakesItsScriptsFace();
    void aNameInANarrowColumnWrapsBetweenWords_data();
    void aNameInANarrowColumnWrapsBetweenWords();
    void textNoBundledFaceDrawsIsAnError_data();
    void textNoBundledFaceDrawsIsAnError();
    void aWordWiderThanItsColumnIsCutBetweenClusters_data();
    void aWordWiderThanItsColumnIsCutBetweenClusters();
};

void TestDocumentLayout::pageSizesReadBack_data()
{
    QTest::addColumn<PageFormat>("format");
    QTest::addColumn<QSizeF>("points");
    // Points are millimetres × 72 / 25.4. A4's 210 mm gives 595.28, an 80 mm roll 226.77, a 58 mm
    // roll 164.41, and the rolls' 320 mm length 907.09.
    QTest::newRow("A4") << PageFormat::a4() << QSizeF(595.28, 841.89);
    QTest::newRow("Letter") << PageFormat::letter() << QSizeF(612, 792);
    QTest::newRow("80 mm roll") << PageFormat::roll80() << QSizeF(226.77, 907.09);
    QTest::newRow("58 mm roll") << PageFormat::roll58() << QSizeF(164.41, 907.09);
}

void TestDocumentLayout::pageSizesReadBack()
{
    QFETCH(PageFormat, format);
    QFETCH(QSizeF, points);
    const PdfOutput output = renderPdf(onePage(text("Size check"), format, Edges::all(5)));
    PdfReader pdf(output.bytes);
    QVERIFY(pdf.isReady());
    QCOMPARE(pdf.pageCount(), 1);
    // Half a point of slack covers the two-decimal rounding of the expected sizes.
    QVERIFY2(qAbs(pdf.pageSize(0).width() - points.width()) < 0.5,
             qPrintable(QString::number(pdf.pageSize(0).width())));
    QVERIFY2(qAbs(pdf.pageSize(0).height() - points.height()) < 0.5,
             qPrintable(QString::number(pdf.pageSize(0).height())));
}

void TestDocumentLayout::sectionsKeepTheirOwnPageSize()
{
    // A receipt between two invoices checks that a format applies only to its own page and that
    // the next page goes back to A4.
    Document document;
    document.add(Page{PageFormat::a4(), Edges::all(20), text("Invoice one")});
    document.add(Page{PageFormat::roll58(), Edges::all(4), text("Receipt")});
    document.add(Page{PageFormat::a4(), Edges::all(20), text("Invoice two")});
    const PdfOutput output = renderPdf(document);
    PdfReader pdf(output.bytes);
    QCOMPARE(pdf.pageCount(), 3);
    QCOMPARE(output.report.pageCount, 3);
    QVERIFY(qAbs(pdf.pageSize(0).width() - 595.28) < 0.5);
    QVERIFY(qAbs(pdf.pageSize(1).width() - 164.41) < 0.5);
    QVERIFY(qAbs(pdf.pageSize(2).width() - 595.28) < 0.5);
    QVERIFY(pdf.pageText(1).contains(QStringLiteral("Receipt")));
    QVERIFY(pdf.pageText(2).contains(QStringLiteral("Invoice two")));
}

void TestDocumentLayout::longTextWrapsWithinItsWidth()
{
    const QString sentence =
        QStringLiteral("Goods once sold will not be taken back or exchanged under any condition");
    // A 120-point wide text wraps into several lines, all of them inside the width.
    const Node narrow = row({sized(text(sentence, TextStyle{}.sized(9)), 120), fill()});
    PdfReader pdf(renderPdf(onePage(narrow)).bytes);
    const QString extracted = pdf.pageText(0);
    // Splits on any run of CR or LF, since extractors differ in the line break they emit.
    const QStringList lines =
        extracted.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(extracted));
    // Rejoined, the lines must give back the sentence, so the wrap neither dropped nor split a
    // word.
    QCOMPARE(lines.join(QLatin1Char(' ')).simplified(), sentence);
    for (const QString &line : lines) {
        const QRectF where = pdf.find(0, line.trimmed());
        QVERIFY(!where.isEmpty());
        // The text starts at the 20-point margin and the sized node is 120 points wide, so every
        // line must lie between 19.5 and 140.5.
        QVERIFY2(where.left() >= 19.5 && where.right() <= 20 + 120 + 0.5, qPrintable(line));
    }
}

void TestDocumentLayout::ellipsisKeepsOneLine()
{
    TextStyle cut = TextStyle{}.sized(9);
    // With ellipsis set, a text wider than its 60 points ends in U+2026 instead of wrapping.
    cut.ellipsis = true;
    const Node content =
        row({sized(text(QStringLiteral("SUN PHARMACEUTICAL INDUSTRIES LIMITED"), cut), 60), fill()});
    PdfReader pdf(renderPdf(onePage(content)).bytes);
    const QString extracted = pdf.pageText(0).trimmed();
    QVERIFY2(extracted.endsWith(QChar(0x2026)), qPrintable(extracted));
    QVERIFY(!extracted.contains(QLatin1Char('\n')));
    QVERIFY(extracted.startsWith(QStringLiteral("SUN")));
    // The part that is kept must still start at the left margin, not be shifted to fit.
    QVERIFY(pdf.find(0, extracted.left(3)).left() >= 19.5);
}

void TestDocumentLayout::letterSpacingWidensText()
{
    const TextStyle title = TextStyle{}.sized(11).withBold();
    TextStyle spaced = title;
    spaced.letterSpacing = 2;
    const auto widthOf = [](const TextStyle &style) {
        PdfReader pdf(renderPdf(onePage(text("TAX INVOICE", style))).bytes);
        // Wide letter gaps may come back as blanks; measure from the first to the last letter.
        const QString extracted = pdf.pageText(0).trimmed();
        // Measures from the left of the first glyph to the right of the last, so spacing outside
        // the letters is not counted.
        return pdf.find(0, extracted.right(1)).right() - pdf.find(0, extracted.left(1)).left();
    };
    // Ten gaps between eleven letters, each 2 points wider.
    const double grown = widthOf(spaced) - widthOf(title);
    QVERIFY2(qAbs(grown - 20) < 1.5, qPrintable(QString::number(grown)));
}

void TestDocumentLayout::bandSplitsFourThreeThree()
{
    // The bottom band of the tax invoice: one row of three cells in the ratio 4 : 3 : 3.
    Table band;
    // Flex weights 4, 3 and 3 share the text width, so the second column starts at 40 % of it and
    // the third at 70 %.
    band.columns = {TableColumn::flex(4), TableColumn::flex(3), TableColumn::flex(3)};
    band.rows = {{"Terms", "Bank", "Signature"}};
    band.cellPadding = Edges::all(4);
    const Edges margins{18, 14, 18, 14};
    PdfReader pdf(renderPdf(onePage(table(band), PageFormat::a4(), margins)).bytes);
    // The A4 width less 18 points on each side is 559.28. Bank's column therefore starts at 18 +
    // 223.71 = 241.71 and Signature's at 18 + 391.50 = 409.50, each plus 4 points of cell padding.
    const double width = 595.28 - 36;
    // Glyph boxes start a little right of the pen (the letter's side bearing).
    const auto startsAt = [](const QRectF &where, double x) {
        return where.left() >= x - 0.2 && where.left() < x + 1.5;
    };
    QVERIFY(startsAt(pdf.find(0, QStringLiteral("Terms")), 18 + 4.0));
    QVERIFY(startsAt(pdf.find(0, QStringLiteral("Bank")), 18 + width * 0.4 + 4));
    QVERIFY(startsAt(pdf.find(0, QStringLiteral("Signature")), 18 + width * 0.7 + 4));

    // The same split as a row of flex children.
    const Node rowBand = row({flex(text("Terms"), 4), flex(text("Bank"), 3), flex(text("Signature"), 3)});
    PdfReader rowPdf(renderPdf(onePage(rowBand, PageFormat::a4(), margins)).bytes);
    QVERIFY(startsAt(rowPdf.find(0, QStringLiteral("Bank")), 18 + width * 0.4));
    QVERIFY(startsAt(rowPdf.find(0, QStringLiteral("Signature")), 18 + width * 0.7));
}

void TestDocumentLayout::rowPushesTextsToTheEdges()
{
    const Node content = column({
        row({text("TOTAL:"), fill(), text("Rs 1234.50")}),
        text("Thank you! Visit Again.", TextStyle{}.aligned(Align::Center)),
        align(text("G.TOTAL"), Align::End),
    });
    // 2.5 mm margins on the 80 mm roll are 7.09 points each, so the right edge is at 226.77 - 7.09
    // = 219.69.
    PdfReader pdf(renderPdf(onePage(content, PageFormat::roll80(), Edges::all(2.5 * pointsPerMm))).bytes);
    const double left = 2.5 * pointsPerMm;
    const double right = 80 * pointsPerMm - left;
    QVERIFY(qAbs(pdf.find(0, QStringLiteral("TOTAL:")).left() - left) < 1);
    // A fill between two texts pushes the second to the right edge. The centred text must have
    // equal room on both sides, within a point.
    QVERIFY(qAbs(pdf.find(0, QStringLiteral("Rs 1234.50")).right() - right) < 1);
    QVERIFY(qAbs(pdf.find(0, QStringLiteral("G.TOTAL")).right() - right) < 1);
    const QRectF centred = pdf.find(0, QStringLiteral("Thank you! Visit Again."));
    QVERIFY(qAbs((centred.left() - left) - (right - centred.right())) < 1);
}

void TestDocumentLayout::contentSizedTableFollowsItsCells()
{
    Table stock;
    // Content columns take their width from their cells, the header included.
    stock.columns = {TableColumn::content(Align::Center), TableColumn::content(),
                     TableColumn::content(Align::End)};
    stock.header = {"S.N.", "Medicine Name", "Qty"};
    stock.rows = {{"1", "Paracetamol 500 mg Tablet IP (Strip of 15)", "12"}, {"2", "ORS", "3"}};
    const Edges margins = Edges::all(32);
    PdfReader pdf(renderPdf(onePage(table(stock), PageFormat::a4(), margins)).bytes);
    const QRectF serial = pdf.find(0, QStringLiteral("S.N."));
    const QRectF name = pdf.find(0, QStringLiteral("Paracetamol 500 mg Tablet IP (Strip of 15)"));
    const QRectF qty = pdf.find(0, QStringLiteral("Qty"));
    // The long name stays on one line, and its column is the widest of the three.
    QVERIFY2(!name.isEmpty() && name.height() < 12, qPrintable(pdf.pageText(0)));
    const double firstColumn = pdf.find(0, QStringLiteral("Medicine Name")).left() - margins.left;
    const double secondColumn = qty.left() - pdf.find(0, QStringLiteral("Medicine Name")).left();
    // The name column, measured from its start to the start of Qty, must be more than twice as
    // wide as the serial column.
    QVERIFY(secondColumn > 2 * firstColumn);
    // Centred in its column, the serial header sits right of the 32-point margin.
    QVERIFY(serial.left() > margins.left);
    // The table spans the text width: the last column ends at the right margin.
    QVERIFY2(qAbs(pdf.find(0, QStringLiteral("12")).right() - (595.28 - margins.right - 4)) < 1,
             qPrintable(QString::number(pdf.find(0, QStringLiteral("12")).right())));
}

void TestDocumentLayout::tableInsideAlignKeepsItsCellsWidth()
{
    // A table placed by align() is measured by its natural width, through cell texts
    // made only for the measure and freed at once; a later node that takes a freed
    // one's address must not be given the freed one's size.
    Table summary;
    summary.columns = {TableColumn::content(), TableColumn::content(Align::End)};
    summary.header = {"Tax", "Amount"};
    const QStringList labels = {QStringLiteral("Taxable value of goods"), QStringLiteral("Central tax 6 %"),
                                QStringLiteral("State tax 6 %"), QStringLiteral("Rounding adjustment")};
    for (int i = 0; i < labels.size(); ++i)
        summary.rows.append({labels.at(i), QStringLiteral("Rs %1.25").arg(1000 + i)});
    // Each placement measures the table through align(), so each one repeats the natural-width
    // path the note above describes.
    for (const Align placement : {Align::Start, Align::Center, Align::End}) {
        PdfReader pdf(renderPdf(onePage(column({align(table(summary), placement)}))).bytes);
        for (const QString &label : labels) {
            const QRectF found = pdf.find(0, label);
            // Every label fitting on one line shows that each cell got its own measured width and
            // not another node's.
            QVERIFY2(!found.isEmpty() && found.height() < 12, qPrintable(pdf.pageText(0)));
        }
        QVERIFY2(pdf.find(0, QStringLiteral("Rs 1003.25")).height() < 12, qPrintable(pdf.pageText(0)));
    }
}

void TestDocumentLayout::tableBorderModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("horizontalLines");
    QTest::addColumn<int>("verticalLines");
    // Three body rows and no header. A grid draws top, two inner and bottom lines across (4) and
    // left, middle and right lines down (3); outer-and-vertical keeps only the top and bottom
    // lines across.
    QTest::newRow("grid") << int(Table::Borders::Grid) << 4 << 3;
    QTest::newRow("outer and vertical") << int(Table::Borders::OuterAndVertical) << 2 << 3;
    QTest::newRow("none") << int(Table::Borders::None) << 0 << 0;
}

void TestDocumentLayout::tableBorderModes()
{
    QFETCH(int, mode);
    QFETCH(int, horizontalLines);
    QFETCH(int, verticalLines);
    Table lines;
    lines.columns = {TableColumn::flex(), TableColumn::flex()};
    lines.rows = {{"A1", "B1"}, {"A2", "B2"}, {"A3", "B3"}};
    lines.borders = Table::Borders(mode);
    lines.borderWidth = 1;
    const QByteArray bytes = renderPdf(onePage(table(lines))).bytes;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    // Two pixels a point.
    QImage page(1191, 1684, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, pdf.render(0, page.size()));
    // Dark runs crossed by a line down the middle of the first column, clear of its
    // texts.
    const auto runs = [&](QPoint from, QPoint step, int count) {
        int found = 0;
        bool inside = false;
        // Counts only white-to-dark transitions, so a line a few pixels thick counts once.
        for (int i = 0; i < count; ++i) {
            const QPoint at = from + step * i;
            const bool dark = qGray(page.pixel(at)) < 128;
            found += dark && !inside ? 1 : 0;
            inside = dark;
        }
        return found;
    };
    // Runs down at x = 150 points, from y = 10 to 130, inside the first column and long enough to
    // reach the bottom line.
    QCOMPARE(runs(QPoint(2 * 150, 2 * 10), QPoint(0, 1), 2 * 120), horizontalLines);
    // Across the first row's top padding, above its texts.
    QCOMPARE(runs(QPoint(2 * 5, 2 * 22), QPoint(1, 0), 2 * 585), verticalLines);
}

void TestDocumentLayout::flowRepeatsHeaderFooterAndTableHeader()
{
    // 200 rows give three or more pages, which the checks below need.
    const PdfOutput output = renderPdf(tableFlow(200));
    // overflowed() flags a page whose content did not fit; a flow should break to a new page
    // instead.
    QVERIFY(!output.report.overflowed());
    PdfReader pdf(output.bytes);
    const int pages = pdf.pageCount();
    QCOMPARE(output.report.pageCount, pages);
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QString body;
    for (int page = 0; page < pages; ++page) {
        const QString text = pdf.pageText(page);
        // The total in "Page n of N" must equal the real page count on every page.
        QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages)), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("MEDICINE STOCK MASTER")));
        // The table header appears exactly once on each page, while the title before the table
        // appears only on the first.
        QCOMPARE(text.count(QStringLiteral("Medicine Name")), 1);
        QCOMPARE(text.count(QStringLiteral("CURRENT INVENTORY STOCK LEVEL")), page == 0 ? 1 : 0);
        // The table header is the first thing under the page header on every page.
        QVERIFY(pdf.find(page, QStringLiteral("Medicine Name")).top()
                < pdf.find(page, QStringLiteral("Row-")).top());
        body += text;
    }
    // Each row appears exactly once across all pages, so none is lost or repeated at a page break.
    for (int i = 1; i <= 200; ++i)
        QCOMPARE(body.count(rowLabel(i)), 1);
    // Every row stays above the footer rule.
    const QRectF footer = pdf.find(0, QStringLiteral("Halcyra ERP"));
    // Finds the highest-numbered row on the first page by searching down from 200.
    const QString lastOnFirst = [&] {
        for (int i = 200; i >= 1; --i) {
            if (pdf.pageText(0).contains(rowLabel(i)))
                return rowLabel(i);
        }
        return QString();
    }();
    // That row's bottom must be above the footer's text, so the body stopped before the footer
    // band.
    QVERIFY(pdf.find(0, lastOnFirst).bottom() < footer.top());
}

void TestDocumentLayout::singlePageThatDoesNotFitIsReported()
{
    QList<Node> lines;
    for (int i = 1; i <= 40; ++i)
        lines.append(text(QStringLiteral("Line %1").arg(i)));
    // Forty lines fit the 320 mm roll with 7-point margins.
    const PdfOutput fits = renderPdf(onePage(column(lines), PageFormat::roll80(), Edges::all(7)));
    QVERIFY(!fits.report.overflowed());

    for (int i = 41; i <= 200; ++i)
        lines.append(text(QStringLiteral("Line %1").arg(i)));
    const PdfOutput tooLong = renderPdf(onePage(column(lines), PageFormat::roll80(), Edges::all(7)));
    // Page numbers in overflowPages start at 1, and the single page is page 1.
    QCOMPARE(tooLong.report.overflowPages, QList<int>{1});
    QCOMPARE(tooLong.report.pageCount, 1);
    PdfReader pdf(tooLong.bytes);
    QCOMPARE(pdf.pageCount(), 1);
    // What does not fit is cut at the bottom margin, not painted past the paper.
    QVERIFY(pdf.pageText(0).contains(QStringLiteral("Line 1\n"))
            || pdf.pageText(0).contains(QStringLiteral("Line 1\r")));
    QVERIFY(!pdf.pageText(0).contains(QStringLiteral("Line 200")));

    // A flow item taller than a whole page is reported too.
    Flow flow;
    flow.format = PageFormat::roll58();
    // lines now holds 200 lines. Kept together, they cannot share page 1 with "Before", so they
    // move to page 2 and still overflow there; page 2 is reported.
    flow.body = {text("Before"), keepTogether(lines)};
    const PdfOutput flowOutput = renderPdf(Document().add(flow));
    QCOMPARE(flowOutput.report.overflowPages, QList<int>{2});
}

void TestDocumentLayout::growingPageHoldsAllItsContent()
{
    QList<Node> lines;
    for (int i = 1; i <= 150; ++i)
        lines.append(text(rowLabel(i)));
    Page roll{PageFormat::roll80(), Edges::all(7), column(lines)};
    // growToFit lengthens the page past the format's 907.09 points when the content needs it; the
    // width stays the roll's.
    roll.growToFit = true;
    Document document;
    document.add(roll);
    // A short content keeps the format's length.
    Page shortRoll{PageFormat::roll80(), Edges::all(7), text(QStringLiteral("Short"))};
    shortRoll.growToFit = true;
    document.add(shortRoll);
    const PdfOutput output = renderPdf(document);
    QVERIFY(!output.report.overflowed());
    PdfReader pdf(output.bytes);
    QCOMPARE(pdf.pageCount(), 2);
    // 150 lines must take more than 100 points beyond the base length.
    QVERIFY2(pdf.pageSize(0).height() > 907.09 + 100, qPrintable(QString::number(pdf.pageSize(0).height())));
    QVERIFY(qAbs(pdf.pageSize(0).width() - 226.77) < 0.5);
    QVERIFY(qAbs(pdf.pageSize(1).height() - 907.09) < 0.5);
    const QString text = pdf.pageText(0);
    for (int i = 1; i <= 150; ++i)
        QCOMPARE(text.count(rowLabel(i)), 1);
    // The last line ends just above the bottom margin of the longer page.
    const double gapBelow = pdf.pageSize(0).height() - pdf.find(0, rowLabel(150)).bottom();
    // With a 7-point bottom margin, a gap of 6 to 12 points shows the page was grown just enough,
    // with no spare length.
    QVERIFY2(gapBelow >= 6 && gapBelow < 12, qPrintable(QString::number(gapBelow)));
}

void TestDocumentLayout::contentWideTextKeepsOneLine_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("size");
    QTest::newRow("ACCOUNT 11") << "ACCOUNT" << 11.0;
    QTest::newRow("CREDIT 11") << "CREDIT" << 11.0;
    QTest::newRow("ONLINE 9.5") << "ONLINE" << 9.5;
    QTest::newRow("Rs 1234.50 7.5") << "Rs 1234.50" << 7.5;
}

void TestDocumentLayout::contentWideTextKeepsOneLine()
{
    QFETCH(QString, word);
    QFETCH(double, size);
    // A text as wide as its content, pushed to the right edge by a fill, is given exactly
    // its measured width and must not wrap its last letter onto a second line.
    const TextStyle bold = TextStyle{}.sized(size).withBold();
    const Node bar = row({text(QStringLiteral("TAX INVOICE"), bold), fill(), text(word, bold)});
    PdfReader pdf(renderPdf(onePage(bar)).bytes);
    QVERIFY2(pdf.pageText(0).contains(word), qPrintable(pdf.pageText(0)));
    // A height under 1.6 times the font size means a single line; a wrapped last letter would
    // roughly double it.
    QVERIFY(pdf.find(0, word).height() < size * 1.6);
}

void TestDocumentLayout::bodyFrameBordersEveryPage()
{
    Table rows;
    rows.columns = {TableColumn::flex()};
    rows.header = {"Name"};
    for (int i = 1; i <= 120; ++i)
        rows.rows.append({rowLabel(i)});
    // The table has no borders, so the dark pixels sampled below come only from the body frame.
    rows.borders = Table::Borders::None;
    Flow flow;
    flow.margins = Edges::all(25);
    BoxStyle frame;
    frame.borderSides = AllSides;
    frame.borderWidth = 1;
    frame.padding = Edges::all(16);
    // The frame is drawn around the body on each page the flow spans, and its border and padding
    // sit inside the margins.
    flow.bodyFrame = frame;
    flow.body = {text(QStringLiteral("Slip head")), table(rows), text(QStringLiteral("Slip foot"))};
    Document document;
    document.add(flow);
    const QByteArray bytes = renderPdf(document).bytes;
    PdfReader reader(bytes);
    const int pages = reader.pageCount();
    QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    QString all;
    for (int page = 0; page < pages; ++page) {
        all += reader.pageText(page);
        // The body starts inside the frame: margin, border and padding.
        const QRectF name = reader.find(page, QStringLiteral("Name"));
        // 25 margin + 1 border + 16 padding = 42, less half a point of slack.
        QVERIFY2(name.left() >= 25 + 1 + 16 - 0.5, qPrintable(QString::number(name.left())));
        // Two pixels a point; the frame's left edge is dark on every page, from the
        // top of the body to below its first line, and nothing is drawn left of it.
        QImage image(1191, 1684, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).drawImage(0, 0, pdf.render(page, image.size()));
        // Pixel (51, 120) is x 25.5 and y 60 points: on the left border just inside the margin, at
        // a height within the body.
        QVERIFY(qGray(image.pixel(2 * 25 + 1, 2 * 60)) < 128);
        const double scale = image.width() / 595.28;
        // The right border is sampled half a point inside the right margin, scaled from points to
        // pixels.
        QVERIFY(qGray(image.pixel(qRound(scale * (595.28 - 25 - 0.5)), 2 * 60)) < 128);
        // x = 20 points lies inside the left margin, which must stay white.
        QVERIFY(qGray(image.pixel(2 * 20, 2 * 60)) > 200);
        // The frame's top edge closes it at the body's top.
        QVERIFY(qGray(image.pixel(2 * 100, 2 * 25 + 1)) < 128);
    }
    for (int i = 1; i <= 120; ++i)
        QCOMPARE(all.count(rowLabel(i)), 1);
    // The text after the table ends up on the last page.
    QVERIFY(reader.pageText(pages - 1).contains(QStringLiteral("Slip foot")));
}

void TestDocumentLayout::keepTogetherMovesToTheNextPage()
{
    QList<Node> filler;
    for (int i = 0; i < 60; ++i)
        filler.append(text(QStringLiteral("Filler %1").arg(i), TextStyle{}.sized(10)));
    Flow flow;
    flow.margins = Edges::all(32);
    flow.body = filler;
    // Sixty 10-point lines leave too little room on page 1 for the block's three lines and two
    // 20-point gaps, so the whole block must start page 2.
    flow.body.append(
        keepTogether({text("Block start"), gap(20), text("Block middle"), gap(20), text("Block end")}));
    PdfReader pdf(renderPdf(Document().add(flow)).bytes);
    QCOMPARE(pdf.pageCount(), 2);
    QVERIFY(pdf.pageText(1).contains(QStringLiteral("Block start")));
    QVERIFY(pdf.pageText(1).contains(QStringLiteral("Block end")));
    // No part of the block stays behind on the first page.
    QVERIFY(!pdf.pageText(0).contains(QStringLiteral("Block")));
}

void TestDocumentLayout::fillPushesTheRestToThePageFoot()
{
    // A fill in a column takes all the spare height, which puts the rule and the signature line at
    // the bottom margin.
    const Node content =
        column({text("PURCHASE RETURN NOTE"), fill(), rule(0.8), text("Authorised Signatory")});
    const Edges margins{20, 16, 20, 16};
    PdfReader pdf(renderPdf(onePage(content, PageFormat::a4(), margins)).bytes);
    const QRectF signature = pdf.find(0, QStringLiteral("Authorised Signatory"));
    // With a 16-point bottom margin on A4, the signature's bottom must be within 4 points of
    // 825.89, and the title near the top.
    QVERIFY2(qAbs(signature.bottom() - (841.89 - 16)) < 4, qPrintable(QString::number(signature.bottom())));
    QVERIFY(pdf.find(0, QStringLiteral("PURCHASE")).top() < 30);
}

void TestDocumentLayout::bundledFontsAreEmbedded()
{
    const Node content = column({text("Regular"), text("Bold", TextStyle{}.withBold()),
                                 text("Italic", TextStyle{}.withItalic()),
                                 text("Bold italic", TextStyle{}.withBold().withItalic())});
    const PdfOutput output = renderPdf(onePage(content));
    // /FontFile2 is the PDF key for an embedded TrueType font program.
    QVERIFY(output.bytes.contains("/FontFile2"));
    const QStringList fonts = PdfReader(output.bytes).embeddedFonts();
    // Regular, bold, italic and bold italic each need their own face, so four fonts are embedded.
    QVERIFY2(fonts.size() == 4, qPrintable(fonts.join(QLatin1Char(','))));
    for (const QString &name : fonts)
        QVERIFY2(name.startsWith(QStringLiteral("Roboto")), qPrintable(name));
}

void TestDocumentLayout::rupeeTimesAndDashRender()
{
    // The rupee sign, the multiplication sign and the em dash all lie outside Latin-1.
    const QString line = QStringLiteral("₹1234.50 × 2 — paid");
    const Node content = column({text(line), labelValue(QStringLiteral("GSTIN: "), QStringLiteral("—"))});
    const PdfOutput output = renderPdf(onePage(content));
    PdfReader pdf(output.bytes);
    // The extracted text must match, so each glyph maps back to its code point.
    QVERIFY2(pdf.pageText(0).contains(line), qPrintable(pdf.pageText(0)));
    // labelValue's label and value must read back as one string.
    QVERIFY(pdf.pageText(0).contains(QStringLiteral("GSTIN: —")));
    // Drawn from the bundled faces, not from a fallback font of the machine.
    for (const QString &name : pdf.embeddedFonts())
        QVERIFY2(name.startsWith(QStringLiteral("Roboto")), qPrintable(name));
}

void TestDocumentLayout::indianScriptsPrintWithTheBundledFaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("face");
    // Each row pairs a name with the face whose regular and bold cuts must be embedded for it.
    QTest::newRow("Devanagari") << QStringLiteral("राम कुमार") << QStringLiteral("NotoSansDevanagariUI");
    QTest::newRow("Bengali") << QStringLiteral("অমিত দাস") << QStringLiteral("NotoSansBengaliUI");
    QTest::newRow("Gujarati") << QStringLiteral("પટેલ ફાર્મા") << QStringLiteral("NotoSansGujaratiUI");
    QTest::newRow("Gurmukhi") << QStringLiteral("ਹਰਪ੍ਰੀਤ ਸਿੰਘ") << QStringLiteral("NotoSansGurmukhiUI");
    QTest::newRow("Kannada") << QStringLiteral("ರಾಮು ಮೆಡಿಕಲ್ಸ್") << QStringLiteral("NotoSansKannadaUI");
    QTest::newRow("Malayalam") << QStringLiteral("മോഹൻ ലാൽ") << QStringLiteral("NotoSansMalayalamUI");
    QTest::newRow("Oriya") << QStringLiteral("ସୁରେଶ ପାଣ୍ଡା") << QStringLiteral("NotoSansOriyaUI");
    QTest::newRow("Tamil") << QStringLiteral("முருகன் மருந்தகம்") << QStringLiteral("NotoSansTamilUI");
    QTest::newRow("Telugu") << QStringLiteral("రాము మందులు") << QStringLiteral("NotoSansTeluguUI");
    // Conjuncts, reordered vowel signs and split vowels.
    QTest::newRow("Devanagari conjuncts")
        << QStringLiteral("श्रीकृष्ण मेडिकल्स") << QStringLiteral("NotoSansDevanagariUI");
    QTest::newRow("Bengali conjuncts") << QStringLiteral("কৃষ্ণ ঔষধালয়") << QStringLiteral("NotoSansBengaliUI");
    QTest::newRow("Gujarati conjuncts") << QStringLiteral("શ્રીકૃષ્ણ") << QStringLiteral("NotoSansGujaratiUI");
    QTest::newRow("Gurmukhi conjuncts") << QStringLiteral("ਕ੍ਰਿਸ਼ਨ") << QStringLiteral("NotoSansGurmukhiUI");
    QTest::newRow("Kannada conjuncts") << QStringLiteral("ಶ್ರೀನಿವಾಸ್") << QStringLiteral("NotoSansKannadaUI");
    QTest::newRow("Malayalam conjuncts") << QStringLiteral("ശ്രീകൃഷ്ണ") << QStringLiteral("NotoSansMalayalamUI");
    QTest::newRow("Oriya conjuncts") << QStringLiteral("ଶ୍ରୀକୃଷ୍ଣ") << QStringLiteral("NotoSansOriyaUI");
    QTest::newRow("Tamil vowel signs") << QStringLiteral("ராம குமார") << QStringLiteral("NotoSansTamilUI");
    QTest::newRow("Telugu conjuncts") << QStringLiteral("శ్రీనివాస్") << QStringLiteral("NotoSansTeluguUI");
    // Vowel signs that shaping sets before, under or over their consonant: read by the
    // font's widths, the word must not come back cut, nor the sign on a line of its own.
    QTest::newRow("Devanagari vowel signs")
        << QStringLiteral("किशोर पुष्पा") << QStringLiteral("NotoSansDevanagariUI");
    QTest::newRow("Bengali vowel signs")
        << QStringLiteral("মিঠু কোহিনূর") << QStringLiteral("NotoSansBengaliUI");
    QTest::newRow("Gujarati sign below") << QStringLiteral("કુમાર") << QStringLiteral("NotoSansGujaratiUI");
    QTest::newRow("Gujarati vowel signs")
        << QStringLiteral("ગુજરાતી કિશોર") << QStringLiteral("NotoSansGujaratiUI");
    QTest::newRow("Gurmukhi vowel signs")
        << QStringLiteral("ਪੰਜਾਬੀ ਕਿਰਨ") << QStringLiteral("NotoSansGurmukhiUI");
    QTest::newRow("Kannada vowel signs")
        << QStringLiteral("ಕನ್ನಡ ಕೃಷ್ಣಮೂರ್ತಿ") << QStringLiteral("NotoSansKannadaUI");
    QTest::newRow("Malayalam vowel signs")
        << QStringLiteral("കേരള മെഡിക്കൽസ്") << QStringLiteral("NotoSansMalayalamUI");
    QTest::newRow("Oriya sign below") << QStringLiteral("କୁମାର") << QStringLiteral("NotoSansOriyaUI");
    QTest::newRow("Oriya vowel signs")
        << QStringLiteral("ଓଡ଼ିଆ କିଶୋର ମହାପାତ୍ର") << QStringLiteral("NotoSansOriyaUI");
    QTest::newRow("Tamil vowel signs before")
        << QStringLiteral("கிருஷ்ணா தெய்வானை") << QStringLiteral("NotoSansTamilUI");
    QTest::newRow("Telugu vowel signs") << QStringLiteral("కృష్ణ ప్రసాద్") << QStringLiteral("NotoSansTeluguUI");
}

// A name in an Indian script prints from the face the program brings for it, in the
// regular and the bold weight, whatever fonts the machine has.
void TestDocumentLayout::indianScriptsPrintWithTheBundledFaces()
{
    QFETCH(QString, name);
    QFETCH(QString, face);
    const Node content = column({text(name), text(name, TextStyle{}.withBold())});
    const PdfOutput output = renderPdf(onePage(content));
    // undrawable is empty when every character had a face; otherwise completePdfBytes would throw.
    QVERIFY2(output.report.undrawable.isEmpty(), qPrintable(output.report.undrawable));
    // Both weights of the script's face must be embedded, and no face other than this one and the
    // bundled Latin one.
    const QStringList fonts = PdfReader(completePdfBytes(output)).embeddedFonts();
    QVERIFY2(fonts.contains(face + QStringLiteral("-Regular")), qPrintable(fonts.join(QLatin1Char(','))));
    QVERIFY2(fonts.contains(face + QStringLiteral("-Bold")), qPrintable(fonts.join(QLatin1Char(','))));
    for (const QString &font : fonts) {
        QVERIFY2(font.startsWith(QStringLiteral("Roboto")) || font.startsWith(face), qPrintable(font));
    }
    // Searched, copied or mailed, the PDF gives the name back as it was written, once
    // for each weight: conjuncts and vowel signs lose nothing and keep their order.
    const PdfReader pdf(completePdfBytes(output));
    // Splits Poppler's text at line breaks and removes a page-end form feed that can come back as
    // a line of its own; the two lines must equal the name exactly.
    QStringList lines = pdf.popplerText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.removeAll(QStringLiteral("\f"));
    QCOMPARE(lines, QStringList({name, name}));
    // QtPdf finds the space between two such words only from the gap, and sometimes runs
    // them together: each word whole and in order.
    const QString printed = pdf.pageText(0);
    qsizetype from = 0;
    for (const QString &word : name.split(QLatin1Char(' '))) {
        // Each word appears twice, once per weight, and searching from the end of the last match
        // checks that the words come in order.
        QVERIFY2(printed.count(word) == 2, qPrintable(printed));
        const qsizetype at = printed.indexOf(word, from);
        QVERIFY2(at >= 0, qPrintable(printed));
        from = at + word.size();
    }
}

void TestDocumentLayout::eachRunOfAMixedTextTakesItsScriptsFace()
{
    const QString line = QStringLiteral("Ram राम 12 ராஜா ₹40.00 क्षत्रिय கிருஷ்ணா");
    const PdfOutput output = renderPdf(onePage(column({text(line)})));
    QVERIFY(output.report.undrawable.isEmpty());
    const PdfReader pdf(output.bytes);
    QStringList fonts = pdf.embeddedFonts();
    fonts.sort();
    // Sorted, there are exactly three faces. The Latin letters, the digits and the rupee sign
    // share the Latin face, each Indian run takes its script's regular face, and no bold appears
    // because nothing is bold.
    QCOMPARE(fonts,
             (QStringList{"NotoSansDevanagariUI-Regular", "NotoSansTamilUI-Regular", "Roboto-Regular"}));
    const QString printed = pdf.pageText(0);
    for (const QString &word :
         {QStringLiteral("Ram"), QStringLiteral("राम"), QStringLiteral("ராஜா"), QStringLiteral("₹40.00"),
          QStringLiteral("क्षत्रिय"), QStringLiteral("கிருஷ்ணா")})
        QVERIFY2(printed.contains(word), qPrintable(printed));
}

void TestDocumentLayout::aNameInANarrowColumnWrapsBetweenWords_data()
{
    // Reuses the script names; the face column is not fetched here.
    indianScriptsPrintWithTheBundledFaces_data();
}

// A column of a table whose share of the width is narrower than a word of its names
// takes the room the word needs from the columns that can spare it: the name wraps
// between its words, measured in the face that prints them, and comes back whole.
void TestDocumentLayout::aNameInANarrowColumnWrapsBetweenWords()
{
    QFETCH(QString, name);
    Table register_;
    // Twelve flex columns share A4's 555.28-point text width, about 46.27 points each.
    for (int i = 0; i < 12; ++i)
        register_.columns.append(TableColumn::flex());
    // The name goes in the first cell and "1.00" in each of the other eleven.
    QList<Cell> cells{Cell(name)};
    for (int i = 1; i < 12; ++i)
        cells.append(Cell(QStringLiteral("1.00")));
    register_.rows = {cells};
    register_.bodyStyle = TextStyle{}.sized(12);
    const PdfOutput output = renderPdf(onePage(table(register_)));
    QVERIFY(output.report.undrawable.isEmpty());
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Splits Poppler's text at any whitespace, so the check holds however the lines break.
    const QStringList words =
        PdfReader(completePdfBytes(output)).popplerText().split(blanks, Qt::SkipEmptyParts);
    // Each word of the name must come back whole as one token, since a wrap inside a word would
    // split it.
    for (const QString &word : name.split(QLatin1Char(' ')))
        QVERIFY2(words.contains(word),
                 qPrintable(word + QStringLiteral(" in ") + words.join(QLatin1Char(' '))));
}

void TestDocumentLayout::textNoBundledFaceDrawsIsAnError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("missing");
    // missing lists only the characters that no face draws. The Latin "Wang" and the space are not
    // in it, and in the Ol Chiki row a character that occurs twice is listed once.
    QTest::newRow("Han") << QStringLiteral("Wang 王药房") << QStringLiteral("王药房");
    QTest::newRow("emoji outside the basic plane") << QStringLiteral("Paracetamol 💊") << QStringLiteral("💊");
    QTest::newRow("Ol Chiki") << QStringLiteral("ᱥᱟᱱᱛᱟᱲᱤ") << QStringLiteral("ᱥᱟᱱᱛᱲᱤ");
}

// A character no bundled face draws would print as an empty box, or from whatever font
// the machine happens to have: the document is refused, naming the text.
void TestDocumentLayout::textNoBundledFaceDrawsIsAnError()
{
    QFETCH(QString, name);
    QFETCH(QString, missing);
    const PdfOutput output = renderPdf(
        onePage(column({text(QStringLiteral("Customer")), labelValue(QStringLiteral("Name: "), name)})));
    // undrawable holds those characters, and undrawableText holds the whole text they came from.
    QCOMPARE(output.report.undrawable, missing);
    QCOMPARE(output.report.undrawableText, name);
    try {
        // completePdfBytes must throw AppError for this report; reaching QFAIL means no error was
        // raised.
        completePdfBytes(output);
        QFAIL("a document with undrawable text was returned");
    } catch (const tessaro::AppError &error) {
        // The message quotes the full text first and then the characters that no face draws.
        QCOMPARE(error.message(),
                 QStringLiteral("The document cannot print \"%1\": no font of the program draws %2")
                     .arg(name, missing));
    }
}

void TestDocumentLayout::aWordWiderThanItsColumnIsCutBetweenClusters_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<double>("width");
    const QList<QPair<const char *, QString>> words{
        {"Tamil", QStringLiteral("ஸ்ரீகிருஷ்ணமூர்த்திமருந்தகங்கள்")},
        {"Devanagari", QStringLiteral("श्रीकृष्णमेडिकल्सप्राइवेटलिमिटेड")},
        {"Malayalam", QStringLiteral("കൃഷ്ണമൂർത്തിമെഡിക്കൽസ്")}};
    // Each of the three long words is tried at a width of a few letters and at one narrower than
    // any single cluster.
    for (const auto &[script, word] : words) {
        QTest::addRow("%s, a few letters a line", script) << word << 40.0;
        // Narrower than any one letter: each line holds one cluster whole.
        QTest::addRow("%s, narrower than a letter", script) << word << 3.0;
    }
}

// A word wider than the whole column is cut over several lines, each cut between two
// clusters of letters: no letter is parted from its vowel sign or its conjunct, and the
// pieces read back as the word.
void TestDocumentLayout::aWordWiderThanItsColumnIsCutBetweenClusters()
{
    QFETCH(QString, word);
    QFETCH(double, width);
    const PdfOutput output =
        renderPdf(onePage(row({sized(text(word, TextStyle{}.sized(12)), width), fill()})));
    QVERIFY(output.report.undrawable.isEmpty());
    const QStringList pieces = PdfReader(completePdfBytes(output))
                                   .popplerText()
                                   .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The word must break over at least two lines.
    QVERIFY2(pieces.size() > 1, qPrintable(pieces.join(QLatin1Char('|'))));
    // Joined without separators, the pieces must give back the word exactly.
    QCOMPARE(pieces.join(QString()), word);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, word);
    qsizetype cut = 0;
    // Each running total of piece lengths is a cut position in the word, and it must fall on a
    // grapheme-cluster boundary.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        cut += pieces.at(i).size();
        clusters.setPosition(cut);
        QVERIFY2(clusters.isAtBoundary(), qPrintable(pieces.join(QLatin1Char('|'))));
    }
}

// The moc include after the registration builds the meta-object code for the Q_OBJECT class
// declared in this .cpp.
TESSARO_TEST(TestDocumentLayout)
#include "tst_document_layout.moc"
