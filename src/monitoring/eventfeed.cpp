#include "eventfeed.h"

#include "core/timetext.h"


#include <algorithm>
#include <limits>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

namespace corvane {

namespace {

enum class Rule : quint8 { VercelError, VercelReady, RenderSuspended, ResendBounced, KoyebError, KoyebDegraded };

// What the first sweep keeps of a qualifying record: enough to order it. The texts are built afterwards for the
// 50 that stay.
struct Candidate {
    qint64 instant;
    int sequence;
    int index;
    Rule rule;
};

FeedEvent vercelEvent(Rule rule, const vercel::Deployment& d)
{
    const QString timestamp = d.createdAt.ms ? isoUtcMs(*d.createdAt.ms) : QString();
    if (rule == Rule::VercelError)
        return {QStringLiteral("vercel-err-") + d.uid, timestamp, vercel::kKey, QStringLiteral("error"),
                QStringLiteral("Vercel — ") + d.name + QStringLiteral(" deployment failed"),
                QStringLiteral("Deployment ") + d.uid + QStringLiteral(" failed with state ERROR."), true};
    return {QStringLiteral("vercel-ok-") + d.uid, timestamp, vercel::kKey, QStringLiteral("info"),
            QStringLiteral("Vercel — ") + d.name + QStringLiteral(" deployed successfully"),
            QStringLiteral("Deployment ") + d.uid + QStringLiteral(" is now READY.")};
}

FeedEvent renderEvent(const render::Service& s)
{
    // Only a billing suspension speaks of the quota; one the user chose is news, not a warning.
    QString description = QStringLiteral("Service ") + s.name + QStringLiteral(" is suspended.");
    if (s.suspendedForBilling())
        description += QStringLiteral(" Free tier hours may be exhausted.");
    return {QStringLiteral("render-sus-") + s.id, s.updatedAt.text, render::kKey,
            s.suspendedByUser() ? QStringLiteral("info") : QStringLiteral("warning"),
            QStringLiteral("Render — ") + s.name + QStringLiteral(" suspended"), description, s.suspendedForBilling()};
}

FeedEvent resendEvent(const resend::Email& e)
{
    return {QStringLiteral("resend-bounce-") + e.id, e.created_at.text, resend::kKey, QStringLiteral("warning"),
            QStringLiteral("Resend — Email bounced"),
            QStringLiteral("Email to ") + e.to.join(QStringLiteral(", ")) + QStringLiteral(" bounced. Subject: ") + e.subject};
}

FeedEvent koyebEvent(Rule rule, const koyeb::Service& s)
{
    if (rule == Rule::KoyebError)
        return {QStringLiteral("koyeb-err-") + s.id, s.updated_at.text, koyeb::kKey, QStringLiteral("error"),
                QStringLiteral("Koyeb — ") + s.name + QStringLiteral(" is ") + s.status,
                QStringLiteral("Service ") + s.name + QStringLiteral(" in app ") + s.app_id + QStringLiteral(" has status ") +
                    s.status + QStringLiteral("."), true};
    return {QStringLiteral("koyeb-deg-") + s.id, s.updated_at.text, koyeb::kKey, QStringLiteral("warning"),
            QStringLiteral("Koyeb — ") + s.name + QStringLiteral(" degraded"),
            QStringLiteral("Service ") + s.name + QStringLiteral(" is in DEGRADED state.")};
}

FeedEvent makeEvent(const FeedInputs& in, const Candidate& c)
{
    switch (c.rule) {
    case Rule::VercelError:
    case Rule::VercelReady: return vercelEvent(c.rule, in.vercelDeployments.at(c.index));
    case Rule::RenderSuspended: return renderEvent(in.renderServices.at(c.index));
    case Rule::ResendBounced: return resendEvent(in.resendEmails.at(c.index));
    case Rule::KoyebError:
    case Rule::KoyebDegraded: return koyebEvent(c.rule, in.koyebServices.at(c.index));
    }
    return {};
}

std::optional<Rule> ruleOf(const vercel::Deployment& d)
{
    if (d.readyState == u"ERROR")
        return Rule::VercelError;
    if (d.readyState == u"READY")
        return Rule::VercelReady;
    return std::nullopt;
}
std::optional<Rule> ruleOf(const render::Service& s)
{
    return s.isSuspended() ? std::optional(Rule::RenderSuspended) : std::nullopt;
}
std::optional<Rule> ruleOf(const resend::Email& e)
{
    return e.last_event == u"bounced" ? std::optional(Rule::ResendBounced) : std::nullopt;
}
std::optional<Rule> ruleOf(const koyeb::Service& s)
{
    if (s.status == u"UNHEALTHY" || s.status == u"ERROR")
        return Rule::KoyebError;
    if (s.status == u"DEGRADED")
        return Rule::KoyebDegraded;
    return std::nullopt;
}

const Instant& instantOf(const vercel::Deployment& d) { return d.createdAt; }
const Instant& instantOf(const render::Service& s) { return s.updatedAt; }
const Instant& instantOf(const resend::Email& e) { return e.created_at; }
const Instant& instantOf(const koyeb::Service& s) { return s.updated_at; }

} // namespace

Feed deriveFeed(const FeedInputs& in)
{
    // An unreadable time sorts after every readable one: the event is kept, just last.
    constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();
    std::vector<Candidate> candidates;
    // Reserved once: growing by doubling copied the whole vector several times per derivation.
    candidates.reserve(std::size_t(in.vercelDeployments.size() + in.renderServices.size() + in.resendEmails.size() +
                                   in.koyebServices.size()));
    int sequence = 0;
    auto consider = [&](const auto& list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const std::optional<Rule> rule = ruleOf(list.at(i));
            if (rule)
                candidates.push_back({instantOf(list.at(i)).ms.value_or(kUnreadable), sequence++, int(i), *rule});
        }
    };
    consider(in.vercelDeployments);
    consider(in.renderServices);
    consider(in.resendEmails);
    consider(in.koyebServices);

    // Newest first; equal instants keep the order of collection, exactly as a stable sort would.
    const auto newer = [](const Candidate& a, const Candidate& b) {
        return a.instant != b.instant ? a.instant > b.instant : a.sequence < b.sequence;
    };
    const std::size_t kept = std::min<std::size_t>(candidates.size(), kFeedLimit);
    std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(kept), candidates.end(), newer);

    Feed feed;
    feed.events.reserve(qsizetype(kept));
    for (std::size_t i = 0; i < kept; ++i) {
        FeedEvent e = makeEvent(in, candidates[i]);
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
