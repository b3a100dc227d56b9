/*
 * Builds two small styled widgets for the purchase-returns screens. makeStatusChip asks
 * statusChipLook for the text and colours of a status and turns them into a centred, rounded, bold
 * label. makeInfoPill puts a small caption over an elided value inside a rounded frame. When
 * highlight is set, it switches the caption, value, fill and border colours to a red set.
 */
#include "features/purchase_returns/return_widgets.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "features/purchase_returns/return_labels.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/elided_label.h"

namespace tessaro {

QLabel *makeStatusChip(const QString &status, QWidget *parent)
{
    // The look decides both the words and the colours. The chip shows look.text, never the raw
    // status passed in.
    const StatusChipLook look = statusChipLook(status);
    auto *chip = plainLabel(look.text, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    chip->setAccessibleName(QStringLiteral("Status: ") + look.text);
    chip->setAlignment(Qt::AlignCenter);
    // QColor::name() gives "#rrggbb", which the stylesheet takes as a colour as it stands.
    chip->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: %2; border-radius: 9px; padding: 2px 10px;"
                       " font-size: 11px; font-weight: bold; }")
            .arg(look.foreground.name(), look.background.name()));
    // A Maximum horizontal policy keeps the chip no wider than its text, even in a stretching row
    // or cell.
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return chip;
}

QWidget *makeInfoPill(const QString &label, const QString &value, bool highlight, QWidget *parent)
{
    auto *pill = new QFrame(parent);
    pill->setObjectName(QStringLiteral("infoPill"));
    pill->setAccessibleName(label + QStringLiteral(": ") + value);
    const QString labelColor = highlight ? QStringLiteral("#EF4444") : QStringLiteral("#64748B");
    const QString valueColor = highlight ? QStringLiteral("#EF4444") : QStringLiteral("#0F172A");
    pill->setStyleSheet(
        QStringLiteral("QFrame#infoPill { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(highlight ? QStringLiteral("#FFF1F2") : QStringLiteral("#F8FAFC"),
                 highlight ? QStringLiteral("#FECACA") : QStringLiteral("#E2E8F0")));
    auto *caption = plainLabel(label, pill);
    caption->setObjectName(QStringLiteral("pillLabel"));
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 10px; font-weight: bold;").arg(labelColor));
    // Cut at the width the pill gets and in the bold face the style gives it, with an
    // ellipsis; the whole value is its tooltip.
    auto *shown = new ElidedLabel(value, pill);
    shown->setObjectName(QStringLiteral("pillValue"));
    shown->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; font-weight: 800;").arg(valueColor));
    // The 10-pixel margins keep the caption and value clear of the 8-pixel rounded corners.
    auto *layout = new QVBoxLayout(pill);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(2);
    layout->addWidget(caption);
    layout->addWidget(shown);
    return pill;
}

} // namespace tessaro
