/*
 * Checks how provider records become the dashboard's figures and texts, with no window opened and
 * no request sent. Small helpers build records from JSON, the providers' summary and dashboardPart
 * functions reduce them, and dashboardAlert, trafficSeries and trafficTotals combine the parts
 * across providers; the card functions turn a summary into label, headline and detail. Times are
 * offsets from one fixed noon, kNow, and initTestCase has to pin the zone before the other slots
 * run, or the expected clock times and day limits would depend on the machine. A slot with a _data
 * partner runs once for each row of it.
 */
#include "core/timetext.h"
#include "monitoring/dashboard.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <ctime>
#include "providers/koyeb/dashboardcard.h"
#include "providers/koyeb/key.h"
#include "providers/koyeb/monitor.h"
#include "providers/render/dashboardcard.h"
#include "providers/render/key.h"
#include "providers/render/monitor.h"
#include "providers/resend/dashboardcard.h"
#include "providers/resend/key.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/dashboardcard.h"
#include "providers/vercel/key.h"
#include "providers/vercel/monitor.h"

#include "testmain.h"
namespace tst_dashboard {

using namespace corvane;

} // namespace tst_dashboard
// The macro specialises a template in Qt's global namespace, so it must stand outside
// tst_dashboard, which is closed before it and reopened after it. Without the metatype a
// TotalShare could not travel through a data column and QFETCH.
Q_DECLARE_METATYPE(corvane::TotalShare)
namespace tst_dashboard {

namespace {
// Noon puts twelve hours between this instant and midnight, so an event 23 hours old lies inside
// the last 24 hours and still belongs to yesterday. That keeps the rolling day and the calendar
// day apart in the tests below.
constexpr qint64 kNow = 1767268800000; // 2026-01-01T12:00:00.000Z
constexpr qint64 kHour = 3600000;

// Fixtures as the providers write them, read through the records' own reader.
template <class R> R read(const QJsonObject& o) { return record::recordFromObject<R>(o); }

// Only three members are set; the record's reader decides what the others become. createdAt goes
// in as a number of milliseconds.
vercel::Deployment deployment(const QString& state, qint64 createdAt, const QString& name = QStringLiteral("web"))
{
    return read<vercel::Deployment>(
        {{QStringLiteral("name"), name}, {QStringLiteral("readyState"), state}, {QStringLiteral("createdAt"), createdAt}});
}
// Unlike a deployment's time, created_at is written as ISO text in UTC, so the reader has to parse
// it back to the same instant.
resend::Email email(qint64 createdAt, const QString& lastEvent = QStringLiteral("delivered"))
{
    return read<resend::Email>({{QStringLiteral("created_at"), isoUtcMs(createdAt)}, {QStringLiteral("last_event"), lastEvent}});
}
// One JSON object that can become either provider's record. The conversion is picked by the
// element type of the list it is put in: inside a QList<render::Service> the first operator runs,
// inside a QList<koyeb::Service> the second.
struct Service {
    QJsonObject json;
    operator render::Service() const { return read<render::Service>(json); }
    operator koyeb::Service() const { return read<koyeb::Service>(json); }
};
// The braces nest from outside in: the Service aggregate, its QJsonObject, and the one pair of
// member and value in that object.
Service service(const QString& member, const QString& value) { return {{{member, value}}}; }

// Each list read, as the modules are handed it.
MonitorInput answered()
{
    // The day query and the remaining status members keep their defaults, so figures made from
    // this input come from the lists alone. A test that needs an update time or a partial list
    // sets those on its own copy.
    MonitorInput in;
    in.status.state = SourceState::Ready;
    in.now = kNow;
    in.midnight = localMidnight(kNow);
    return in;
}
// The alert of the three lists as their modules give their candidates.
std::optional<DashboardAlert> alertOf(const QList<render::Service>& services, const QList<vercel::Deployment>& deployments,
                                      const QList<resend::Email>& emails)
{
    // No day totals are passed, so the bounce rate is worked out from the e-mails given here. The
    // candidates stand in the order Render, Vercel, Resend, but that order matters only between
    // equal ranks, as alertRanks shows.
    return dashboardAlert({render::dashboardPart(services, answered()).alert,
                           vercel::dashboardPart(deployments, answered(), std::nullopt).alert,
                           resend::dashboardPart(emails, answered(), std::nullopt).alert});
}
// Joins the raw event times of the two providers into one unsorted list; trafficSeries does the
// sorting into days. Deployments and e-mails thus weigh the same in a bar.
QList<qint64> traffic(const QList<vercel::Deployment>& deployments, const QList<resend::Email>& emails)
{
    return vercel::dashboardPart(deployments, answered(), std::nullopt).traffic +
           resend::dashboardPart(emails, answered(), std::nullopt).traffic;
}
} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this slot by its name before the first test. The zone has to be set here, ahead
    // of any local time conversion that the tests compare with fixed text.
    void initTestCase()
    {
        // Midnight and the clock form are local: pin the zone so the figures below hold everywhere.
        qputenv("TZ", "UTC");
        // Changing the variable alone may leave the C library with the zone it has already loaded;
        // tzset makes it read TZ again.
        tzset();
        // Proves that the pinning took effect: in UTC the midnight before noon is exactly twelve
        // hours back, in another zone it would not be.
        QCOMPARE(localMidnight(kNow), kNow - 12 * kHour);
    }

