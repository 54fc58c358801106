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

// Backed by QNetworkInformation where the platform offers a backend.
class SystemNetworkStatus final : public NetworkStatus {
    Q_OBJECT
public:
    explicit SystemNetworkStatus(QObject* parent = nullptr);
    bool isOnline() const override { return m_online; }

private:
    bool m_online = true;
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
