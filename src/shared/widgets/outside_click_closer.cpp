#include "shared/widgets/outside_click_closer.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace tessaro {

OutsideClickCloser::OutsideClickCloser(QDialog *dialog)
    : QObject(dialog)
    , _dialog(dialog)
{
    // A window-modal dialog would have the click swallowed before any filter sees it;
    // the dialog stays modeless and this filter stands in for the modal ground.
    dialog->setWindowModality(Qt::NonModal);
    qApp->installEventFilter(this);
}

OutsideClickCloser::~OutsideClickCloser()
{
    qApp->removeEventFilter(this);
}

bool OutsideClickCloser::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    if (!_dialog || !_dialog->isVisible() || !_dialog->parentWidget())
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    // A press inside the dialog, or inside a window it opened (a drop-down list, a
    // calendar), is the dialog's own.
    for (QWidget *window = widget->window(); window; window = window->parentWidget()) {
        if (window == _dialog)
            return false;
    }
    // Only the window beneath: other top-level windows keep their clicks.
    if (widget->window() != _dialog->parentWidget()->window())
        return false;
    _dialog->reject();
    return true;
}

} // namespace tessaro
