/*
 * Builds a themed alert dialog. A row holds the icon and a bold title, a wrapped plain-text
 * message follows, then a content area that callers fill through addContent, then a right-aligned
 * button row filled through addButton. Each button ends the dialog with the result code it was
 * given. setSafeAnswer passes one of the buttons to openOnSafeAnswer, which overrides the default
 * flags that addButton set.
 */
#include "shared/widgets/shell_alert_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shared/theme/app_theme.h"
#include "shared/widgets/plain_label.h"
#include "shared/widgets/safe_answer.h"

namespace tessaro {

ShellAlertDialog::ShellAlertDialog(LineIcon icon, const QColor &iconColor, const QString &title,
                                   const QString &message, QWidget *parent)
    : QDialog(parent)
    , _content(new QVBoxLayout)
    , _buttons(new QHBoxLayout)
{
    setWindowTitle(title);
    setAccessibleName(title);
    setAccessibleDescription(message);
    setMinimumWidth(420);
    // The QDialog selector limits the surface background to the dialog itself.
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(theme::surface.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(14);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *iconLabel = plainLabel(this);
    iconLabel->setObjectName(QStringLiteral("alertIcon"));
    // The icon carries the title as its accessible name, so it is not read as an unnamed image.
    iconLabel->setAccessibleName(title);
    // Drawn at the screen's pixel ratio, so the 26×26 icon stays sharp on high-density displays.
    iconLabel->setPixmap(lineIconAsIcon(icon, iconColor).pixmap(QSize(26, 26), devicePixelRatioF()));
    titleRow->addWidget(iconLabel);
    auto *titleLabel = plainLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("alertTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setStyleSheet(
        QStringLiteral("font-size: 17px; font-weight: 700; color: %1;").arg(theme::textPrimary.name()));
    // Stretch factor 1 gives the title all leftover width, so the icon keeps its size.
    titleRow->addWidget(titleLabel, 1);
    layout->addLayout(titleRow);

    auto *messageLabel = plainLabel(message, this);
    messageLabel->setObjectName(QStringLiteral("alertMessage"));
    messageLabel->setTextFormat(Qt::PlainText);
    messageLabel->setWordWrap(true);
    messageLabel->setAccessibleName(message);
    messageLabel->setStyleSheet(
        QStringLiteral("font-size: 13px; color: %1; line-height: 140%;").arg(theme::textPrimary.name()));
    layout->addWidget(messageLabel);
    _content->setSpacing(10);
    // Stays empty and takes no room unless addContent fills it. It sits between the message and
    // the buttons.
    layout->addLayout(_content);

    _buttons->setSpacing(8);
    // The stretch comes first, so every button added later lines up at the right end, in the order
    // added.
    _buttons->addStretch(1);
    layout->addSpacing(4);
    layout->addLayout(_buttons);
}

void ShellAlertDialog::setSafeAnswer(QPushButton *answer)
{
    openOnSafeAnswer(this, answer);
}

void ShellAlertDialog::addContent(QWidget *content)
{
    _content->addWidget(content);
}

QPushButton *ShellAlertDialog::addButton(const QString &label, const QString &objectName, DialogCode result,
                                         bool primary)
{
    auto *button = new QPushButton(label, this);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setCursor(Qt::PointingHandCursor);
    // These flags hold only until setSafeAnswer, which sets the default on every button again.
    button->setAutoDefault(primary);
    button->setDefault(primary);
    // A primary button is filled teal with white text. The others take the surface colour with a
    // plain border. Focus turns any border the darker teal.
    const QString background = primary ? theme::primary.name() : theme::surface.name();
    const QString text = primary ? QStringLiteral("white") : theme::textPrimary.name();
    const QString border = primary ? theme::primary.name() : theme::border.name();
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                                         " border-radius: 8px; padding: 8px 18px; font-weight: 600; }"
                                         "QPushButton:focus { border-color: %4; }")
                              .arg(background, text, border, theme::primaryDark.name()));
    // done() closes the dialog and makes `result` the value that exec() returns and that
    // finished() carries.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    _buttons->addWidget(button);
    return button;
}

} // namespace tessaro