    // Covers both kinds of nothing: empty lists for the summaries and default inputs for the
    // parts. Neither may raise an alert or add to a total, and the series must be six zeros
    // instead of failing on a division by an empty maximum.
    void nothingConfigured()
    {
        const VercelSummary v = vercelSummary({}, kNow);
        const RenderSummary r = renderSummary({});
        const ResendSummary e = resendSummary({}, localMidnight(kNow));
        const KoyebSummary k = koyebSummary({});
        QVERIFY(!alertOf({}, {}, {}));
        QCOMPARE(trafficSeries({}, kNow), (std::array<int, 6>{}));
        QCOMPARE(trafficTotals({vercel::dashboardPart({}, {}, std::nullopt), render::dashboardPart({}, {}),
                                resend::dashboardPart({}, {}, std::nullopt), koyeb::dashboardPart({}, {})})
                     .totals,
                 TrafficTotals{});
        // The first argument says whether the provider is configured. With false, the label and
        // headline are the same for the four providers whatever the summary holds, and
        // errorDisplay is set although nothing failed.
        for (const ProviderCardText& c : {vercelCard(false, v, kNow, {}), renderCard(false, r, false), resendCard(false, e, {}), koyebCard(false, k, false)}) {
            QCOMPARE(c.label, QStringLiteral("Not configured"));
            QCOMPARE(c.headline, QStringLiteral("Connect in Settings"));
            QVERIFY(c.errorDisplay);
        }
        QCOMPARE(vercelCard(false, v, kNow, {}).detail, QStringLiteral("Add your Vercel API token to get started."));
        QCOMPARE(koyebCard(false, k, false).detail, QStringLiteral("Add your Koyeb API token to get started."));
    }

    // The two rows sit on either side of the 24 hour limit. Enum values travel as int, which
    // QtTest can store without a metatype of their own.
    void vercelErrorCountsForADay_data()
    {
        QTest::addColumn<qint64>("ageMs");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("label");
        // At noon, 23 hours back is 13:00 yesterday, so this row would fail if the summary counted
        // from midnight. The plain literal at the end is stored as a QString, which matches the
        // column's type.
        QTest::newRow("23 h") << 23 * kHour << int(CardState::Error) << 1 << "Error";
        QTest::newRow("25 h") << 25 * kHour << int(CardState::Ok) << 0 << "Healthy";
    }
    void vercelErrorCountsForADay()
    {
        QFETCH(qint64, ageMs);
        const QList<vercel::Deployment> list{deployment(QStringLiteral("ERROR"), kNow - ageMs)};
        const VercelSummary v = vercelSummary(list, kNow);
        // QTEST compares with the value that the current row holds in the named column, so these
        // columns need no QFETCH.
        QTEST(int(v.status), "state");
        QTEST(v.count, "count");
        QTEST(vercelCard(true, v, kNow, {}).label, "label");
        const auto alert = alertOf({}, list, {});
        // Ties the alert to the card: there must be one exactly when the card shows an error. A
        // failure of 25 hours ago therefore has to leave both at once, and the message is read
        // only if an alert exists.
        QCOMPARE(alert.has_value(), v.status == CardState::Error);
        if (alert) {
            QCOMPARE(alert->message, QStringLiteral("Vercel: Deployment fallido detectado"));
            QCOMPARE(alert->view, QStringLiteral("vercel"));
        }
    }

