/*
 * Follows Qt's reachability report: the constructor takes the current value, then a connection
 * keeps m_online in step and emits onlineChanged only when the answer flips.
 */
#include "networkstatus.h"

#include <QNetworkInformation>

namespace corvane {

namespace {
bool reachable(QNetworkInformation::Reachability r)
{
    // Unknown, Local and Site count as online too, not just Online.
    return r != QNetworkInformation::Reachability::Disconnected;
}
} // namespace

SystemNetworkStatus::SystemNetworkStatus(QObject* parent) : NetworkStatus(parent)
{
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    auto* info = QNetworkInformation::instance();
    if (!info)
        return;
    m_online = reachable(info->reachability());
    connect(info, &QNetworkInformation::reachabilityChanged, this, [this](QNetworkInformation::Reachability r) {
        const bool online = reachable(r);
        if (online != m_online) {
            m_online = online;
            emit onlineChanged(online);
        }
    });
}

} // namespace corvane
