#include "eventfeed.h"

#include "core/timetext.h"

#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

QString text(const QJsonObject& o, const char* member) { return o.value(QLatin1String(member)).toString(); }

// Ids that the providers send as numbers still make a stable key.
QString idText(const QJsonObject& o, const char* member)
{
    const QJsonValue v = o.value(QLatin1String(member));
    return v.isDouble() ? QString::number(v.toDouble(), 'f', 0) : v.toString();
}

QString recipients(const QJsonValue& to)
{
    if (!to.isArray())
        return to.toString();
    QStringList all;
    for (const QJsonValue& address : to.toArray())
        all << address.toString();
    return all.join(QStringLiteral(", "));
}

} // namespace

Feed deriveFeed(const FeedInputs& in)
{
    struct Entry {
        FeedEvent event;
        qint64 instant;
    };
    QList<Entry> entries;
    // An unreadable time sorts after every readable one: the event is kept, just last.
    static constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();
    auto add = [&entries](FeedEvent e, std::optional<qint64> known = std::nullopt) {
        const qint64 instant = (known ? known : parseInstant(e.timestamp)).value_or(kUnreadable);
        entries.append({std::move(e), instant});
    };

    for (const QJsonValue& v : in.vercelDeployments) {
        const QJsonObject d = v.toObject();
        const QString state = text(d, "readyState");
        if (state != u"ERROR" && state != u"READY")
            continue;
        const QString uid = text(d, "uid");
        const QString name = text(d, "name");
        const auto created = parseInstant(d.value(QStringLiteral("createdAt")));
        const QString timestamp = created ? isoUtcMs(*created) : QString();
        if (state == u"ERROR")
            add({QStringLiteral("vercel-err-") + uid, timestamp, ProviderKey::Vercel, QStringLiteral("error"),
                 QStringLiteral("Vercel — ") + name + QStringLiteral(" deployment failed"),
                 QStringLiteral("Deployment ") + uid + QStringLiteral(" failed with state ERROR.")},
                created);
        else
            add({QStringLiteral("vercel-ok-") + uid, timestamp, ProviderKey::Vercel, QStringLiteral("info"),
                 QStringLiteral("Vercel — ") + name + QStringLiteral(" deployed successfully"),
                 QStringLiteral("Deployment ") + uid + QStringLiteral(" is now READY.")},
                created);
    }
    for (const QJsonValue& v : in.renderServices) {
        const QJsonObject s = v.toObject();
        if (text(s, "suspended") != u"suspended")
            continue;
        const QString name = text(s, "name");
        add({QStringLiteral("render-sus-") + idText(s, "id"), text(s, "updatedAt"), ProviderKey::Render,
             QStringLiteral("warning"), QStringLiteral("Render — ") + name + QStringLiteral(" suspended"),
             QStringLiteral("Service ") + name + QStringLiteral(" is suspended. Free tier hours may be exhausted.")});
    }
    for (const QJsonValue& v : in.resendEmails) {
        const QJsonObject e = v.toObject();
        if (text(e, "last_event") != u"bounced")
            continue;
        add({QStringLiteral("resend-bounce-") + idText(e, "id"), text(e, "created_at"), ProviderKey::Resend,
             QStringLiteral("warning"), QStringLiteral("Resend — Email bounced"),
             QStringLiteral("Email to ") + recipients(e.value(QStringLiteral("to"))) + QStringLiteral(" bounced. Subject: ") +
                 text(e, "subject")});
    }
    for (const QJsonValue& v : in.koyebServices) {
        const QJsonObject s = v.toObject();
        const QString status = text(s, "status");
        const QString name = text(s, "name");
        if (status == u"UNHEALTHY" || status == u"ERROR")
            add({QStringLiteral("koyeb-err-") + idText(s, "id"), text(s, "updated_at"), ProviderKey::Koyeb,
                 QStringLiteral("error"), QStringLiteral("Koyeb — ") + name + QStringLiteral(" is ") + status,
                 QStringLiteral("Service ") + name + QStringLiteral(" in app ") + text(s, "app_id") +
                     QStringLiteral(" has status ") + status + QStringLiteral(".")});
        else if (status == u"DEGRADED")
            add({QStringLiteral("koyeb-deg-") + idText(s, "id"), text(s, "updated_at"), ProviderKey::Koyeb,
                 QStringLiteral("warning"), QStringLiteral("Koyeb — ") + name + QStringLiteral(" degraded"),
                 QStringLiteral("Service ") + name + QStringLiteral(" is in DEGRADED state.")});
    }

    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.instant > b.instant; });

    Feed feed;
    const qsizetype kept = std::min<qsizetype>(entries.size(), kFeedLimit);
    feed.events.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i) {
        const FeedEvent& e = entries[i].event;
        feed.events.append(e);
        ++feed.stats.total;
        if (e.severity == u"info")
            ++feed.stats.info;
        else if (e.severity == u"warning")
            ++feed.stats.warning;
        else
            ++feed.stats.error;
    }
    return feed;
}

} // namespace corvane
