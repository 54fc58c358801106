// The real Qt transport against a loopback HTTPS server whose CA exists only in this test.
#include "host/net/httpgateway.h"
#include "host/net/qttransport.h"
#include "tasks.h"
#include "testtls.h"

#include <QCoroTask>
#include <QSslServer>
#include <QSslSocket>
#include <QtTest>

using namespace corvane;
using namespace corvane::test;

namespace {
// Answers "ok" to any request except /hang, which it never answers.
class LoopbackHttps final : public QSslServer {
public:
    explicit LoopbackHttps(const TestIdentity& id)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(id.certificate);
        config.setPrivateKey(id.key);
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        setSslConfiguration(config);
        connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(nextPendingConnection())) {
                connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
                    m_buffer[socket] += socket->readAll();
                    if (!m_buffer[socket].contains("\r\n\r\n"))
                        return;
                    lastRequest = m_buffer.take(socket);
                    if (lastRequest.startsWith("GET /hang"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                                  "Connection: close\r\n\r\nok");
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    QByteArray lastRequest;

private:
    QHash<QSslSocket*, QByteArray> m_buffer;
};

HttpRequest get(const QUrl& url)
{
    HttpRequest r;
    r.url = url;
    r.headers = {{"Authorization", "Bearer loopback-token"}};
    return r;
}
} // namespace

class TestQtTransport : public QObject {
    Q_OBJECT
    TestPki pki = makeTestPki();

private slots:
    void verifiedTlsWithTheExtraCa()
    {
        LoopbackHttps server(pki.trustedServer);
        QtTransport transport({pki.ca});
        HttpGateway gateway(AllowList({{QStringLiteral("render"), server.url({})}}), transport);
        auto r = waitForTask(gateway.request(get(server.url(QStringLiteral("/v1/services?limit=20")))));
        QVERIFY2(r.ok(), qPrintable(r.errorMessage()));
        QCOMPARE(r.value().status, 200);
        QCOMPARE(r.value().text(), QStringLiteral("ok"));
        QVERIFY(server.lastRequest.startsWith("GET /v1/services?limit=20 HTTP/1.1"));
        QVERIFY(!server.lastRequest.toLower().contains("cookie"));
    }

    void withoutTheCaTheCertificateIsRefused()
    {
        LoopbackHttps server(pki.trustedServer);
        QtTransport transport({});
        auto r = waitForTask(transport.send(get(server.url(QStringLiteral("/"))), nullptr));
        QVERIFY(!r.ok());
        QVERIFY(server.lastRequest.isEmpty()); // the token never left
    }

    void untrustedCertificateFailsEvenWithTheCa()
    {
        LoopbackHttps server(pki.untrustedServer);
        QtTransport transport({pki.ca});
        auto r = waitForTask(transport.send(get(server.url(QStringLiteral("/"))), nullptr));
        QVERIFY(!r.ok());
        QVERIFY(server.lastRequest.isEmpty());
    }

    void cancellation()
    {
        LoopbackHttps server(pki.trustedServer);
        QtTransport transport({pki.ca});
        AbortSignal abort;
        connect(&server, &QSslServer::pendingConnectionAvailable, &abort, [&] {
            // Give up once the request is on its way and the server is sitting on it.
            QTimer::singleShot(50, &abort, &AbortSignal::abort);
        });
        auto r = waitForTask(transport.send(get(server.url(QStringLiteral("/hang"))), &abort));
        QCOMPARE(r.errorMessage(), QStringLiteral("Request canceled"));
    }
};

QTEST_GUILESS_MAIN(TestQtTransport)
#include "tst_qttransport.moc"
