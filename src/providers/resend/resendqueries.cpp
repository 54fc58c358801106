/*
 * Builds the cached queries, each from a key, a fetch closure and a flag that is false while the
 * token is empty. The closures copy the token but hold the client, and for today's totals the
 * clock, by reference, so both must outlive the queries. Reads that need only a token go through
 * one template; e-mails and today's totals take further arguments and build their own.
 */
#include "resendqueries.h"

#include "core/clock.h"
#include "core/tokenfingerprint.h"

#include <QTimeZone>
#include "providers/resend/key.h"

namespace corvane::resend {

namespace {

const ProviderKey& kResend = kKey;

template <class T> using TokenRead = QCoro::Task<Result<T>> (ResendClient::*)(QString, Abort);

template <class T>
QueryOptions whole(ResendClient& client, const QString& token, const char* kind, TokenRead<T> read, kit::Freshness freshness)
{
    return kit::query<T>(kit::key(kResend, QLatin1String(kind), token),
                         [&client, token, read](Abort abort) { return (client.*read)(token, std::move(abort)); },
                         !token.isEmpty(), freshness);
}

} // namespace

QueryKey emailsKey(const QString& token, int limit)
{
    // The limit is part of the key, so the overview's 20 e-mails and the tab's 50 are separate
    // entries and neither overwrites the other.
    return QueryKey{QStringLiteral("resend"), QStringLiteral("emails"), limit, tokenFingerprint(token)};
}

QueryKey allKey() { return QueryKey{QStringLiteral("resend")}; }

QueryOptions emailsQuery(ResendClient& client, const QString& token, int limit)
{
    return kit::query<Listed<Email>>(
        emailsKey(token, limit), [&client, token, limit](Abort abort) { return client.listEmails(token, limit, std::move(abort)); },
        !token.isEmpty(), {30000, 60000});
}

QueryOptions todayQuery(ResendClient& client, const QString& token, const Clock& clock)
{
    return kit::query<TodayTotals>(
        kit::key(kResend, QStringLiteral("today"), token),
        [&client, &clock, token](Abort abort) {
            return client.todayTotals(token, localMidnight(clock.nowMs()), QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                                      std::move(abort));
        },
        !token.isEmpty(), {30000, 60000});
}

QueryOptions domainsQuery(ResendClient& client, const QString& token)
{
    return whole<Listed<Domain>>(client, token, "domains", &ResendClient::listDomains, {30000, 300000});
}

QueryOptions apiKeysQuery(ResendClient& client, const QString& token)
{
    return whole<Listed<ApiKey>>(client, token, "apikeys", &ResendClient::listApiKeys, {120000, 60000});
}

QueryOptions audiencesQuery(ResendClient& client, const QString& token)
{
    return whole<Listed<Audience>>(client, token, "audiences", &ResendClient::listAudiences, {120000, 60000});
}

QList<QueryKind> queryKinds()
{
    // The names must match those the queries above use. A prefix is given no limit or token, so
    // one "emails" kind covers the entries of 20 and of 50 alike.
    auto p = [](const char* kind) { return kit::prefix(kResend, QLatin1String(kind)); };
    return {kit::kind<QList<Email>>(p("emails")), kit::kind<TodayTotals>(p("today")),
            kit::kind<QList<Domain>>(p("domains")), kit::kind<QList<ApiKey>>(p("apikeys")),
            kit::kind<QList<Audience>>(p("audiences"))};
}

} // namespace corvane::resend
