/*
 * Describes GitHub to the rest of the program and hands out its repository queries. providerInfo()
 * builds one constant description, including the step that passes the login from a successful
 * token test to the AppStore. GitHubModule owns the client, and the queries it returns refer to
 * that client, so the module must outlive them. What the client's reads reveal about the
 * connection goes to the store through the reporter set up in the constructor.
 */
#include "githubmodule.h"

#include "providers/github/githubqueries.h"
#include "providers/github/key.h"
#include "core/appstore.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace corvane {

namespace github {

// A body that is not a JSON object needs no check of its own: object() is then empty, value() is
// undefined and isString() fails, so the result is none. A null or numeric `login` ends the same
// way, while an empty string still counts as a login.
std::optional<QString> loginFromBody(const QByteArray& body)
{
    const QJsonValue login = QJsonDocument::fromJson(body).object().value(QStringLiteral("login"));
    if (login.isString())
        return login.toString();
    return std::nullopt;
}

const ProviderInfo& providerInfo()
{
    static const ProviderInfo info = [] { // immutable after first use
        ProviderInfo github = makeProviderInfo(kKey, QStringLiteral("GitHub"), QStringLiteral("Personal Access Token"),
                                   QStringLiteral("/user"), QStringLiteral("ghp_"),
                                   QStringLiteral("https://github.com/settings/tokens"));
        github.placeholder = QStringLiteral("ghp_... o github_pat_...");
        // GitHub's REST API refuses requests without a User-Agent, and the version header pins the
        // API revision the answers follow.
        github.testHeaders = {{"Accept", "application/vnd.github+json, application/json"},
                              {"User-Agent", "Corvane/1.0"},
                              {"X-GitHub-Api-Version", "2022-11-28"}};
        github.hideWorkspaceId = true;
        github.helpInstructions = {
            QStringLiteral("Ve a GitHub → Settings → Developer settings → Personal access tokens → Fine-grained tokens"),
            QStringLiteral("Haz clic en \"Generate new token\""),
            QStringLiteral("Asigna nombre \"Corvane\", expiración 90 días (recomendado)"),
            QStringLiteral("En \"Repository access\" elige \"All repositories\" o \"Only select repositories\""),
            QStringLiteral("Permisos necesarios: Contents (Read), Metadata (Read), Branches (Read), Commit statuses (Read), "
                           "Deployments (Read), Pull requests (Read)"),
            QStringLiteral("Genera el token y pégalo arriba"),
        };
        // The optional is handed on as it is: an answer without a login passes none to the store
        // instead of skipping the call.
        github.onTestSuccess = [](const HttpResponse& response, AppStore& store) {
            store.setGithubUser(loginFromBody(response.body));
        };
        github.refusedHint = QStringLiteral("Verifica el token en Settings → Developer settings → Personal access tokens.");
        github.sidebarIcon = QStringLiteral("github");
        github.showsAccountLogin = true;
        github.canvasColour = theme::color::accent;
        github.resourceTypes = {
            {QStringLiteral("github_repo"), QStringLiteral("GitHub Repo"), QStringLiteral("git-branch")},
        };
        // Its page is reached from the sidebar only, under its view id.
        github.namedInHeader = false;
        github.paletteView = false;
        github.hostsRepositories = true;
        return github;
    }();
    return info;
}

QList<ResourceEntry> repoResources(const QList<Repo>& repos)
{
    QList<ResourceEntry> out;
    // An empty `html_url` becomes none, so a reader of the entry sees a missing address and not a
    // blank one.
    for (const Repo& r : repos)
        out.append({kKey.name(), QStringLiteral("github_repo"), r.id, r.full_name, std::nullopt,
                    r.html_url.isEmpty() ? std::nullopt : std::optional<QString>(r.html_url)});
    return out;
}

} // namespace github

GitHubModule::GitHubModule(RequestWithBackoff& request, QUrl base, AppStore& store)
    : m_client(request, std::move(base))
{
    // Registered during construction, before client() can hand the client out, so the reporter is
    // in place ahead of the first read.
    m_client.http().observeReads(kit::statusReporter(store, github::kKey));
}

QList<QueryKind> GitHubModule::queryKinds() const { return github::queryKinds(); }

// None whatever the token, in line with `paletteView = false` in providerInfo().
std::optional<PaletteSource> GitHubModule::paletteSource(const QString&) const { return std::nullopt; }

std::optional<QueryOptions> GitHubModule::repositoriesQuery(const QString& token) const
{
    // The query needs a non-const client although this method is const, which is why m_client is
    // mutable. With an empty token a query still comes back, but a disabled one.
    return github::reposQuery(m_client, token);
}

std::optional<CatalogueLists> GitHubModule::catalogueLists(const QString& token) const
{
    if (token.isEmpty())
        return std::nullopt;
    // Uses the same query as repositoriesQuery(), hence the same cache key, so the catalogue and
    // other users of that query share one cached list. repoResources() turns the records into
    // catalogue entries.
    return catalogue::placed(5, catalogue::fromList<QList<github::Repo>>(github::reposQuery(m_client, token),
                                                                         &github::repoResources));
}

} // namespace corvane
