#pragma once

// Drawing a laid-out text so that a PDF reader gets its letters back.

#include <QPointF>

class QPainter;
class QTextLayout;

namespace tessaro::documents::detail {

// Draws `layout` at `origin` as QTextLayout::draw would, except where shaping has joined,
// split, reordered or moved the glyphs of a stretch (the conjuncts and vowel signs of the
// Indian scripts, a ligature): a PDF maps each glyph back to one character through the
// font's character map and places it by the font's widths, so such a stretch would read
// back with syllables missing, out of order or cut apart. Its glyphs are filled as
// outlines instead, and its characters are set once more, unshaped and transparent,
// across the same width, so the PDF's text is the text.
void drawSearchable(QPainter &painter, const QTextLayout &layout, const QPointF &origin);

} // namespace tessaro::documents::detail
