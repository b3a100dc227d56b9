#pragma once

#include <QSize>
#include <QTest>

#include "core/state/provider_container.h"
#include "support/real_client.h"

namespace tessaro::test {

// An offscreen copy of a sign-in screen at the client window's size, to find where the
// real client draws its controls.
template <typename Screen> struct ScreenTwin
{
    ProviderContainer container;
    Screen screen{container};

    explicit ScreenTwin(const QSize &size)
    {
        screen.resize(size);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            qWarning("the offscreen copy of the screen was not exposed");
    }

    QPoint centre(const QString &objectName) { return signInControlCentre(screen, objectName); }
};

} // namespace tessaro::test
