// The real network: Qt's HTTP stack with certificate and host-name verification always on.
#pragma once

#include "transport.h"

#include <QNetworkAccessManager>
#include <QSslConfiguration>

namespace corvane {

class QtTransport final : public Transport {
public:
    // `extraCaCertificates` are trusted in addition to the system's.
    explicit QtTransport(const QList<QSslCertificate>& extraCaCertificates, int transferTimeoutMs = 30000);

    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) override;

private:
    QNetworkAccessManager m_nam;
    QSslConfiguration m_ssl;
    int m_transferTimeoutMs;
};

} // namespace corvane
