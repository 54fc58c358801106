/*
 * Feeds provider-shaped JSON through the record reader and each provider's feed part into
 * deriveFeed, then checks the events and counters that come out. The small builders make one
 * deployment or service, JsonInputs gathers them into one list per provider, and feedOf runs the
 * whole path, so a test states only raw input and expected events. The remaining tests cover the
 * time text that goes with a feed: reading instants and phrasing ages in English and Spanish. Ages
 * are measured against the fixed kNow, so results do not depend on the clock of the machine.
 */
#include "core/timetext.h"
#include "monitoring/eventfeed.h"

#include <QJsonObject>
#include <QtTest>
#include "providers/koyeb/key.h"
#include "providers/koyeb/monitor.h"
#include "providers/render/key.h"
#include "providers/render/monitor.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/monitor.h"

#include "testmain.h"
namespace tst_eventfeed {

using namespace corvane;

namespace {
constexpr qint64 kNow = 1767225600000; // 2026-01-01T00:00:00.000Z

// The creation time goes in as a number of milliseconds, unlike the service builders below, which
// take text. This way the tests cover both forms of time.
QJsonObject deployment(const QString& uid, const QString& state, qint64 createdAt, const QString& name = QStringLiteral("web"))
{
    return {{QStringLiteral("uid"), uid}, {QStringLiteral("name"), name}, {QStringLiteral("readyState"), state},
            {QStringLiteral("createdAt"), createdAt}};
}
// The name and app are fixed because the expected titles and descriptions spell them out: "api"
// and "app1".
QJsonObject koyebService(const QString& id, const QString& status, const QString& at)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("api")}, {QStringLiteral("app_id"), QStringLiteral("app1")},
            {QStringLiteral("status"), status}, {QStringLiteral("updated_at"), at}};
}
// With suspenders left out, the array is present but empty, which is a case of its own: suspended
// with no stated cause.
QJsonObject renderService(const QString& id, const QString& suspended, const QString& at, const QStringList& suspenders = {})
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("worker")},
            {QStringLiteral("suspended"), suspended}, {QStringLiteral("updatedAt"), at},
            {QStringLiteral("suspenders"), QJsonArray::fromStringList(suspenders)}};
}
// The four lists as the providers answer them; the feed sees them through the records' reader.
struct JsonInputs {
    QJsonArray vercelDeployments;
    QJsonArray renderServices;
    QJsonArray resendEmails;
    QJsonArray koyebServices;
};
// The order of the parts matters beyond tidiness: events with equal times keep it, and the tie
// test relies on Render coming before Koyeb.
Feed feedOf(const JsonInputs& in)
{
    // In the modules' order, each its own part.
    return deriveFeed({vercel::feedPart(record::fromJson<QList<vercel::Deployment>>(in.vercelDeployments)),
                       render::feedPart(record::fromJson<QList<render::Service>>(in.renderServices)),
                       resend::feedPart(record::fromJson<QList<resend::Email>>(in.resendEmails)),
                       koyeb::feedPart(record::fromJson<QList<koyeb::Service>>(in.koyebServices))});
}
} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestEventFeed : public QObject {
    Q_OBJECT
private slots:
    void noProviderGivesAnEmptyFeed()
    {
        const Feed feed = deriveFeed({});
        QVERIFY(feed.events.isEmpty());
        // A default-constructed FeedStats is the expected value, so a counter added to it later is
        // compared here too if its equality covers it.
        QCOMPARE(feed.stats, FeedStats{});
    }

    // Each row is one provider item and the single event it must become. A new row must keep the
    // order of the columns, and its values must have their exact types; plain literals are turned
    // into QString by QtTest.
    void rules_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<int>("list"); // 0 vercel, 1 render, 2 resend, 3 koyeb
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("timestamp");
        // The numeric creation time comes out as UTC text with three decimals; the next row, one
        // millisecond later, must end in .001Z, so no precision is lost.
        QTest::newRow("vercel error") << deployment(QStringLiteral("d1"), QStringLiteral("ERROR"), kNow) << 0 << "vercel-err-d1"
                                      << "error" << "Vercel — web deployment failed" << "Deployment d1 failed with state ERROR."
                                      << "2026-01-01T00:00:00.000Z";
        QTest::newRow("vercel ready") << deployment(QStringLiteral("d2"), QStringLiteral("READY"), kNow + 1) << 0 << "vercel-ok-d2"
                                      << "info" << "Vercel — web deployed successfully" << "Deployment d2 is now READY."
                                      << "2026-01-01T00:00:00.001Z";
        // The suspender decides both wording and severity: billing gives a warning with the quota
        // sentence, admin a warning without it, user only an info.
        QTest::newRow("render suspended for billing")
            << renderService(QStringLiteral("s1"), QStringLiteral("suspended"), QStringLiteral("2025-12-31T10:00:00Z"), {QStringLiteral("billing")})
            << 1 << "render-sus-s1" << "warning" << "Render — worker suspended"
            << "Service worker is suspended. Free tier hours may be exhausted." << "2025-12-31T10:00:00Z";
        // Only billing speaks of the quota; a service the user suspended is no warning.
        QTest::newRow("render suspended by an admin")
            << renderService(QStringLiteral("s2"), QStringLiteral("suspended"), QStringLiteral("2025-12-31T10:00:00Z"), {QStringLiteral("admin")})
            << 1 << "render-sus-s2" << "warning" << "Render — worker suspended" << "Service worker is suspended."
            << "2025-12-31T10:00:00Z";
        QTest::newRow("render suspended by the user")
            << renderService(QStringLiteral("s3"), QStringLiteral("suspended"), QStringLiteral("2025-12-31T10:00:00Z"), {QStringLiteral("user")})
            << 1 << "render-sus-s3" << "info" << "Render — worker suspended" << "Service worker is suspended."
            << "2025-12-31T10:00:00Z";
        // Recipients are joined with a comma and a space. The time text, with its space, six
        // decimals and short offset, must reach the event unchanged rather than be rewritten in
        // ISO form.
        QTest::newRow("two recipients")
            << QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")}, {QStringLiteral("to"), QJsonArray{QStringLiteral("a@x.io"), QStringLiteral("b@x.io")}},
                           {QStringLiteral("subject"), QStringLiteral("Hola")}, {QStringLiteral("last_event"), QStringLiteral("bounced")},
                           {QStringLiteral("created_at"), QStringLiteral("2025-12-31 10:00:00.123456+00")}}
            << 2 << "resend-bounce-e1" << "warning" << "Resend — Email bounced" << "Email to a@x.io, b@x.io bounced. Subject: Hola"
            << "2025-12-31 10:00:00.123456+00";
        // Here "to" is a bare string instead of an array, and must read as a list of one
        // recipient.
        QTest::newRow("one recipient text")
            << QJsonObject{{QStringLiteral("id"), QStringLiteral("e2")}, {QStringLiteral("to"), QStringLiteral("c@x.io")},
                           {QStringLiteral("subject"), QStringLiteral("S")}, {QStringLiteral("last_event"), QStringLiteral("bounced")},
                           {QStringLiteral("created_at"), QStringLiteral("2025-12-31T10:00:00Z")}}
            << 2 << "resend-bounce-e2" << "warning" << "Resend — Email bounced" << "Email to c@x.io bounced. Subject: S"
            << "2025-12-31T10:00:00Z";
        // ERROR and UNHEALTHY share the koyeb-err- prefix, so a service moving between the two
        // keeps its event id. DEGRADED below has a prefix of its own and is only a warning.
        QTest::newRow("koyeb error") << koyebService(QStringLiteral("k1"), QStringLiteral("ERROR"), QStringLiteral("2025-12-31T10:00:00Z")) << 3
                                     << "koyeb-err-k1" << "error" << "Koyeb — api is ERROR" << "Service api in app app1 has status ERROR."
                                     << "2025-12-31T10:00:00Z";
        QTest::newRow("koyeb unhealthy") << koyebService(QStringLiteral("k2"), QStringLiteral("UNHEALTHY"), QStringLiteral("2025-12-31T10:00:00Z")) << 3
                                         << "koyeb-err-k2" << "error" << "Koyeb — api is UNHEALTHY"
                                         << "Service api in app app1 has status UNHEALTHY." << "2025-12-31T10:00:00Z";
        QTest::newRow("koyeb degraded") << koyebService(QStringLiteral("k3"), QStringLiteral("DEGRADED"), QStringLiteral("2025-12-31T10:00:00Z")) << 3
                                        << "koyeb-deg-k3" << "warning" << "Koyeb — api degraded" << "Service api is in DEGRADED state."
                                        << "2025-12-31T10:00:00Z";
    }
    void rules()
    {
        QFETCH(QJsonObject, item);
        QFETCH(int, list);
        JsonInputs in;
        // The positions must match the numbers in the "list" column: 2, for example, puts the item
        // in resendEmails. The lasting check further down uses the same numbers.
        QJsonArray* lists[] = {&in.vercelDeployments, &in.renderServices, &in.resendEmails, &in.koyebServices};
        lists[list]->append(item);
        const Feed feed = feedOf(in);
        // QCOMPARE leaves the test on a mismatch, so constFirst below is never called on an empty
        // list.
        QCOMPARE(feed.events.size(), 1);
        const FeedEvent& e = feed.events.constFirst();
        QTEST(e.id, "id");
        QTEST(e.severity, "severity");
        QTEST(e.title, "title");
        QTEST(e.description, "description");
        QTEST(e.timestamp, "timestamp");
        // Failures and billing suspensions reach the desktop; the rest do not.
        QCOMPARE(e.urgent, e.severity == u"error" || e.id == u"render-sus-s1");
        // A suspension or an unhealthy state lasts until its list shows it ended; a deployment or a bounce does not.
        QCOMPARE(e.lasting, list == 1 || list == 3);
        QCOMPARE(feed.stats.total, 1);
    }

    void otherStatesYieldNothing()
    {
        JsonInputs in;
        // BUILDING is neither a failure nor a success yet. The lowercase "error" shows that states
        // are matched with their case, so it is not taken for ERROR.
        in.vercelDeployments = {deployment(QStringLiteral("d"), QStringLiteral("BUILDING"), kNow),
                                deployment(QStringLiteral("q"), QStringLiteral("error"), kNow)};
        in.renderServices = {renderService(QStringLiteral("s"), QStringLiteral("not_suspended"), QStringLiteral("2025-12-31T10:00:00Z"))};
        in.resendEmails = {QJsonObject{{QStringLiteral("id"), QStringLiteral("e")}, {QStringLiteral("last_event"), QStringLiteral("delivered")}}};
        in.koyebServices = {koyebService(QStringLiteral("k"), QStringLiteral("HEALTHY"), QStringLiteral("2025-12-31T10:00:00Z"))};
        QVERIFY(feedOf(in).events.isEmpty());
        // The same deployment once it is READY.
        in.vercelDeployments = {deployment(QStringLiteral("d"), QStringLiteral("READY"), kNow)};
        // Getting an event from the same uid shows that the list was being read, and that the
        // empty feed above came from the state alone.
        QCOMPARE(feedOf(in).events.constFirst().id, QStringLiteral("vercel-ok-d"));
    }

    // Sixty deployments one second apart overflow the feed's limit of 50, so d59 down to d10 stay
    // and the ten oldest, d0 to d9, drop out. Odd numbers are READY and even ones ERROR, hence the
    // "ok" and "err" in the ids at the two ends.
    void newestFiftyFirstAndStableOnTies()
    {
        JsonInputs in;
        for (int i = 0; i < 60; ++i)
            in.vercelDeployments.append(deployment(QStringLiteral("d%1").arg(i), i % 2 ? QStringLiteral("READY") : QStringLiteral("ERROR"),
                                                   kNow - 1000000 + i * 1000));
        Feed feed = feedOf(in);
        QCOMPARE(feed.events.size(), 50);
        // The counters cover the events kept, not the 60 derived.
        QCOMPARE(feed.stats.total, 50);
        QCOMPARE(feed.stats.info + feed.stats.error, 50);
        QCOMPARE(feed.events.first().id, QStringLiteral("vercel-ok-d59"));
        QCOMPARE(feed.events.last().id, QStringLiteral("vercel-err-d10"));

        // Equal instants written differently: Render (collected first) stays before Koyeb.
        JsonInputs tie;
        // 11:00 at +01:00 is 10:00 UTC, the same instant as the Render time below. Comparing the
        // texts instead of the instants would put them in a different relation.
        tie.koyebServices = {koyebService(QStringLiteral("k"), QStringLiteral("ERROR"), QStringLiteral("2025-12-31T11:00:00+01:00"))};
        tie.renderServices = {renderService(QStringLiteral("r"), QStringLiteral("suspended"), QStringLiteral("2025-12-31T10:00:00.000Z"))};
        feed = feedOf(tie);
        QCOMPARE(feed.events.size(), 2);
        QCOMPARE(feed.events[0].source, render::kKey);
        QCOMPARE(feed.events[1].source, koyeb::kKey);
        // The Render service names no suspender and still counts as a warning: only a suspension
        // by the user is known here to lower it to info.
        QCOMPARE(feed.stats.warning, 1);
        QCOMPARE(feed.stats.error, 1);
    }

    void unreadableTimesSortLastAndNeverCrash()
    {
        JsonInputs in;
        // Deployment b has no creation time but is READY, so it still gives an event. The bare 42
        // is not an object and gives none, which leaves a, b and the Koyeb service.
        in.vercelDeployments = {deployment(QStringLiteral("a"), QStringLiteral("ERROR"), kNow),
                                QJsonObject{{QStringLiteral("uid"), QStringLiteral("b")}, {QStringLiteral("readyState"), QStringLiteral("READY")}},
                                QJsonValue(42)};
        in.koyebServices = {koyebService(QStringLiteral("k"), QStringLiteral("ERROR"), QStringLiteral("yesterday"))};
        const Feed feed = feedOf(in);
        QCOMPARE(feed.events.size(), 3);
        QCOMPARE(feed.events[0].id, QStringLiteral("vercel-err-a"));
        // Neither b nor the Koyeb service has a readable time, so they tie behind a and keep the
        // collected order, b first. A missing time becomes an empty timestamp.
        QCOMPARE(feed.events[1].timestamp, QString());
    }

    // The rows sit on either side of each change of unit, and ages round down: 3599 seconds is 59
    // whole minutes, not an hour. A negative age, an instant still to come, reads as just now.
    void timeAgoEs_data()
    {
        QTest::addColumn<double>("ageSeconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("59.9 s") << 59.9 << "hace un momento";
        QTest::newRow("60 s") << 60.0 << "hace 1m";
        QTest::newRow("3599 s") << 3599.0 << "hace 59m";
        QTest::newRow("3600 s") << 3600.0 << "hace 1h";
        QTest::newRow("one day") << 86400.0 << "hace 1d";
        QTest::newRow("future") << -3600.0 << "hace un momento";
    }
    void timeAgoEs()
    {
        QFETCH(double, ageSeconds);
        // Milliseconds keep the fraction, so 59.9 seconds stays below the one-minute limit instead
        // of being rounded up to it.
        const qint64 instant = kNow - qint64(ageSeconds * 1000);
        QTEST(formatTimeAgoEs(instant, kNow), "text");
        // The overload that takes JSON must agree with the one that takes milliseconds. isoUtcMs
        // writes the milliseconds out, so both are given the same instant.
        QTEST(formatTimeAgoEs(QJsonValue(isoUtcMs(instant)), kNow), "text");
    }

    // The JSON value may be a number of milliseconds or a text, and a missing or unreadable one
    // gives a dash. Units round down: 125 seconds is 2m, and 49 hours, from 23:00 on the 29th to
    // midnight on the 1st, is 2d.
    void timeAgo_data()
    {
        QTest::addColumn<QJsonValue>("instant");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << QJsonValue() << "—";
        QTest::newRow("unreadable") << QJsonValue(QStringLiteral("soon")) << "—";
        QTest::newRow("just now") << QJsonValue(double(kNow - 59000)) << "just now";
        QTest::newRow("minutes") << QJsonValue(double(kNow - 125000)) << "2m ago";
        QTest::newRow("hours") << QJsonValue(QStringLiteral("2025-12-31T21:00:00Z")) << "3h ago";
        QTest::newRow("days") << QJsonValue(QStringLiteral("2025-12-29T23:00:00.000+00:00")) << "2d ago";
    }
    void timeAgo()
    {
        QFETCH(QJsonValue, instant);
        QTEST(formatTimeAgo(instant, kNow), "text");
    }

    void instants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms"); // -1: unreadable
        QTest::newRow("Z with ms") << "2026-01-01T00:00:00.000Z" << kNow;
        // Microseconds are cut, not rounded: .999999 becomes .999, one millisecond before kNow.
        // Rounding would carry it into the next year.
        QTest::newRow("micro and +00") << "2025-12-31 23:59:59.999999+00" << kNow - 1;
        // 01:30 at +01:30 is midnight UTC, so the minutes of an offset count as well as its hours.
        QTest::newRow("offset") << "2026-01-01T01:30:00+01:30" << kNow;
        QTest::newRow("no seconds") << "2026-01-01T00:00Z" << kNow;
        QTest::newRow("bad month") << "2026-13-01T00:00:00Z" << qint64(-1);
        // Text left over after a complete instant makes the whole unreadable; the valid part
        // before it is not used.
        QTest::newRow("junk after") << "2026-01-01T00:00:00Zed" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }
    void instants()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        // An unreadable text gives an empty optional, which value_or turns into the -1 of the
        // rows. A row for the real instant -1, just before 1970, could not be told apart from a
        // failure.
        QCOMPARE(parseInstant(text).value_or(-1), ms);
        // Only readable instants make the round trip: written by isoUtcMs and parsed again, they
        // must come back to the same millisecond.
        if (ms >= 0)
            QCOMPARE(parseInstant(isoUtcMs(ms)).value_or(-1), ms);
    }
};

CORVANE_TEST_APPLESS_MAIN(TestEventFeed)

} // namespace tst_eventfeed
#include "tst_eventfeed.moc"
