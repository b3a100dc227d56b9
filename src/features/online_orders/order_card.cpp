/*
 * Builds the card for one order: a status chip, the order id and amount, the customer's name and
 * mobile, and the address, cut to fit, beside the creation time. When orderActions gives actions
 * for the status, a divider and a row of buttons follow. A left click released inside the card, or
 * Return, Enter or Space, emits tapped. A button first turns off every button of the card, then
 * emits statusChangeRequested with its target status; they stay off until setActionsEnabled(true).
 */
#include "features/online_orders/order_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/iso_date_time.h"
#include "shared/theme/app_theme.h"
#include "features/online_orders/order_status_rules.h"
#include "features/online_orders/order_widgets.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

QLabel *iconLabel(LineIcon icon, QWidget *parent)
{
    auto *label = plainLabel(parent);
    // The 16-pixel icon is drawn at the parent's device pixel ratio, so it stays sharp on
    // high-density screens.
    label->setPixmap(lineIconPixmap(icon, 16, theme::textMuted, parent->devicePixelRatioF()));
    label->setFixedSize(16, 16);
    return label;
}

QLabel *textLabel(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *label = plainLabel(text, parent);
    label->setObjectName(objectName);
    // Plain text, so a customer's name or mobile is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textPrimary.name()));
    return label;
}

// A label that shows its text on one line, cut with an ellipsis when too narrow.
class ElidedLabel : public QLabel
{
public:
    // The label is built with no text; it shows nothing until its first resize sets the cut text.
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , _full(text)
    {
        setTextFormat(Qt::PlainText);
        setToolTip(text);
        setMinimumWidth(40);
        // An ignored horizontal policy lets the layout squeeze the label below its text width,
        // down to 40 pixels; the tooltip keeps the full address.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    }

    QString fullText() const { return _full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Each resize cuts the text again from the full text, never from what is shown, so
        // widening the card brings the text back.
        setText(fontMetrics().elidedText(_full, Qt::ElideRight, width()));
    }

private:
    QString _full;
};

} // namespace

OrderCard::OrderCard(const OnlineOrder &order, QWidget *parent)
    : QFrame(parent)
    , _order(order)
{
    setObjectName(QStringLiteral("orderCard"));
    // The name is read again below, in each button's accessible name.
    setAccessibleName(QStringLiteral("Order ") + order.externalOrderId);
    setAccessibleDescription(QStringLiteral("Opens the order details"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("QFrame#orderCard { background: white; border: 1px solid %1; border-radius: 12px; }"
                       "QFrame#orderCard:focus { border: 1px solid %2; }")
            .arg(theme::border.name(), theme::primary.name()));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->addWidget(makeOrderStatusChip(order.orderStatus, this));
    first->addSpacing(8);
    auto *id =
        textLabel(QStringLiteral("Order ID: ") + order.externalOrderId, QStringLiteral("orderIdText"), this);
    id->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(theme::textStrong.name()));
    first->addWidget(id);
    first->addStretch(1);
    auto *amount = textLabel(orderAmountText(order.totalAmount), QStringLiteral("orderAmountText"), this);
    amount->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 800; font-size: 16px;").arg(theme::textStrong.name()));
    first->addWidget(amount);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->addWidget(iconLabel(LineIcon::Person, this));
    second->addWidget(textLabel(order.customerName, QStringLiteral("orderCustomerName"), this));
    second->addSpacing(16);
    second->addWidget(iconLabel(LineIcon::Phone, this));
    second->addWidget(textLabel(order.customerMobile, QStringLiteral("orderCustomerMobile"), this));
    second->addStretch(1);
    column->addLayout(second);

    auto *third = new QHBoxLayout;
    third->addWidget(iconLabel(LineIcon::Location, this));
    auto *address = new ElidedLabel(order.deliveryAddress, this);
    address->setObjectName(QStringLiteral("orderAddress"));
    third->addWidget(address, 1);
    auto *time = textLabel(localDateTimeText(order.createdAt), QStringLiteral("orderTimeText"), this);
    time->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textMuted.name()));
    third->addWidget(time);
    column->addLayout(third);

    // With no actions, the card ends here without a divider; _buttons stays empty, and
    // setActionsEnabled then does nothing.
    const QList<OrderAction> actions = orderActions(order.orderStatus, OrderActionPlace::Card);
    if (actions.isEmpty())
        return;
    column->addWidget(makeOrderDivider(this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (const OrderAction &action : actions) {
        QPushButton *button = makeOrderActionButton(action, OrderActionPlace::Card, this);
        // Every card has the same buttons: heard one by one, each says whose order it moves.
        button->setAccessibleName(action.label + QStringLiteral(", ") + accessibleName());
        // Copied into the lambda by value, so it stays valid for as long as the connection lasts.
        const QString newStatus = action.newStatus;
        connect(button, &QPushButton::clicked, this, [this, newStatus] {
            // Sent once: a second click finds every button of the order off.
            setActionsEnabled(false);
            emit statusChangeRequested(newStatus);
        });
        buttons->addWidget(button);
        _buttons.append(button);
    }
    column->addLayout(buttons);
}

void OrderCard::setActionsEnabled(bool enabled)
{
    for (QPushButton *button : std::as_const(_buttons))
        button->setEnabled(enabled);
}

void OrderCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the card counts, so a press dragged off the card before release does
    // not open it.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit tapped();
    QFrame::mouseReleaseEvent(event);
}

void OrderCard::keyPressEvent(QKeyEvent *event)
{
    // These keys are consumed; every other key goes on to QFrame.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit tapped();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace tessaro
