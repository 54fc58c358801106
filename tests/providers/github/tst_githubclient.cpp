/*
 * Runs a GitHubClient against scripted HTTP answers and checks what it sends, how it follows pages
 * and what it makes of good, odd and failed replies. Each Fixture stacks the client on a backoff
 * layer, a gateway that allows one host, and a fake transport that records the requests. Time
 * moves only through a manual scheduler, so a two-minute quota wait is stepped through exactly. A
 * test sets the transport's handler first, then runs a read, then inspects the result and the
 * recorded requests. Link parsing, the query options and the list helpers are checked as plain
 * functions, without traffic.
 */
#include "core/manualscheduler.h"
#include "core/net/requestwithbackoff.h"
#include "core/tokenfingerprint.h"
#include "faketransport.h"
#include "host/net/httpgateway.h"
#include "providers/github/githubqueries.h"
#include "providers/github/repos.h"
#include "tasks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

#include "testmain.h"
namespace tst_githubclient {

using namespace corvane;
using namespace corvane::test;
using namespace corvane::github;

namespace {
// failures() spells this same text out inside its canned body, so a change here has to be made
// there too, or the masking it expects no longer applies.
const QString kToken = QStringLiteral("ghp_secret-token-value");
const QString kBase = QStringLiteral("https://api.github.com");

// Lets a data row write its expected list as plain literals. An empty initializer list gives an
// empty QStringList, which the filter rows use for "nothing shown".
QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out.append(QString::fromUtf8(n));
    return out;
}

// QJsonDocument has separate constructors for arrays and objects, so the value is unpacked first.
// Whatever is not an array goes through toObject(), which turns a bare number or string into {}.
QByteArray json(const QJsonValue& v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// `count` repositories in the published shape, named from `first` on.
QJsonArray repos(int first, int count)
{
    QJsonArray out;
    // The index drives every varying field, so pages built from adjoining ranges never overlap:
    // repos(0, 100) ends at r99 and repos(100, 50) runs from r100 to r149. Odd indexes are
    // private.
    for (int i = first; i < first + count; ++i)
        out.append(QJsonObject{{QStringLiteral("id"), 1000 + i},
                               {QStringLiteral("name"), QStringLiteral("r%1").arg(i)},
                               {QStringLiteral("full_name"), QStringLiteral("octo/r%1").arg(i)},
                               {QStringLiteral("private"), i % 2 == 1},
                               {QStringLiteral("html_url"), QStringLiteral("https://github.com/octo/r%1").arg(i)},
                               {QStringLiteral("language"), QJsonValue::Null},
                               {QStringLiteral("default_branch"), QStringLiteral("main")}});
    return out;
}

// Members are constructed in the order they are declared, and each layer takes references to the
// ones above it: the transport needs the clock, the gateway the transport, the client the request
// layer. Reordering them would pass a constructor an object that does not exist yet. The gateway's
// allowed host and the client's base are both kBase and have to agree.
struct Fixture {
    ManualScheduler time;
    FakeTransport transport{time};
    HttpGateway gateway{AllowList({{QStringLiteral("github"), QUrl(kBase)}}), transport};
    RequestWithBackoff request{gateway, time, time};
    GitHubClient client{request, QUrl(kBase)};

    // Drives the task to its end on the manual clock and dereferences the outcome, so it suits
    // reads that finish. A test that must look at a read halfway steps the clock itself, as
    // spentQuotaWaitsUntilTheReset() does.
    template <typename T> T run(QCoro::Task<T>&& task) { return *runTask(std::move(task), time, 1000); }
    // Gives path and query as they would go over the wire. FullyEncoded keeps %2F and %20 visible;
    // a decoded path would make "octo/a%2Fb" look like three segments. The request at index i must
    // exist, since at() does not accept an index out of range.
    QString pathOf(qsizetype i) const
    {
        const QUrl u = transport.requests.at(i).url;
        return u.path(QUrl::FullyEncoded) + (u.hasQuery() ? QStringLiteral("?") + u.query(QUrl::FullyEncoded) : QString());
    }
    // Gives every following request the same reply until it is called again or the handler is
    // replaced. The lambda captures copies because it runs after this call has returned.
    void answer(QByteArray body, int status = 200, HttpHeaders headers = {})
    {
        transport.handler = [body, status, headers](const HttpRequest&) { return Result<HttpResponse>(response(status, body, headers)); };
    }
};
} // namespace

// Qt Test runs a slot once for each row that its _data twin adds, and QFETCH finds a column by
// name and type, so the two must be renamed together. Tests that need a client build a new
// Fixture, so recorded requests and clock time never carry over between rows.
class TestGitHubClient : public QObject {
    Q_OBJECT
private slots:
    // Every read carries the four headers; the paths and queries are the published ones.
    void requests_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::newRow("user") << "user" << "/user";
        QTest::newRow("repos") << "repos" << "/user/repos?per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member";
        QTest::newRow("branches") << "branches" << "/repos/octo/hello/branches?per_page=100";
    }
    void requests()
    {
        QFETCH(QString, op);
        QFETCH(QString, path);
        Fixture f;
        // The profile read takes an object and the two lists take an array. With "{}" the list
        // reads would fail, as recordFallbacks() shows.
        f.answer(op == u"user" ? QByteArray("{\"login\":\"octo\"}") : QByteArray("[]"));
        // The three reads return different Result types, so each is reduced to ok() to fit one
        // expression. An op that is neither "user" nor "repos" falls through to the branches read.
        const bool ok = op == u"user"       ? f.run(f.client.getUser(kToken)).ok()
                        : op == u"repos"    ? f.run(f.client.listRepos(kToken)).ok()
                                            : f.run(f.client.listBranches(kToken, QStringLiteral("octo/hello"))).ok();
        QVERIFY(ok);
        // An empty list without a Link header is the last page, so exactly one request is due.
        QCOMPARE(f.transport.requests.size(), 1);
        QCOMPARE(f.pathOf(0), path);
        const HttpRequest& r = f.transport.requests.first();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(headerValue(r.headers, "authorization"), "Bearer " + kToken.toUtf8());
        QCOMPARE(headerValue(r.headers, "accept"), QByteArray("application/vnd.github+json, application/json"));
        QCOMPARE(headerValue(r.headers, "x-github-api-version"), QByteArray("2022-11-28"));
        QCOMPARE(headerValue(r.headers, "user-agent"), QByteArray("Corvane/1.0"));
    }

