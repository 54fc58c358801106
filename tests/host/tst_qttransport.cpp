// The real Qt transport against a loopback HTTPS server whose CA exists only in this test.
#include "host/net/httpgateway.h"
#include "host/net/qttransport.h"
#include "tasks.h"
#include "testtls.h"

#include <QCoroTask>
#include <QSslServer>
#include <QSslSocket>
#include <QtTest>

#include "testmain.h"
namespace tst_qttransport {

using namespace corvane;
using namespace corvane::test;

namespace {
// Answers "ok" to any request except /hang, which it never answers, and the paths given in `scripted`, which get
// those bytes; a script ending in "\0close" then closes the connection, one ending in "\0stall" keeps it open.
class LoopbackHttps final : public QSslServer {
public:
    explicit LoopbackHttps(const TestIdentity& id)
    {
        presentIdentity(*this, id);
        connect(this, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (auto* socket = qobject_cast<QSslSocket*>(nextPendingConnection())) {
                connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
                    m_buffer[socket] += socket->readAll();
                    if (!m_buffer[socket].contains("\r\n\r\n"))
                        return;
                    lastRequest = m_buffer.take(socket);
                    if (lastRequest.startsWith("GET /hang"))
                        return;
                    const QByteArray path = lastRequest.split(' ').value(1);
                    if (scripted.contains(path)) {
                        QByteArray bytes = scripted.value(path);
                        const bool stall = bytes.endsWith(QByteArray("\0stall", 6));
                        bytes.chop(6);
                        socket->write(bytes);
                        if (!stall)
                            socket->disconnectFromHost();
                        return;
                    }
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
    QHash<QByteArray, QByteArray> scripted;

private:
    QHash<QSslSocket*, QByteArray> m_buffer;
};

// A download's owner that gives up from inside the sink's own call, as the answer is still arriving.
class GivingUpSink final : public DownloadSink {
public:
    enum class When { AtTheHead, OnDataThenRefuse, OnDataThenGoOn };
    GivingUpSink(AbortSignal& abort, When when) : m_abort(abort), m_when(when) {}
    bool onHead(int, const HttpHeaders&, std::optional<qint64>) override
    {
        if (m_when == When::AtTheHead)
            m_abort.abort(); // ends the download, and this sink with it
        return true;
    }
    bool onData(QByteArrayView) override
    {
        const bool goOn = m_when == When::OnDataThenGoOn;
        m_abort.abort(); // ends the download, and this sink with it
        return goOn;
    }

private:
    AbortSignal& m_abort;
    When m_when;
};

HttpRequest get(const QUrl& url)
{
    HttpRequest r;
    r.url = url;
    r.headers = {{"Authorization", "Bearer loopback-token"}};
    return r;
}
} // namespace

} // namespace tst_qttransport
Q_DECLARE_METATYPE(tst_qttransport::GivingUpSink::When)
namespace tst_qttransport {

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

    // A head that arrived is no answer until its body has too, whole and within the request's cap.
    void brokenOrOversizedBodies_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<QString>("expected"); // the error's beginning, or "ok:" and the body

        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n";
        const QByteArray close("\0close", 6);
        const QByteArray stall("\0stall", 6);
        QTest::newRow("closed mid-body") << head + "Content-Length: 100\r\n\r\n0123456789" + close << qint64(1024)
                                         << QStringLiteral("Respuesta incompleta: ");
        QTest::newRow("shorter than its length, then closed")
            << head + "Content-Length: 100\r\nConnection: close\r\n\r\n0123456789" + close << qint64(1024)
            << QStringLiteral("Respuesta incompleta: ");
        QTest::newRow("stalls mid-body") << head + "Content-Length: 100\r\n\r\n0123456789" + stall << qint64(1024)
                                         << QStringLiteral("Respuesta incompleta: el cuerpo dejó de llegar");
        QTest::newRow("declared over the cap") << head + "Content-Length: 4096\r\n\r\n" + QByteArray(4096, 'x') + close
                                               << qint64(1024) << QStringLiteral("answer over 1 KiB refused");
        QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 8; ++i)
            chunked += "200\r\n" + QByteArray(512, 'y') + "\r\n";
        chunked += "0\r\n\r\n";
        QTest::newRow("no length, grows over the cap") << chunked + close << qint64(1024)
                                                       << QStringLiteral("answer over 1 KiB refused");
        QTest::newRow("exactly the cap") << head + "Content-Length: 1024\r\n\r\n" + QByteArray(1024, 'z') + close
                                         << qint64(1024) << QStringLiteral("ok:") + QString(1024, QLatin1Char('z'));
        // Content-Length counts the encoded bytes: a compressed answer is not measured against it.
        const QByteArray plain(3000, 'a');
        const QByteArray deflated = qCompress(plain).mid(4);
        QTest::newRow("compressed, longer once decoded")
            << head + "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(deflated.size()) + "\r\n\r\n" +
                   deflated + close
            << qint64(4096) << QStringLiteral("ok:") + QString::fromLatin1(plain);
        QTest::newRow("an error status is an answer")
            << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\nnope") + close << qint64(1024)
            << QStringLiteral("ok:nope");
    }
    void brokenOrOversizedBodies()
    {
        QFETCH(QByteArray, answer);
        QFETCH(qint64, cap);
        QFETCH(QString, expected);
        LoopbackHttps server(pki.trustedServer);
        server.scripted.insert("/answer", answer);
        QtTransport transport({pki.ca}, 300);
        HttpRequest request = get(server.url(QStringLiteral("/answer")));
        request.maxBodyBytes = cap;
        auto r = waitForTask(transport.send(request, nullptr));
        if (expected.startsWith(u"ok:")) {
            QVERIFY2(r.ok(), qPrintable(r.errorMessage()));
            QCOMPARE(r.value().text(), expected.mid(3));
        } else {
            QVERIFY2(!r.ok(), "a broken answer came back as a success");
            QVERIFY2(r.errorMessage().startsWith(expected), qPrintable(r.errorMessage()));
        }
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

    // The download ends inside the sink's call (its awaiter done, its frame and then its sink freed at once); the
    // reply's handlers that were running must not touch either afterwards.
    void downloadGivenUpFromItsSink_data()
    {
        QTest::addColumn<GivingUpSink::When>("when");
        QTest::newRow("at the head") << GivingUpSink::When::AtTheHead;
        QTest::newRow("on data, refusing it") << GivingUpSink::When::OnDataThenRefuse;
        QTest::newRow("on data, taking more") << GivingUpSink::When::OnDataThenGoOn;
    }
    void downloadGivenUpFromItsSink()
    {
        QFETCH(GivingUpSink::When, when);
        LoopbackHttps server(pki.trustedServer);
        server.scripted.insert("/file", "HTTP/1.1 200 OK\r\nContent-Length: 300000\r\n\r\n" + QByteArray(300000, 'x') +
                                            QByteArray("\0close", 6));
        QtTransport transport({pki.ca});
        AbortSignal abort;
        auto sink = std::make_unique<GivingUpSink>(abort, when);
        std::optional<Status> result;
        QCoro::connect(transport.get(server.url(QStringLiteral("/file")), *sink, &abort), this, [&](const Status& s) {
            result = s;
            sink.reset();
        });
        QTRY_VERIFY(result);
        QCOMPARE(result->errorMessage(), QStringLiteral("Request canceled"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestQtTransport)

} // namespace tst_qttransport
#include "tst_qttransport.moc"
