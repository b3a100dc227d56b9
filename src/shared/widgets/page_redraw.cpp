/*
 * Holds a page's redraw back while the page is hidden inside a window on screen. postpone marks
 * the change as pending, and the filter on the page's Show event runs the stored redraw once,
 * however many changes came in meanwhile.
 */
#include "shared/widgets/page_redraw.h"

#include <QEvent>
#include <QWidget>

namespace tessaro {

PageRedraw::PageRedraw(QWidget *page, std::function<void()> redraw)
    : QObject(page)
    , _page(page)
    , _redraw(std::move(redraw))
{
    page->installEventFilter(this);
}

bool PageRedraw::postpone()
{
    if (!_page->isVisible() && _page->window()->isVisible()) {
        woken();
        _pending = true;
        return true;
    }
    ran();
    return false;
}

void PageRedraw::ran()
{
    ++_wakes;
    _pending = false;
    ++_count;
    emit redrawn();
}

void PageRedraw::woken()
{
    ++_wakes;
}

bool PageRedraw::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _page && event->type() == QEvent::Show && _pending)
        _redraw();
    return QObject::eventFilter(watched, event);
}

} // namespace tessaro