    void dayBuckets()
    {
        // Exactly one day old: counted today, but in bar 6. A future one and one of eight days count nowhere.
        const QList<vercel::Deployment> list{deployment(QStringLiteral("READY"), kNow - kDayMs), deployment(QStringLiteral("BUILDING"), kNow - kHour),
                              deployment(QStringLiteral("READY"), kNow + kHour), deployment(QStringLiteral("READY"), kNow - 8 * kDayMs)};
        const VercelSummary v = vercelSummary(list, kNow);
        QCOMPARE(v.count, 3); // the future one is "at or after" a day ago too
        // The deployment still building outweighs the ready ones, so the card warns even though
        // nothing has failed.
        QCOMPARE(v.status, CardState::Warn);
        // The last of the eight bars is the newest day. An age of 1 hour gives 0 whole days and
        // index 7, an age of exactly 24 hours gives 1 and index 6. Heights are percentages of the
        // fullest bar; both bars hold one deployment, so both reach 100.
        QCOMPARE(v.heights, (std::array<int, 8>{0, 0, 0, 0, 0, 0, 100, 100}));
        QCOMPARE(vercelCard(true, v, kNow, {}).label, QStringLiteral("Building"));
        QCOMPARE(vercelCard(true, v, kNow, {}).detail, QStringLiteral("Último: web · hace un momento"));
        // The same rule over six bars: ages of 0 and 1 whole days land at index 5 and 4. The
        // deployment an hour ahead and the one eight days old fall outside again.
        QCOMPARE(trafficSeries(traffic(list, {}), kNow), (std::array<int, 6>{0, 0, 0, 0, 100, 100}));
    }

    void trafficRounding()
    {
        // Buckets 3 and 2 of the last day; 2 / 3 = 66.67 % → 67.
        const QList<vercel::Deployment> deployments{deployment(QStringLiteral("READY"), kNow - kHour), deployment(QStringLiteral("READY"), kNow - 2 * kHour),
                                     deployment(QStringLiteral("READY"), kNow - kDayMs - kHour)};
        // The e-mail an hour ahead must be dropped. Counted as today's, it would raise the last
        // bucket from 3 to 4, and the bar before it would be 2 / 4 = 50 instead of 67.
        const QList<resend::Email> emails{email(kNow - 3 * kHour), email(kNow - kDayMs - 3 * kHour), email(kNow + kHour)};
        QCOMPARE(trafficSeries(traffic(deployments, emails), kNow), (std::array<int, 6>{0, 0, 0, 0, 67, 100}));
    }

