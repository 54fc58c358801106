// The real network: Qt's HTTP stack with certificate and host-name verification always on, through the
// system's proxy configuration unless one is set explicitly.
#pragma once

#include "downloader.h"
#include "transport.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSslConfiguration>

#include <optional>

namespace corvane {

class QtTransport final : public Transport, public Downloader {
public:
    // `extraCaCertificates` are trusted in addition to the system's.
    explicit QtTransport(const QList<QSslCertificate>& extraCaCertificates, int transferTimeoutMs = 30000);

    // Sends everything through this proxy instead of the application's (the system's) configuration.
    void setProxy(const QNetworkProxy& proxy);

    QCoro::Task<Result<HttpResponse>> send(HttpRequest request, QPointer<AbortSignal> abort) override;
    QCoro::Task<Status> get(QUrl url, DownloadSink& sink, QPointer<AbortSignal> abort) override;
    // No transfer timeout: a log stream may stay quiet for long. Its owner ends it by aborting.
    QCoro::Task<Result<HttpResponse>> stream(HttpRequest request, ChunkSink sink, QPointer<AbortSignal> abort) override;

private:
    QNetworkRequest makeRequest(const HttpRequest& request) const;
    QString failureText(const QNetworkReply& reply) const;

    // Both made for the first request: the network stack and TLS cost the start-up time and memory the first frame
    // does not need.
    QNetworkAccessManager& nam();
    const QSslConfiguration& ssl() const;
    std::optional<QNetworkAccessManager> m_nam;
    std::optional<QNetworkProxy> m_proxy;
    QList<QSslCertificate> m_extraCaCertificates;
    mutable std::optional<QSslConfiguration> m_ssl;
    int m_transferTimeoutMs;
    QNetworkProxy m_lastProxyAsking; // the proxy that last asked for credentials, for the error text
};

} // namespace corvane
