// Requests through an explicit proxy: a small CONNECT proxy on loopback in front of the loopback HTTPS server.
// The allow-list still decides first, so a refused host never reaches the proxy.
#include "host/net/httpgateway.h"
#include "host/net/proxy.h"
#include "host/net/qttransport.h"
#include "releaseserver.h"
#include "tasks.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "testmain.h"
namespace tst_proxy {

using namespace corvane;
using namespace corvane::test;

namespace {
// Tunnels "CONNECT host:port" to the target and pipes bytes both ways; or asks for credentials.
class ConnectProxy final : public QTcpServer {
public:
    ConnectProxy()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = nextPendingConnection())
                connect(client, &QTcpSocket::readyRead, client, [this, client] { onClientData(client); });
        });
        listen(QHostAddress::LocalHost, 0);
    }
    QList<QByteArray> requests; // first lines
    bool askForCredentials = false;

private:
    void onClientData(QTcpSocket* client)
    {
        if (QTcpSocket* upstream = m_tunnels.value(client)) {
            upstream->write(client->readAll());
            return;
        }
        QByteArray& buffer = m_buffers[client];
        buffer += client->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
        const QByteArray rest = buffer.mid(end + 4);
        m_buffers.remove(client);
        requests.append(line);
        const QList<QByteArray> parts = line.split(' ');
        if (askForCredentials || parts.value(0) != "CONNECT") {
            client->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"corp\"\r\n"
                          "Content-Length: 0\r\n\r\n");
            return;
        }
        const QList<QByteArray> target = parts.value(1).split(':');
        auto* upstream = new QTcpSocket(client);
        m_tunnels.insert(client, upstream);
        connect(upstream, &QTcpSocket::connected, client, [client, upstream, rest] {
            client->write("HTTP/1.1 200 Connection established\r\n\r\n");
            if (!rest.isEmpty())
                upstream->write(rest);
        });
        connect(upstream, &QTcpSocket::readyRead, client, [client, upstream] { client->write(upstream->readAll()); });
        connect(upstream, &QTcpSocket::disconnected, client, [client] { client->disconnectFromHost(); });
        upstream->connectToHost(QString::fromLatin1(target.value(0)), target.value(1).toUShort());
    }

    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, QTcpSocket*> m_tunnels;
};

HttpRequest get(const QUrl& url)
{
    HttpRequest r;
    r.url = url;
    return r;
}
} // namespace

class TestProxy : public QObject {
    Q_OBJECT
    TestPki pki = makeTestPki();

private slots:
    void requestsGoThroughTheProxy()
    {
        ReleaseServer server(pki.trustedServer);
        server.answers.insert(QStringLiteral("/v1/services?limit=20"), {200, "[]"});
        ConnectProxy proxy;
        QtTransport transport({pki.ca});
        transport.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
        HttpGateway gateway(AllowList({{QStringLiteral("render"), server.origin()}}), transport);

        auto r = waitForTask(gateway.request(get(server.url(QStringLiteral("/v1/services?limit=20")))));
        QVERIFY2(r.ok(), qPrintable(r.errorMessage()));
        QCOMPARE(r.value().text(), QStringLiteral("[]"));
        QCOMPARE(proxy.requests.size(), 1);
        QVERIFY(proxy.requests.first().startsWith(QByteArray("CONNECT 127.0.0.1:" + QByteArray::number(server.serverPort()) + " ")));
        QCOMPARE(server.requestLines.size(), 1);
    }

    void aRefusedHostNeverReachesTheProxy()
    {
        ConnectProxy proxy;
        QtTransport transport({pki.ca});
        transport.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
        HttpGateway gateway(AllowList({{QStringLiteral("render"), QUrl(QStringLiteral("https://api.render.com/v1"))}}), transport);
        auto r = waitForTask(gateway.request(get(QUrl(QStringLiteral("https://elsewhere.example/steal")))));
        QCOMPARE(r.errorMessage(), QStringLiteral("url not allowed on the configured scope: https://elsewhere.example/steal"));
        QCOMPARE(proxy.requests.size(), 0);
    }

    void aProxyAskingForCredentialsIsAClearError()
    {
        ReleaseServer server(pki.trustedServer);
        ConnectProxy proxy;
        proxy.askForCredentials = true;
        QtTransport transport({pki.ca});
        const QNetworkProxy via(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort());
        transport.setProxy(via);
        HttpGateway gateway(AllowList({{QStringLiteral("render"), server.origin()}}), transport);
        auto r = waitForTask(gateway.request(get(server.url(QStringLiteral("/v1/services")))));
        QCOMPARE(r.errorMessage(), QStringLiteral("The proxy 127.0.0.1:%1 asks for a user name and password; Corvane does "
                                                  "not send proxy credentials").arg(proxy.serverPort()));
        QCOMPARE(server.requestLines.size(), 0);
    }

    void proxySetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: accepted
        QTest::newRow("http") << "http://proxy.corp:3128" << "";
        QTest::newRow("socks5") << "socks5://127.0.0.1:1080" << "";
        QTest::newRow("credentials") << "http://me:s3cret@proxy.corp:3128"
                                     << "proxy must not hold a user name or password; Corvane does not keep proxy credentials";
        QTest::newRow("no port") << "http://proxy.corp" << "proxy must be http://host:port or socks5://host:port";
        QTest::newRow("other scheme") << "ftp://proxy.corp:21" << "proxy must be http://host:port or socks5://host:port";
        QTest::newRow("a path") << "http://proxy.corp:3128/x" << "proxy must be http://host:port or socks5://host:port";
        QTest::newRow("not an address") << "proxy" << "proxy must be http://host:port or socks5://host:port";
    }
    void proxySetting()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const auto proxy = parseProxySetting(text);
        QCOMPARE(proxy.errorMessage(), error);
        QVERIFY(!proxy.errorMessage().contains(QStringLiteral("s3cret")));
        if (proxy)
            QVERIFY(!proxy.value().hostName().isEmpty() && proxy.value().port() > 0);
    }
};

CORVANE_TEST_GUILESS_MAIN(TestProxy)

} // namespace tst_proxy
#include "tst_proxy.moc"
