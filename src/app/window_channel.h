#pragma once

#include <functional>

#include <QHash>
#include <QObject>
#include <QVariantList>

#include "core/state/provider_container.h"

namespace tessaro {

// A named method channel to the window that hosts the client ("morvane_window_channel").
// The host registers a handler per method; a call to a method without a handler fails,
// as a call into a host that does not know it would.
class WindowChannel : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QVariantList &arguments)>;

    explicit WindowChannel(QString name);

    const QString &name() const { return _name; }
    void setHandler(const QString &method, Handler handler);
    void removeHandler(const QString &method);
    // Throws AppError when the host does not answer the method.
    void invokeMethod(const QString &method, const QVariantList &arguments);

private:
    QString _name;
    QHash<QString, Handler> _handlers;
};

extern const Provider<WindowChannel> windowChannelProvider;

} // namespace tessaro
