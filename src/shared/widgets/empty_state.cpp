/*
 * Builds a centred column: a muted tinted icon, a bold wrapped title, a wrapped message and an
 * optional action widget. Setters keep each label's text and accessible name together. The raw
 * message is kept apart from the HTML shown.
 */
#include "shared/widgets/empty_state.h"

#include <QLabel>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/line_icon.h"
#include "shared/widgets/plain_label.h"

namespace tessaro {

EmptyState::EmptyState(const QIcon &icon, const QString &title, const QString &message, QWidget *action,
                       QWidget *parent)
    : QWidget(parent)
    , _icon(plainLabel(this))
    , _title(plainLabel(title, this))
    , _message(plainLabel(message, this))
    , _action(action)
{
    // The object names let style sheets and tests find the widget and its parts.
    setObjectName(QStringLiteral("emptyState"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(12);
    // The stretches here and after the last widget keep the group vertically centred.
    layout->addStretch(1);

    _icon->setObjectName(QStringLiteral("emptyStateIcon"));
    // The icon is drawn at 48 px for this widget's device pixel ratio, so it stays sharp on
    // high-density screens.
    _icon->setPixmap(tintedIconPixmap(icon, 48, theme::textMuted, devicePixelRatioF()));
    _icon->setAlignment(Qt::AlignCenter);
    _icon->setAccessibleName(title);
    layout->addWidget(_icon);

    _title->setObjectName(QStringLiteral("emptyStateTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    _title->setStyleSheet(
        QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(theme::textPrimary.name()));
    layout->addWidget(_title);

    _message->setObjectName(QStringLiteral("emptyStateMessage"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    _message->setTextFormat(Qt::RichText);
    _message->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(theme::textMuted.name()));
    layout->addWidget(_message);

    if (_action) {
        layout->addSpacing(8);
        // Adding the action to the layout reparents it to this widget.
        layout->addWidget(_action, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    // These calls put the escaped HTML form of the message on the label, replacing the plain text
    // it was created with, and set the accessible names.
    setMessage(message);
    setTitle(title);
}

void EmptyState::setTitle(const QString &title)
{
    _title->setText(title);
    _title->setAccessibleName(title);
    _icon->setAccessibleName(title);
}

void EmptyState::setMessage(const QString &message)
{
    // Rich text only for the line height; the message itself is escaped, so it always
    // shows as written.
    _messageText = message;
    // Escaping comes before the newline swap: "a < b\nc" becomes "a &lt; b<br>c".
    _message->setText(QStringLiteral("<div style=\"line-height: 140%;\">%1</div>")
                          .arg(message.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"))));
    _message->setAccessibleName(message);
}

QString EmptyState::title() const
{
    return _title->text();
}

QString EmptyState::message() const
{
    // The stored text is returned, because the label itself now holds the HTML wrapper.
    return _messageText;
}

} // namespace tessaro
