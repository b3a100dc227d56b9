/*
 * Installs one application-wide event filter that turns a plain Enter on the focused button into a
 * click. The filter sees ShortcutOverride first and claims the key, so it comes as a KeyPress,
 * which the filter then consumes whether or not it clicks.
 */
#include "shared/widgets/button_enter_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace tessaro {

namespace {

bool isPlainEnter(const QKeyEvent &key)
{
    // Keypad Enter carries KeypadModifier, which is allowed; Enter with Shift, Ctrl or Alt is not
    // plain.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
           && !(key.modifiers() & ~Qt::KeypadModifier);
}

// The button that holds the keyboard focus and would take `watched`'s key, if any.
QAbstractButton *focusedButton(QObject *watched)
{
    auto *button = qobject_cast<QAbstractButton *>(watched);
    if (!button || button != QApplication::focusWidget())
        return nullptr;
    return button;
}

class ButtonEnterKeys : public QObject
{
public:
    explicit ButtonEnterKeys(QApplication &app)
        : QObject(&app)
    {
        setObjectName(QStringLiteral("buttonEnterKeys"));
        app.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isPlainEnter(*key))
            return false;
        QAbstractButton *button = focusedButton(watched);
        if (!button)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Asks for the key as a key press, ahead of any shortcut of the window.
            key->accept();
            return true;
        }
        // Repeats and disabled or hidden buttons still return true, so the key is swallowed and
        // reaches no default button or parent.
        if (!key->isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

} // namespace

void useEnterOnFocusedButtons(QApplication &app)
{
    // The object name marks an installed filter, so a second call adds none; the filter is a child
    // of app.
    if (!app.findChild<QObject *>(QStringLiteral("buttonEnterKeys"), Qt::FindDirectChildrenOnly))
        new ButtonEnterKeys(app);
}

} // namespace tessaro
