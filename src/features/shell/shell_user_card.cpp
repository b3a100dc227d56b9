/*
 * Shows the signed-in user as a hand-painted card. setSession turns an AuthSession into three
 * strings (avatar letter, name, tenant line) and shows or hides the card. paintEvent draws from
 * those strings alone, so the card is blank until setSession has run. The size hints and the
 * vertically Fixed policy hold it at 48 pixels high.
 */
#include "features/shell/shell_user_card.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shared/theme/app_theme.h"
#include "features/shell/shell_palette.h"

namespace tessaro {

namespace {

// Used by both size hints. A 32-pixel avatar centred in 48 leaves 8 above and below.
constexpr int userCardHeight = 48;
constexpr int avatarSize = 32;

} // namespace

ShellUserCard::ShellUserCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shellUserCard"));
    // Fixed vertically so a layout never stretches the card past the 48 of sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Either field is enough. A role alone does not make the card show.
bool ShellUserCard::showsFor(const AuthSession &session)
{
    return session.userName.has_value() || session.tenantId.has_value();
}

void ShellUserCard::setSession(const AuthSession &session)
{
    // A name that is there but empty has no letter either: it gets the same "U" and
    // "User" as a missing one.
    const QString name = session.userName.value_or(QString()).trimmed();
    _letter = name.isEmpty() ? QStringLiteral("U") : name.left(1).toUpper();
    _name = name.isEmpty() ? QStringLiteral("User") : name;
    // Tenant 7 with no role gives "Tenant 7 · staff"; no tenant gives "Tenant - · " and then the
    // role.
    _tenant = QStringLiteral("Tenant ")
              + (session.tenantId ? QString::number(*session.tenantId) : QStringLiteral("-"))
              + QStringLiteral(" · ") + session.role.value_or(QStringLiteral("staff"));
    setAccessibleName(_name);
    setAccessibleDescription(_tenant);
    setToolTip(_name + QLatin1Char('\n') + _tenant);
    // The strings are set even when the card ends up hidden.
    setVisible(showsFor(session));
    // Repaints with the new strings when the card was already visible.
    update();
}

QSize ShellUserCard::sizeHint() const
{
    return {150, userCardHeight};
}

QSize ShellUserCard::minimumSizeHint() const
{
    return {100, userCardHeight};
}

void ShellUserCard::paintEvent(QPaintEvent *)
{
    using namespace shellpalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half-pixel inset keeps the antialiased edge inside the widget instead of clipping it.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(card, sidebarRaised);

    // At the fixed height of 48 the avatar is at x 8, y 8.
    const QRectF avatar(8, (height() - avatarSize) / 2.0, avatarSize, avatarSize);
    QLinearGradient fill(avatar.topLeft(), avatar.bottomRight());
    fill.setColorAt(0, theme::primaryLight);
    fill.setColorAt(1, theme::primaryDark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(avatar);
    QFont letterFont = font();
    letterFont.setPixelSize(15);
    letterFont.setBold(true);
    painter.setFont(letterFont);
    painter.setPen(Qt::white);
    painter.drawText(avatar, Qt::AlignCenter, _letter);

    // Text starts at 8 + 32 + 8 = 48, and leaves 8 on the right. A 150-pixel card gives a 94-pixel
    // text column.
    const int textLeft = int(avatar.right()) + 8;
    const int textWidth = width() - textLeft - 8;
    QFont nameFont = font();
    nameFont.setPixelSize(13);
    nameFont.setBold(true);
    QFont tenantFont = font();
    tenantFont.setPixelSize(11);
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics tenantMetrics(tenantFont);
    // The name and tenant lines are centred as one block, not each on its own.
    const int top = (height() - nameMetrics.height() - tenantMetrics.height()) / 2;
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    painter.drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(_name, Qt::ElideRight, textWidth));
    painter.setFont(tenantFont);
    painter.setPen(caption);
    painter.drawText(QRect(textLeft, top + nameMetrics.height(), textWidth, tenantMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     tenantMetrics.elidedText(_tenant, Qt::ElideRight, textWidth));
}

} // namespace tessaro
