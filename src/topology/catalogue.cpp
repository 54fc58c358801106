#include "catalogue.h"

#include <QJsonObject>

namespace corvane {

namespace {
QString idText(const QJsonValue& v) { return v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString(); }
QString str(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

void plain(QList<ResourceEntry>& out, const QJsonArray& list, const char* provider, const char* type)
{
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        out.append({QLatin1String(provider), QLatin1String(type), idText(o.value(QStringLiteral("id"))), str(o, "name"),
                    std::nullopt, std::nullopt});
    }
}
} // namespace

QList<ResourceEntry> buildCatalogue(const CatalogueInputs& in)
{
    QList<ResourceEntry> out;
    if (in.vercel) {
        for (const QJsonValue& v : in.vercelProjects) {
            const QJsonObject p = v.toObject();
            const QString name = str(p, "name");
            const QString address = QStringLiteral("https://") + name + QLatin1Char('.') + in.vercelAppDomain;
            out.append({QStringLiteral("vercel"), QStringLiteral("vercel_project"), idText(p.value(QStringLiteral("id"))),
                        name, address, address});
        }
    }
    if (in.render) {
        for (const QJsonValue& v : in.renderServices) {
            const QJsonObject s = v.toObject();
            const QString host = s.value(QStringLiteral("serviceDetails")).toObject().value(QStringLiteral("url")).toString();
            std::optional<QString> address;
            if (!host.isEmpty())
                // Put the scheme in front of a bare host name; an address that already has one is kept.
                address = host.startsWith(u"https://") || host.startsWith(u"http://") ? host : QStringLiteral("https://") + host;
            out.append({QStringLiteral("render"), QStringLiteral("render_service"), idText(s.value(QStringLiteral("id"))),
                        str(s, "name"), address, address});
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
        for (const QJsonValue& v : in.githubRepos) {
            const QJsonObject r = v.toObject();
            const QString html = str(r, "html_url");
            out.append({QStringLiteral("github"), QStringLiteral("github_repo"), idText(r.value(QStringLiteral("id"))),
                        str(r, "full_name"), std::nullopt, html.isEmpty() ? std::nullopt : std::optional<QString>(html)});
        }
    }
    return out;
}

} // namespace corvane
