/*
 * Builds the details dialog for one order: a head row with the status chip, the title and a close
 * button, then a fixed-width scrolling body with the customer fields, one row per item and the
 * order total, then the buttons the status allows. The close button rejects without emitting
 * anything. An action button turns every action button off, accepts the dialog and only then emits
 * statusChangeRequested with its target status. Every label built here is set to plain text, so
 * customer names and addresses are never read as rich text.
 */
#include "features/online_orders/order_detail_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "features/online_orders/order_status_rules.h"
#include "features/online_orders/order_widgets.h"

namespace tessaro {

namespace {

// The body's fixed width; the scroll area adds the scrollbar's width on top, so a vertical bar
// does not cover the text.
constexpr int contentWidth = 500;

// An empty style leaves the label's own stylesheet unset, so the label takes the look of the
// widgets around it.
QLabel *wrappedPlainLabel(const QString &text, QWidget *parent, const QString &style = QString())
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QString captionStyle()
{
    // The muted theme colour for the small headings above the customer and item parts.
    return QStringLiteral("color: %1; font-weight: 700; font-size: 11px; letter-spacing: 1px;")
        .arg(theme::textMuted.name());
}

} // namespace

OrderDetailDialog::OrderDetailDialog(const OnlineOrder &order, QWidget *parent)
    : QDialog(parent)
    , _order(order)
{
    setObjectName(QStringLiteral("orderDetailDialog"));
    // The external order id, shared by the window title, the accessible name and the head label.
    const QString title = QStringLiteral("Order Details: ") + order.externalOrderId;
    setWindowTitle(title);
    setAccessibleName(title);
    setStyleSheet(QStringLiteral("QDialog#orderDetailDialog { background: white; }"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);

    auto *head = new QHBoxLayout;
    head->addWidget(makeOrderStatusChip(order.orderStatus, this));
    head->addSpacing(8);
    auto *titleLabel = wrappedPlainLabel(title, this, QStringLiteral("font-weight: 700; font-size: 16px;"));
    titleLabel->setObjectName(QStringLiteral("orderDetailTitle"));
    // The title stays on one line and takes the row's stretch, so the chip and the close button
    // keep their size.
    titleLabel->setWordWrap(false);
    head->addWidget(titleLabel, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("orderDetailCloseButton"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // Rejecting returns a rejected result, and no status change is asked for.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    column->addLayout(head);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("orderDetailContent"));
    content->setFixedWidth(contentWidth);
    // WA_StyledBackground lets the stylesheet background paint on this plain QWidget, so the body
    // stays white inside the scroll area.
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#orderDetailContent { background: white; }"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 8, 0, 8);
    body->addWidget(wrappedPlainLabel(QStringLiteral("CUSTOMER INFO"), content, captionStyle()));
    body->addWidget(wrappedPlainLabel(QStringLiteral("Name: ") + order.customerName, content));
    body->addWidget(wrappedPlainLabel(QStringLiteral("Mobile: ") + order.customerMobile, content));
    body->addWidget(wrappedPlainLabel(QStringLiteral("Address: ") + order.deliveryAddress, content));
    body->addWidget(makeOrderDivider(content));
    body->addWidget(wrappedPlainLabel(QStringLiteral("ITEMS LIST"), content, captionStyle()));
    for (const OnlineOrderItem &item : order.items) {
        auto *row = new QHBoxLayout;
        auto *names = new QVBoxLayout;
        names->setSpacing(2);
        names->addWidget(wrappedPlainLabel(item.medicineName, content, QStringLiteral("font-weight: 600;")));
        // Price times quantity as a muted second line: a price of 12.5 gives "₹12.50 × " followed
        // by the quantity's decimal text.
        names->addWidget(wrappedPlainLabel(
            orderAmountText(item.price) + QStringLiteral(" × ") + item.quantity.decimalText(), content,
            QStringLiteral("color: %1;").arg(theme::textMuted.name())));
        row->addLayout(names, 1);
        auto *lineTotal =
            wrappedPlainLabel(orderAmountText(item.lineTotal), content, QStringLiteral("font-weight: 600;"));
        // The line total never wraps, so the amount stays on one line beside the wrapping name.
        lineTotal->setWordWrap(false);
        row->addWidget(lineTotal);
        body->addLayout(row);
    }
    body->addWidget(makeOrderDivider(content));
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(
        wrappedPlainLabel(QStringLiteral("Total Amount"), content, QStringLiteral("font-weight: 700;")), 1);
    // The order's own figure: the server's total, which may include charges no line shows.
    auto *total = wrappedPlainLabel(orderAmountText(order.totalAmount), content,
                                    QStringLiteral("font-weight: 800; font-size: 16px;"));
    total->setObjectName(QStringLiteral("orderDetailTotal"));
    total->setWordWrap(false);
    totalRow->addWidget(total);
    body->addLayout(totalRow);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("orderDetailScroll"));
    scroll->setAccessibleName(QStringLiteral("Order details"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The fixed width includes the vertical bar, so a long list that shows it does not squeeze the
    // content.
    scroll->setFixedWidth(contentWidth + scroll->verticalScrollBar()->sizeHint().width());
    scroll->setMaximumHeight(420);
    // The scroll area is as tall as its content, up to 420 px; content 300 px high gives 300,
    // content 900 px high gives 420 and scrolls.
    scroll->setMinimumHeight(qMin(420, content->sizeHint().height()));
    column->addWidget(scroll, 1);

    const QList<OrderAction> actions = orderActions(order.orderStatus, OrderActionPlace::Dialog);
    // Delivered, rejected, cancelled and unknown statuses get no button row at all.
    if (actions.isEmpty())
        return;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const OrderAction &action : actions) {
        QPushButton *button = makeOrderActionButton(action, OrderActionPlace::Dialog, this);
        // With autoDefault off, a focused action button does not become the dialog's default and
        // is not pressed by Enter.
        button->setAutoDefault(false);
        const QString newStatus = action.newStatus;
        connect(button, &QPushButton::clicked, this, [this, newStatus] {
            // Every button goes off at once, so a second click cannot send a second change.
            for (QPushButton *each : std::as_const(_buttons))
                each->setEnabled(false);
            // accept comes before the emit, so the dialog is already closed when the listeners
            // handle the request.
            accept();
            emit statusChangeRequested(newStatus);
        });
        buttons->addWidget(button);
        _buttons.append(button);
    }
    column->addLayout(buttons);
}

} // namespace tessaro
