/*
 * Builds a section's header row from three parts: a fixed square tile with the section icon, a
 * column with the title over the subtitle that takes the spare width, and the caller's action
 * button at the right end. The button is reparented into the header, so from then on it is
 * destroyed with the header.
 */
#include "features/settings/section_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

SectionHeader::SectionHeader(const QString &title, const QString &subtitle, LineIcon icon,
                             QPushButton *action, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionHeader"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    auto *tile = plainLabel(this);
    tile->setFixedSize(46, 46);
    tile->setAlignment(Qt::AlignCenter);
    // The tile shows only a pixmap, so it takes the title as its accessible name for screen
    // readers.
    tile->setAccessibleName(title);
    tile->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(QColor(0xe0, 0xf2, 0xf1).name()));
    // Passing the device pixel ratio keeps the 24-pixel icon sharp on high-density screens.
    tile->setPixmap(lineIconPixmap(icon, 24, theme::primary, devicePixelRatioF()));
    line->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("sectionTitle"));
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(theme::textStrong.name()));
    auto *subtitleLabel = plainLabel(subtitle, this);
    subtitleLabel->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
    texts->addWidget(titleLabel);
    texts->addWidget(subtitleLabel);
    // Stretch factor 1 gives the texts all the extra width, which keeps the action button at the
    // right edge.
    line->addLayout(texts, 1);
    action->setParent(this);
    line->addWidget(action);
}

} // namespace tessaro
