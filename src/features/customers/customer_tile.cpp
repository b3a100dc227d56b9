/*
 * Builds one customer tile as a horizontal row. Its left column stacks the name, then the shop
 * name and a phone line with its icon when the customer has them. A dues badge follows when the
 * opening balance is above zero, then the Edit and Delete buttons. Selection is handled by
 * PartyRow through the select callback passed on. The two buttons only forward their clicks as
 * editRequested and deleteRequested, leaving the list's owner to act on them.
 */
#include "features/customers/customer_tile.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "base/rupee_format.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/elided_label.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

CustomerTile::CustomerTile(const CustomerModel &customer, bool selected, std::function<void()> select,
                           QWidget *parent)
    : PartyRow(std::move(select), selected, parent)
{
    setObjectName(QStringLiteral("customerTile"));
    // The customer's id is kept as a dynamic property, so code holding only the widget can tell
    // which customer the tile stands for.
    setProperty("customerId", customer.id);
    setAccessibleName(customer.name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 10, 4, 10);
    row->setSpacing(6);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // Long names and numbers end in an ellipsis: the dues badge and the Edit and Delete
    // buttons keep their room inside the pane.
    auto *name = new ElidedLabel(customer.name, this);
    name->setObjectName(QStringLiteral("customerTileName"));
    // The selected tile's name is set at weight 700 and every other tile's at 500, so the chosen
    // customer stands out in the list.
    name->setStyleSheet(QStringLiteral("font-size: 13px; color: %1; font-weight: %2;")
                            .arg(theme::textPrimary.name(), QString::number(selected ? 700 : 500)));
    texts->addWidget(name);
    // The shop line is added only when the customer has a shop name; without one the phone line
    // sits directly under the name.
    if (customer.shopName) {
        auto *shop = new ElidedLabel(*customer.shopName, this);
        shop->setObjectName(QStringLiteral("customerTileShop"));
        shop->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
        texts->addWidget(shop);
    }
    if (customer.phone) {
        auto *phoneRow = new QHBoxLayout;
        phoneRow->setSpacing(4);
        auto *phoneIcon = plainLabel(this);
        phoneIcon->setPixmap(lineIconPixmap(LineIcon::Phone, 12, theme::textMuted, devicePixelRatioF()));
        phoneRow->addWidget(phoneIcon);
        auto *phone = new ElidedLabel(*customer.phone, this);
        phone->setObjectName(QStringLiteral("customerTilePhone"));
        phone->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
        // Stretch factor 1 lets the phone label take the line's spare width, so the ellipsis
        // applies only when the number truly runs out of room beside its icon.
        phoneRow->addWidget(phone, 1);
        texts->addLayout(phoneRow);
    }
    // Stretch factor 1 gives the text column all spare width, so the badge and buttons keep their
    // natural size at the right.
    row->addLayout(texts, 1);
    // Only a positive opening balance shows a badge; zero or a negative balance leaves the row
    // without one.
    if (customer.openingBalance > 0) {
        auto *badge = plainLabel(formatRupeeUngrouped(customer.openingBalance), this);
        badge->setObjectName(QStringLiteral("customerBalanceBadge"));
        badge->setStyleSheet(
            QStringLiteral("background: #fff3e0; color: %1; border-radius: 6px; padding: 2px 6px;"
                           " font-size: 11px; font-weight: 700;")
                .arg(theme::warning.name()));
        row->addWidget(partyBadge(badge), 0, Qt::AlignVCenter);
    }
    auto *edit = partyIconButton(LineIcon::Document, theme::primary, QStringLiteral("Edit"),
                                 QStringLiteral("editCustomerButton"), this);
    // Named for its tile: a screen reader walking the list hears which customer.
    edit->setAccessibleName(QStringLiteral("Edit customer ") + customer.name);
    // Clicks are forwarded as signals rather than handled here: the tile itself never edits or
    // deletes anything.
    connect(edit, &QToolButton::clicked, this, &CustomerTile::editRequested);
    row->addWidget(edit);
    auto *remove = partyIconButton(LineIcon::Delete, theme::error, QStringLiteral("Delete"),
                                   QStringLiteral("deleteCustomerButton"), this);
    remove->setAccessibleName(QStringLiteral("Delete customer ") + customer.name);
    connect(remove, &QToolButton::clicked, this, &CustomerTile::deleteRequested);
    row->addWidget(remove);
}

} // namespace tessaro
