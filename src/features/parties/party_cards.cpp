/*
 * Draws the shared parts of fixed-height list cards and sets a list view up to show them.
 * paintCardFrame turns clipping off again, so later drawing on the card is not cut to its outline.
 * paintCardChip returns its width so the next item can start after it, and CardDelegate gives
 * every row the one height that setUpCardList lets the view rely on.
 */
#include "features/parties/party_cards.h"

#include <QListView>
#include <QPainter>
#include <QPainterPath>

#include "shared/theme/app_theme.h"

namespace tessaro {

void paintCardFrame(QPainter &painter, const QRect &card, const QColor &border, const QColor &stripe)
{
    QPainterPath outline;
    // Inset by half a pixel so the one-pixel border falls on whole pixels instead of blurring
    // across two.
    outline.addRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(outline, theme::surface);
    painter.setPen(QPen(border, 1));
    painter.drawPath(outline);
    // Clipped to the outline so the square stripe takes the card's rounded left corners.
    painter.setClipPath(outline);
    painter.fillRect(QRect(card.left(), card.top(), 5, card.height()), stripe);
    painter.setClipping(false);
}

int paintCardChip(QPainter &painter, int x, int centreY, const QString &text, const QColor &fill,
                  const QColor &ink, const QFont &font)
{
    painter.setFont(font);
    const QFontMetrics metrics(font);
    // Six pixels of padding on each side and two above and below; for example, text 50 wide and 16
    // high gives a 62 by 20 chip.
    const int width = metrics.horizontalAdvance(text) + 12;
    const int height = metrics.height() + 4;
    const QRect chip(x, centreY - height / 2, width, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(chip, 4, 4);
    painter.setPen(ink);
    painter.drawText(chip, Qt::AlignCenter, text);
    return width;
}

CardDelegate::CardDelegate(int cardHeight, QObject *parent)
    : QStyledItemDelegate(parent)
    , _cardHeight(cardHeight)
{}

QSize CardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), _cardHeight);
}

void setUpCardList(QListView &view, QAbstractItemModel *model, QAbstractItemDelegate *delegate)
{
    view.setModel(model);
    view.setItemDelegate(delegate);
    // Every card has the same height: the view lays out thousands without asking each.
    view.setUniformItemSizes(true);
    view.setSpacing(6);
    view.setSelectionMode(QAbstractItemView::NoSelection);
    view.setFrameShape(QFrame::NoFrame);
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

} // namespace tessaro
