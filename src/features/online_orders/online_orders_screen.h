#pragma once

#include <chrono>
#include <optional>

#include <QSet>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/online_orders/online_orders_state.h"

class QProgressBar;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace tessaro {

class EmptyState;
class OnlineOrdersNotifier;
class OrderCardList;
class ProviderContainer;

// The shell's "Online Orders" page: the queue under six status tabs, each order moved on
// from its card or its details. Built on each visit; its state goes with it.
class OnlineOrdersScreen : public QWidget
{
    Q_OBJECT

public:
    // Quick tab switches load once, for the tab where they stop.
    static constexpr std::chrono::milliseconds tabSettleDelay{250};

    explicit OnlineOrdersScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~OnlineOrdersScreen() override;

    OnlineOrdersNotifier &notifier() { return *_notifier; }

private:
    void handleTabChange();
    void fetchOrdersForCurrentTab();
    void showOrderDetailDialog(const OnlineOrder &order);
    QWidget *buildEmptyState();
    QWidget *buildHeader();
    void changeStatus(qint64 orderId, const QString &newStatus);
    QCoro::Task<void> runStatusChange(qint64 orderId, QString newStatus);
    void render();
    void showFeedback();

    OnlineOrdersNotifier *_notifier;
    QTabBar *_tabBar = nullptr;
    QToolButton *_refresh = nullptr;
    QStackedWidget *_body = nullptr;
    QProgressBar *_progress = nullptr;
    QWidget *_empty = nullptr;
    OrderCardList *_list = nullptr;
    QTimer _tabSettle;
    // Orders whose status change is being saved: their buttons stay off until it ends.
    QSet<qint64> _savingOrders;
    // The state the page last showed, to tell new feedback from old.
    OnlineOrdersState _shown;
};

} // namespace tessaro
