#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPdfDocument>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QTest>

#include "shared/documents/document_layout.h"
#include "shared/documents/document_painter.h"
#include "shared/printing/pdf_paper_fit.h"
#include "shared/printing/printing_backend.h"
#include "support/pdf_reader.h"

// Documents made for one paper and printed on another: the 80 mm counter slip, long
// and narrow, its bill number at the top and its thanks at the foot; and a three-page
// A4 stock report, its title at the top of each page and "Page n of 3" at the foot.
// Whatever paper they go on, every one of the texts below must be on it, whole.
namespace tessaro::test {

// The slip's lines, from the top of the page to its foot.
inline QStringList slipTexts()
{
    return {QStringLiteral("Bill No: S-1042"),    QStringLiteral("Paracetamol 500 x 2"),
            QStringLiteral("Amoxicillin 250 x 1"), QStringLiteral("Cetirizine 10 x 3"),
            QStringLiteral("Total Rs 1234.50"),   QStringLiteral("Goods once sold are not taken back"),
            QStringLiteral("Thank you! Get well soon.")};
}

// 80 mm wide and 907 points long, taller than A5 and Letter.
inline QByteArray slipPdf()
{
    using namespace documents;
    const QStringList lines = slipTexts();
    QList<Node> top;
    for (int i = 0; i < 5; ++i)
        top.append(text(lines.at(i), TextStyle{}.sized(8)));
    const Node body = column({column(top, 6), fill(), text(lines.at(5), TextStyle{}.sized(7)),
                              text(lines.at(6), TextStyle{}.sized(8))},
                             4);
    Document document;
    document.add(Page{PageFormat{QSizeF(80 * pointsPerMm, 907)}, Edges::all(8), body});
    return renderPdf(document).bytes;
}

// The report's texts on page `page` (0-based) of three.
inline QStringList reportTexts(int page)
{
    return {QStringLiteral("Stock report, sheet ") + QString::number(page + 1),
            QStringLiteral("Batch B-7") + QString::number(page) + QStringLiteral(" expires soon"),
            QStringLiteral("Page ") + QString::number(page + 1) + QStringLiteral(" of 3")};
}

inline QByteArray reportPdf()
{
    using namespace documents;
    Document document;
    for (int page = 0; page < 3; ++page) {
        const QStringList lines = reportTexts(page);
        // Margins as thin as a report's: Letter is shorter than A4 by more than them.
        document.add(Page{PageFormat::a4(), Edges::all(12),
                          column({text(lines.at(0), TextStyle{}.sized(11)), gap(200), text(lines.at(1)),
                                  fill(), text(lines.at(2))})});
    }
    return renderPdf(document).bytes;
}

// The rows of a test over both documents on A4, A5 and Letter: "slip" and "paper".
inline void addPaperRows()
{
    QTest::addColumn<bool>("slip");
    QTest::addColumn<int>("paper");
    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::A5, QPageSize::Letter}) {
        const QByteArray name = QPageSize::name(paper).toUtf8();
        QTest::newRow("80 mm slip on " + name) << true << int(paper);
        QTest::newRow("A4 stock report on " + name) << false << int(paper);
    }
}

inline QSizeF paperPoints(QPageSize::PageSizeId paper)
{
    return QPageSize(paper).size(QPageSize::Point);
}

// Where `pdf` fails to hold `texts` on `page` whole on its sheet: empty when every one
// is there and lies inside the page.
inline QString textsOutsideThePage(const PdfReader &pdf, int page, const QStringList &texts)
{
    const QRectF sheet(QPointF(0, 0), pdf.pageSize(page));
    QString faults;
    for (const QString &line : texts) {
        const QRectF where = pdf.find(page, line);
        if (where.isEmpty())
            faults += QStringLiteral("\"") + line + QStringLiteral("\" is not on page ") + QString::number(page + 1)
                      + QStringLiteral("; ");
        else if (!sheet.contains(where))
            faults += QStringLiteral("\"") + line + QStringLiteral("\" is cut: drawn at ")
                      + QString::number(where.top()) + QStringLiteral(" from the top of a sheet ")
                      + QString::number(sheet.height()) + QStringLiteral(" high; ");
    }
    return faults;
}

// Where the lines of `pdf` are, as printing reads them to spread a long page.
inline PdfTextLines textLinesOf(const QByteArray &pdf)
{
    return [pdf] { return printingBackend().pdfTextLines(pdf); };
}

// `pdf` laid on `paper` as printing lays it.
inline QByteArray onPaper(const QByteArray &pdf, QPageSize::PageSizeId paper)
{
    return pdfFittedToPaper(pdf, paperPoints(paper), textLinesOf(pdf)).value_or(QByteArray());
}

// The dark pixels of `image` (a page drawn at `pixelsPerPoint`) inside `rect`, in points.
inline int inkIn(const QImage &image, const QRectF &rect, double pixelsPerPoint)
{
    const QRect pixels =
        QRectF(rect.topLeft() * pixelsPerPoint, rect.size() * pixelsPerPoint).toAlignedRect();
    int ink = 0;
    for (int y = qMax(0, pixels.top()); y <= qMin(image.height() - 1, pixels.bottom()); ++y)
        for (int x = qMax(0, pixels.left()); x <= qMin(image.width() - 1, pixels.right()); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 128 && qGray(pixel) < 160)
                ++ink;
        }
    return ink;
}

