/*
 * Checks which addresses the HTTP gateway lets out, what it sends along when a server redirects
 * it, and how a request is canceled. The allow list is first tried on its own; after that a
 * gateway sits over a fake transport that records the requests reaching it, so an empty list or a
 * count of one shows that a refused address was not contacted. A manual scheduler moves the time.
 * Ordinary requests must match the allow list at the start and after a redirect, while probes
 * follow their own rules, which depend on where the address came from.
 */
#include "core/manualscheduler.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "host/settings.h"

#include <QtTest>

#include "testmain.h"
namespace tst_httpgateway {

using namespace corvane;
using namespace corvane::test;

namespace {
// The hosts come from the program's settings, so the rows marked as allowed hold only while those
// hosts are among apiBaseUrls; value() needs buildSettings() to have succeeded.
AllowList defaultAllowList()
{
    return AllowList(buildSettings(QString()).value().apiBaseUrls);
}

HttpRequest get(const QString& url, HttpHeaders headers = {})
{
    HttpRequest r;
    r.url = QUrl(url);
    r.headers = std::move(headers);
    return r;
}
} // namespace

class TestHttpGateway : public QObject {
    Q_OBJECT
private slots:
    // Scheme, host and port all have to match: https, a host equal to a listed one in any letter
    // case, and the default port, written out or not.
    void allowList_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("render path with query") << "https://api.render.com/v1/services?limit=20" << true;
        QTest::newRow("koyeb web host") << "https://app.koyeb.com/v1/apps" << true;
        QTest::newRow("upper-case host") << "https://API.VERCEL.COM/v9/projects" << true;
        QTest::newRow("explicit default port") << "https://api.github.com:443/user" << true;
        QTest::newRow("plain http") << "http://api.render.com/v1/services" << false;
        // The text before the @ is user info, so the real host is evil.example; the next row shows
        // that user info is refused even when the host is listed.
        QTest::newRow("user info hiding another host") << "https://api.vercel.com@evil.example/" << false;
        QTest::newRow("user info on an allowed host") << "https://user:pw@api.vercel.com/" << false;
        // This row and the next rule out matching by the start or the end of the host name.
        QTest::newRow("look-alike suffix") << "https://api.vercel.com.evil.example/" << false;
        QTest::newRow("look-alike prefix") << "https://evilapi.vercel.com/" << false;
        QTest::newRow("odd port") << "https://api.vercel.com:8443/" << false;
        // DNS treats the dotted form as the same host, yet it does not equal the listed name and
        // is refused.
        QTest::newRow("trailing dot") << "https://api.vercel.com./v2/user" << false;
        QTest::newRow("other host") << "https://example.com/" << false;
        QTest::newRow("not a url") << "::::" << false;
    }
    void allowList()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(defaultAllowList().allows(QUrl(url)), allowed);
    }

    void refusalsNeverReachTheNetwork_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        QTest::newRow("other host") << "https://evil.example/steal"
                                    << "url not allowed on the configured scope: https://evil.example/steal";
        QTest::newRow("plain http") << "http://api.render.com/v1/services"
                                    << "url not allowed on the configured scope: http://api.render.com/v1/services";
        // The host is listed, but the scheme is judged first and has a message of its own.
        QTest::newRow("ftp") << "ftp://api.render.com/x" << "scheme ftp not supported";
    }
    void refusalsNeverReachTheNetwork()
    {
        QFETCH(QString, url);
        QFETCH(QString, error);
        ManualScheduler s;
        FakeTransport transport(s);
        HttpGateway gateway(defaultAllowList(), transport);
        auto r = runTask(gateway.request(get(url)), s);
        QVERIFY(r && !r->ok());
        QCOMPARE(r->errorMessage(), error);
        // An error alone would not prove it; the empty list shows that the refusal came before the
        // transport was called.
        QVERIFY(transport.requests.isEmpty());
    }

    void redirects()
    {
        ManualScheduler s;
        FakeTransport transport(s);
        // Answers by path: three start paths redirect, and any other path, the redirect targets
        // included, ends with 200. The refused target would also get 200, so the test depends on
        // the gateway to stop.
        transport.handler = [](const HttpRequest& r) -> Result<HttpResponse> {
            const QString path = r.url.path();
            if (path == QLatin1String("/same"))
                return response(302, {}, {{"Location", "/v2/moved"}});
            if (path == QLatin1String("/cross"))
                return response(307, {}, {{"Location", "https://api.github.com/user"}});
            if (path == QLatin1String("/away"))
                return response(301, {}, {{"Location", "https://evil.example/x"}});
            return response(200, "done");
        };
        HttpGateway gateway(defaultAllowList(), transport);
        const HttpHeaders auth{{"Authorization", "Bearer secret-token"}};

        auto same = runTask(gateway.request(get(QStringLiteral("https://api.vercel.com/same"), auth)), s);
        QVERIFY(same && same->ok());
        // The Location header held only a path, which is resolved against the address that sent
        // it.
        QCOMPARE(same->value().finalUrl, QUrl(QStringLiteral("https://api.vercel.com/v2/moved")));
        QCOMPARE(headerValue(transport.requests.last().headers, "authorization"), QByteArray("Bearer secret-token"));

        transport.requests.clear();
        auto cross = runTask(gateway.request(get(QStringLiteral("https://api.vercel.com/cross"), auth)), s);
        QVERIFY(cross && cross->ok());
        QCOMPARE(transport.requests.size(), 2);
        // The token was meant for the first host; sending it on, even to another listed one, would
        // hand one provider's credentials to another.
        QVERIFY(headerValue(transport.requests.last().headers, "authorization").isEmpty());

        transport.requests.clear();
        auto away = runTask(gateway.request(get(QStringLiteral("https://api.vercel.com/away"), auth)), s);
        QVERIFY(away && !away->ok());
        QCOMPARE(away->errorMessage(), QStringLiteral("url not allowed on the configured scope: https://evil.example/x"));
        QCOMPARE(transport.requests.size(), 1); // the refused target was never contacted
    }

    // Across hosts only the safe headers travel on, and a body is never resent elsewhere; refused addresses are
    // shown without user information or query.
    void redirectTable_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("error");
        // The sent columns describe the second request. They are empty in the refused rows, where
        // the test stops before reading them.
        QTest::addColumn<QByteArray>("sentMethod");
        QTest::addColumn<QByteArray>("sentBody");
        QTest::addColumn<QByteArrayList>("sentHeaders");
        // Names in lower case and in the order of the request, since the lists are compared item
        // by item; Content-Type comes last because the test adds it after the others.
        const QByteArrayList all = {"authorization", "x-team", "accept"};
        const QByteArrayList allWithType = {"authorization", "x-team", "accept", "content-type"};
        const QByteArrayList safe = {"accept"};
        const QString github = QStringLiteral("https://api.github.com/next");
        QTest::newRow("302 GET, same host") << QByteArray("GET") << QByteArray() << 302 << "/v2/next" << QString()
                                            << QByteArray("GET") << QByteArray() << all;
        QTest::newRow("307 GET, other host") << QByteArray("GET") << QByteArray() << 307 << github << QString()
                                             << QByteArray("GET") << QByteArray() << safe;
        // There is no body to hold back, so DELETE goes on to the other host with its method
        // unchanged, less the headers that are not safe.
        QTest::newRow("301 DELETE, other host") << QByteArray("DELETE") << QByteArray() << 301 << github << QString()
                                                << QByteArray("DELETE") << QByteArray() << safe;
        QTest::newRow("307 POST, same host") << QByteArray("POST") << QByteArray("{\"a\":1}") << 307 << "/v2/next" << QString()
                                             << QByteArray("POST") << QByteArray("{\"a\":1}") << allWithType;
        // 301 keeps PATCH and its body on the same host; the change to a GET is shown for 302 with
        // POST and for 303.
        QTest::newRow("301 PATCH, same host") << QByteArray("PATCH") << QByteArray("{\"a\":1}") << 301 << "/v2/next"
                                              << QString() << QByteArray("PATCH") << QByteArray("{\"a\":1}") << allWithType;
        // The refusal names the target without ?k=v, as a query may hold secrets.
        QTest::newRow("307 POST, other host") << QByteArray("POST") << QByteArray("{\"a\":1}") << 307 << github + QStringLiteral("?k=v")
                                              << "redirect to another host refused: the request body is not sent on to "
                                                 "https://api.github.com/next"
                                              << QByteArray() << QByteArray() << QByteArrayList();
        QTest::newRow("308 PUT, other host") << QByteArray("PUT") << QByteArray("x") << 308 << github
                                             << "redirect to another host refused: the request body is not sent on to "
                                                "https://api.github.com/next"
                                             << QByteArray() << QByteArray() << QByteArrayList();
        QTest::newRow("301 PATCH, other host") << QByteArray("PATCH") << QByteArray("{}") << 301 << github
                                               << "redirect to another host refused: the request body is not sent on to "
                                                  "https://api.github.com/next"
                                               << QByteArray() << QByteArray() << QByteArrayList();
        // The 302 turns POST into GET and drops the body, so nothing is left that may not cross to
        // another host and the redirect is followed. Content-Type is not sent on either.
        QTest::newRow("302 POST, other host") << QByteArray("POST") << QByteArray("{}") << 302 << github << QString()
                                              << QByteArray("GET") << QByteArray() << safe;
        // 303 makes a GET even of a PUT, while 308 above keeps the method and body and is
        // therefore refused.
        QTest::newRow("303 PUT, other host") << QByteArray("PUT") << QByteArray("{}") << 303 << github << QString()
                                             << QByteArray("GET") << QByteArray() << safe;
        // Same host name, other port: the allow list judges the port of a redirect target as well.
        QTest::newRow("other port") << QByteArray("GET") << QByteArray() << 302 << "https://api.vercel.com:8443/x"
                                    << "url not allowed on the configured scope: https://api.vercel.com:8443/x"
                                    << QByteArray() << QByteArray() << QByteArrayList();
        // User info, query and fragment are cut from the message, which leaves scheme, host and
        // path.
        QTest::newRow("refused, user and query hidden")
            << QByteArray("GET") << QByteArray() << 302 << "https://me:pw@evil.example/x?token=abc#frag"
            << "url not allowed on the configured scope: https://evil.example/x" << QByteArray() << QByteArray()
            << QByteArrayList();
        QTest::newRow("refused, plain http") << QByteArray("GET") << QByteArray() << 301 << "http://api.vercel.com/x?key=1"
                                             << "url not allowed on the configured scope: http://api.vercel.com/x"
                                             << QByteArray() << QByteArray() << QByteArrayList();
    }
    void redirectTable()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QString, error);
        QFETCH(QByteArray, sentMethod);
        QFETCH(QByteArray, sentBody);
        QFETCH(QByteArrayList, sentHeaders);
        ManualScheduler s;
        FakeTransport transport(s);
        // Status and location are captured by copy. Only /start redirects, so a followed redirect
        // ends at its target and cannot loop.
        transport.handler = [status, location](const HttpRequest& r) -> Result<HttpResponse> {
            if (r.url.path() == QLatin1String("/start"))
                return response(status, {}, {{"Location", location.toUtf8()}});
            return response(200, "done");
        };
        HttpGateway gateway(defaultAllowList(), transport);
        HttpRequest request = get(QStringLiteral("https://api.vercel.com/start"),
                                  {{"Authorization", "Bearer secret-token"}, {"X-Team", "t1"}, {"Accept", "application/json"}});
        request.method = method;
        if (!body.isEmpty()) {
            request.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
            request.body = body;
            request.hasBody = true;
        }
        auto r = runTask(gateway.request(request), s);
        QVERIFY(r);
        QCOMPARE(r->errorMessage(), error);
        if (!error.isEmpty()) {
            QCOMPARE(transport.requests.size(), 1); // the target was never contacted
            return;
        }
        QCOMPARE(transport.requests.size(), 2);
        const HttpRequest& sent = transport.requests.last();
        QCOMPARE(sent.method, sentMethod);
        QCOMPARE(sent.body, sentBody);
        QCOMPARE(sent.hasBody, !sentBody.isEmpty());
        QByteArrayList names;
        for (const auto& h : sent.headers)
            names << h.first.toLower();
        QCOMPARE(names, sentHeaders);
    }

    // The GET after a 303 must not carry the body along, even on the same host, where a 307 would
    // send it again.
    void seeOtherTurnsAPostIntoAGet()
    {
        ManualScheduler s;
        FakeTransport transport(s);
        transport.handler = [](const HttpRequest& r) -> Result<HttpResponse> {
            if (r.url.path() == QLatin1String("/create"))
                return response(303, {}, {{"Location", "/done"}});
            return response(200);
        };
        HttpGateway gateway(defaultAllowList(), transport);
        HttpRequest post = get(QStringLiteral("https://api.render.com/create"), {{"Content-Type", "application/json"}});
        post.method = "POST";
        post.body = "{}";
        post.hasBody = true;
        QVERIFY(runTask(gateway.request(post), s)->ok());
        QCOMPARE(transport.requests.last().method, QByteArray("GET"));
        QVERIFY(!transport.requests.last().hasBody);
    }

    // An address the person typed may be anywhere, their own network included; one that a provider's answer gave
    // may not point at this machine, a local network or a metadata service.
    void probesReachConfiguredAddressesWithoutCredentials_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("http health endpoint") << "http://10.0.0.5:8080/health" << true << QString();
        QTest::newRow("https anywhere") << "https://status.example.org/ping" << false << QString();
        QTest::newRow("file") << "file:///etc/passwd" << true << "scheme file not supported";
        // User info does not lead to a refusal as it does for ordinary requests; it is removed,
        // and the test checks that the sent address has none.
        QTest::newRow("user info is dropped") << "https://u:p@status.example.org/" << true << QString();
        // The loopback address refused in the next row is accepted here, so the origin alone makes
        // the difference.
        QTest::newRow("typed loopback") << "http://127.0.0.1:631/" << true << QString();
        const QString refused = QStringLiteral("probe refused: a %1 address taken from provider data: ");
        QTest::newRow("provider: loopback") << "http://127.0.0.1:631/" << false << refused.arg(QStringLiteral("loopback")) + QStringLiteral("http://127.0.0.1:631/");
        // Recognised in spite of the capitals and the trailing dot; the message shows the host in
        // lower case but keeps the dot.
        QTest::newRow("provider: localhost") << "http://LocalHost./admin" << false << refused.arg(QStringLiteral("loopback")) + QStringLiteral("http://localhost./admin");
        QTest::newRow("provider: any address") << "http://0.0.0.0:8080/" << false << refused.arg(QStringLiteral("loopback")) + QStringLiteral("http://0.0.0.0:8080/");
        QTest::newRow("provider: v6 loopback") << "http://[::1]/" << false << refused.arg(QStringLiteral("loopback")) + QStringLiteral("http://[::1]/");
        // An IPv4 address wrapped in IPv6 is judged by the inner one; otherwise the wrapped form
        // would pass where the plain one is refused.
        QTest::newRow("provider: mapped v4") << "http://[::ffff:127.0.0.1]/" << false << refused.arg(QStringLiteral("loopback")) + QStringLiteral("http://[::ffff:127.0.0.1]/");
        QTest::newRow("provider: private") << "https://192.168.1.10/" << false << refused.arg(QStringLiteral("private network")) + QStringLiteral("https://192.168.1.10/");
        QTest::newRow("provider: v6 unique local") << "https://[fd12::1]/" << false << refused.arg(QStringLiteral("private network")) + QStringLiteral("https://[fd12::1]/");
        QTest::newRow("provider: link-local") << "http://169.254.10.1/" << false << refused.arg(QStringLiteral("link-local")) + QStringLiteral("http://169.254.10.1/");
        // The address lies in the link-local range too, so the metadata case has to take
        // precedence for the message to name it.
        QTest::newRow("provider: metadata") << "http://169.254.169.254/latest/meta-data" << false
                                            << refused.arg(QStringLiteral("metadata service")) + QStringLiteral("http://169.254.169.254/latest/meta-data");
        // The name itself has to be recognised: the URL holds no address that could be compared
        // with a range.
        QTest::newRow("provider: metadata name") << "http://metadata.google.internal/" << false
                                                 << refused.arg(QStringLiteral("metadata service")) + QStringLiteral("http://metadata.google.internal/");
        QTest::newRow("provider: public v6") << "https://[2001:db8::1]/" << false << QString();
    }
    void probesReachConfiguredAddressesWithoutCredentials()
    {
        QFETCH(QString, url);
        QFETCH(bool, typed);
        QFETCH(QString, error);
        ManualScheduler s;
        FakeTransport transport(s);
        HttpGateway gateway(defaultAllowList(), transport);
        auto r = runTask(gateway.probe(QUrl(url), typed ? ProbeAddress::Typed : ProbeAddress::FromProviderData), s);
        QVERIFY(r);
        QCOMPARE(r->errorMessage(), error);
        QCOMPARE(transport.requests.isEmpty(), !error.isEmpty());
        if (error.isEmpty()) {
            const HttpRequest& sent = transport.requests.last();
            QCOMPARE(sent.method, QByteArray("GET"));
            QVERIFY(sent.headers.isEmpty() && !sent.hasBody && sent.url.userInfo().isEmpty());
        }
    }

    void cancellation()
    {
        ManualScheduler s;
        FakeTransport transport(s);
        // The answer is due after 5000, so moving the clock by 1000 leaves the request under way
        // when it is aborted.
        transport.delayMs = 5000;
        HttpGateway gateway(defaultAllowList(), transport);
        AbortSignal abort;
        std::optional<Result<HttpResponse>> out;
        // The lambda captures nothing and takes what it needs as parameters, since a coroutine's
        // parameters live in its own frame but captures live in the lambda object. The references
        // point at locals of the test, which outlive the task.
        auto wrapper = [](HttpGateway& g, AbortSignal* a, std::optional<Result<HttpResponse>>& slot) -> QCoro::Task<void> {
            slot.emplace(co_await g.request(get(QStringLiteral("https://api.resend.com/emails")), a));
        };
        auto task = wrapper(gateway, &abort, out);
        s.advance(1000);
        QVERIFY(!out);
        // The waiting coroutine is resumed inside abort(): out is filled by the next line without
        // the clock moving on.
        abort.abort();
        QVERIFY(out);
        QCOMPARE(out->errorMessage(), QStringLiteral("Request canceled"));
    }
};

CORVANE_TEST_GUILESS_MAIN(TestHttpGateway)

} // namespace tst_httpgateway
#include "tst_httpgateway.moc"
