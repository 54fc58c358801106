/*
 * Builds the list of provider descriptions once, on first use, and hands out references to it.
 * Each entry starts in make, which fills the common fields, and buildRegistry then adds help steps
 * and, for GitHub, extra headers and a callback. To test a token, providerTestUrl joins an entry's
 * test path to the configured API base. After a successful GitHub test the callback reads the
 * login from the answer with githubLoginFromBody and passes it to the store.
 */
#include "providerregistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace corvane {

// With the prefix "vcp_" the text between lead and tail is " (comienza con vcp_)"; with none, lead
// and tail join directly.
static QString prefixStep(const QString& lead, const QString& prefix, const QString& tail)
{
    if (prefix.isEmpty())
        return lead + tail;
    return lead + QStringLiteral(" (comienza con ") + prefix + QStringLiteral(")") + tail;
}

static ProviderInfo make(ProviderKey key, QString name, QString label, QString testUrl, QString prefix, QString docs)
{
    // The values go in by position, so a field added to or moved within ProviderInfo must be
    // matched here. The prefix is copied rather than moved because the placeholder below still
    // needs it.
    ProviderInfo p{key, std::move(name), std::move(label), std::move(testUrl), {}, prefix, {}, std::move(docs), {}, false, {}};
    p.placeholder = prefix.isEmpty() ? QStringLiteral("...") : prefix + QStringLiteral("...");
    return p;
}

// Entries must be appended in the order of ProviderKey, because providerInfo finds them by
// position.
static QList<ProviderInfo> buildRegistry()
{
    QList<ProviderInfo> r;

    ProviderInfo vercel = make(ProviderKey::Vercel, QStringLiteral("Vercel"), QStringLiteral("API Token"),
                               QStringLiteral("/v2/user"), QStringLiteral("vcp_"),
                               QStringLiteral("https://vercel.com/account/tokens"));
    // Filled in after make, since the steps reuse the link and prefix already stored in the entry.
    vercel.helpInstructions = {
        QStringLiteral("Ve a ") + vercel.docsUrl,
        QStringLiteral("Haz clic en \"Create Token\""),
        QStringLiteral("Asigna un nombre (ej: corvane) y selecciona scope \"Full Account\""),
        prefixStep(QStringLiteral("Copia el token generado"), vercel.tokenPrefix, QStringLiteral(" y pégalo arriba")),
        QStringLiteral("Opcional: si usas un team, agrega el Team ID en el campo Workspace ID"),
    };
    r.append(vercel);

    ProviderInfo render = make(ProviderKey::Render, QStringLiteral("Render"), QStringLiteral("API Key"),
                               QStringLiteral("/v1/services?limit=1"), QStringLiteral("rnd_"),
                               QStringLiteral("https://render.com/docs/api"));
    render.helpInstructions = {
        QStringLiteral("Ve a https://dashboard.render.com/u/settings#api-keys"),
        QStringLiteral("Haz clic en \"Generate API Key\""),
        prefixStep(QStringLiteral("Copia la clave generada"), render.tokenPrefix, QStringLiteral(" y pégala arriba")),
        QStringLiteral("La clave se muestra solo una vez; guárdala en un lugar seguro"),
    };
    r.append(render);

    ProviderInfo resend = make(ProviderKey::Resend, QStringLiteral("Resend"), QStringLiteral("API Key"),
                               QStringLiteral("/domains"), QStringLiteral("re_"),
                               QStringLiteral("https://resend.com/api-keys"));
    resend.helpInstructions = {
        QStringLiteral("Ve a ") + resend.docsUrl,
        QStringLiteral("Haz clic en \"Create API Key\""),
        QStringLiteral("Selecciona los permisos necesarios (al menos \"Email\" y \"Domain\")"),
        prefixStep(QStringLiteral("Copia la clave generada"), resend.tokenPrefix, QStringLiteral(" y pégala arriba")),
    };
    r.append(resend);

    // Koyeb publishes no token prefix, so its hint and help step name none.
    ProviderInfo koyeb = make(ProviderKey::Koyeb, QStringLiteral("Koyeb"), QStringLiteral("API Key"),
                              QStringLiteral("/v1/apps"), QString(),
                              QStringLiteral("https://app.koyeb.com/user/settings/api"));
    koyeb.helpInstructions = {
        QStringLiteral("Ve a ") + koyeb.docsUrl,
        QStringLiteral("Haz clic en \"Create API Key\""),
        QStringLiteral("Asigna un nombre y selecciona los scopes necesarios"),
        prefixStep(QStringLiteral("Copia la clave generada"), koyeb.tokenPrefix, QStringLiteral(" y pégala arriba")),
    };
    r.append(koyeb);

    ProviderInfo github = make(ProviderKey::Github, QStringLiteral("GitHub"), QStringLiteral("Personal Access Token"),
                               QStringLiteral("/user"), QStringLiteral("ghp_"),
                               QStringLiteral("https://github.com/settings/tokens"));
    // Replaces the placeholder from make, which could show just the one prefix, as GitHub tokens
    // come in two forms.
    github.placeholder = QStringLiteral("ghp_... o github_pat_...");
    // The other providers leave testHeaders empty.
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
    // Captures nothing, so it can live as long as the registry. When the body holds no login, the
    // store is given nullopt.
    github.onTestSuccess = [](const HttpResponse& response, AppStore& store) {
        store.setGithubUser(githubLoginFromBody(response.body));
    };
    r.append(github);
    return r;
}

