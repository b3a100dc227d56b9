#pragma once

#include <functional>

#include <QObject>

class QWidget;

namespace tessaro {

// Decides when a page redraws from its state. A page that another page covers in a
// window on screen has nothing to show for a change: its redraw waits until it shows
// again, and any number of changes meanwhile make that one redraw. A page whose window
// is not on screen (being built, or on its own in a test) redraws at once.
//
// The page asks first thing in its redraw: `if (_redraw.postpone()) return;`.
class PageRedraw : public QObject
{
    Q_OBJECT

public:
    // `redraw` is the page's own redraw, run when the page shows with a change pending.
    PageRedraw(QWidget *page, std::function<void()> redraw);

    // True when the redraw must wait for the page to show; otherwise the redraw is
    // counted and goes ahead. Either way the page was woken.
    bool postpone();
    // For a page that decides on its own when to redraw: a redraw is going ahead.
    void ran();
    // For a page that decides on its own when to redraw: a change woke it, and it puts
    // the redraw off until it shows.
    void woken();

    // How many redraws went ahead since the page was built.
    qint64 count() const { return _count; }
    // How many times a change woke the page since it was built, shown or not: a hidden
    // page woken for what it does not show costs no redraw now, but still costs its
    // check and a redraw later.
    qint64 wakes() const { return _wakes; }

signals:
    // A redraw went ahead.
    void redrawn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_page;
    std::function<void()> _redraw;
    bool _pending = false;
    qint64 _count = 0;
    qint64 _wakes = 0;
};

} // namespace tessaro
