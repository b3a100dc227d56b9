/*
 * Draws each header section through paintHeaderSection, with its caption shortened to the
 * section's width less padding on both sides.
 */
#include "shared/widgets/elided_header_view.h"

#include <QStyleOptionHeader>

#include "shared/widgets/header_section_painter.h"

namespace tessaro {

ElidedHeaderView::ElidedHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{}

QString ElidedHeaderView::shownCaption(int logicalIndex) const
{
    // With no model there is no caption to show.
    if (!model())
        return {};
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // A section narrower than twice the padding gives a negative room, which is raised to zero
    // below.
    const int room = sectionSize(logicalIndex) - 2 * captionPadding;
    return fontMetrics().elidedText(caption, Qt::ElideRight, qMax(0, room));
}

void ElidedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    paintHeaderSection(*this, painter, option, rect, logicalIndex, shownCaption(logicalIndex),
                       int(defaultAlignment()));
}

} // namespace tessaro
