/*
 * Builds the counter's row of buttons and keeps their state in step with the bill. The constructor
 * lays out five styled push buttons and a small muted label at the right end, and forwards each
 * button's click as a signal of its own. It also puts the key watcher in front of every button.
 * render() turns the bill's fields and the caller's bill verdict into enabled and visible states,
 * and tabStops() hands the buttons to whoever chains the Tab order.
 */
#include "features/retail_counter/retail_counter_action_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "features/retail_counter/retail_counter_fields.h"
#include "features/retail_counter/retail_counter_look.h"
#include "shared/theme/app_theme.h"

namespace tessaro {

namespace {

// The pale fill of PURC and NEW, whose text stays dark on it.
const QColor shade{0xf4, 0xf7, 0xfb};

} // namespace

RetailCounterActionBar::RetailCounterActionBar(QObject *keyWatcher, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("posActionBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Every button gets the same sheet with its own text and fill. The border is the fill darkened
    // by 115, and focus and disabled looks are shared by all of them. The accessible name repeats
    // the label.
    auto button = [&](const QString &label, const QString &objectName, const QColor &text,
                      const QColor &fill) {
        auto *action = new QPushButton(label, this);
        action->setObjectName(objectName);
        action->setAccessibleName(label);
        action->setCursor(Qt::PointingHandCursor);
        action->setStyleSheet(
            QStringLiteral(
                "QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 4px;"
                " padding: 6px 14px; font-weight: 700; }"
                "QPushButton:focus { border: 2px solid %4; }"
                "QPushButton:disabled { color: %5; background: %6; border-color: %6; }")
                .arg(text.name(), fill.name(), fill.darker(115).name(), theme::primaryDark.name(),
                     theme::disabledText.name(), theme::disabledFill.name()));
        layout->addWidget(action);
        // The watcher sees each key before the button does, so the counter's keys work while a
        // button has the focus.
        action->installEventFilter(keyWatcher);
        return action;
    };
    _purchaseButton =
        button(QStringLiteral("PURC"), QStringLiteral("posPurchaseButton"), theme::textPrimary, shade);
    _holdButton = button(QStringLiteral("HOLD"), QStringLiteral("posHoldButton"), Qt::white, theme::warning);
    _newButton =
        button(QStringLiteral("NEW [F12]"), QStringLiteral("posNewButton"), theme::textPrimary, shade);
    _billButton =
        button(QStringLiteral("BILL [F9/End]"), QStringLiteral("posBillButton"), Qt::white, theme::primary);
    // The badge is a button too, so it can be clicked and reached by Tab. It starts without text;
    // render() fills it in.
    _heldBadge = button(QString(), QStringLiteral("posHeldBadge"), Qt::white, theme::noticeBackground);
    // The stretch pushes the label to the far right.
    layout->addStretch(1);
    QLabel *poweredBy = posLabel(QStringLiteral("Powered by Morvane Zevo"), this);
    poweredBy->setStyleSheet(QStringLiteral("font-size: 9px; color: %1;").arg(theme::textMuted.name()));
    layout->addWidget(poweredBy);

    connect(_purchaseButton, &QPushButton::clicked, this, &RetailCounterActionBar::purchaseClicked);
    connect(_holdButton, &QPushButton::clicked, this, &RetailCounterActionBar::holdClicked);
    connect(_newButton, &QPushButton::clicked, this, &RetailCounterActionBar::newClicked);
    connect(_billButton, &QPushButton::clicked, this, &RetailCounterActionBar::billClicked);
    connect(_heldBadge, &QPushButton::clicked, this, &RetailCounterActionBar::heldBadgeClicked);
}

// Same order as the layout, left to right.
QList<QWidget *> RetailCounterActionBar::tabStops() const
{
    return {_purchaseButton, _holdButton, _newButton, _billButton, _heldBadge};
}

void RetailCounterActionBar::render(const RetailCounterFields &retail, bool canBill)
{
    // While a sale is being saved its lines can be neither parked nor wiped.
    _holdButton->setEnabled(!retail.cartLines.isEmpty() && !retail.posSubmitting);
    _newButton->setEnabled(!retail.posSubmitting);
    // Whether the bill may go ahead is decided by the caller; the bar makes no check of its own.
    _billButton->setEnabled(canBill);
    // With no held bills the badge is hidden. With two it reads "HELD: 2", and its accessible name
    // follows the text.
    _heldBadge->setVisible(!retail.heldBills.isEmpty());
    _heldBadge->setText(QStringLiteral("HELD: %1").arg(retail.heldBills.size()));
    _heldBadge->setAccessibleName(_heldBadge->text());
}

} // namespace tessaro
