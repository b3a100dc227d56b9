#include "features/purchase_returns/outside_click_closer.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>

namespace tessaro {

OutsideClickCloser::OutsideClickCloser(QDialog *dialog)
    : QObject(dialog)
    , _dialog(dialog)
{
    qApp->installEventFilter(this);
}

OutsideClickCloser::~OutsideClickCloser()
{
    qApp->removeEventFilter(this);
}

bool OutsideClickCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !_dialog || !_dialog->isVisible())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    // A press inside the dialog, or inside a window it opened (a calendar, a menu),
    // is the dialog's own.
    for (QWidget *window = widget->window(); window; window = window->parentWidget()) {
        if (window == _dialog)
            return false;
    }
    _dialog->reject();
    return true;
}

} // namespace tessaro
