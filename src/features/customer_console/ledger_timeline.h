#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QListView>

#include "features/parties/ledger_timeline_item.h"
#include "features/parties/party_cards.h"

namespace tessaro {

// A customer's invoices and payments. A buyer of several years has thousands, so they
// are rows of a model drawn by a delegate, not a widget each.
class LedgerTimelineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setTimeline(QList<LedgerTimelineItem> timeline);
    const QList<LedgerTimelineItem> &timeline() const { return _timeline; }

    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole gives the card's texts joined by newlines (for tests and screen readers).
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<LedgerTimelineItem> _timeline;
};

// Paints one card: the stripe (blue for an invoice, green for a payment), title and
// badge, the date line, the amount and the action button at the right.
class LedgerTimelineDelegate : public CardDelegate
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 76;
    static constexpr int actionSize = 32;

    explicit LedgerTimelineDelegate(QObject *parent = nullptr)
        : CardDelegate(cardHeight, parent)
    {}

    // Where the card's action button sits within `card`.
    static QRect actionRect(const QRect &card);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

// The timeline's cards, 12 apart. A click on a card's button, or Enter on the current
// card, asks for its action: "View/Print Invoice" or "View Payment Receipt".
class LedgerTimelineView : public QListView
{
    Q_OBJECT

public:
    explicit LedgerTimelineView(QWidget *parent = nullptr);

    LedgerTimelineModel *timelineModel() const { return _model; }
    // As a press of the row's button.
    void triggerAction(int row);

signals:
    void invoiceActionRequested(const tessaro::LedgerTimelineItem &entry);
    void paymentActionRequested(const tessaro::LedgerTimelineItem &entry);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    LedgerTimelineModel *_model;
};

} // namespace tessaro
