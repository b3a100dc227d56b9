/*
 * Paints header captions left-aligned with word wrap, and makes each section tall enough for two
 * lines of text.
 */
#include "features/reports/wrapping_header.h"

#include <QStyleOptionHeader>

#include "shared/widgets/header_section_painter.h"

namespace tessaro {

WrappingHeader::WrappingHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{}

void WrappingHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    // The caption is the model's display text for the column, drawn by the shared section painter
    // with wrapping enabled.
    paintHeaderSection(*this, painter, option, rect, logicalIndex,
                       model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                       Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap);
}

QSize WrappingHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // The height is at least two text lines plus padding above and below, so a wrapped caption
    // fits even when the base size allows one line.
    size.setHeight(qMax(size.height(), 2 * fontMetrics().lineSpacing() + 2 * headerCaptionPadding));
    return size;
}

} // namespace tessaro
