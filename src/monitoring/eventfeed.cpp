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

namespace {

enum class Rule : quint8 { VercelError, VercelReady, RenderSuspended, ResendBounced, KoyebError, KoyebDegraded };

// What the first sweep keeps of a qualifying object: enough to order it. The texts are built afterwards for the
// 50 that stay, so a list of thousands costs a read of two members per object.
struct Candidate {
    qint64 instant;
    int sequence;
    int index;
    Rule rule;
};

FeedEvent makeEvent(Rule rule, const QJsonObject& o)
{
    switch (rule) {
    case Rule::VercelError:
    case Rule::VercelReady: {
        const QString uid = text(o, "uid");
        const QString name = text(o, "name");
        const auto created = parseInstant(o.value(QStringLiteral("createdAt")));
        const QString timestamp = created ? isoUtcMs(*created) : QString();
        if (rule == Rule::VercelError)
            return {QStringLiteral("vercel-err-") + uid, timestamp, ProviderKey::Vercel, QStringLiteral("error"),
                    QStringLiteral("Vercel — ") + name + QStringLiteral(" deployment failed"),
                    QStringLiteral("Deployment ") + uid + QStringLiteral(" failed with state ERROR.")};
        return {QStringLiteral("vercel-ok-") + uid, timestamp, ProviderKey::Vercel, QStringLiteral("info"),
                QStringLiteral("Vercel — ") + name + QStringLiteral(" deployed successfully"),
                QStringLiteral("Deployment ") + uid + QStringLiteral(" is now READY.")};
    }
    case Rule::RenderSuspended: {
        const QString name = text(o, "name");
        return {QStringLiteral("render-sus-") + idText(o, "id"), text(o, "updatedAt"), ProviderKey::Render,
                QStringLiteral("warning"), QStringLiteral("Render — ") + name + QStringLiteral(" suspended"),
                QStringLiteral("Service ") + name + QStringLiteral(" is suspended. Free tier hours may be exhausted.")};
    }
    case Rule::ResendBounced:
        return {QStringLiteral("resend-bounce-") + idText(o, "id"), text(o, "created_at"), ProviderKey::Resend,
                QStringLiteral("warning"), QStringLiteral("Resend — Email bounced"),
                QStringLiteral("Email to ") + recipients(o.value(QStringLiteral("to"))) + QStringLiteral(" bounced. Subject: ") +
                    text(o, "subject")};
    case Rule::KoyebError: {
        const QString name = text(o, "name");
        const QString status = text(o, "status");
        return {QStringLiteral("koyeb-err-") + idText(o, "id"), text(o, "updated_at"), ProviderKey::Koyeb,
                QStringLiteral("error"), QStringLiteral("Koyeb — ") + name + QStringLiteral(" is ") + status,
                QStringLiteral("Service ") + name + QStringLiteral(" in app ") + text(o, "app_id") +
                    QStringLiteral(" has status ") + status + QStringLiteral(".")};
    }
    case Rule::KoyebDegraded: {
        const QString name = text(o, "name");
        return {QStringLiteral("koyeb-deg-") + idText(o, "id"), text(o, "updated_at"), ProviderKey::Koyeb,
                QStringLiteral("warning"), QStringLiteral("Koyeb — ") + name + QStringLiteral(" degraded"),
                QStringLiteral("Service ") + name + QStringLiteral(" is in DEGRADED state.")};
    }
    }
    return {};
}

const QJsonArray& listOf(const FeedInputs& in, Rule rule)
{
    switch (rule) {
    case Rule::VercelError:
    case Rule::VercelReady: return in.vercelDeployments;
    case Rule::RenderSuspended: return in.renderServices;
    case Rule::ResendBounced: return in.resendEmails;
    default: return in.koyebServices;
    }
}

} // namespace

Feed deriveFeed(const FeedInputs& in)
{
    // An unreadable time sorts after every readable one: the event is kept, just last.
    constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();
    std::vector<Candidate> candidates;
    int sequence = 0;
    auto consider = [&](const QJsonArray& list, auto classify, const char* timeMember) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject o = list.at(i).toObject();
            const std::optional<Rule> rule = classify(o);
            if (!rule)
                continue;
            const qint64 instant = parseInstant(o.value(QLatin1String(timeMember))).value_or(kUnreadable);
            candidates.push_back({instant, sequence++, int(i), *rule});
        }
    };
    consider(in.vercelDeployments, [](const QJsonObject& o) -> std::optional<Rule> {
        const QString state = o.value(QLatin1String("readyState")).toString();
        if (state == u"ERROR")
            return Rule::VercelError;
        if (state == u"READY")
            return Rule::VercelReady;
        return std::nullopt;
    }, "createdAt");
    consider(in.renderServices, [](const QJsonObject& o) -> std::optional<Rule> {
        if (o.value(QLatin1String("suspended")).toString() == u"suspended")
            return Rule::RenderSuspended;
        return std::nullopt;
    }, "updatedAt");
    consider(in.resendEmails, [](const QJsonObject& o) -> std::optional<Rule> {
        if (o.value(QLatin1String("last_event")).toString() == u"bounced")
            return Rule::ResendBounced;
        return std::nullopt;
    }, "created_at");
    consider(in.koyebServices, [](const QJsonObject& o) -> std::optional<Rule> {
        const QString status = o.value(QLatin1String("status")).toString();
        if (status == u"UNHEALTHY" || status == u"ERROR")
            return Rule::KoyebError;
        if (status == u"DEGRADED")
            return Rule::KoyebDegraded;
        return std::nullopt;
    }, "updated_at");

    // Newest first; equal instants keep the order of collection, exactly as a stable sort would.
    const auto newer = [](const Candidate& a, const Candidate& b) {
        return a.instant != b.instant ? a.instant > b.instant : a.sequence < b.sequence;
    };
    const std::size_t kept = std::min<std::size_t>(candidates.size(), kFeedLimit);
    std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(kept), candidates.end(), newer);

    Feed feed;
    feed.events.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i) {
        const Candidate& c = candidates[i];
        FeedEvent e = makeEvent(c.rule, listOf(in, c.rule).at(c.index).toObject());
        ++feed.stats.total;
        if (e.severity == u"info")
            ++feed.stats.info;
        else if (e.severity == u"warning")
            ++feed.stats.warning;
        else
            ++feed.stats.error;
        feed.events.append(std::move(e));
    }
    return feed;
}

} // namespace corvane
