/*
 * A card with a title over an inner rows layout, followed by 12 pixels of space below the last
 * row; addRow reparents each row into the card and appends it.
 */
#include "features/settings/settings_card.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

SettingsCard::SettingsCard(const QString &title, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settingsCard"));
    // Without this attribute a plain QWidget does not paint the style sheet's background and
    // border.
    setAttribute(Qt::WA_StyledBackground);
    // The object-name selector limits the background and border to the card itself, so the child
    // widgets do not take on the rule.
    setStyleSheet(
        QStringLiteral("QWidget#settingsCard { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(theme::surface.name(), theme::border.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 6);
    column->setSpacing(12);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 700; color: %1;").arg(theme::primary.name()));
    column->addWidget(titleLabel);
    _rows = new QVBoxLayout;
    _rows->setSpacing(12);
    column->addLayout(_rows);
    column->addSpacing(12);
}

void SettingsCard::addRow(QWidget *row)
{
    row->setParent(this);
    _rows->addWidget(row);
}

} // namespace tessaro
