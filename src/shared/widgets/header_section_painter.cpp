#include "shared/widgets/header_section_painter.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace tessaro {

void paintHeaderSection(const QHeaderView &header, QPainter *painter, QStyleOptionHeader option,
                        const QRect &rect, int logicalIndex, const QString &caption, int textFlags)
{
    option.rect = rect;
    option.section = logicalIndex;
    // A style sheet's section leaves the painter clipped to nothing; without its own
    // state the caption drawn next would never show, leaving the header row blank.
    painter->save();
    header.style()->drawControl(QStyle::CE_Header, &option, painter, &header);
    painter->restore();

    const QVariant ink = header.model()->headerData(logicalIndex, header.orientation(), Qt::ForegroundRole);
    painter->save();
    painter->setFont(header.font());
    painter->setPen(ink.canConvert<QColor>() ? ink.value<QColor>()
                                             : header.palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(headerCaptionPadding, 0, -headerCaptionPadding, 0), textFlags, caption);
    painter->restore();
}

} // namespace tessaro
