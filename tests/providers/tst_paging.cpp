// Every client's lists read whole, as each service pages them: one table of services answering several pages (the
// last one short), a cursor that repeats, a list past the caps; and a cut answer, a web page and the token hint for
// every client.
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/github/githubclient.h"
#include "providers/koyeb/koyebclient.h"
#include "providers/providererror.h"
#include "providers/render/renderclient.h"
#include "providers/resend/resendclient.h"
#include "providers/vercel/vercelclient.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QtTest>
#include "providers/github/key.h"
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_paging {

using namespace corvane;
using namespace corvane::test;

namespace {
const QString kToken = QStringLiteral("paging-secret-token");

QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// A service holding `total` items, answering pages of `pageSize` in its own paging style. `stuck`: its cursor stops
// moving after the first page (it answers the second page again and again).
struct Service {
    // Decides both how the query is read for the start and which envelope wraps the items. A name
    // that no branch knows starts at item 0 and is answered as a bare array, as github is.
    QString style;
    int total = 0;
    // The service's own size: a limit in the request is not looked at. The expected counts below
    // rest on the 100 that listsAreReadWhole passes.
    int pageSize = 100;
    // Each style gets stuck in its own way: vercel, render and github repeat a cursor, koyeb-count
    // overstates its count, while koyeb and resend ignore the flag.
    bool stuck = false;

    // Item 7 is "item-00007". The five characters of "item-" are what the resend branch of
    // answer() cuts off to get the number back, so the prefix and that cut change together.
    QJsonObject item(int i) const { return {{QStringLiteral("id"), QStringLiteral("item-%1").arg(i, 5, 10, QLatin1Char('0'))},
                                            {QStringLiteral("name"), QStringLiteral("n%1").arg(i)}}; }

    // Turns the query into a start index, cuts the slice from "first" up to but not including
    // "end", then wraps it the way the style does. It keeps no memory between calls, so the
    // client's own cursor is what moves the list on.
    HttpResponse answer(const HttpRequest& r) const
    {
        const QUrlQuery q(r.url);
        int first = 0;
        // A vercel cursor is "p" and a page number: "p2" with pages of 100 starts at item 200. It
        // may come as "from" or "until"; with neither, the first page is answered.
        if (style == u"vercel") {
            const QString cursor = q.hasQueryItem(QStringLiteral("from")) ? q.queryItemValue(QStringLiteral("from"))
                                                                          : q.queryItemValue(QStringLiteral("until"));
            first = cursor.isEmpty() ? 0 : cursor.mid(1).toInt() * pageSize;
        } else if (style == u"render") {
            first = q.queryItemValue(QStringLiteral("cursor")).isEmpty() ? 0 : q.queryItemValue(QStringLiteral("cursor")).mid(1).toInt();
        } else if (style.startsWith(u"koyeb")) {
            first = q.queryItemValue(QStringLiteral("offset")).toInt();
        } else if (style == u"resend") {
            const QString after = q.queryItemValue(QStringLiteral("after"));
            // The cursor is the id of the last item read, so the page starts one after it:
            // "item-00099" gives 99 and starts at 100.
            first = after.isEmpty() ? 0 : after.mid(5).toInt() + 1;
        } else if (style == u"github") {
            // Pages count from 1. No "page" reads as 0 and would give -1, which max() lifts to the
            // first page; page 3 starts at item 200.
            first = std::max(0, q.queryItemValue(QStringLiteral("page")).toInt() - 1) * pageSize;
        }
        // With 230 items and a start of 200 the end is 230 and nothing remains. A start at or past
        // the total leaves the loop below without a turn, which is how an empty page comes about.
        const int end = std::min(total, first + pageSize);
        const bool more = end < total;
        QJsonArray items;
        // In render's style every entry has a cursor of its own, the index after it, counted in
        // items and not in pages. When stuck they all say "c100", so the second page ends on the
        // very cursor that led to it.
        for (int i = first; i < end; ++i)
            items.append(style == u"render" ? QJsonValue(QJsonObject{{QStringLiteral("cursor"), QStringLiteral("c%1").arg(stuck ? pageSize : i + 1)},
                                                                     {QStringLiteral("service"), item(i)}})
                                            : QJsonValue(item(i)));
        const int nextPage = stuck ? 1 : end / pageSize;
        if (style == u"vercel")
            return response(200, json(QJsonObject{{QStringLiteral("projects"), items},
                                                  {QStringLiteral("pagination"),
                                                   QJsonObject{{QStringLiteral("count"), items.size()},
                                                               {QStringLiteral("next"), more ? QJsonValue(QStringLiteral("p%1").arg(nextPage)) : QJsonValue()}}}}));
        if (style == u"render")
            return response(200, json(items));
        if (style == u"koyeb")
            return response(200, json(QJsonObject{{QStringLiteral("services"), items}, {QStringLiteral("has_next"), more}}));
        // This style gives a total instead of a flag. The stuck total of a million cannot be
        // reached with 1000 items, so only an empty page can end the list before the caps.
        if (style == u"koyeb-count")
            return response(200, json(QJsonObject{{QStringLiteral("secrets"), items}, {QStringLiteral("count"), stuck ? 1000000 : total},
                                                  {QStringLiteral("offset"), first}, {QStringLiteral("limit"), pageSize}}));
        if (style == u"resend")
            return response(200, json(QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), items},
                                                  {QStringLiteral("has_more"), more}}));
        // The next page travels in the Link header, not in the body, and the header is left out on
        // the last page. Stuck, it names page 2 even on page 2.
        HttpHeaders link;
        if (more)
            link.append({"Link", QStringLiteral("<https://api.github.com/user/repos?per_page=100&page=%1>; rel=\"next\"")
                                     .arg(stuck ? 2 : end / pageSize + 1)
                                     .toLatin1()});
        return response(200, json(items), link);
    }
};

