/*
 * Answers Connectivity from QNetworkInformation, loading the platform's default backend when none
 * is loaded yet. Only a reachability of Disconnected gives none. A missing backend or an unknown
 * medium gives other, which anyConnection counts as online.
 */
#include "core/network/connectivity.h"

#include <algorithm>

#include <QNetworkInformation>

namespace tessaro {

namespace {

class PlatformConnectivity : public Connectivity
{
public:
    PlatformConnectivity()
    {
        // Loads the backend only if no instance exists yet, so building a second
        // PlatformConnectivity does not load it again.
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadDefaultBackend();
    }

    QList<ConnectionKind> connections() override
    {
        const QNetworkInformation *info = QNetworkInformation::instance();
        if (!info)
            return {ConnectionKind::other};
        // Reachability is checked before the medium, so a disconnected machine reports none even
        // when its medium is known.
        if (info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {ConnectionKind::none};
        switch (info->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {ConnectionKind::ethernet};
        case QNetworkInformation::TransportMedium::WiFi:
            return {ConnectionKind::wifi};
        case QNetworkInformation::TransportMedium::Cellular:
            return {ConnectionKind::mobile};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {ConnectionKind::bluetooth};
        case QNetworkInformation::TransportMedium::Unknown:
            break;
        }
        return {ConnectionKind::other};
    }
};

} // namespace

bool Connectivity::anyConnection(const QList<ConnectionKind> &kinds)
{
    // An empty list has no element other than none, so it counts as offline.
    return std::any_of(kinds.cbegin(), kinds.cend(),
                       [](ConnectionKind kind) { return kind != ConnectionKind::none; });
}

const Provider<Connectivity> connectivityProvider("connectivityProvider", [](ProviderContainer &) {
    return std::shared_ptr<Connectivity>(std::make_shared<PlatformConnectivity>());
});

} // namespace tessaro
