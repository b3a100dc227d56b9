#include "app/first_frame.h"

#include <memory>

#include <QEvent>
#include <QFuture>
#include <QPromise>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorofuture.h>

namespace tessaro {

namespace {

class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *window, std::chrono::milliseconds fallback, std::shared_ptr<QPromise<void>> done)
        : QObject(window)
        , _window(window)
        , _done(std::move(done))
    {
        window->installEventFilter(this);
        QTimer::singleShot(fallback, this, [this] { finish(); });
    }

    ~FirstFrameWatch() override
    {
        if (!_finished)
            _done->finish();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _window && event->type() == QEvent::Paint) {
            _window->removeEventFilter(this);
            // The window's paint event opens its frame; the children are painted and the
            // frame flushed before the next turn of the event loop.
            QTimer::singleShot(0, this, [this] { finish(); });
        }
        return false;
    }

private:
    void finish()
    {
        if (_finished)
            return;
        _finished = true;
        _window->removeEventFilter(this);
        _done->finish();
        deleteLater();
    }

    QWidget *_window;
    std::shared_ptr<QPromise<void>> _done;
    bool _finished = false;
};

} // namespace

QCoro::Task<void> firstFrameOf(QWidget *window, std::chrono::milliseconds fallback)
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const QFuture<void> shown = done->future();
    new FirstFrameWatch(window, fallback, done);
    co_await shown;
}

} // namespace tessaro
