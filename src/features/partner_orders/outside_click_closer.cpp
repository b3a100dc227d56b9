#include "features/partner_orders/outside_click_closer.h"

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
    // Only the window beneath: the dialog's own pop-ups (drop-down lists) are windows
    // of their own and keep working.
    if (!widget || widget->window() != _dialog->parentWidget()->window())
        return false;
    _dialog->reject();
    return true;
}

} // namespace tessaro
