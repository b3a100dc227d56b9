/*
 * Builds the online orders page: a header with a refresh button and status tabs, over a stacked
 * body that shows a progress bar, an empty state or the card list. Refresh clicks, the settled tab
 * timer and the first load all go through fetchOrdersForCurrentTab, which asks the notifier for
 * the statuses of the current tab. Status changes from a card or from the details dialog go
 * through changeStatus, which refuses a second change of an order still saving. Each changed
 * signal of the notifier redraws the body, then shows any new message or error once and has the
 * notifier clear them.
 */
#include "features/online_orders/online_orders_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "core/state/provider_container.h"
#include "features/online_orders/online_orders_notifier.h"
#include "features/online_orders/online_orders_repository.h"
#include "features/online_orders/order_card_list.h"
#include "features/online_orders/order_detail_dialog.h"
#include "features/online_orders/order_status_rules.h"
#include "shared/widgets/empty_state.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/notice_bar.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

// Colours of the success and error notices raised in showFeedback.
const QColor successGreen(0x10, 0xB9, 0x81);
const QColor errorRed(0xEF, 0x44, 0x44);
constexpr int headerHeight = 132;

} // namespace

// The notifier is a child of the page and is deleted with it; its coroutines check a QPointer
// before touching the page again.
OnlineOrdersScreen::OnlineOrdersScreen(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , _notifier(new OnlineOrdersNotifier(container.readShared(onlineOrdersRepositoryProvider),
                                         container.readShared(bookingActionsProvider), this))
{
    setObjectName(QStringLiteral("onlineOrdersPage"));
    setAccessibleName(QStringLiteral("Online Orders"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // buildHeader creates _tabBar and _refresh, so it has to run before the connects below that
    // use them.
    column->addWidget(buildHeader());

    // The progress holder must be added first: render() selects it by index 0, while the other two
    // pages are selected by widget.
    _body = new QStackedWidget(this);
    _body->setObjectName(QStringLiteral("onlineOrdersBody"));
    auto *progressHolder = new QWidget(_body);
    auto *progressLayout = new QVBoxLayout(progressHolder);
    _progress = new QProgressBar(progressHolder);
    _progress->setObjectName(QStringLiteral("onlineOrdersProgress"));
    _progress->setAccessibleName(QStringLiteral("Loading orders"));
    // A range of 0 to 0 makes the bar a busy indicator with no percentage.
    _progress->setRange(0, 0);
    _progress->setTextVisible(false);
    _progress->setFixedWidth(160);
    progressLayout->addStretch(1);
    progressLayout->addWidget(_progress, 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    _body->addWidget(progressHolder);
    // buildEmptyState parents the empty state to _body, so _body has to exist by now.
    _empty = buildEmptyState();
    _body->addWidget(_empty);
    _list = new OrderCardList(_body);
    _body->addWidget(_list);
    column->addWidget(_body, 1);

    connect(_list, &OrderCardList::cardTapped, this, &OnlineOrdersScreen::showOrderDetailDialog);
    connect(
        _list, &OrderCardList::statusChangeRequested, this,
        [this](const OnlineOrder &order, const QString &newStatus) { changeStatus(order.id, newStatus); });

    // The settle timer fires once, and each tab change restarts it, so only the tab where
    // switching stops loads.
    _tabSettle.setSingleShot(true);
    _tabSettle.setInterval(tabSettleDelay);
    connect(&_tabSettle, &QTimer::timeout, this, &OnlineOrdersScreen::fetchOrdersForCurrentTab);
    connect(_tabBar, &QTabBar::currentChanged, this, &OnlineOrdersScreen::handleTabChange);
    // render comes first, so the body matches the new state before any notice about it appears.
    connect(_notifier, &OnlineOrdersNotifier::changed, this, [this] {
        render();
        showFeedback();
    });
    // The initial state holds no orders and is not loading, so the empty state shows until the
    // first load publishes loading.
    render();
    // The first tab loads once the page is on its way to the screen.
    QTimer::singleShot(0, this, &OnlineOrdersScreen::fetchOrdersForCurrentTab);
}

OnlineOrdersScreen::~OnlineOrdersScreen() = default;

QWidget *OnlineOrdersScreen::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("onlineOrdersHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("QWidget#onlineOrdersHeader { background: white; border-radius: 12px; }"));
    header->setFixedHeight(headerHeight);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(20, 16, 20, 0);

    auto *row = new QHBoxLayout;
    auto *tile = plainLabel(header);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(lineIconPixmap(LineIcon::ShoppingBag, 24, theme::primary, devicePixelRatioF()));
    QColor tint = theme::primary;
    tint.setAlphaF(0.12);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 10px;").arg(tint.name(QColor::HexArgb)));
    row->addWidget(tile);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = plainLabel(QStringLiteral("Online Orders Queue"), header);
    title->setObjectName(QStringLiteral("onlineOrdersTitle"));
    title->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: 800; color: %1;").arg(theme::textStrong.name()));
    auto *subtitle = plainLabel(
        QStringLiteral("Process and deliver orders placed through the customer mobile application"), header);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    titles->addWidget(title);
    titles->addWidget(subtitle);
    row->addLayout(titles, 1);
    _refresh = new QToolButton(header);
    _refresh->setObjectName(QStringLiteral("refreshQueueButton"));
    _refresh->setIcon(lineIconAsIcon(LineIcon::Refresh, theme::textPrimary));
    _refresh->setIconSize(QSize(22, 22));
    _refresh->setToolTip(QStringLiteral("Refresh queue"));
    _refresh->setAccessibleName(QStringLiteral("Refresh queue"));
    _refresh->setAutoRaise(true);
    connect(_refresh, &QToolButton::clicked, this, &OnlineOrdersScreen::fetchOrdersForCurrentTab);
    row->addWidget(_refresh);
    column->addLayout(row);

    _tabBar = new QTabBar(header);
    _tabBar->setObjectName(QStringLiteral("onlineOrdersTabs"));
    _tabBar->setAccessibleName(QStringLiteral("Order status"));
    _tabBar->setExpanding(false);
    _tabBar->setUsesScrollButtons(true);
    _tabBar->setDrawBase(false);
    // A click on a tab leaves the arrow keys there, for the next tab.
    _tabBar->setFocusPolicy(Qt::StrongFocus);
    for (const QString &label : orderTabLabels())
        _tabBar->addTab(label);
    column->addStretch(1);
    column->addWidget(_tabBar, 0, Qt::AlignLeft);
    return header;
}

QWidget *OnlineOrdersScreen::buildEmptyState()
{
    auto *empty = new EmptyState(
        lineIconAsIcon(LineIcon::Inbox, theme::textMuted), QStringLiteral("No orders in this queue"),
        QStringLiteral("New online orders will appear here automatically"), nullptr, _body);
    empty->setObjectName(QStringLiteral("onlineOrdersEmptyState"));
    return empty;
}

void OnlineOrdersScreen::handleTabChange()
{
    // Each switch restarts the wait; only the tab where the switching stops loads.
    _tabSettle.start();
}

void OnlineOrdersScreen::fetchOrdersForCurrentTab()
{
    // Stopping the timer means a refresh click during the settle wait does not load the same tab a
    // second time.
    _tabSettle.stop();
    _notifier->loadOrders(statusFiltersForTab(_tabBar->currentIndex()));
}

void OnlineOrdersScreen::changeStatus(qint64 orderId, const QString &newStatus)
{
    // One change per order at a time; its buttons are off meanwhile, but this check also covers
    // the details dialog.
    if (_savingOrders.contains(orderId))
        return;
    runStatusChange(orderId, newStatus);
}

QCoro::Task<void> OnlineOrdersScreen::runStatusChange(qint64 orderId, QString newStatus)
{
    // The status filter is taken when the change begins, so the reload after it lists the tab that
    // was current then.
    _savingOrders.insert(orderId);
    _list->setSavingOrders(_savingOrders);
    QPointer<OnlineOrdersScreen> self(this);
    co_await _notifier->updateStatus(orderId, newStatus, statusFiltersForTab(_tabBar->currentIndex()));
    // If the page was destroyed during the change, _savingOrders and _list are gone and must not
    // be touched.
    if (!self)
        co_return;
    _savingOrders.remove(orderId);
    _list->setSavingOrders(_savingOrders);
}

void OnlineOrdersScreen::showOrderDetailDialog(const OnlineOrder &order)
{
    // Deleted when closed; open() returns at once, so the page keeps running while the dialog is
    // up.
    auto *dialog = new OrderDetailDialog(order, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Only the id is captured, so the connection does not depend on the order the dialog was
    // given.
    const qint64 id = order.id;
    connect(dialog, &OrderDetailDialog::statusChangeRequested, this,
            [this, id](const QString &newStatus) { changeStatus(id, newStatus); });
    dialog->open();
}

void OnlineOrdersScreen::render()
{
    const OnlineOrdersState &state = _notifier->state();
    // The list is given new orders only when they differ, so a change of loading or feedback alone
    // leaves the cards as they are.
    if (state.orders != _list->orders())
        _list->setOrders(state.orders);
    // While loading, the progress bar hides any list already on show.
    if (state.loading)
        _body->setCurrentIndex(0);
    else if (state.orders.isEmpty())
        _body->setCurrentWidget(_empty);
    else
        _body->setCurrentWidget(_list);
}

void OnlineOrdersScreen::showFeedback()
{
    // A copy, not a reference: clearFeedback below replaces the notifier's state.
    const OnlineOrdersState state = _notifier->state();
    const OnlineOrdersState previous = std::exchange(_shown, state);
    QList<std::pair<QString, QColor>> notices;
    // Feedback is shown only when it differs from the last state seen here; a state carrying both
    // a message and an error shows both, message first.
    if (state.message && state.message != previous.message)
        notices.append({*state.message, successGreen});
    if (state.error && state.error != previous.error)
        notices.append({*state.error, errorRed});
    // With nothing new, the notifier's feedback is left as it is.
    if (notices.isEmpty())
        return;
    // The newest outcome replaces whatever notice is still on show.
    if (NoticeBar *bar = NoticeBar::of(this))
        bar->dismissCurrent();
    for (const auto &[text, colour] : std::as_const(notices))
        NoticeBar::show(this, text, NoticeKind::Neutral, NoticeBar::defaultDurationMs, std::nullopt, colour);
    // Clearing emits changed again, so this runs once more, nested; it finds no feedback and only
    // records the cleared state in _shown.
    _notifier->clearFeedback();
}

} // namespace tessaro
