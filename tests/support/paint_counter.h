#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tessaro::test {

// Counts the paint events `widget` receives: a check of what a change drew, or built
// while drawing, waits for the paint first.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace tessaro::test
