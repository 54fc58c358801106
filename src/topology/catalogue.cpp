#include "catalogue.h"

#include <QUrl>

namespace corvane {

namespace {
// Apps, services, domains and audiences: an id and a name, nothing to probe.
template <class R> void plain(QList<ResourceEntry>& out, const QList<R>& list, const char* provider, const char* type)
{
    for (const R& r : list)
        out.append({QLatin1String(provider), QLatin1String(type), r.id, r.name, std::nullopt, std::nullopt});
}

// Provider data becomes an address only when it reads as one plainly: a name that could carry "@", "/" or ":"
// would steer the probe elsewhere than the resource.
bool plainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_'))
            return false;
    return true;
}

bool plainAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && !url.hasFragment();
}
} // namespace

QList<ResourceEntry> buildCatalogue(const CatalogueInputs& in)
{
    QList<ResourceEntry> out;
    if (in.vercel) {
        for (const vercel::Project& p : in.vercelProjects) {
            std::optional<QString> address;
            if (plainName(p.name))
                address = QStringLiteral("https://") + p.name + QLatin1Char('.') + in.vercelAppDomain;
            out.append({QStringLiteral("vercel"), QStringLiteral("vercel_project"), p.id, p.name, address, address});
        }
    }
    if (in.render) {
        for (const render::Service& s : in.renderServices) {
            const QString& host = s.serviceDetails.url;
            std::optional<QString> address;
            if (!host.isEmpty())
                // Put the scheme in front of a bare host name; an address that already has one is kept.
                address = host.startsWith(u"https://") || host.startsWith(u"http://") ? host : QStringLiteral("https://") + host;
            if (address && !plainAddress(*address))
                address.reset();
            out.append({QStringLiteral("render"), QStringLiteral("render_service"), s.id, s.name, address, address});
        }
    }
    if (in.koyeb) {
        plain(out, in.koyebApps, "koyeb", "koyeb_app");
        plain(out, in.koyebServices, "koyeb", "koyeb_service");
    }
    if (in.resend) {
        plain(out, in.resendDomains, "resend", "resend_domain");
        plain(out, in.resendAudiences, "resend", "resend_audience");
    }
    if (in.github) {
        for (const github::Repo& r : in.githubRepos)
            out.append({QStringLiteral("github"), QStringLiteral("github_repo"), r.id, r.full_name, std::nullopt,
                        r.html_url.isEmpty() ? std::nullopt : std::optional<QString>(r.html_url)});
    }
    return out;
}

} // namespace corvane
