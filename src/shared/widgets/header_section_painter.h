#pragma once

class QHeaderView;
class QPainter;
class QString;
class QStyleOptionHeader;

namespace tessaro {

// The room a header caption keeps from either edge of its section.
inline constexpr int headerCaptionPadding = 6;

// Draws one section of `header`: the style's ground for `option` (its rect and section
// set), then `caption` within the padding, in the header's font and in the model's
// ForegroundRole colour (else the palette's button text), placed by `textFlags`.
void paintHeaderSection(const QHeaderView &header, QPainter *painter, const QStyleOptionHeader &option,
                        const QString &caption, int textFlags);

} // namespace tessaro
