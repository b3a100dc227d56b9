/*
 * Builds the centred view shown when a load fails: an error icon, the failure text and a Retry
 * button. A Retry click is passed on unchanged as retryRequested, so the owner decides what
 * retrying does. setMessage sets the visible text and the accessible name together, so a screen
 * reader announces the same message that is shown.
 */
#include "features/settings/error_card.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "features/settings/settings_form_parts.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

ErrorCard::ErrorCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("errorCard"));
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(10);
    auto *icon = plainLabel(this);
    icon->setAccessibleName(QStringLiteral("Error"));
    icon->setPixmap(lineIconPixmap(LineIcon::Error, 44, theme::error, devicePixelRatioF()));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    _message = plainLabel(this);
    _message->setObjectName(QStringLiteral("errorCardMessage"));
    // Plain text, so an error string containing markup characters is shown literally.
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignCenter);
    // The capped width with word wrap keeps a long message as a narrow centred column.
    _message->setMaximumWidth(480);
    _message->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(theme::textMuted.name()));
    column->addWidget(_message, 0, Qt::AlignHCenter);
    auto *retry = settingsform::filledButton(QStringLiteral("Retry"), LineIcon::Refresh,
                                             QStringLiteral("errorCardRetryButton"));
    // Makes the button a child of the card, so it is deleted with the card.
    retry->setParent(this);
    connect(retry, &QPushButton::clicked, this, &ErrorCard::retryRequested);
    column->addWidget(retry, 0, Qt::AlignHCenter);
}

void ErrorCard::setMessage(const QString &message)
{
    _message->setText(message);
    _message->setAccessibleName(message);
}

QString ErrorCard::message() const
{
    return _message->text();
}

} // namespace tessaro
