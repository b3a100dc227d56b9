/*
 * Builds the channel for the provider container and keeps one handler per method name;
 * invokeMethod runs the handler for that name, or throws AppError naming both the method and the
 * channel.
 */
#include "app/window_channel.h"

#include "base/app_error.h"

namespace tessaro {

const Provider<WindowChannel> windowChannelProvider("windowChannelProvider", [](ProviderContainer &) {
    return std::make_shared<WindowChannel>(QStringLiteral("morvane_window_channel"));
});

WindowChannel::WindowChannel(QString name)
    : _name(std::move(name))
{}

void WindowChannel::setHandler(const QString &method, Handler handler)
{
    // QHash insert replaces a handler already set for the method, so the last setHandler wins.
    _handlers.insert(method, std::move(handler));
}

void WindowChannel::removeHandler(const QString &method)
{
    _handlers.remove(method);
}

void WindowChannel::invokeMethod(const QString &method, const QVariantList &arguments)
{
    const auto handler = _handlers.constFind(method);
    if (handler == _handlers.constEnd())
        throw AppError(
            QStringLiteral("No implementation found for method %1 on channel %2").arg(method, _name));
    (*handler)(arguments);
}

} // namespace tessaro
