#pragma once

class QHeaderView;
class QPainter;
class QRect;
class QString;
class QStyleOptionHeader;

namespace tessaro {

// The room a header caption keeps from either edge of its section.
inline constexpr int headerCaptionPadding = 6;

// Draws section `logicalIndex` of `header` into `rect`: the style's ground for `option`
// (as the header's initStyleOption() made it), then `caption` within the padding, in
// the header's font and in the model's ForegroundRole colour (else the palette's
// button text), placed by `textFlags`.
void paintHeaderSection(const QHeaderView &header, QPainter *painter, QStyleOptionHeader option,
                        const QRect &rect, int logicalIndex, const QString &caption, int textFlags);

} // namespace tessaro
