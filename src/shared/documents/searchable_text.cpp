#include "shared/documents/searchable_text_p.h"

#include <algorithm>
#include <optional>

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include "shared/documents/document_fonts.h"

namespace tessaro::documents::detail {

namespace {

// True when the runs' glyphs are the characters' own glyphs one for one and in order,
// which is what the PDF's character map can read back, and each glyph stands on the
// baseline where the one before it ends. A reader places each character by the widths
// of the font, not by the glyphs' ink: a vowel sign that shaping hangs under its
// consonant or moves back over it (the sign of "u" in Oriya and Gujarati) is read as a
// line of its own, or as a word cut by a space.
bool readsBack(const QList<QGlyphRun> &runs, const QString &characters)
{
    if (runs.isEmpty())
        return true;
    QList<quint32> shaped;
    for (const QGlyphRun &run : runs)
        shaped += run.glyphIndexes();
    const QRawFont font = runs.first().rawFont();
    if (font.glyphIndexesForString(characters) != shaped)
        return false;
    // Far finer than the gap a reader takes for a space, far coarser than the rounding
    // of the positions.
    const double tolerance = font.pixelSize() / 50;
    std::optional<QPointF> expected;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const QPointF at = positions.at(i);
            if (expected
                && (qAbs(at.x() - expected->x()) > tolerance || qAbs(at.y() - expected->y()) > tolerance))
                return false;
            expected = at + QPointF(advances.at(i).x(), 0);
        }
    }
    return true;
}

// Where the runs' glyphs lie along the line.
struct Extent
{
    double left = 0;
    double right = 0;
    double baseline = 0;
};

std::optional<Extent> extentOf(const QList<QGlyphRun> &runs)
{
    std::optional<Extent> extent;
    for (const QGlyphRun &run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(glyphs);
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            const double x = positions.at(i).x();
            if (!extent)
                extent = Extent{x, x, positions.at(i).y()};
            extent->left = qMin(extent->left, x);
            extent->right = qMax(extent->right, x + advances.at(i).x());
        }
    }
    return extent;
}

void fillOutlines(QPainter &painter, const QList<QGlyphRun> &runs, const QPointF &origin, const QColor &color)
{
    QPainterPath outlines;
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            outlines.addPath(font.pathForGlyph(glyphs.at(i)).translated(origin + positions.at(i)));
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(outlines);
    painter.restore();
}

// `characters` unshaped and transparent in `font`, spread over [left, right] of the
// baseline, so that a search or a selection finds them where they are printed.
void setHiddenText(QPainter &painter, const QString &characters, const QRawFont &font, const Extent &extent,
                   const QPointF &origin)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(characters);
    if (glyphs.isEmpty())
        return;
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    double natural = 0;
    for (const QPointF &advance : advances)
        natural += advance.x();
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (const QPointF &advance : advances) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    QGlyphRun hidden;
    hidden.setRawFont(font);
    hidden.setGlyphIndexes(glyphs);
    hidden.setPositions(positions);
    painter.save();
    // Squeezed or stretched as a whole, so that the box a reader gives each character
    // ends where the word's ink ends, and the gap to the next word stays a gap.
    painter.translate(origin + QPointF(extent.left, extent.baseline));
    if (natural > 0)
        painter.scale((extent.right - extent.left) / natural, 1);
    painter.setPen(QColor(0, 0, 0, 0));
    painter.drawGlyphRun(QPointF(), hidden);
    painter.restore();
}

// The Noto faces draw the tab and the space with one glyph, and a PDF maps that glyph
// back to the lowest character, the tab, which some readers drop: the words then run
// together.
bool spaceReadsBack(const QRawFont &font)
{
    return font.glyphIndexesForString(QStringLiteral("\t"))
           != font.glyphIndexesForString(QStringLiteral(" "));
}

// Roboto at the size of `font`, whose space reads back as a space.
QRawFont latinAtSizeOf(const QRawFont &font)
{
    QRawFont latin = QRawFont::fromFont(QFont(documentFontFamily()));
    latin.setPixelSize(font.pixelSize());
    return latin;
}

} // namespace

void drawSearchable(QPainter &painter, const QTextLayout &layout, const QPointF &origin)
{
    const QString text = layout.text();
    const QList<QTextLayout::FormatRange> formats = layout.formats();
    for (int l = 0; l < layout.lineCount(); ++l) {
        const QTextLine line = layout.lineAt(l);
        const int lineStart = line.textStart();
        const int lineEnd = lineStart + line.textLength();
        for (const QTextLayout::FormatRange &range : formats) {
            const int from = qMax(range.start, lineStart);
            const int to = qMin(range.start + range.length, lineEnd);
            if (to <= from)
                continue;
            const QColor color = range.format.foreground().color();
            const QString characters = text.mid(from, to - from);
            const QList<QGlyphRun> runs = line.glyphRuns(from, to - from);
            if (runs.isEmpty())
                continue;
            const QRawFont font = runs.first().rawFont();
            // Latin text is drawn as it was shaped: only the Indian scripts' faces join
            // and reorder glyphs in the names the documents print.
            const bool hasSpace =
                std::any_of(characters.cbegin(), characters.cend(), [](QChar c) { return c.isSpace(); });
            if (font.familyName() == documentFontFamily()
                || (readsBack(runs, characters) && (!hasSpace || spaceReadsBack(font)))) {
                painter.setPen(color);
                for (const QGlyphRun &run : runs)
                    painter.drawGlyphRun(origin, run);
                continue;
            }
            const QRawFont spaceFont = !hasSpace || spaceReadsBack(font) ? font : latinAtSizeOf(font);
            // Word by word, in reading order, so that each word's characters lie over its
            // own glyphs and the spaces between words are read as spaces.
            for (int start = from; start < to;) {
                const bool space = text.at(start).isSpace();
                int end = start + 1;
                while (end < to && text.at(end).isSpace() == space)
                    ++end;
                const QString part = text.mid(start, end - start);
                const QList<QGlyphRun> partRuns = line.glyphRuns(start, end - start);
                const std::optional<Extent> extent = extentOf(partRuns);
                start = end;
                if (!extent)
                    continue;
                if (space) {
                    // Spaces leave no ink; only their text is set.
                    setHiddenText(painter, part, spaceFont, *extent, origin);
                } else if (readsBack(partRuns, part)) {
                    painter.setPen(color);
                    for (const QGlyphRun &run : partRuns)
                        painter.drawGlyphRun(origin, run);
                } else {
                    fillOutlines(painter, partRuns, origin, color);
                    setHiddenText(painter, part, font, *extent, origin);
                }
            }
        }
    }
}

} // namespace tessaro::documents::detail