const QList<ProviderInfo>& providerRegistry()
{
    // The language makes this initialisation happen once even if several threads arrive together,
    // and references to the entries stay valid until the program ends.
    static const QList<ProviderInfo> registry = buildRegistry(); // immutable after first use
    return registry;
}

const ProviderInfo& providerInfo(ProviderKey key) { return providerRegistry().at(int(key)); }

QUrl providerTestUrl(const ProviderInfo& info, const QUrl& apiBase)
{
    // The test goes where the data goes: a base with a path (a proxy's prefix) keeps it. The test path is
    // written from the host, so the part of it the base already ends with ("/v1" of Render and Koyeb) is not
    // repeated.
    QString base = apiBase.path();
    // Test paths start with a slash, so the base must not end with one: "/proxy/v1/" becomes
    // "/proxy/v1", and a bare "/" becomes empty.
    while (base.endsWith(u'/'))
        base.chop(1);
    const QString test = info.testUrl;
    // The query is left out of the comparison, so a slash inside it cannot be taken for part of
    // the path.
    const QString testPath = test.section(u'?', 0, 0);
    QString overlap;
    // Tries the leading parts of the test path that end before a later slash, and the longest
    // match wins because it is stored last. For "/v1/services" the part tried is "/v1"; a base of
    // "/proxy/v1" ends with it, so the result is "/proxy/v1/services". A path with a single slash,
    // such as "/domains", has no such part and is appended whole.
    for (qsizetype cut = testPath.indexOf(u'/', 1); cut > 0; cut = testPath.indexOf(u'/', cut + 1))
        if (base.endsWith(testPath.left(cut)))
            overlap = testPath.left(cut);
    // The copy keeps the scheme, host and port of the base; path and query are both replaced.
    QUrl url(apiBase);
    url.setPath(base + test.mid(overlap.size()).section(u'?', 0, 0));
    // A null string removes any query the base had, so a test without one does not inherit it.
    url.setQuery(test.contains(u'?') ? test.section(u'?', 1) : QString());
    return url;
}

std::optional<QString> githubLoginFromBody(const QByteArray& body)
{
    // A body that is not JSON, or is not an object, turns into an empty object here, so the value
    // is undefined and the result is nullopt. A login that is an empty string is still returned.
    const QJsonValue login = QJsonDocument::fromJson(body).object().value(QStringLiteral("login"));
    if (login.isString())
        return login.toString();
    return std::nullopt;
}

} // namespace corvane
