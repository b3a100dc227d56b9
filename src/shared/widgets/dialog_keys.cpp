#include "shared/widgets/dialog_keys.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace tessaro {

namespace {

bool isFormField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget);
}

// A field Enter moves into, though Enter inside it starts a new line.
bool isTextBox(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

class FormEnterKeys : public QObject
{
public:
    FormEnterKeys(QDialog *dialog, QAbstractButton *submit)
        : QObject(dialog)
        , _dialog(dialog)
        , _submit(submit)
    {
        dialog->installEventFilter(this);
        // A text box takes Enter itself: it is watched before it sees the key.
        for (QWidget *box : dialog->findChildren<QWidget *>()) {
            if (isTextBox(box))
                box->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (watched != _dialog) {
            // Shift+Enter starts a new line; Enter moves on as in any other field.
            auto *box = qobject_cast<QWidget *>(watched);
            if (!box || (key->modifiers() & ~Qt::KeypadModifier))
                return false;
            moveOnFrom(box);
            return true;
        }
        QWidget *focus = QApplication::focusWidget();
        if (!focus || !_dialog->isAncestorOf(focus))
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (auto *button = qobject_cast<QAbstractButton *>(focus)) {
            if (button->isEnabled())
                button->click();
            return true;
        }
        if (!isFormField(focus) && !isFormField(focus->parentWidget()))
            return false;
        moveOnFrom(focus);
        return true;
    }

private:
    // To the next field, or from the last one, sends the form.
    void moveOnFrom(QWidget *field)
    {
        if (QWidget *next = nextField(field))
            next->setFocus(Qt::TabFocusReason);
        else
            pressSubmit();
    }

    void pressSubmit()
    {
        if (_submit && _submit->isEnabled() && _submit->isVisible())
            _submit->click();
    }

    // The field after `field` along the Tab order, or none when it is the last.
    QWidget *nextField(QWidget *field) const
    {
        QWidget *owner = isFormField(field) || isTextBox(field) ? field : field->parentWidget();
        for (QWidget *next = owner->nextInFocusChain(); next && next != owner;
             next = next->nextInFocusChain()) {
            if (!_dialog->isAncestorOf(next))
                continue;
            if (next == _submit)
                return nullptr;
            if ((isFormField(next) || isTextBox(next)) && next->isVisible() && next->isEnabled()
                && (next->focusPolicy() & Qt::TabFocus)) {
                const auto *line = qobject_cast<const QLineEdit *>(next);
                if (!line || !line->isReadOnly())
                    return next;
            }
        }
        return nullptr;
    }

    QDialog *_dialog;
    QPointer<QAbstractButton> _submit;
};

} // namespace

void useFormEnterKeys(QDialog *dialog, QAbstractButton *submit)
{
    new FormEnterKeys(dialog, submit);
}

void giveKeysBack(QWidget *host)
{
    if (host)
        host->activateWindow();
}

} // namespace tessaro
