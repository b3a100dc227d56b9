/*
 * Builds the small pieces that both the order card and the details dialog draw: money text with
 * the rupee sign, the status chip, a divider line and the styled action buttons. Each builder
 * creates a new widget with the given parent and styles it through its own stylesheet, with
 * colours from the theme or from the status rules.
 */
#include "features/online_orders/order_widgets.h"

#include <QFrame>
#include <QLabel>

#include "base/rupee_format.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

namespace {

constexpr auto rejectRed = "#EF4444";

} // namespace

QString orderAmountText(const ExactAmount &amount)
{
    // amountText puts any minus sign first; it is moved ahead of the rupee sign, so -2.50 reads
    // "-₹2.50" and not "₹-2.50".
    const QString digits = amountText(amount);
    if (digits.startsWith(QLatin1Char('-')))
        return QStringLiteral("-₹") + digits.mid(1);
    return QStringLiteral("₹") + digits;
}

QLabel *makeOrderStatusChip(const QString &status, QWidget *parent)
{
    // The status is shown as plain text, whatever characters it holds.
    auto *chip = plainLabel(status, parent);
    chip->setObjectName(QStringLiteral("orderStatusChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setAccessibleName(QStringLiteral("Status ") + status);
    QColor tint = orderStatusColor(status);
    // The chip's background is the status colour at alpha 0.12, written in the HexArgb form
    // because the default name() drops the alpha.
    tint.setAlphaF(0.12);
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 3px 8px;"
                       " font-weight: 700; font-size: 11px; }")
            .arg(orderStatusColor(status).name(), tint.name(QColor::HexArgb)));
    // With the Maximum horizontal policy, the chip is never stretched wider than its text.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

QFrame *makeOrderDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(theme::border.name()));
    return line;
}

QPushButton *makeOrderActionButton(const OrderAction &action, OrderActionPlace place, QWidget *parent)
{
    auto *button = new QPushButton(action.label, parent);
    button->setAccessibleName(action.label);
    button->setCursor(Qt::PointingHandCursor);
    // The target status is kept on the button, so code that holds only the button can read it.
    button->setProperty("newStatus", action.newStatus);
    QString style;
    if (!action.rejects) {
        style = QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                               " padding: 8px 16px; font-weight: 600; }"
                               "QPushButton:hover { background: %2; }")
                    .arg(theme::primary.name(), theme::primaryDark.name());
    } else if (place == OrderActionPlace::Card) {
        // The 1 px border plus 7/15 px padding gives the same outer size as the filled button's
        // 8/16 px.
        style = QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1;"
                               " border-radius: 8px; padding: 7px 15px; font-weight: 600; }")
                    .arg(QLatin1String(rejectRed));
    } else {
        style = QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                               " padding: 8px 12px; font-weight: 600; }")
                    .arg(QLatin1String(rejectRed));
    }
    // Appended after every branch, so each kind of button greys out the same way; border none also
    // drops the card outline.
    style += QStringLiteral("QPushButton:disabled { background: %1; color: %2; border: none; }")
                 .arg(theme::disabledFill.name(), theme::disabledText.name());
    button->setStyleSheet(style);
    return button;
}

} // namespace tessaro
