/*
 * The container's opener passes addresses to the desktop; isWebAddress admits only valid http or
 * https addresses that name a host.
 */
#include "features/update/url_opener.h"

#include <QDesktopServices>

namespace tessaro {

const Provider<UrlOpener> urlOpenerProvider("urlOpenerProvider", [](ProviderContainer &) {
    return std::make_shared<DesktopUrlOpener>();
});

bool DesktopUrlOpener::open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool isWebAddress(const QUrl &url)
{
    // Lower-cased, so "HTTPS" passes too.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
           && !url.host().isEmpty();
}

} // namespace tessaro
