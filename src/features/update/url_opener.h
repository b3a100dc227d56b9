#pragma once

#include <QUrl>

#include "core/state/provider_container.h"

namespace tessaro {

// Opens addresses in the system's browser; tests put a recording opener in its place.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // False when the system could not hand the address to any program.
    virtual bool open(const QUrl &url) = 0;
};

// QDesktopServices::openUrl.
class DesktopUrlOpener : public UrlOpener
{
public:
    bool open(const QUrl &url) override;
};

extern const Provider<UrlOpener> urlOpenerProvider;

// Only web addresses are handed to the opener: a downloaded link to a local file or to
// a custom scheme handler would run whatever the server names.
bool isWebAddress(const QUrl &url);

} // namespace tessaro