// Members are built in the order they stand here and each takes references to earlier ones, so the
// clock comes first, then transport, gateway, request and the clients; moving one up would hand
// out something not yet built.
struct Fixture {
    ManualScheduler time;
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({{QStringLiteral("vercel"), QUrl(QStringLiteral("https://api.vercel.com"))},
                                   {QStringLiteral("render"), QUrl(QStringLiteral("https://api.render.com/v1"))},
                                   {QStringLiteral("koyeb"), QUrl(QStringLiteral("https://app.koyeb.com/v1"))},
                                   {QStringLiteral("resend"), QUrl(QStringLiteral("https://api.resend.com"))},
                                   {QStringLiteral("github"), QUrl(QStringLiteral("https://api.github.com"))}}),
                        transport};
    RequestWithBackoff request{gateway, time, time};
    VercelClient vercel{request, QUrl(QStringLiteral("https://api.vercel.com"))};
    RenderClient render{request, QUrl(QStringLiteral("https://api.render.com/v1"))};
    KoyebClient koyeb{request, QUrl(QStringLiteral("https://app.koyeb.com/v1"))};
    ResendClient resend{request, QUrl(QStringLiteral("https://api.resend.com"))};
    GitHubClient github{request, QUrl(QStringLiteral("https://api.github.com"))};

    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 60); }
};

// What a listing came to: its ids, whether more remained, or its failure.
struct Outcome {
    QStringList ids;
    bool more = false;
    std::optional<Error> error;
};

// Brings lists of different item types to one Outcome, so a single test body can serve every
// service; all it asks of an item is an id. The task is taken by value and lives in this
// coroutine's frame while it is awaited.
template <class Item> QCoro::Task<Outcome> outcome(QCoro::Task<Result<Listed<Item>>> work)
{
    const Result<Listed<Item>> r = co_await std::move(work);
    Outcome o;
    if (!r) {
        o.error = r.error();
        co_return o;
    }
    // An item without an id is entered as "0", the size of its empty id. It still counts as read,
    // and two of them trip the check for duplicates.
    for (const Item& i : r.value())
        o.ids.append(i.id.isEmpty() ? QString::number(i.id.size()) : i.id);
    o.more = r.value().more;
    co_return o;
}

// The list each style is read through.
QCoro::Task<Outcome> readList(Fixture& f, const QString& style)
{
    if (style == u"vercel")
        return outcome(f.vercel.listProjects(kToken));
    if (style == u"render")
        return outcome(f.render.listServices(kToken));
    if (style == u"koyeb")
        return outcome(f.koyeb.listServices(kToken));
    // koyeb stands twice: its services are paged by "has_next", its secrets by a count, so both
    // ways are read through the one client.
    if (style == u"koyeb-count")
        return outcome(f.koyeb.listSecrets(kToken));
    if (style == u"resend")
        return outcome(f.resend.listDomains(kToken));
    return outcome(f.github.listRepos(kToken));
}