// Where the sheets of `printed` fail to show each of `texts` of the one-page `source`
// whole, once, at no less than `leastScale` of its size there; empty when nothing. A
// sheet that holds a part of a long page draws the whole page and hides what the other
// sheets show, so the file's text alone cannot say what is on paper: a text is taken as
// printed on a sheet where the sheet puts its ink, and as whole where that is all the
// ink the source puts there.
inline QString textsShownWholeOnce(const QByteArray &printed, const QByteArray &source,
                                   const QStringList &texts, double leastScale)
{
    constexpr double pixelsPerPoint = 3;
    QByteArray sourceBytes = source;
    QByteArray printedBytes = printed;
    QBuffer sourceBuffer(&sourceBytes);
    QBuffer printedBuffer(&printedBytes);
    sourceBuffer.open(QIODevice::ReadOnly);
    printedBuffer.open(QIODevice::ReadOnly);
    QPdfDocument before;
    QPdfDocument after;
    before.load(&sourceBuffer);
    after.load(&printedBuffer);
    // Each page's text and drawing, read once.
    QStringList sheetTexts;
    QList<QImage> sheets;
    const auto drawn = [](QPdfDocument &document, int page) {
        return document.render(page, (document.pagePointSize(page) * pixelsPerPoint).toSize());
    };
    for (int sheet = 0; sheet < after.pageCount(); ++sheet) {
        sheetTexts.append(after.getAllText(sheet).text());
        sheets.append(drawn(after, sheet));
    }
    const QString sourceText = before.getAllText(0).text();
    const QImage sourcePage = drawn(before, 0);
    const auto find = [](QPdfDocument &document, const QString &pageText, int page, const QString &text) {
        const qsizetype at = pageText.indexOf(text);
        return at < 0 ? QRectF()
                      : document.getSelectionAtIndex(page, int(at), int(text.size())).boundingRectangle();
    };

    QString faults;
    for (const QString &text : texts) {
        const QRectF original = find(before, sourceText, 0, text);
        const int originalInk = inkIn(sourcePage, original, pixelsPerPoint);
        if (original.isEmpty() || originalInk == 0) {
            faults += QStringLiteral("\"") + text + QStringLiteral("\" is not in the source; ");
            continue;
        }
        int shown = 0;
        for (int sheet = 0; sheet < after.pageCount(); ++sheet) {
            const QRectF where = find(after, sheetTexts.at(sheet), sheet, text);
            const QRectF paper(QPointF(0, 0), after.pagePointSize(sheet));
            const int ink = inkIn(sheets.at(sheet), where.intersected(paper), pixelsPerPoint);
            if (where.isEmpty() || ink < originalInk / 10)
                continue; // hidden: another sheet's part
            ++shown;
            const double scale = where.height() / original.height();
            const QString named =
                QStringLiteral("\"") + text + QStringLiteral("\" on sheet ") + QString::number(sheet + 1);
            if (scale < leastScale - 0.01)
                faults += named + QStringLiteral(" is printed at ") + QString::number(qRound(scale * 100))
                          + QStringLiteral(" % of its size; ");
            if (!paper.contains(where) || ink < 0.85 * originalInk * scale * scale)
                faults += named + QStringLiteral(" is cut: ") + QString::number(ink)
                          + QStringLiteral(" dots of ") + QString::number(qRound(originalInk * scale * scale))
                          + QStringLiteral("; ");
        }
        if (shown != 1)
            faults += QStringLiteral("\"") + text + QStringLiteral("\" shows on ") + QString::number(shown)
                      + QStringLiteral(" sheets; ");
    }
    return faults;
}

// The sheets the slip takes on `paper`: shrunk whole onto A4 it still reads well; onto
// A5 or Letter it would not, and is spread over two at its own size.
inline int slipSheets(QPageSize::PageSizeId paper)
{
    return paper == QPageSize::A4 ? 1 : 2;
}

// What is wrong with `pdf` as the slip (or the report) laid on `paper`: a page that is
// not the sheet, a text pdftotext does not read on it, or one cut; empty when nothing.
inline QString faultsOnPaper(const QByteArray &pdf, bool slip, QPageSize::PageSizeId paper)
{
    const PdfReader read(pdf);
    if (read.pageCount() != (slip ? slipSheets(paper) : 3))
        return QStringLiteral("the document has ") + QString::number(read.pageCount())
               + QStringLiteral(" pages");
    const QSizeF sheet = paperPoints(paper);
    const QString poppler = read.popplerText();
    QString faults;
    for (int page = 0; page < read.pageCount(); ++page) {
        const QSizeF size = read.pageSize(page);
        if (qAbs(size.width() - sheet.width()) > 2 || qAbs(size.height() - sheet.height()) > 2)
            faults += QStringLiteral("page ") + QString::number(page + 1) + QStringLiteral(" is ")
                      + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height())
                      + QStringLiteral("; ");
        const QStringList texts = slip ? slipTexts() : reportTexts(page);
        for (const QString &line : texts)
            if (!poppler.contains(line))
                faults += QStringLiteral("pdftotext does not read \"") + line + QStringLiteral("\"; ");
        if (!slip)
            faults += textsOutsideThePage(read, page, texts);
    }
    if (slip)
        faults += textsShownWholeOnce(pdf, slipPdf(), slipTexts(), 0.9);
    return faults;
}

} // namespace tessaro::test
