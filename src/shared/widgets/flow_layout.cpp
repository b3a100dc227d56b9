#include "shared/widgets/flow_layout.h"

#include <QWidget>

namespace tessaro {

FlowLayout::FlowLayout(int horizontalGap, int verticalGap, QWidget *parent)
    : QLayout(parent)
    , _horizontalGap(horizontalGap)
    , _verticalGap(verticalGap)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    _items.append(item);
}

int FlowLayout::count() const
{
    return int(_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return _items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < _items.size() ? _items.takeAt(index) : nullptr;
}

void FlowLayout::setFillsLines(bool fills)
{
    _fillsLines = fills;
    invalidate();
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return _fillsLines ? Qt::Horizontal : Qt::Orientations();
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // As narrow as its widest item: every other item goes onto a line of its own.
    QSize size;
    for (const QLayoutItem *item : _items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line as wide as the items side by side, for a pane that has the room.
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += (width > 0 ? _horizontalGap : 0) + hint.width();
        height = qMax(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

namespace {

// An item that wraps its own content (a card of chips, a wrapped label) is as tall as
// it needs at the width it is given; its hint is only one line of that content.
int heightAt(const QLayoutItem *item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int y = area.y();
    int lineWidth = 0;
    int lineHeight = 0;
    QList<std::pair<QLayoutItem *, int>> line;
    const auto placeLine = [&] {
        // The room left on the line, shared out among its items when they fill it.
        const int spare = _fillsLines ? qMax(0, area.width() - lineWidth) : 0;
        const int count = int(line.size());
        int x = area.x();
        for (int index = 0; index < count; ++index) {
            const auto &[item, width] = line.at(index);
            const int share = spare / count + (index < spare % count ? 1 : 0);
            item->setGeometry(QRect(QPoint(x, y), QSize(width + share, heightAt(item, width + share))));
            x += width + share + _horizontalGap;
        }
    };
    for (QLayoutItem *item : _items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        const int width = qMin(hint.width(), qMax(item->minimumSize().width(), area.width()));
        if (!line.isEmpty() && lineWidth + _horizontalGap + width > area.width()) {
            if (place)
                placeLine();
            y += lineHeight + _verticalGap;
            line.clear();
            lineWidth = 0;
            lineHeight = 0;
        }
        lineWidth += (line.isEmpty() ? 0 : _horizontalGap) + width;
        line.append({item, width});
        lineHeight = qMax(lineHeight, heightAt(item, width));
    }
    if (place && !line.isEmpty())
        placeLine();
    const QMargins margins = contentsMargins();
    return y + lineHeight - rect.y() + margins.bottom();
}

} // namespace tessaro
