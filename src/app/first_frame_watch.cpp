/*
 * Watches every event in the application through a filter object that the window owns, and calls
 * back one turn after the first paint of any widget in that window.
 */
#include "app/first_frame_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace tessaro {

namespace {

class FirstPaintWatch : public QObject
{
public:
    FirstPaintWatch(QWidget *window, std::function<void()> painted)
        : QObject(window)
        , _window(window)
        , _painted(std::move(painted))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

    ~FirstPaintWatch() override { stopWatching(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == _window) {
            // The filter is removed at once, so later paints of the same frame never queue a
            // second call.
            stopWatching();
            // The frame's widgets are painted and the frame flushed before the next turn.
            QTimer::singleShot(0, this, [this] {
                // The watch is both the timer's context and a child of the window, so a window
                // deleted first takes the pending call with it.
                _painted();
                deleteLater();
            });
        }
        return false;
    }

private:
    void stopWatching()
    {
        if (QCoreApplication *application = QCoreApplication::instance())
            application->removeEventFilter(this);
    }

    QWidget *_window;
    std::function<void()> _painted;
};

} // namespace

void whenFirstFramePainted(QWidget *window, std::function<void()> painted)
{
    new FirstPaintWatch(window, std::move(painted));
}

} // namespace tessaro
