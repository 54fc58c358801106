/*
 * Answers requests for the api.resend.com host with example JSON built in memory. A request goes
 * through the route table to one of four handlers, and those for GET build on what example()
 * returns. That base is dated from the world's start; what changes afterwards is derived from the
 * time of the call through sentBy() and bouncedBy(). No handler stores anything, so the list and
 * the totals change at the same moments without having to be kept in step.
 */
#include "resenddemo.h"

#include "demo/demoanswers.h"
#include "demo/routetable.h"

#include <QDateTime>
#include <QUrlQuery>

namespace corvane::resend {

using demo::s;

namespace {
constexpr qint64 kMinute = 60000;
// Being 64-bit keeps products such as 400 * kDay, 34,560,000,000 ms, from overflowing an int.
constexpr qint64 kDay = 86400000LL;

// Resend writes its times with a blank and a "+00" zone.
QString resendTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz+00"));
}

QJsonObject listOf(const QJsonArray& data) { return QJsonObject{{s("object"), s("list")}, {s("has_more"), false}, {s("data"), data}}; }

// Builds 24 e-mails, newest first and 17 minutes apart, by cycling through eight recipients,
// subjects and events. The first is 40 seconds old; the last, at i = 23, is 391 minutes and 40
// seconds old, so the list reaches past the six-hour mark of the activity bars. The empty subject
// brings out the "(no subject)" text.
QJsonArray emails(qint64 now)
{
    const char* to[] = {"ana@example.com", "bruno@example.org", "carla@example.net", "dev@example.io", "eva@example.com",
                        "felix@example.org", "gina@example.net", "hugo@example.io"};
    const char* subjects[] = {"Bienvenida a Acme", "Your invoice for December", "", "Reset your password",
                              "Weekly digest", "Your order has shipped", "Confirm your e-mail", "Security alert"};
    const char* events[] = {"delivered", "opened", "clicked", "bounced", "sent", "delivered", "delivery_delayed", "complained"};
    QJsonArray list;
    for (int i = 0; i < 24; ++i) {
        // Each of the three arrays needs eight entries, as k runs from 0 to 7: i = 11 gives k = 3,
        // a bounced e-mail.
        const int k = i % 8;
        list.append(QJsonObject{{s("object"), s("email")}, {s("id"), QStringLiteral("4ef9a417-02e9-4d39-ad75-%1").arg(9611 + i, 12, 10, QLatin1Char('0'))},
                                {s("to"), QJsonArray{s(to[k])}}, {s("from"), s("Acme <team@acme.example>")},
                                {s("subject"), s(subjects[k])}, {s("last_event"), s(events[k])},
                                {s("created_at"), resendTime(now - qint64(i) * 17 * 60000 - 40000)}});
    }
    return list;
}

// The four statuses take different branches of domainStatus(), and the third record leaves out
// region and created_at, so an incomplete domain is among the examples.
QJsonObject domains(qint64 now)
{
    return listOf({QJsonObject{{s("id"), s("d91cd9bd-1176-453e-8fc1-35364d380206")}, {s("name"), s("acme.example")}, {s("status"), s("verified")}, {s("region"), s("us-east-1")}, {s("created_at"), resendTime(now - 90 * kDay)}},
                   QJsonObject{{s("id"), s("d2")}, {s("name"), s("mail.acme.example")}, {s("status"), s("pending")}, {s("region"), s("eu-west-1")}, {s("created_at"), resendTime(now - 3 * kDay)}},
                   QJsonObject{{s("id"), s("d3")}, {s("name"), s("news.acme.example")}, {s("status"), s("not_started")}},
                   QJsonObject{{s("id"), s("d4")}, {s("name"), s("old.acme.example")}, {s("status"), s("partially_failed")}, {s("region"), s("sa-east-1")}, {s("created_at"), resendTime(now - 400 * kDay)}}});
}

QJsonObject apiKeys(qint64 now)
{
    return listOf({QJsonObject{{s("id"), s("91f3200a-df72-4654-b0cd-f202395f5354")}, {s("name"), s("Production")}, {s("created_at"), resendTime(now - 120 * kDay)}},
                   QJsonObject{{s("id"), s("b6d24b8e-af0b-4c3c-be0c-359bbd97381e")}, {s("name"), s("Staging")}, {s("created_at"), resendTime(now - 20 * kDay)}},
                   QJsonObject{{s("id"), s("c1a7e2f0-44aa-4b1e-9e0c-1f2e3d4c5b6a")}, {s("name"), s("CI")}, {s("created_at"), resendTime(now - 2 * kDay)}}});
}

QJsonObject segments(qint64 now)
{
    return listOf({QJsonObject{{s("id"), s("78261eea-8f8b-4381-83c6-79fa7120f1cf")}, {s("name"), s("Registered Users")}, {s("created_at"), resendTime(now - 60 * kDay)}},
                   QJsonObject{{s("id"), s("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0")}, {s("name"), s("Newsletter")}, {s("created_at"), resendTime(now - 5 * kDay)}}});
}

// The account as it is at `now`, before anything moves; an empty object for an address it does not have.
QJsonValue example(const QString& path, qint64 now)
{
    if (path == u"/emails")
        return listOf(emails(now));
    if (path == u"/emails/metrics")
        return QJsonObject{{s("object"), s("metrics")}, {s("totals"), QJsonObject{{s("sent"), 142}, {s("delivered"), 131}, {s("opened"), 64}, {s("bounced"), 4}}}};
    if (path == u"/domains")
        return domains(now);
    if (path == u"/api-keys")
        return apiKeys(now);
    if (path == u"/segments")
        return segments(now);
    return QJsonValue();
}

class ResendDemo final : public demo::DemoAccount {
public:
    explicit ResendDemo(demo::DemoWorld& world) : m_world(world) {}
    QString host() const override { return s("api.resend.com"); }
    // The table's result is dereferenced unchecked, so a route has to match whatever is asked. The
    // wildcard rows at the end of routes() are there for requests the named paths do not cover.
    HttpResponse answer(const HttpRequest& request, qint64 nowMs) override { return *routes().answer(*this, request, nowMs); }

private:
    static const demo::RouteTable<ResendDemo>& routes()
    {
        static const demo::RouteTable<ResendDemo> table{
            {"GET", "/emails", &ResendDemo::emailList},
            {"GET", "/emails/metrics", &ResendDemo::metrics},
            {"GET", "/**", &ResendDemo::read},
            {"*", "/**", &ResendDemo::sent},
        };
        return table;
    }
    // Both bounds are inclusive, and bouncedBy() turns true a minute after sentBy(), so no answer
    // counts the bounce without its e-mail.
    bool sentBy(qint64 nowMs) const { return nowMs >= m_world.startMs() + 2 * kMinute; }
    bool bouncedBy(qint64 nowMs) const { return nowMs >= m_world.startMs() + 3 * kMinute; }

