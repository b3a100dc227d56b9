#include "features/retail_counter/pos_grid_input.h"

#include <QKeyEvent>
#include <QStyle>

namespace tessaro {

PosGridInput::PosGridInput(const QString &accessibleName, QWidget *parent)
    : QLineEdit(parent)
{
    setAccessibleName(accessibleName);
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setProperty("posCell", true);
    setProperty("overStock", false);
    setProperty("unreadable", false);
}

void PosGridInput::setOverStock(bool overStock)
{
    if (overStock == _overStock)
        return;
    _overStock = overStock;
    setProperty("overStock", overStock);
    // The grid's style sheet picks the marked look by this property.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void PosGridInput::setUnreadable(const std::optional<QString> &problem)
{
    if (problem == _unreadable)
        return;
    _unreadable = problem;
    setProperty("unreadable", problem.has_value());
    setToolTip(problem.value_or(QString()));
    setAccessibleDescription(problem.value_or(QString()));
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void PosGridInput::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Typing replaces the value; a click that brought the focus selects it again once it
    // has placed the cursor.
    selectAll();
}

void PosGridInput::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    emit focusLeft();
}

void PosGridInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat())
            emit enterPressed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PosGridInput::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // A click into the text also takes the whole value.
    selectAll();
}

} // namespace tessaro
