// Whether the system reports a network connection. Unknown counts as online: we never stall on a guess.
#pragma once

#include <QObject>

namespace corvane {

class NetworkStatus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isOnline() const = 0;

signals:
    void onlineChanged(bool online);
};

// Backed by QNetworkInformation where the platform offers a backend. Loading it (a plugin that asks the system's
// network service) is no work for the way to the window's first frame: `watchNow` false leaves it to watch(), and
// the status counts as online until then.
class SystemNetworkStatus final : public NetworkStatus {
    Q_OBJECT
public:
    explicit SystemNetworkStatus(bool watchNow = true, QObject* parent = nullptr);
    bool isOnline() const override { return m_online; }
    // Asks the system from now on; tells a change from the assumed online. Once is enough.
    void watch();

private:
    bool m_online = true;
    bool m_watching = false;
};

class ManualNetworkStatus final : public NetworkStatus {
    Q_OBJECT
public:
    using NetworkStatus::NetworkStatus;
    bool isOnline() const override { return m_online; }
    void setOnline(bool online)
    {
        if (online == m_online)
            return;
        m_online = online;
        emit onlineChanged(online);
    }

private:
    bool m_online = true;
};

} // namespace corvane