    HttpResponse read(const demo::Call& call) { return demo::reply(200, example(call.url().path(), m_world.startMs()), call.url()); }
    // The day's totals count the e-mail sent here as well.
    HttpResponse metrics(const demo::Call& call)
    {
        QJsonObject o = example(call.url().path(), m_world.startMs()).toObject();
        QJsonObject totals = o[s("totals")].toObject();
        // From two minutes on sent reads 143 instead of 142, and from three minutes on bounced
        // reads 5 instead of 4, which moves the bounce rate from about 2.8 to 3.5 percent.
        totals[s("sent")] = totals[s("sent")].toInt() + (sentBy(call.nowMs) ? 1 : 0);
        totals[s("bounced")] = totals[s("bounced")].toInt() + (bouncedBy(call.nowMs) ? 1 : 0);
        o[s("totals")] = totals;
        return demo::reply(200, o, call.url());
    }
    // The account's day holds more e-mails than the newest page lists: the list says there are more (reading on
    // finds nothing older to show). Two minutes in, an e-mail goes out; a minute later it bounces.
    HttpResponse emailList(const demo::Call& call)
    {
        // A request for the following page gets an empty one with has_more false, which ends the
        // paging that the first page invites.
        if (QUrlQuery(call.url()).hasQueryItem(s("after")))
            return demo::reply(200, QJsonObject{{s("object"), s("list")}, {s("has_more"), false}, {s("data"), QJsonArray()}}, call.url());
        QJsonObject o = example(call.url().path(), m_world.startMs()).toObject();
        o[s("has_more")] = true;
        if (sentBy(call.nowMs)) {
            QJsonArray data = o[s("data")].toArray();
            QJsonObject email = data.first().toObject();
            // The id and created_at are the same in each answer, so a later read shows this e-mail
            // turning from sent to bounced rather than a second one. The object and from members
            // come from the copied newest example.
            email[s("id")] = s("4ef9a417-02e9-4d39-ad75-demo00000001");
            email[s("to")] = QJsonArray{s("orders@example.net")};
            email[s("subject")] = s("Tu pedido está en camino");
            email[s("last_event")] = bouncedBy(call.nowMs) ? s("bounced") : s("sent");
            email[s("created_at")] = resendTime(m_world.startMs() + 2 * kMinute);
            // It is dated after the newest example, so it goes in front to keep the list newest
            // first.
            data.prepend(email);
            o[s("data")] = data;
        }
        return demo::reply(200, o, call.url());
    }
    HttpResponse sent(const demo::Call& call)
    {
        return demo::reply(200, QJsonObject{{s("object"), s("email")}, {s("id"), s("demo-sent")}}, call.url());
    }

    demo::DemoWorld& m_world;
};
} // namespace

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world) { return std::make_unique<ResendDemo>(world); }

} // namespace corvane::resend
