// The cached queries through which every view reads Resend data. Keys carry the token's fingerprint, never the
// token; Resend is only read, so there are no mutations.
#pragma once

#include "core/query/querycache.h"
#include "providers/kit/querykit.h"
#include "resendclient.h"

namespace corvane {

class Clock;

namespace resend {

// [resend, emails, limit, fingerprint]: the limit comes before the fingerprint.
QueryKey emailsKey(const QString& token, int limit = kOverviewLimit);
// Every cached Resend entry, for "Refresh".
QueryKey allKey();

QueryOptions emailsQuery(ResendClient& client, const QString& token, int limit = kOverviewLimit);
// Today's totals; each fetch reads local midnight and the system's time zone anew, so the figures roll over at
// midnight with the next refresh.
QueryOptions todayQuery(ResendClient& client, const QString& token, const Clock& clock);
QueryOptions domainsQuery(ResendClient& client, const QString& token);
QueryOptions apiKeysQuery(ResendClient& client, const QString& token);
QueryOptions audiencesQuery(ResendClient& client, const QString& token);

// Every Resend query kind, for restoring the stored cache (none holds a secret).
QList<QueryKind> queryKinds();

} // namespace resend
} // namespace corvane
