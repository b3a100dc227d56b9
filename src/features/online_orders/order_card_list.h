#pragma once

#include <QList>
#include <QScrollArea>
#include <QSet>

#include "features/online_orders/online_order.h"

class QVBoxLayout;

namespace tessaro {

class OrderCard;

// The scrolling list of order cards. Cards are built as they come near the visible part,
// a few screens at a time, so that a long queue costs nothing until it is scrolled.
class OrderCardList : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int batchSize = 12;

    explicit OrderCardList(QWidget *parent = nullptr);

    void setOrders(const QList<OnlineOrder> &orders);
    const QList<OnlineOrder> &orders() const { return _orders; }
    QList<OrderCard *> builtCards() const { return _cards; }
    // The cards of these orders show their buttons off (a change is being saved).
    void setSavingOrders(const QSet<qint64> &ids);

signals:
    void cardTapped(const tessaro::OnlineOrder &order);
    void statusChangeRequested(const tessaro::OnlineOrder &order, const QString &newStatus);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildWhileNeeded();
    void buildNextBatch();

    QWidget *_content;
    QVBoxLayout *_column;
    QList<OnlineOrder> _orders;
    QList<OrderCard *> _cards;
    QSet<qint64> _saving;
};

} // namespace tessaro