    // An empty text in the alert column means that no alert is expected.
    void resendBounceRate_data()
    {
        QTest::addColumn<int>("bounced");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("alert");
        // 1 / 20 = 5.0 %, which is over the limit, so the card warns and the alert repeats the
        // rate with one decimal.
        QTest::newRow("1 of 20") << 1 << 20 << "Warning" << "Bounce rate: 5.0%"
                                 << "Resend: Bounce rate elevado (5.0%)";
        // 1 / 50 = 2.0 % lies on the limit and still passes: only a rate above 2 % warns. The card
        // shows the rate all the same.
        QTest::newRow("exactly 2 %") << 1 << 50 << "Operational" << "Bounce rate: 2.0%" << "";
        // With nothing sent there is no rate to divide out, so the detail is a sentence and not a
        // percentage.
        QTest::newRow("none sent") << 0 << 0 << "Operational" << "Sin rebotes detectados hoy" << "";
        // 30 / 120 = 25.0 %. Even a rate this high gives the label Warning, not an error.
        QTest::newRow("over the quota") << 30 << 120 << "Warning" << "Bounce rate: 25.0%"
                                        << "Resend: Bounce rate elevado (25.0%)";
    }
    void resendBounceRate()
    {
        QFETCH(int, bounced);
        QFETCH(int, sent);
        QList<resend::Email> emails;
        // The first e-mails of the list bounce and the rest are delivered, so the row's two
        // numbers fix the rate exactly.
        for (int i = 0; i < sent; ++i)
            emails.append(email(kNow - kHour, i < bounced ? QStringLiteral("bounced") : QStringLiteral("delivered")));
        // This sits one millisecond before the limit. If it were counted, the row with none sent
        // would become 1 of 1, a rate of 100 %, and each row's sent figure would be one too high.
        emails.append(email(localMidnight(kNow) - 1, QStringLiteral("bounced"))); // yesterday: not counted
        const ResendSummary s = resendSummary(emails, localMidnight(kNow));
        QCOMPARE(s.sent, sent);
        const ProviderCardText c = resendCard(true, s, Count{sent});
        QTEST(c.label, "label");
        QTEST(c.detail, "detail");
        QCOMPARE(c.headline, QString::number(sent) + QStringLiteral(" emails enviados"));
        const auto alert = alertOf({}, {}, emails);
        // A missing alert is turned into a null QString, which compares equal to the empty text in
        // the row.
        QTEST(alert ? alert->message : QString(), "alert");
    }

    void renderAndKoyeb()
    {
        // Neither service names who suspended it. That case counts as a fault, unlike a suspension
        // by the user, which alertPriority covers.
        const QList<render::Service> halfSuspended{service(QStringLiteral("suspended"), QStringLiteral("suspended")),
                                                   service(QStringLiteral("suspended"), QStringLiteral("not_suspended"))};
        const QList<koyeb::Service> oneUnhealthy{service(QStringLiteral("status"), QStringLiteral("HEALTHY")),
                                                 service(QStringLiteral("status"), QStringLiteral("UNHEALTHY"))};
        RenderSummary r = renderSummary({});
        // A configured provider with an empty list is idle, neither healthy nor failed, and its
        // headline still has to be built from zeros.
        QCOMPARE(r.status, CardState::Idle);
        QCOMPARE(renderCard(true, r, false).label, QStringLiteral("Live"));
        QCOMPARE(renderCard(true, r, false).headline, QStringLiteral("0 / 0 activos"));

        r = renderSummary(halfSuspended);
        QCOMPARE(r.active, 1);
        QCOMPARE(r.status, CardState::Error);
        const ProviderCardText rc = renderCard(true, r, false);
        QCOMPARE(rc.label, QStringLiteral("Suspended"));
        QCOMPARE(rc.detail, QStringLiteral("1 servicio(s) suspendido(s)"));
        QVERIFY(rc.errorDisplay);
        // One active service of two: 1 * 100.0 / 2 = 50. The factor is a double, so the division
        // does not cut the fraction off before rounding.
        QCOMPARE(roundHalfUp(r.active * 100.0 / r.total), 50);

        KoyebSummary k = koyebSummary({});
        QCOMPARE(k.status, CardState::Idle);
        QCOMPARE(koyebCard(true, k, false).label, QStringLiteral("Unknown"));
        QCOMPARE(koyebCard(true, k, false).headline, QStringLiteral("0 servicios healthy"));
        // The last argument marks the list as partial. Both numbers then get a plus sign, since
        // services beyond the part read could raise either of them.
        QCOMPARE(renderCard(true, renderSummary(halfSuspended), true).headline, QStringLiteral("1+ / 2+ activos"));
        k = koyebSummary(oneUnhealthy);
        // One unhealthy service beside a healthy one only warns, whereas one suspended service of
        // two made Render's card an error.
        QCOMPARE(k.status, CardState::Warn);
        QCOMPARE(koyebCard(true, k, false).detail, QStringLiteral("1 servicio(s) degradado(s) o unhealthy"));
        // The 4 is two Render services plus two Koyeb services: a suspended or unhealthy one is
        // still a service. The parts come in another order than in nothingConfigured, which a sum
        // must not notice.
        const TotalTexts totals = trafficTotals({vercel::dashboardPart({}, answered(), std::nullopt),
                                                 render::dashboardPart(halfSuspended, answered()),
                                                 koyeb::dashboardPart(oneUnhealthy, answered()),
                                                 resend::dashboardPart({}, answered(), std::nullopt)});
        QCOMPARE(totals.totals, (TrafficTotals{1, 4, 0}));
        QCOMPARE(totals.texts, (std::array<QString, kTotals>{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("0")}));
    }

