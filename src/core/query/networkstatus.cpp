/*
 * Folds the system's reachability levels into one online flag and signals only when that flag
 * flips.
 */
#include "networkstatus.h"

#include <QNetworkInformation>

namespace corvane {

namespace {
bool reachable(QNetworkInformation::Reachability r)
{
    // Local and Site, which do not promise internet access, also count as online.
    return r != QNetworkInformation::Reachability::Disconnected;
}
} // namespace

SystemNetworkStatus::SystemNetworkStatus(bool watchNow, QObject* parent) : NetworkStatus(parent)
{
    if (watchNow)
        watch();
}

void SystemNetworkStatus::watch()
{
    if (m_watching)
        return;
    // Set before loading, so a failed load is not tried again and the status stays online.
    m_watching = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
        return;
    auto* info = QNetworkInformation::instance();
    if (!info)
        return;
    const auto follow = [this](QNetworkInformation::Reachability r) {
        const bool online = reachable(r);
        if (online != m_online) {
            m_online = online;
            emit onlineChanged(online);
        }
    };
    connect(info, &QNetworkInformation::reachabilityChanged, this, follow);
    // The signal reports only later changes; when called from the constructor, this emits before
    // anyone can connect.
    follow(info->reachability());
}

} // namespace corvane