    // Owner and repository are each one encoded segment; what is no "owner/repo" is never sent.
    void branchesPaths_data()
    {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("path"); // empty: refused before sending
        QTest::newRow("plain") << "octo/hello" << "/repos/octo/hello/branches?per_page=100";
        QTest::newRow("dots and dashes") << "my-org/site.io" << "/repos/my-org/site.io/branches?per_page=100";
        // The split is at the first slash only: the owner is "octo" and the rest, "a/b", is one
        // segment whose slash becomes %2F.
        QTest::newRow("extra slash stays in the name") << "octo/a/b" << "/repos/octo/a%2Fb/branches?per_page=100";
        // Unencoded, the "?" would start the query and the "#" the fragment, and the path would
        // end at "x".
        QTest::newRow("query and fragment") << "octo/x?y#z" << "/repos/octo/x%3Fy%23z/branches?per_page=100";
        // Encoding works on UTF-8 bytes, so the one letter é becomes the two escapes %C3%A9.
        QTest::newRow("blank and non-ascii") << "oc to/hé" << "/repos/oc%20to/h%C3%A9/branches?per_page=100";
        QTest::newRow("no slash") << "hello" << "";
        QTest::newRow("no owner") << "/hello" << "";
        QTest::newRow("no repository") << "octo/" << "";
        // Percent-encoding leaves dots alone, so a dot segment has to be refused instead. Resolved
        // as a URL path, /repos/../user/branches would become /user/branches, another endpoint.
        QTest::newRow("dot-dot owner") << "../user" << "";
        QTest::newRow("dot repository") << "octo/." << "";
    }
    void branchesPaths()
    {
        QFETCH(QString, fullName);
        QFETCH(QString, path);
        Fixture f;
        f.answer("[]");
        const Result<Listed<Branch>> r = f.run(f.client.listBranches(kToken, fullName));
        if (path.isEmpty()) {
            QVERIFY(!r);
            QVERIFY(f.transport.requests.isEmpty());
            // Leaves before pathOf(0), which has no request to read when the name was refused.
            return;
        }
        QVERIFY(r);
        QCOMPARE(f.pathOf(0), path);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("expired token") << 401;
        QTest::newRow("forbidden, quota left") << 403;
        QTest::newRow("not found") << 404;
        QTest::newRow("server") << 500;
    }
    void failures()
    {
        QFETCH(int, status);
        Fixture f;
        // The header says 4000 calls are left, which sets the 403 row apart from a spent quota.
        // With 0 and a reset time the client would wait and retry, as in the next test.
        f.answer("{\"message\":\"Bad credentials ghp_secret-token-value\"}", status, {{"x-ratelimit-remaining", "4000"}});
        // GitHub's own words stay after the status, the token they echo masked.
        const QString expected = QStringLiteral("GitHub API error: ") + QString::number(status) + QStringLiteral(": Bad credentials [token]");
        // The three reads must word a failure the same way. For the 404 row each gives "GitHub API
        // error: 404: Bad credentials [token]".
        QCOMPARE(f.run(f.client.getUser(kToken)).errorMessage(), expected);
        QCOMPARE(f.run(f.client.listRepos(kToken)).errorMessage(), expected);
        QCOMPARE(f.run(f.client.listBranches(kToken, QStringLiteral("octo/hello"))).errorMessage(), expected);
    }