    // A total adds every module's share: one not read yet makes it "—", one counted over a part makes it a
    // lower bound; a module without a share adds nothing.
    void totalsAddTheModulesShares_data()
    {
        QTest::addColumn<TotalShare>("first");
        QTest::addColumn<TotalShare>("second");
        QTest::addColumn<QString>("text");
        QTest::newRow("exact") << TotalShare{3} << TotalShare{4} << "7";
        // The second member marks a share as not read yet. 0 + 4 could be shown as 4, but that
        // would pass an unknown number off as a figure, so the whole total becomes a dash.
        QTest::newRow("one not read") << TotalShare{0, true} << TotalShare{4} << "—";
        // The third member marks a share as a lower bound, and one such share is enough to mark
        // the sum: 20 + 4 gives 24 with a plus sign.
        QTest::newRow("one a part") << TotalShare{20, false, true} << TotalShare{4} << "24+";
    }
    void totalsAddTheModulesShares()
    {
        QFETCH(TotalShare, first);
        QFETCH(TotalShare, second);
        // The part called none keeps its default shares and stands between the other two, so the
        // test also shows that an untouched part neither hides nor ends the sum.
        DashboardPart a, b, none;
        a.totals[int(Total::TotalServices)] = first;
        b.totals[int(Total::TotalServices)] = second;
        const TotalTexts t = trafficTotals({a, none, b});
        QTEST(t.texts[std::size_t(Total::TotalServices)], "text");
        // No part set this total, and it must read 0, not a dash: nothing to add differs from
        // something still unread.
        QCOMPARE(t.texts[std::size_t(Total::EmailsToday)], QStringLiteral("0"));
    }

