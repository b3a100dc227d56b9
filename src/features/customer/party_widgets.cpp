#include "features/customer/party_widgets.h"

#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>

#include "shared/theme/app_theme.h"

namespace tessaro {

PartyRow::PartyRow(std::function<void()> onClick, bool selected, QWidget *parent)
    : QFrame(parent)
    , _onClick(std::move(onClick))
{
    setObjectName(QStringLiteral("partyRow"));
    setCursor(Qt::PointingHandCursor);
    setProperty("selected", selected);
    // Qt writes the namespaced class as "tessaro--PartyRow"; a plain QFrame rule would
    // also frame every label of the row.
    setStyleSheet(
        QStringLiteral("tessaro--PartyRow { background: %1; border-bottom: 1px solid %2; }")
            .arg(selected ? QStringLiteral("#f1f5f9") : QStringLiteral("transparent"), theme::border.name()));
}

void PartyRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        _onClick();
    QFrame::mouseReleaseEvent(event);
}

QToolButton *partyIconButton(LineIcon icon, const QColor &color, const QString &tip,
                             const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(lineIconAsIcon(icon, color));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    return button;
}

QLabel *partyLabel(const QString &text, const QString &objectName, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QProgressBar *partyBusyBar(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    bar->setRange(0, 0);
    bar->setFixedSize(48, 6);
    bar->setTextVisible(false);
    return bar;
}

} // namespace tessaro