    // A spent quota answers 403 with the reset time: the read waits until then and succeeds on its retry.
    void spentQuotaWaitsUntilTheReset()
    {
        Fixture f;
        int calls = 0;
        f.transport.handler = [&calls](const HttpRequest&) {
            // Only the first call is refused; the counter makes each later one succeed. The reset
            // is given in epoch seconds, and the 120 000 ms wait checked below fits a manual clock
            // that starts at 1700000000. The header names are in mixed case here and in lower case
            // in failures(), so the lookup has to ignore case.
            if (calls++ == 0)
                return Result<HttpResponse>(response(403, "{\"message\":\"API rate limit exceeded\"}",
                                                     {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "1700000120"}}));
            return Result<HttpResponse>(response(200, json(repos(0, 2))));
        };
        std::optional<Result<Listed<Repo>>> out;
        // The task and the slot are passed as parameters because a coroutine keeps its parameters
        // in its own frame, while lambda captures stay in the lambda object. The slot is still a
        // reference, so `out` has to outlive the coroutine; it is declared before `running` and
        // therefore destroyed after it.
        auto wrapper = [](QCoro::Task<Result<Listed<Repo>>> t, std::optional<Result<Listed<Repo>>>& slot) -> QCoro::Task<void> {
            slot.emplace(co_await std::move(t));
        };
        auto running = wrapper(f.client.listRepos(kToken), out);
        // Stops one millisecond short of the reset to prove that the retry is not early; the next
        // single millisecond must release it.
        f.time.advance(119999);
        QVERIFY(!out);
        QCOMPARE(f.transport.requests.size(), 1);
        f.time.advance(1);
        // The first half checks that the read has finished, the second that it succeeded.
        QVERIFY(out && *out);
        QCOMPARE(out->value().size(), 2);
    }

    // Pages follow `rel="next"` in order until a page has none.
    void linkPaging()
    {
        Fixture f;
        // The reply depends on the page number in the URL. Without one it is the first page, with
        // 100 entries and a link to page 2; with one it is the last, with 50 entries and no link.
        f.transport.handler = [](const HttpRequest& r) {
            const QString page = QUrlQuery(r.url).queryItemValue(QStringLiteral("page"));
            HttpHeaders h;
            if (page.isEmpty())
                h.append(qMakePair(QByteArray("Link"),
                                   QByteArray("<https://api.github.com/user/repos?per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member&page=2>; rel=\"next\", "
                                              "<https://api.github.com/user/repos?per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member&page=2>; rel=\"last\"")));
            return Result<HttpResponse>(response(200, json(page.isEmpty() ? repos(0, 100) : repos(100, 50)), h));
        };
        const Result<Listed<Repo>> r = f.run(f.client.listRepos(kToken));
        QVERIFY(r);
        QCOMPARE(r.value().size(), 150);
        // Index 100 is the first entry of the second page, so this fails if pages are joined out
        // of order or an entry is lost between them.
        QCOMPARE(r.value().at(100).full_name, QStringLiteral("octo/r100"));
        QCOMPARE(f.transport.requests.size(), 2);
        // The linked URL is requested with its whole query; the client neither rebuilds it nor
        // adds a second per_page.
        QCOMPARE(f.pathOf(1), QStringLiteral("/user/repos?per_page=100&sort=pushed&affiliation=owner,collaborator,organization_member&page=2"));
        QCOMPARE(headerValue(f.transport.requests.at(1).headers, "user-agent"), QByteArray("Corvane/1.0"));
    }

    // A link that never ends stops at the paging caps (2 000 entries, or twenty pages when each holds one entry); a link to
    // another host never gets the token; a link back to the same page ends the list. Each of these says more remains.
    void pagingBounds_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("perPage");
        // With 100 entries a page both caps fall together, 20 × 100 = 2000. The next row, with one
        // entry a page, reaches only 20 entries, so there the page cap alone must stop it.
        QTest::newRow("endless") << QByteArray("<https://api.github.com/repos/octo/hello/branches?page=N>; rel=\"next\"") << 20 << 2000 << 100;
        QTest::newRow("endless, one a page") << QByteArray("<https://api.github.com/repos/octo/hello/branches?page=N>; rel=\"next\"") << 20 << 20 << 1;
        QTest::newRow("other host") << QByteArray("<https://evil.example/repos/octo/hello/branches?page=2>; rel=\"next\"") << 1 << 100 << 100;
        // The host name matches here and in the next row. Port and scheme have to match the base
        // as well before a link is followed.
        QTest::newRow("other port") << QByteArray("<https://api.github.com:8443/x?page=2>; rel=\"next\"") << 1 << 100 << 100;
        QTest::newRow("plain http") << QByteArray("<http://api.github.com/x?page=2>; rel=\"next\"") << 1 << 100 << 100;
        // This is the very URL of the first request, so following it would fetch the same entries
        // again.
        QTest::newRow("same page") << QByteArray("<https://api.github.com/repos/octo/hello/branches?per_page=100>; rel=\"next\"") << 1 << 100 << 100;
        // No "next" means that the list is complete, so this is the one row where `more` is false.
        QTest::newRow("only last") << QByteArray("<https://api.github.com/x?page=9>; rel=\"last\"") << 1 << 100 << 100;
    }
    void pagingBounds()
    {
        QFETCH(QByteArray, link);
        QFETCH(int, requests);
        QFETCH(int, items);
        QFETCH(int, perPage);
        Fixture f;
        // Counts the pages already answered. Branch names derive from it, so it may only rise
        // after the page's entries are built.
        int page = 0;
        f.transport.handler = [&page, link, perPage](const HttpRequest&) {
            QJsonArray branches;
            for (int i = 0; i < perPage; ++i)
                branches.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("b%1").arg(page * 100 + i)}});
            QByteArray l = link;
            // The first reply raises the count to 1 and links to page=2, the second links to
            // page=3, and so on. Only the "endless" rows contain page=N; in the others the replace
            // finds nothing and the link stays as written.
            const QByteArray number = "page=" + QByteArray::number(++page + 1);
            l.replace(QByteArray("page=N"), number);
            return Result<HttpResponse>(response(200, json(branches), {{"link", l}}));
        };
        const Result<Listed<Branch>> r = f.run(f.client.listBranches(kToken, QStringLiteral("octo/hello")));
        QVERIFY(r);
        QCOMPARE(f.transport.requests.size(), requests);
        QCOMPARE(r.value().size(), items);
        QCOMPARE(r.value().more, !link.contains("rel=\"last\""));
        // The host cannot reveal a changed port or scheme; for those rows the count of one request
        // above is the proof.
        for (const HttpRequest& sent : f.transport.requests)
            QCOMPARE(sent.url.host(), QStringLiteral("api.github.com"));
    }

    void nextLinks_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("next");
        QTest::newRow("published example") << QByteArray("<https://api.github.com/resource?page=2>; rel=\"next\", <https://api.github.com/resource?page=5>; rel=\"last\"")
                                           << "https://api.github.com/resource?page=2";
        QTest::newRow("next second") << QByteArray("<https://a/x?page=1>; rel=\"prev\", <https://a/x?page=3>; rel=\"next\"") << "https://a/x?page=3";
        // Parameter names are matched without regard to case, and the quotes around the value are
        // optional.
        QTest::newRow("unquoted, upper case") << QByteArray("<https://a/x?page=2>; REL=next") << "https://a/x?page=2";
        // One rel value may hold several relations separated by blanks; "next" only has to be
        // among them.
        QTest::newRow("several rels") << QByteArray("<https://a/x?page=2>; rel=\"next last\"") << "https://a/x?page=2";
        QTest::newRow("none") << QByteArray("<https://a/x?page=1>; rel=\"first\"") << "";
        QTest::newRow("empty") << QByteArray() << "";
        // A rel with no <target> before it names nothing to follow, so the parser returns no link.
        QTest::newRow("garbage") << QByteArray("rel=\"next\" <<<>>>") << "";
    }
    void nextLinks()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, next);
        // A missing link and an empty one compare equal here, which lets the rows write "no next
        // page" as an empty string.
        QCOMPARE(nextLink(header).value_or(QString()), next);
    }

    // Wrong or missing members read as their defaults; a body that is no list is an empty list.
    void recordFallbacks()
    {
        Fixture f;
        // Each wrong member has another fault: null for a text, a number for a text, and a quoted
        // number for a count. Nothing is converted, so "7" reads as 0.
        f.answer(R"({"login":"octo","name":null,"avatar_url":5,"public_repos":"7"})");
        const User u = f.run(f.client.getUser(kToken)).value();
        QCOMPARE(u.login, QStringLiteral("octo"));
        QVERIFY(u.name.isEmpty());
        QCOMPARE(u.public_repos, 0);
        QVERIFY(!u.total_private_repos);
        // With no name to show, the login stands in.
        QCOMPARE(displayName(u), QStringLiteral("octo"));
        // An absent private count is left out of the texts. It is not shown as "0 private repos",
        // because the answer did not say so.
        QCOMPARE(repoCounts(u), QStringList{QStringLiteral("0 public repos")});

        f.answer(R"({"login":"octo","name":"Octo Cat","public_repos":12,"total_private_repos":3})");
        const User full = f.run(f.client.getUser(kToken)).value();
        QCOMPARE(displayName(full), QStringLiteral("Octo Cat"));
        QCOMPARE(repoCounts(full), (QStringList{QStringLiteral("12 public repos"), QStringLiteral("3 private repos")}));

        // Three elements give two repositories: the string is dropped, while {"id":"x"} is an
        // object and stays, with its other members empty.
        f.answer(R"([{"id":1296269,"name":"hello","full_name":"octo/hello","private":"yes","language":null},
                     "not an object", {"id":"x"}])");
        const QList<Repo> rs = f.run(f.client.listRepos(kToken)).value();
        QCOMPARE(rs.size(), 2); // what is no object is no repository
        // The id arrives as a JSON number and is kept as text.
        QCOMPARE(rs.first().id, QStringLiteral("1296269"));
        // Only a JSON true makes a repository private; the string "yes" reads as the default,
        // false.
        QVERIFY(!rs.first().private_);
        QVERIFY(rs.first().language.isEmpty());
        QVERIFY(rs.at(1).full_name.isEmpty());

        // An answer that holds no list is unreadable, never an empty account.
        f.answer(R"({"message":"not a list"})");
        QCOMPARE(f.run(f.client.listRepos(kToken)).errorMessage(), QStringLiteral("GitHub: respuesta ilegible (no trae la lista)"));
        f.answer(R"([{"name":"main","protected":true,"commit":{"sha":"a","url":"u"}},{"name":"dev"}])");
        const QList<Branch> bs = f.run(f.client.listBranches(kToken, QStringLiteral("octo/hello"))).value();
        QCOMPARE(bs.size(), 2);
        QVERIFY(bs.first().protected_);
        QVERIFY(!bs.at(1).protected_);
    }

    // Keys hold the token's fingerprint, never the token; the branches key too, so another account's branch
    // names are never shown from the cache.
    void queries()
    {
        Fixture f;
        const QString fp = tokenFingerprint(kToken);
        const QueryOptions user = userQuery(f.client, kToken);
        const QueryOptions repos = reposQuery(f.client, kToken);
        const QueryOptions branches = branchesQuery(f.client, kToken, QStringLiteral("octo/hello"));
        // The order is part of the key: provider, kind, fingerprint and, for branches, the
        // repository last.
        QCOMPARE(user.key, (QueryKey{QStringLiteral("github"), QStringLiteral("user"), fp}));
        QCOMPARE(repos.key, (QueryKey{QStringLiteral("github"), QStringLiteral("repos"), fp}));
        QCOMPARE(branches.key, (QueryKey{QStringLiteral("github"), QStringLiteral("branches"), fp, QStringLiteral("octo/hello")}));
        QVERIFY(branchesQuery(f.client, QStringLiteral("other"), QStringLiteral("octo/hello")).key != branches.key);
        // The key is serialised first so that the token would be found in any of its elements.
        for (const QueryOptions* o : {&user, &repos, &branches})
            QVERIFY(!QJsonDocument(o->key).toJson().contains(kToken.toUtf8()));
        // Times are in milliseconds: five minutes for the profile and the repositories, two for
        // branches.
        QCOMPARE(user.staleTime, 300000);
        QCOMPARE(repos.staleTime, 300000);
        QCOMPARE(branches.staleTime, 120000);
        QCOMPARE(repos.refetchInterval, 60000);
        QVERIFY(user.enabled && repos.enabled && branches.enabled);
        // A query without its token, or a branches query without a repository, is built but
        // disabled, so callers need no check of their own before creating one.
        QVERIFY(!reposQuery(f.client, QString()).enabled);
        QVERIFY(!branchesQuery(f.client, kToken, QString()).enabled);
        QVERIFY(!branchesQuery(f.client, QString(), QStringLiteral("octo/hello")).enabled);
        QCOMPARE(queryKinds().size(), 3);
        for (const QueryKind& k : queryKinds())
            QVERIFY(k.persist);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("empty");
        // Only a truly empty filter yields "No repositories". The text depends on the filter
        // alone, whether or not anything is shown.
        QTest::newRow("empty") << "" << names({"octo/web", "octo/api-server", "octo/Docs"}) << "No repositories";
        QTest::newRow("blanks only show all") << "  " << names({"octo/web", "octo/api-server", "octo/Docs"}) << "No repos match";
        QTest::newRow("ignores case") << "DOCS" << names({"octo/Docs"}) << "No repos match";
        QTest::newRow("owner part of full_name") << "octo/" << names({"octo/web", "octo/api-server", "octo/Docs"}) << "No repos match";
        // Blanks count once there is other text: no full name contains " web" with its leading
        // blank, though "octo/web" contains "web". The row of blanks alone is the exception that
        // shows everything.
        QTest::newRow("blanks as typed") << " web" << names({}) << "No repos match";
        QTest::newRow("dash") << "api-" << names({"octo/api-server"}) << "No repos match";
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        QFETCH(QString, empty);
        QList<Repo> all;
        for (const char* n : {"web", "api-server", "Docs"}) {
            Repo r;
            r.name = QString::fromLatin1(n);
            r.full_name = QStringLiteral("octo/") + r.name;
            all.append(r);
        }
        QStringList names;
        for (const Repo& r : filterRepos(all, filter))
            names.append(r.full_name);
        // The comparison is sensitive to order, so filtering must also keep the repositories in
        // the order given.
        QCOMPARE(names, shown);
        QCOMPARE(emptyReposText(filter), empty);
    }

    // Details come in a fixed order: language, visibility, default branch. An empty language adds
    // no entry, so "Public" moves up to index 0 in the first half, and "Private" sits at index 1
    // once "Go" is there. Only the private entry carries the warning flag.
    void details()
    {
        Repo r;
        r.default_branch = QStringLiteral("main");
        QList<RepoDetail> d = repoDetails(r);
        QCOMPARE(d.size(), 2); // no language
        QCOMPARE(d.at(0).text, QStringLiteral("Public"));
        QVERIFY(!d.at(0).warning);
        r.language = QStringLiteral("Go");
        r.private_ = true;
        d = repoDetails(r);
        QCOMPARE(d.size(), 3);
        QCOMPARE(d.at(0).text, QStringLiteral("Go"));
        QCOMPARE(d.at(1).text, QStringLiteral("Private"));
        QVERIFY(d.at(1).warning);
        QCOMPARE(d.at(2).text, QStringLiteral("main"));
    }
};

// The class has Q_OBJECT in a .cpp file, so its generated moc code is included at the end, where
// the class is already fully defined.
CORVANE_TEST_GUILESS_MAIN(TestGitHubClient)

} // namespace tst_githubclient
#include "tst_githubclient.moc"
