/*
 * Small builders for the party list's widgets: a row frame that reports a completed click through
 * a callback, and factories for icon buttons, plain-text labels, a search field and a busy bar.
 * Each factory creates its widget under the given parent, sets its object name and, where it has
 * one, an accessible name, then returns it for the caller's layout.
 */
#include "features/customer/party_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>

#include "shared/theme/app_theme.h"

namespace tessaro {

// The callback is moved into the row and called on each completed left click; `selected` only
// picks the background here, and nothing in the class changes it later.
PartyRow::PartyRow(std::function<void()> onClick, bool selected, QWidget *parent)
    : QFrame(parent)
    , _onClick(std::move(onClick))
{
    setObjectName(QStringLiteral("partyRow"));
    setCursor(Qt::PointingHandCursor);
    // Stored as a dynamic property so the selection can be read back from the widget itself.
    setProperty("selected", selected);
    // Qt writes the namespaced class as "tessaro--PartyRow"; a plain QFrame rule would
    // also frame every label of the row.
    setStyleSheet(
        QStringLiteral("tessaro--PartyRow { background: %1; border-bottom: 1px solid %2; }")
            .arg(selected ? QStringLiteral("#f1f5f9") : QStringLiteral("transparent"), theme::border.name()));
}

void PartyRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Fires on release, not press, and only while the pointer is still inside the row: pressing
    // and dragging off the row cancels the click.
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
    // Auto-raise keeps the button flat until hovered, so the row's background shows through.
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
    // Plain text format shows names holding markup, such as angle brackets, literally and never as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QLineEdit *partySearchField(const QString &placeholder, const QString &objectName,
                            const QString &accessibleName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessibleName);
    field->addAction(lineIconAsIcon(LineIcon::Search, theme::textMuted), QLineEdit::LeadingPosition);
    field->setClearButtonEnabled(true);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 8px; padding: 7px; }")
            .arg(theme::border.name()));
    // Qt makes a button of each action; the first is the search icon, the last the
    // clear button.
    const QList<QToolButton *> buttons = field->findChildren<QToolButton *>();
    for (int index = 0; index < buttons.size(); ++index) {
        // The last button counts as the clear button only when there are at least two: with object
        // name "search" they become "searchIcon" and "searchClear", and a lone button is always
        // the icon.
        const bool clear = index == buttons.size() - 1 && buttons.size() > 1;
        buttons[index]->setObjectName(objectName
                                      + (clear ? QStringLiteral("Clear") : QStringLiteral("Icon")));
        buttons[index]->setAccessibleName(clear ? QStringLiteral("Clear search") : accessibleName);
    }
    return field;
}

QProgressBar *partyBusyBar(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    bar->setAccessibleName(accessibleName);
    // A 0 to 0 range makes Qt draw an indeterminate busy indicator instead of a percentage.
    bar->setRange(0, 0);
    bar->setFixedSize(48, 6);
    bar->setTextVisible(false);
    return bar;
}

} // namespace tessaro