    // "Servicios totales" from Render's and Koyeb's lists as their queries stand: a failure before any answer is
    // unknown, never 0; a part of the services a lower bound; no token adds nothing.
    void serviceTotalsFollowTheListsState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("updatedAt");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<QString>("text");
        // Each provider's list holds two services, so a known total is 2 + 2 = 4.
        QTest::newRow("answered") << int(SourceState::Ready) << kNow << false << "4";
        QTest::newRow("a part") << int(SourceState::Ready) << kNow << true << "4+";
        // An updatedAt of 0 stands for a list that was never answered. Together with the next row
        // it shows that the error alone does not decide: after an earlier answer the old figure of
        // 4 stays.
        QTest::newRow("failed, never read") << int(SourceState::Error) << qint64(0) << false << "—";
        QTest::newRow("failed, read before") << int(SourceState::Error) << kNow - kHour << false << "4";
        QTest::newRow("loading") << int(SourceState::Loading) << qint64(0) << false << "—";
        QTest::newRow("no token") << int(SourceState::NotConfigured) << qint64(0) << false << "0";
    }
    void serviceTotalsFollowTheListsState()
    {
        QFETCH(int, state);
        QFETCH(qint64, updatedAt);
        QFETCH(bool, partial);
        // Render and Koyeb get this same input, so both are in the row's state at once; mixed
        // states are left to totalsAddTheModulesShares.
        MonitorInput in = answered();
        in.status.state = SourceState(state);
        in.status.updatedAt = updatedAt;
        in.status.partial = partial;
        const QList<render::Service> two{service(QStringLiteral("suspended"), QStringLiteral("not_suspended")),
                                         service(QStringLiteral("suspended"), QStringLiteral("not_suspended"))};
        const QList<koyeb::Service> both{service(QStringLiteral("status"), QStringLiteral("HEALTHY")),
                                         service(QStringLiteral("status"), QStringLiteral("HEALTHY"))};
        // Only the row without a token gets empty lists. The rows that failed or are loading keep
        // their two services per provider and still expect a dash, so the result has to come from
        // the state and not from an empty list.
        const QList<render::Service> renderList = in.status.state == SourceState::NotConfigured ? QList<render::Service>{} : two;
        const QList<koyeb::Service> koyebList = in.status.state == SourceState::NotConfigured ? QList<koyeb::Service>{} : both;
        const TotalTexts t = trafficTotals({render::dashboardPart(renderList, in), koyeb::dashboardPart(koyebList, in)});
        QTEST(t.texts[std::size_t(Total::TotalServices)], "text");
    }

    // The lowest rank wins whatever the modules' order; among equals the first module's.
    void alertRanks()
    {
        const AlertCandidate low{0, QStringLiteral("low"), {}, QStringLiteral("a")};
        const AlertCandidate high{2, QStringLiteral("high"), {}, QStringLiteral("b")};
        const AlertCandidate tie{0, QStringLiteral("tie"), {}, QStringLiteral("c")};
        // The first candidate has rank 2 and loses to rank 0; the empty one is skipped. Of the two
        // with rank 0 the earlier wins, so a later candidate must have a strictly lower rank to
        // replace the one held.
        QCOMPARE(dashboardAlert({high, std::nullopt, low, tie})->message, QStringLiteral("low"));
        QVERIFY(!dashboardAlert({std::nullopt, std::nullopt}));
    }

    void alertPriority()
    {
        // The three lists each hold one fault, the single e-mail being a bounce rate of 100 %.
        // Taking the faults away from the top then shows the order Render, Vercel, Resend.
        const QList<render::Service> suspended{service(QStringLiteral("suspended"), QStringLiteral("suspended"))};
        const QList<vercel::Deployment> failed{deployment(QStringLiteral("ERROR"), kNow - kHour)};
        const QList<resend::Email> bouncing{email(kNow - kHour, QStringLiteral("bounced"))};
        QCOMPARE(alertOf(suspended, failed, bouncing)->message, QStringLiteral("Render: 1 servicio(s) suspendido(s)"));
        QCOMPARE(alertOf(suspended, failed, bouncing)->detail, QStringLiteral("Revisa el estado del servicio en Render."));
        // The quota is named only when billing suspended a service; the user's own suspension is no alert.
        auto suspendedBy = [](const char* who) {
            return QList<render::Service>{read<render::Service>({{QStringLiteral("suspended"), QStringLiteral("suspended")},
                                                                 {QStringLiteral("suspenders"), QJsonArray{QLatin1String(who)}}})};
        };
        const QList<render::Service> billing = suspendedBy("billing");
        QCOMPARE(alertOf(billing, failed, bouncing)->detail, QStringLiteral("La cuota de horas del free tier puede estar agotada."));
        QCOMPARE(renderCard(true, renderSummary(billing), false).detail, QStringLiteral("1 servicio(s) suspendido(s) por cuota"));
        const QList<render::Service> byUser = suspendedBy("user");
        // A choice, not a fault, but not running either: never "ok" (never green).
        QCOMPARE(renderSummary(byUser).status, CardState::Warn);
        // Render gives no candidate here although its service is suspended, so the next provider's
        // alert comes through.
        QCOMPARE(alertOf(byUser, failed, bouncing)->view, QStringLiteral("vercel"));
        QCOMPARE(renderCard(true, renderSummary(byUser), false).detail, QStringLiteral("1 servicio(s) suspendido(s)"));
        QCOMPARE(alertOf({}, failed, bouncing)->view, QStringLiteral("vercel"));
        QCOMPARE(alertOf({}, {}, bouncing)->view, QStringLiteral("resend"));
    }

    void recentRowsAreTheFiveNewest()
    {
        QList<FeedEvent> events;
        // Seven events an hour apart, newest first, from 12:00 back to 06:00. Five rows are kept,
        // so the last one is 12:00 less four hours, 08:00.
        for (int i = 0; i < 7; ++i)
            events.append({QStringLiteral("e%1").arg(i), isoUtcMs(kNow - i * kHour), vercel::kKey, QStringLiteral("info"),
                           QStringLiteral("t%1").arg(i), QString()});
        const QList<RecentRow> rows = recentRows(events, kNow);
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.first(), (RecentRow{QStringLiteral("12:00:00"), QStringLiteral("info"), QStringLiteral("t0")}));
        QCOMPARE(rows.last().time, QStringLiteral("08:00:00"));
        // Yesterday's event carries its date: 23:29 of yesterday never reads as today's.
        events.prepend({QStringLiteral("y"), isoUtcMs(kNow - 12 * kHour - 31 * 60000), vercel::kKey, QStringLiteral("info"),
                        QStringLiteral("y"), QString()});
        // This event is older than the other seven, yet it comes first because it was put first:
        // recentRows keeps the order it is given, and the caller has to pass the feed newest
        // first. Noon less 12 hours and 31 minutes is 23:29 on 31 December.
        QCOMPARE(recentRows(events, kNow).first().time, QStringLiteral("31/12 23:29"));
    }

    void trayTooltipLine_data()
    {
        QTest::addColumn<int>("unread");
        QTest::addColumn<QList<ProviderKey>>("failed");
        QTest::addColumn<qint64>("deployments"); // -1: not read
        QTest::addColumn<bool>("lowerBound");
        QTest::addColumn<QString>("line");
        QTest::newRow("nothing known") << 0 << QList<ProviderKey>{} << qint64(-1) << false << "Corvane — monitoring activo";
        QTest::newRow("alerts and a failed provider")
            << 2 << QList<ProviderKey>{vercel::kKey} << qint64(-1) << false << "Corvane — 2 alertas · Vercel: error";
        QTest::newRow("one alert") << 1 << QList<ProviderKey>{} << qint64(-1) << false << "Corvane — 1 alerta";
        // The failed providers are listed with Koyeb first, but the line names Render first, since
        // its order follows the cards.
        QTest::newRow("two failures, in provider order, then the figure")
            << 0 << QList<ProviderKey>{koyeb::kKey, render::kKey} << qint64(20) << true
            << "Corvane — Render: error · Koyeb: error · 20+ deployments hoy";
        QTest::newRow("zero is a figure") << 0 << QList<ProviderKey>{} << qint64(0) << false << "Corvane — 0 deployments hoy";
    }
    // One line, no newline: what needs a look first, then today's figures.
    void trayTooltipLine()
    {
        QFETCH(int, unread);
        QFETCH(QList<ProviderKey>, failed);
        QFETCH(qint64, deployments);
        QFETCH(bool, lowerBound);
        QFETCH(QString, line);
        DashboardFigures f;
        // The cards are appended in this order, and the tooltip reads the failures off in the same
        // order.
        const std::array<ProviderKey, 4> order{vercel::kKey, render::kKey, resend::kKey, koyeb::kKey};
        for (const ProviderKey& key : order) {
            DashboardCard card;
            card.key = key;
            card.failed = failed.contains(key);
            if (key == vercel::kKey) {
                // An empty Count means that the figure is unknown and is left out of the line.
                // Count{0, false} is a known zero and is shown, which is why the rows use -1 for
                // unread.
                card.today = deployments >= 0 ? Count{deployments, lowerBound} : Count{};
                card.todayUnit = QStringLiteral(" deployments hoy");
            }
            f.cards.append(card);
        }
        const QString tip = trayTooltip(f, unread);
        QCOMPARE(tip, line);
        QVERIFY(!tip.contains(u'\n'));
    }
};

CORVANE_TEST_APPLESS_MAIN(TestDashboard)

} // namespace tst_dashboard
#include "tst_dashboard.moc"
