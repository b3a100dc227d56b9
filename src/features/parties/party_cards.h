#pragma once

#include <QStyledItemDelegate>

class QListView;

namespace tessaro {

// The long lists of the parties' tabs (commission records, ledger timelines) are cards
// of one fixed height painted by a delegate; these are the parts the cards share.

// The card's ground: the rounded white face, its one-pixel `border` and the coloured
// stripe along its left edge.
void paintCardFrame(QPainter &painter, const QRect &card, const QColor &border, const QColor &stripe);

// A rounded badge with its text centred on `centreY`, starting at `x`; returns its width.
int paintCardChip(QPainter &painter, int x, int centreY, const QString &text, const QColor &fill,
                  const QColor &ink, const QFont &font);

// A delegate whose cards are all `cardHeight` tall, as wide as the view.
class CardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    CardDelegate(int cardHeight, QObject *parent);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int _cardHeight;
};

// Sets `view` up as a list of such cards: no frame, no selection, scrolled by pixel
// over a transparent ground.
void setUpCardList(QListView &view, QAbstractItemModel *model, QAbstractItemDelegate *delegate);

} // namespace tessaro
