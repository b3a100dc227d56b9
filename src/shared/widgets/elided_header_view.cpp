#include "shared/widgets/elided_header_view.h"

#include <QPainter>
#include <QStyleOptionHeader>

namespace tessaro {

ElidedHeaderView::ElidedHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{}

QString ElidedHeaderView::shownCaption(int logicalIndex) const
{
    if (!model())
        return {};
    const QString caption = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const int room = sectionSize(logicalIndex) - 2 * captionPadding;
    return fontMetrics().elidedText(caption, Qt::ElideRight, qMax(0, room));
}

void ElidedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // A style sheet's section leaves the painter clipped to nothing.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    const QVariant ink = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    painter->save();
    painter->setFont(font());
    painter->setPen(ink.canConvert<QColor>() ? ink.value<QColor>() : palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(captionPadding, 0, -captionPadding, 0), int(defaultAlignment()),
                      shownCaption(logicalIndex));
    painter->restore();
}

} // namespace tessaro
