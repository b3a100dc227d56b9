/*
 * Defers the update check until the root window has painted once. An event filter on the root
 * catches the first Paint, removes itself and queues checkUpdates for the next event-loop turn,
 * then deletes itself. checkUpdates asks the update service and opens the dialog over the root
 * when an update came back and the root still exists.
 */
#include "features/update/startup_update_check.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/state/provider_container.h"
#include "features/update/update_dialog.h"
#include "features/update/update_service.h"

namespace tessaro {

namespace {

// Waits for the root's first paint, then starts the check on the next turn of the
// event loop so the frame is on screen first.
class FirstFrameWatcher : public QObject
{
public:
    FirstFrameWatcher(ProviderContainer &container, QWidget *root)
        : QObject(root)
        , _container(container)
        , _root(root)
    {
        root->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == _root && event->type() == QEvent::Paint && !_started) {
            _started = true;
            _root->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                checkUpdates(_container, _root);
                deleteLater();
            });
        }
        // Returning false lets the paint still reach the root.
        return false;
    }

private:
    ProviderContainer &_container;
    QWidget *_root;
    bool _started = false;
};

} // namespace

void checkUpdatesAfterFirstFrame(ProviderContainer &container, QWidget *root)
{
    new FirstFrameWatcher(container, root);
}

QCoro::Task<void> checkUpdates(ProviderContainer &container, QWidget *root)
{
    // Turns null if the root is destroyed during the network wait.
    QPointer<QWidget> guard(root);
    std::shared_ptr<UpdateService> service = container.readShared(updateServiceProvider);
    const std::optional<AppUpdateInfo> update = co_await service->checkForUpdates();
    if (!update || !guard)
        co_return;
    UpdateDialog::open(container, guard, *update);
}

} // namespace tessaro