// Each name is at once a row label, a branch in Service::answer and a branch in readList; a new
// style needs all three.
const QStringList kStyles{QStringLiteral("vercel"), QStringLiteral("render"), QStringLiteral("koyeb"), QStringLiteral("koyeb-count"),
                          QStringLiteral("resend"), QStringLiteral("github")};
} // namespace

class TestPaging : public QObject {
    Q_OBJECT
private slots:
    void listsAreReadWhole_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("stuck");
        QTest::addColumn<int>("items");    // read
        QTest::addColumn<int>("requests"); // made
        QTest::addColumn<bool>("more");    // said to hold more than was read
        for (const QString& style : kStyles) {
            const QByteArray name = style.toLatin1();
            // Render says nothing of the end but a short page: a list of full pages costs one empty page more.
            const int fullPagesEnd = style == u"render" ? 3 : 2;
            QTest::addRow("%s: three pages, the last short", name.constData()) << style << 230 << false << 230 << 3 << false;
            QTest::addRow("%s: one short page", name.constData()) << style << 7 << false << 7 << 1 << false;
            QTest::addRow("%s: empty", name.constData()) << style << 0 << false << 0 << 1 << false;
            // For the styles that tell the end, item 200 of 200 makes "more" false on the second
            // page, so no third request is due.
            QTest::addRow("%s: exactly full pages", name.constData()) << style << 200 << false << 200 << fullPagesEnd << false;
            // Both caps are expected to be met at once. With pages of 100 that holds only while
            // kMaxItems falls within the last page that kMaxRequests allows, and while 5000 lies
            // above it.
            QTest::addRow("%s: past the caps", name.constData()) << style << 5000 << false << paging::kMaxItems << paging::kMaxRequests << true;
        }
        // Where the service hands the cursor back, one it already gave stops the list, marked as holding more; a
        // count that promises more than the pages hold stops at the first empty page.
        QTest::newRow("vercel: a cursor that repeats") << QStringLiteral("vercel") << 1000 << true << 200 << 2 << true;
        QTest::newRow("render: a cursor that repeats") << QStringLiteral("render") << 1000 << true << 200 << 2 << true;
        QTest::newRow("github: a next link that repeats") << QStringLiteral("github") << 1000 << true << 200 << 2 << true;
        // Ten full pages bring the 1000 items and the eleventh comes back empty; the caps must
        // leave room for these 11 requests.
        QTest::newRow("koyeb: a count past the items") << QStringLiteral("koyeb-count") << 1000 << true << 1000 << 11 << true;
    }
    void listsAreReadWhole()
    {
        QFETCH(QString, style);
        QFETCH(int, total);
        QFETCH(bool, stuck);
        Fixture f;
        Service service{style, total, 100, stuck};
        f.transport.handler = [&service](const HttpRequest& r) { return Result<HttpResponse>(service.answer(r)); };
        const Outcome o = f.run(readList(f, style));
        QVERIFY2(!o.error, qPrintable(o.error ? o.error->message : QString()));
        QTEST(int(o.ids.size()), "items");
        QTEST(int(f.transport.requests.size()), "requests");
        QTEST(o.more, "more");
        // In the service's order, none twice.
        QCOMPARE(QSet<QString>(o.ids.cbegin(), o.ids.cend()).size(), o.ids.size());
        // Starting at item 0 with the right count and no duplicate rules out a skipped first page.
        // An empty list has no first() to ask for.
        if (!o.ids.isEmpty())
            QCOMPARE(o.ids.first(), service.item(0).value(QStringLiteral("id")).toString());
    }

    // A connection cut mid-answer is a failure, never an empty (healthy-looking) list; so is a body that does not
    // read as JSON, and an HTML page that answered instead of the service.
    void cutOrForeignAnswersFail_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentLength");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("says");
        for (const QString& style : kStyles) {
            const QByteArray name = style.toLatin1();
            // As JSON this body is whole and its lists are empty; only the promised 4096 bytes
            // give the cut away. The expected text stops after an open bracket, since only part of
            // the message is matched.
            QTest::addRow("%s: shorter than its Content-Length", name.constData())
                << style << QByteArray("{\"data\":[],\"projects\":[],\"services\":[],\"secrets\":[]}") << QByteArray("4096")
                << QByteArray("application/json") << QStringLiteral("respuesta incompleta (llegaron");
            QTest::addRow("%s: cut mid-JSON", name.constData()) << style << QByteArray("[{\"id\":\"a\"},{\"id\":") << QByteArray()
                                                   << QByteArray("application/json") << QStringLiteral("respuesta incompleta (el cuerpo no es JSON");
            QTest::addRow("%s: empty body", name.constData()) << style << QByteArray() << QByteArray() << QByteArray("application/json")
                                                 << QStringLiteral("respuesta incompleta (el cuerpo llegó vacío)");
            QTest::addRow("%s: a portal's page", name.constData()) << style << QByteArray("<html><body><h1>Sign in to the Wi-Fi</h1></body></html>")
                                                      << QByteArray() << QByteArray("text/html")
                                                      << QStringLiteral("de una página web, no de la API");
        }
    }
    void cutOrForeignAnswersFail()
    {
        QFETCH(QString, style);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentLength);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, says);
        Fixture f;
        f.transport.handler = [&](const HttpRequest&) {
            HttpHeaders h{{"Content-Type", contentType}};
            if (!contentLength.isEmpty())
                h.append({"Content-Length", contentLength});
            return Result<HttpResponse>(response(200, body, h));
        };
        const Outcome o = f.run(readList(f, style));
        QVERIFY2(o.error, "a cut answer read as a list");
        QVERIFY2(o.error->message.contains(says), qPrintable(o.error->message));
        QVERIFY(!o.error->message.contains(kToken));
    }

    // The token hint follows the status the service answered, never digits that happen to be in a message, and never
    // a proxy's page; the service's own message stays after the status.
    void tokenHintByStatusOnly_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<bool>("hint");
        QTest::addColumn<QString>("keeps"); // part of the shown message when no hint
        QTest::newRow("401 from the service") << 401 << QByteArray("{\"message\":\"invalid token\"}") << QByteArray("application/json") << true << QString();
        QTest::newRow("403 from the service") << 403 << QByteArray("{\"message\":\"forbidden\"}") << QByteArray("application/json") << true << QString();
        // The digits 401 stand in the body only; the status is 500, so no hint may come.
        QTest::newRow("500 whose body names 401") << 500 << QByteArray("{\"message\":\"upstream said 401 once\"}") << QByteArray("application/json")
                                                 << false << QStringLiteral("upstream said 401 once");
        // The request id 4031 contains 403, which a search in the text would take for a refusal.
        QTest::newRow("404 with a request id of 403s") << 404 << QByteArray("{\"message\":\"Service not found (req 4031)\"}")
                                                       << QByteArray("application/json") << false << QStringLiteral("Service not found (req 4031)");
        // The status alone would call for the hint; that an HTML page answered is what rules it
        // out, and what the page says is kept in the message.
        QTest::newRow("403 page of a firewall") << 403 << QByteArray("<html><title>Blocked</title><body>Access denied by policy</body></html>")
                                                << QByteArray("text/html") << false << QStringLiteral("Access denied by policy");
    }
    void tokenHintByStatusOnly()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(bool, hint);
        QFETCH(QString, keeps);
        // One entry for each provider rather than for each style: the hint belongs to the
        // ProviderInfo, so koyeb's second list would add nothing.
        const struct {
            QString style;
            const ProviderInfo& info;
        } clients[] = {{QStringLiteral("vercel"), vercel::providerInfo()}, {QStringLiteral("render"), render::providerInfo()},
                       {QStringLiteral("koyeb"), koyeb::providerInfo()},   {QStringLiteral("resend"), resend::providerInfo()},
                       {QStringLiteral("github"), github::providerInfo()}};
        for (const auto& c : clients) {
            Fixture f;
            f.transport.handler = [&](const HttpRequest&) {
                return Result<HttpResponse>(response(status, body, {{"Content-Type", contentType}}));
            };
            const Outcome o = f.run(readList(f, c.style));
            QVERIFY(o.error);
            const QString shown = providerErrorMessage(c.info, o.error);
            // One comparison serves both ways: with "hint" the text must be exactly the refusal
            // hint, without it anything else.
            QCOMPARE(shown == c.info.refusedHint, hint);
            if (!hint)
                QVERIFY2(shown.contains(keeps), qPrintable(c.style + QStringLiteral(": ") + shown));
        }
    }
};

CORVANE_TEST_GUILESS_MAIN(TestPaging)

} // namespace tst_paging
#include "tst_paging.moc"
