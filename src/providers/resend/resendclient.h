// The only way to the Resend API: read-only, stateless operations that take the token first and answer with
// typed records, or a failure whose message names the status and never holds the token.
#pragma once

#include "providers/kit/paging.h"
#include "records.h"

namespace corvane {

namespace resend {

inline constexpr int kOverviewLimit = 20;
inline constexpr int kEmailsTabLimit = 50;
// Counting today's e-mails from the list when the metrics are not offered: pages of this size, at most this many.
inline constexpr int kTodayPageSize = 100;
inline constexpr int kTodayMaxPages = 10;
// Resend allows two requests per second per team.
inline constexpr int kRequestsPerSecond = 2;

// "/emails/metrics?start_date=…&timezone=…&metrics=sent,delivered,opened,bounced": today's totals from local
// midnight, bucketed in the system's time zone.
QString metricsPath(qint64 midnightMs, const QString& timeZoneId);
// "/emails?limit=100" and, after the first page, "&after=<last id>".
QString emailsPagePath(int limit, const QString& after);
// The `totals` of a metrics answer; none when the answer carries no totals object.
std::optional<TodayTotals> totalsOf(const QJsonValue& answer);
// Adds the e-mails of `page` sent at or after `midnightMs` to `totals`; true when the page reached an e-mail older
// than midnight (so no later page can hold one of today's).
bool countToday(TodayTotals& totals, const QList<Email>& page, qint64 midnightMs);

} // namespace resend

class ResendClient {
public:
    ResendClient(RequestWithBackoff& request, QUrl base);

    ProviderHttp& http() { return m_http; }
    const QUrl& base() const { return m_http.base(); }

    template <class T> using Read = QCoro::Task<Result<T>>;

    // The newest `limit` e-mails, marked `more` when older ones remain (`has_more`).
    Read<Listed<resend::Email>> listEmails(QString token, int limit = resend::kOverviewLimit, Abort abort = {});
    Read<resend::EmailPage> listEmailsPage(QString token, int limit, QString after, Abort abort = {});
    Read<resend::TodayTotals> emailMetrics(QString token, qint64 midnightMs, QString timeZoneId, Abort abort = {});
    // The metrics where the account offers them; else the e-mails since midnight, counted page by page.
    Read<resend::TodayTotals> todayTotals(QString token, qint64 midnightMs, QString timeZoneId, Abort abort = {});
    // Every page (`after` the last id while `has_more`), up to the paging caps.
    Read<Listed<resend::Domain>> listDomains(QString token, Abort abort = {});
    Read<Listed<resend::ApiKey>> listApiKeys(QString token, Abort abort = {});
    // Segments where the account has them, else the deprecated audiences.
    Read<Listed<resend::Audience>> listAudiences(QString token, Abort abort = {});

private:
    ProviderHttp m_http;
};

} // namespace corvane
