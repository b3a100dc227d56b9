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
    // counted and goes ahead.
    bool postpone();
    // For a page that decides on its own when to redraw: a redraw is going ahead.
    void ran();

    // How many redraws went ahead since the page was built.
    qint64 count() const { return _count; }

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
};

} // namespace tessaro
