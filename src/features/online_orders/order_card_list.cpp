/*
 * Keeps the scrolling queue of order cards and builds the cards lazily, batchSize at a time, from
 * the held list of orders. setOrders swaps the list, builds one batch and then calls
 * buildWhileNeeded, which adds batches until more than one viewport's height of content lies below
 * the visible area. Scrolling, scroll range changes and resizes call buildWhileNeeded again.
 * _cards always holds the cards of a leading run of _orders, in the same order, and each card's
 * buttons follow the _saving set.
 */
#include "features/online_orders/order_card_list.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include "features/online_orders/order_card.h"

namespace tessaro {

OrderCardList::OrderCardList(QWidget *parent)
    : QScrollArea(parent)
    , _content(new QWidget)
    , _column(new QVBoxLayout(_content))
{
    setObjectName(QStringLiteral("orderCardList"));
    setAccessibleName(QStringLiteral("Orders"));
    setFrameShape(QFrame::NoFrame);
    // The keyboard goes from card to card, not to the scrolling frame around them.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _content->setObjectName(QStringLiteral("orderCardListContent"));
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(12);
    // The stretch stays last so the cards sit at the top, and buildNextBatch inserts every card
    // just before it.
    _column->addStretch(1);
    setWidget(_content);
    // A new batch grows the content and fires rangeChanged, so the fill check runs again as soon
    // as the height changes.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &OrderCardList::buildWhileNeeded);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &OrderCardList::buildWhileNeeded);
}

void OrderCardList::setOrders(const QList<OnlineOrder> &orders)
{
    // A card may be the sender of the click that led here: it goes once the event is done.
    for (OrderCard *card : std::as_const(_cards)) {
        card->hide();
        _column->removeWidget(card);
        card->deleteLater();
    }
    _cards.clear();
    _orders = orders;
    // Scrolling back to the top first means the fill check measures from the top of the new list.
    verticalScrollBar()->setValue(0);
    // At least one batch is built even for a short list, then more until a screen's worth lies
    // below the view.
    buildNextBatch();
    buildWhileNeeded();
}

void OrderCardList::setSavingOrders(const QSet<qint64> &ids)
{
    _saving = ids;
    for (OrderCard *card : std::as_const(_cards))
        card->setActionsEnabled(!_saving.contains(card->order().id));
}

void OrderCardList::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    buildWhileNeeded();
}

void OrderCardList::buildWhileNeeded()
{
    // Cards are built while the part below the visible area is shorter than one screen.
    QScrollBar *bar = verticalScrollBar();
    while (_cards.size() < _orders.size()) {
        // With content 2000 px tall, scrolled to 300 and a 600 px viewport, below is 1100 > 600
        // and building stops; at value 900 below is 500 and one more batch is built.
        const int below = _content->sizeHint().height() - bar->value() - viewport()->height();
        if (below > viewport()->height())
            break;
        buildNextBatch();
    }
}

void OrderCardList::buildNextBatch()
{
    // Builds up to batchSize cards from the first order without one; with 30 orders and 24 cards,
    // end is 30 and only 6 are built.
    const qsizetype end = qMin(_orders.size(), _cards.size() + batchSize);
    for (qsizetype i = _cards.size(); i < end; ++i) {
        auto *card = new OrderCard(_orders.at(i), _content);
        // A card built after setSavingOrders still starts with its buttons off if its order is
        // being saved.
        card->setActionsEnabled(!_saving.contains(card->order().id));
        // The order is copied into the lambdas, so the signals still carry it after setOrders
        // replaces _orders.
        const OnlineOrder order = _orders.at(i);
        connect(card, &OrderCard::tapped, this, [this, order] { emit cardTapped(order); });
        connect(card, &OrderCard::statusChangeRequested, this,
                [this, order](const QString &newStatus) { emit statusChangeRequested(order, newStatus); });
        // count() - 1 is the trailing stretch, so the new card goes below the earlier ones and
        // above the stretch.
        _column->insertWidget(_column->count() - 1, card);
        _cards.append(card);
    }
}

} // namespace tessaro
