// Notification channels: what each kind sends and what becomes of it (delivered, retried, given up) against a
// loopback server, the outbound rule, the token rule, and the rate limit with its digest on virtual time.
#include "monitoring/channelalerts.h"
#include "monitoring/channels.h"
#include "monitoring/channelsender.h"
#include "monitoring/channelstore.h"

#include "core/appstore.h"
#include "core/manualscheduler.h"
#include "host/logging.h"
#include "host/net/qttransport.h"
#include "host/settings.h"
#include "host/vaultservice.h"
#include "faketransport.h"
#include "hookserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include "testproviders.h"
#include "providers/render/key.h"
#include "providers/render/monitor.h"
#include "providers/resend/monitor.h"
#include "providers/vercel/monitor.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

#include "testmain.h"
namespace tst_channels {

using namespace corvane;
using namespace corvane::test;
using namespace Qt::StringLiterals;

namespace {
// Start of the virtual clock in milliseconds. Messages carry the same value as their time, so what
// a test sees does not depend on the wall clock.
constexpr qint64 kStart = 1'767'225'600'000;

// The id is repeated at the end of the title, so a test can tell from a request body which message
// it carries: "failed e1" in delivery(), "failed e5" inside the digest.
ChannelMessage message(const QString& id, ChannelEvent event = ChannelEvent::ProviderError)
{
    ChannelMessage m;
    m.id = id;
    m.event = event;
    m.severity = u"error"_s;
    m.title = u"Vercel — web deployment failed "_s + id;
    m.provider = u"Vercel"_s;
    m.resource = u"web"_s;
    m.link = u"https://vercel.com/team/web"_s;
    m.at = kStart;
    return m;
}

// A channel of `kind` pointing at `server`: its secret path, ntfy's topic, or Resend's /emails.
struct Channel {
    ChannelConfig config;
    ChannelSecret secret;
};
// Builds a channel that passes channelProblem() and whose requests end at the loopback server. The
// id is fixed, so a test with several channels has to replace it. The name "Equipo" is what the
// log patterns and the allow-list checks look for.
Channel channelFor(ChannelKind kind, const HookServer& server)
{
    Channel c;
    c.config.id = u"c1"_s;
    c.config.kind = kind;
    c.config.name = u"Equipo"_s;
    // Subscribed to these five events, so that a posted message is not dropped by the channel's
    // own event filter.
    c.config.events = {kChannelEvents[0], kChannelEvents[1], kChannelEvents[2], kChannelEvents[3], kChannelEvents[4]};
    switch (kind) {
    case ChannelKind::Webhook:
    case ChannelKind::Slack:
    case ChannelKind::Discord:
        // The path is the secret part of a hook address. Its "s3cr3t" is a marker that delivery()
        // searches for in the error text.
        c.secret.url = server.url(u"/hooks/T000/B000/s3cr3t-path"_s).toString();
        break;
    case ChannelKind::Ntfy:
        c.secret.topic = u"corvane-alerts"_s;
        c.secret.accessToken = u"tk_ntfyaccess"_s;
        break;
    case ChannelKind::Email:
        c.config.from = u"Corvane <alerts@example.com>"_s;
        c.config.to = {u"ops@example.com"_s, u"dev@example.com"_s};
        break;
    }
    // Runs after the switch because channelOrigin() reads the secret filled in there. For ntfy the
    // server address is itself a setting and not part of the secret, so it is set directly.
    if (kind == ChannelKind::Ntfy)
        c.config.origin = server.url(QString());
    else
        c.config.origin = channelOrigin(c.config, c.secret);
    return c;
}

// Gives each provider a different token with the provider's name in it, so a token found in a
// request identifies its owner. The e-mail channel needs Resend's entry to be able to send.
TokenMap allTokens()
{
    TokenMap t;
    for (const ProviderKey& key : test::fiveKeys())
        t.insert(key, u"tok-"_s + providerKeyName(key) + u"-0123456789"_s);
    return t;
}

// Drives real loopback I/O and virtual time together: time moves only when the sender waits for it (a retry, or a
// request the server will never answer).
bool settle(ChannelSender& sender, const QString& id, ManualScheduler& time, HookServer& server, int expectedRequests)
{
    // Counts the hanging requests whose timeout has already been played. With one hung request the
    // server reports 1 against 0, so time advances once. During the retry it is 1 against 1, and
    // the loop waits for the real reply instead of timing out that request too.
    int timedOut = 0;
    // The bound turns a sender that never settles into a false return, which fails the caller's
    // QVERIFY, instead of an endless loop.
    for (int step = 0; step < 100; ++step) {
        const ChannelHealth h = sender.health(id);
        // A final state alone does not end the loop: the server must also have seen the expected
        // number of requests. That number is a lower limit here, and delivery() compares the exact
        // count afterwards.
        if ((h.state == ChannelHealth::State::Delivered || h.state == ChannelHealth::State::GivenUp) &&
            server.received.size() >= expectedRequests)
            return true;
        if (h.state == ChannelHealth::State::Retrying) {
            // Jumps exactly to the moment the next attempt is due. The virtual time that passes is
            // then the back-off itself, which the Retry-After check in delivery() measures.
            time.advance(h.nextAttemptAt - time.nowMs());
        } else if (h.state == ChannelHealth::State::Sending && server.hanging > timedOut) {
            // Counted before time moves, so the same hung request is not timed out again on the
            // next step. Advancing by the full delivery timeout is what makes the sender give up
            // on this attempt.
            ++timedOut;
            time.advance(kDeliveryTimeoutMs);
        } else {
            // The loopback server and the transport at work: wait for what they change.
            const qsizetype seen = server.received.size();
            (void)QTest::qWaitFor([&] { return sender.health(id) != h || server.received.size() != seen; }, 10000);
        }
    }
    return false;
}

} // namespace

} // namespace tst_channels
// The macro specializes a Qt template at global scope, so the namespace is closed before it and
// opened again after it. The types are used as columns of the data-driven tests.
Q_DECLARE_METATYPE(tst_channels::ChannelKind)
Q_DECLARE_METATYPE(tst_channels::ChannelHealth::State)
namespace tst_channels {

// Qt Test runs each private slot as a test and feeds the _data slots to their namesakes. The
// certificates are made once and shared. Everything else, such as servers, clocks, stores and
// senders, is local to a slot, so no test depends on what another left behind. Tests with a
// HookServer use real sockets and need the event loop to run; those with a FakeTransport move by
// virtual time alone.
class TestChannels : public QObject {
    Q_OBJECT
    TestPki pki = makeTestPki();

private slots:
    void delivery_data()
    {
        // Five outcomes for each channel kind. "statuses" lists the server's replies in order, and
        // a request past the end of the list succeeds: {429} with two attempts means one refusal
        // and then a delivery.
        QTest::addColumn<ChannelKind>("kind");
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<ChannelHealth::State>("outcome");
        QTest::addColumn<int>("attempts");
        for (ChannelKind kind : kChannelKinds) {
            const QByteArray k = channelKindName(kind).toLatin1();
            QTest::newRow(QByteArray(k + " 200: delivered").constData()) << kind << QList<int>{200} << ChannelHealth::State::Delivered << 1;
            QTest::newRow(QByteArray(k + " 429: retried, delivered").constData()) << kind << QList<int>{429} << ChannelHealth::State::Delivered << 2;
            // One failing status for each allowed attempt. If kDeliveryAttempts grows, this list
            // has to grow with it, or the last attempt would be answered with success and the row
            // would end as delivered.
            QTest::newRow(QByteArray(k + " 500: retried, given up").constData()) << kind << QList<int>{500, 500, 500, 500}
                                                        << ChannelHealth::State::GivenUp << kDeliveryAttempts;
            // kHang takes the place of a status: the server keeps the request without answering,
            // and settle() moves the clock past the timeout so that the second attempt can follow.
            QTest::newRow(QByteArray(k + " timeout: retried, delivered").constData()) << kind << QList<int>{kHang} << ChannelHealth::State::Delivered << 2;
            // A 404 is final, unlike 429 and 500: the outcome is given up after a single request,
            // with no back-off.
            QTest::newRow(QByteArray(k + " 404: given up at once").constData()) << kind << QList<int>{404} << ChannelHealth::State::GivenUp << 1;
        }
    }
    void delivery()
    {
        QFETCH(ChannelKind, kind);
        QFETCH(QList<int>, statuses);
        QFETCH(ChannelHealth::State, outcome);
        QFETCH(int, attempts);
        HookServer server(pki.trustedServer);
        server.statuses = statuses;
        server.retryAfter = "7";
        QtTransport transport({pki.ca});
        ManualScheduler time(kStart);
        AppStore store(time);
        store.setTokens(allTokens());
        const Channel c = channelFor(kind, server);
        // Checks the fixture first, so a channel refused as invalid is not mistaken for a failed
        // delivery.
        QVERIFY2(channelProblem(c.config, c.secret).isEmpty(), qPrintable(channelProblem(c.config, c.secret)));
        // The loopback server also stands as the base address for Resend, so the e-mail channel's
        // request arrives here at /emails like the others.
        ChannelSender sender(transport, time, time, store, server.url(QString()), resend::kKey);
        sender.setChannels({c.config}, {{c.config.id, c.secret}});
        // Expected log lines must be registered before the post that causes them. Qt Test also
        // fails the row if an expected line does not appear, so these calls check the logging too.
        // The "delivers again" line is expected only when a success follows a failure.
        if (statuses.first() != 200)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"channel Equipo could not deliver"_s));
        if (outcome == ChannelHealth::State::Delivered && statuses.first() != 200)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"channel Equipo delivers again"_s));
        const qint64 posted = time.nowMs();
        sender.post(message(u"e1"_s));
        QVERIFY(settle(sender, c.config.id, time, server, attempts));
        QCOMPARE(sender.health(c.config.id).state, outcome);
        QCOMPARE(server.received.size(), attempts);
        // The first attempt is made at kStart and the retry at kStart + 7000. Loopback traffic
        // takes no virtual time, so the difference is exactly the 7 s the server asked for.
        if (statuses.first() == 429) // Retry-After 7 s is longer than the first back-off
            QCOMPARE(time.nowMs() - posted, 7000);
        // The last error is text for the user, so it must not contain the hook's secret path.
        if (outcome == ChannelHealth::State::GivenUp)
            QVERIFY(!sender.health(c.config.id).lastError.contains(u"s3cr3t"_s));

        // The payload's shape: what each service reads, the alert's title in it, nothing secret.
        const ReceivedRequest& r = server.received.first();
        QCOMPARE(r.method, QByteArray("POST"));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // Searches the raw body, because each service puts the title in a different field. The
        // searched part starts after the dash in the title, so it is plain ASCII.
        QVERIFY2(r.body.contains("web deployment failed e1"), r.body);
        switch (kind) {
        case ChannelKind::Webhook:
            QCOMPARE(r.path, QByteArray("/hooks/T000/B000/s3cr3t-path"));
            QCOMPARE(body.value(u"event").toString(), u"provider-error"_s);
            QCOMPARE(body.value(u"provider").toString(), u"Vercel"_s);
            QCOMPARE(body.value(u"link").toString(), u"https://vercel.com/team/web"_s);
            break;
        case ChannelKind::Slack:
            // Slack's own link syntax: the address, a bar and the visible label between angle
            // brackets.
            QVERIFY(body.value(u"text").toString().contains(u"<https://vercel.com/team/web|Abrir>"_s));
            break;
        case ChannelKind::Discord:
            QVERIFY(body.contains(u"content"));
            // An empty "parse" list tells Discord to turn no mention in the text into a
            // notification, so an alert whose title contains one does not ping a whole server.
            QCOMPARE(body.value(u"allowed_mentions").toObject().value(u"parse").toArray().size(), 0);
            break;
        case ChannelKind::Ntfy:
            // ntfy takes JSON messages at the server's root, with the topic in the body and not in
            // the path. The access token travels in the header.
            QCOMPARE(r.path, QByteArray("/"));
            QCOMPARE(body.value(u"topic").toString(), u"corvane-alerts"_s);
            QCOMPARE(body.value(u"click").toString(), u"https://vercel.com/team/web"_s);
            QVERIFY(r.head.contains("Authorization: Bearer tk_ntfyaccess"));
            break;
        case ChannelKind::Email:
            QCOMPARE(r.path, QByteArray("/emails"));
            // Both recipients go in one request. With one request each, the earlier count of
            // received requests would not match the attempts.
            QCOMPARE(body.value(u"to").toArray().size(), 2);
            QCOMPARE(body.value(u"from").toString(), u"Corvane <alerts@example.com>"_s);
            QVERIFY(body.value(u"subject").toString().startsWith(u"Corvane: "_s));
            break;
        }
    }

    // No provider token in any channel request, whatever the channel; e-mail carries Resend's, in its
    // Authorization header to Resend and nowhere else.
    void noTokenReachesAChannel()
    {
        HookServer server(pki.trustedServer);
        QtTransport transport({pki.ca});
        ManualScheduler time(kStart);
        AppStore store(time);
        const TokenMap tokens = allTokens();
        store.setTokens(tokens);
        QList<ChannelConfig> configs;
        QHash<QString, ChannelSecret> secrets;
        int n = 0;
        for (ChannelKind kind : kChannelKinds) {
            Channel c = channelFor(kind, server);
            // channelFor() gives every channel the same id. Without a fresh one, the secrets would
            // overwrite each other in the hash and the channels could not be told apart in
            // health().
            c.config.id = u"c"_s + QString::number(++n);
            configs << c.config;
            secrets.insert(c.config.id, c.secret);
        }
        ChannelSender sender(transport, time, time, store, server.url(QString()), resend::kKey);
        sender.setChannels(configs, secrets);
        sender.post(message(u"e1"_s));
        const auto allDelivered = [&sender, &configs] {
            return std::all_of(configs.cbegin(), configs.cend(), [&sender](const ChannelConfig& c) {
                return sender.health(c.id).state == ChannelHealth::State::Delivered;
            });
        };
        // Only real time passes here. No virtual time is advanced, so a channel that failed would
        // stay waiting for its retry and this wait would run out.
        QVERIFY(QTest::qWaitFor(allDelivered, 10000));
        QCOMPARE(server.received.size(), configs.size());
        for (const ReceivedRequest& r : server.received) {
            // Checks each provider token against each request. The single permitted pair is
            // Resend's token with a request to /emails, and even there it may stand in the header
            // but not in the body.
            for (auto it = tokens.cbegin(); it != tokens.cend(); ++it) {
                const QByteArray token = it.value().toUtf8();
                if (r.path == "/emails" && it.key() == resend::kKey) {
                    QVERIFY(r.head.contains(QByteArray("Authorization: Bearer " + token)));
                    QVERIFY(!r.body.contains(token));
                } else {
                    QVERIFY2(!QByteArray(r.head + r.body).contains(token), QByteArray(r.path + " carries " + token).constData());
                }
            }
        }
    }

    // A channel's host is reachable because it was saved, and only while it is: edited away, the old host is
    // refused again, and a request for it never leaves.
    void allowListFollowsTheSavedChannels()
    {
        HookServer server(pki.trustedServer);
        QtTransport transport({pki.ca});
        ManualScheduler time(kStart);
        AppStore store(time);
        ChannelSender sender(transport, time, time, store, QUrl(u"https://api.resend.com"_s), resend::kKey);
        Channel c = channelFor(ChannelKind::Slack, server);
        sender.setChannels({c.config}, {{c.config.id, c.secret}});
        // The allow-list answers with the name of the channel that admits the address, and
        // allowedBecauseText() puts that name into the sentence the user reads.
        QCOMPARE(sender.allowList().allowedBecause(QUrl(c.secret.url)), u"Equipo"_s);
        QCOMPARE(allowedBecauseText(u"Equipo"_s), u"permitido por el canal \"Equipo\""_s);
        // The port is part of the origin: the same host without it means the https default port
        // and is refused. So is plain http to the loopback port on the next line.
        QVERIFY(!sender.allowList().allows(server.url(u"/"_s).adjusted(QUrl::RemovePort)));
        QVERIFY(!sender.allowList().allows(QUrl(u"http://127.0.0.1:%1/x"_s.arg(server.serverPort()))));

        // Edited to another host: the saved origin moves with it.
        ChannelConfig edited = c.config;
        ChannelSecret editedSecret{u"https://hooks.slack.com/services/T/B/other"_s, {}, {}};
        // The origin has to be derived again from the new secret before setChannels(), because the
        // allow-list is built from the saved origin and a send needs the two to agree.
        edited.origin = channelOrigin(edited, editedSecret);
        sender.setChannels({edited}, {{edited.id, editedSecret}});
        QVERIFY(!sender.allowList().allows(QUrl(c.secret.url)));
        // setChannels() replaces the previous list and does not add to it, so a single entry
        // remains. It holds only the origin, without the secret path.
        QCOMPARE(sender.allowList().entries().size(), 1);
        QCOMPARE(sender.allowList().entries().first().origin, u"https://hooks.slack.com"_s);

        // A settings file whose origin no longer matches the stored secret: refused, nothing sent.
        sender.setChannels({edited}, {{edited.id, c.secret}});
        sender.sendTest(edited.id);
        // The refusal is settled inside sendTest(): health is final at once, with neither the
        // event loop nor the scheduler having run.
        QCOMPARE(sender.health(edited.id).state, ChannelHealth::State::GivenUp);
        QCOMPARE(sender.health(edited.id).lastError, u"dirección no permitida"_s);
        QCOMPARE(server.received.size(), 0);
    }

    void channelProblems_data()
    {
        QTest::addColumn<ChannelKind>("kind");
        QTest::addColumn<QString>("address"); // the secret URL, or ntfy's server
        // An empty problem means the address is accepted; otherwise it is the exact text shown to
        // the user.
        QTest::addColumn<QString>("problem");
        QTest::newRow("https webhook") << ChannelKind::Webhook << u"https://hooks.example.com/x/y"_s << QString();
        QTest::newRow("http webhook") << ChannelKind::Webhook << u"http://hooks.example.com/x"_s << u"Solo direcciones https."_s;
        // Loopback is no exception for a webhook. Only ntfy may use plain http on this machine, as
        // the rows for localhost and ::1 below show, and elsewhere it needs https too.
        QTest::newRow("http webhook on loopback") << ChannelKind::Webhook << u"http://127.0.0.1:8080/x"_s << u"Solo direcciones https."_s;
        QTest::newRow("user information") << ChannelKind::Slack << u"https://me:pw@hooks.slack.com/x"_s
                                          << u"La dirección no puede llevar usuario ni contraseña."_s;
        QTest::newRow("not an address") << ChannelKind::Discord << u"discord webhook"_s << u"La dirección no es válida."_s;
        QTest::newRow("ntfy over https") << ChannelKind::Ntfy << u"https://ntfy.sh"_s << QString();
        QTest::newRow("ntfy over http on this machine") << ChannelKind::Ntfy << u"http://localhost:8080"_s << QString();
        QTest::newRow("ntfy over http on ::1") << ChannelKind::Ntfy << u"http://[::1]:8080"_s << QString();
        QTest::newRow("ntfy over http elsewhere") << ChannelKind::Ntfy << u"http://ntfy.example.com"_s
                                                  << u"Solo direcciones https (o http en este equipo)."_s;
    }
    void channelProblems()
    {
        QFETCH(ChannelKind, kind);
        QFETCH(QString, address);
        QFETCH(QString, problem);
        ChannelConfig c;
        c.kind = kind;
        c.name = u"x"_s;
        ChannelSecret s;
        // The tested address goes where the kind keeps it: ntfy's server in the configuration, the
        // other kinds' whole address in the secret.
        if (kind == ChannelKind::Ntfy) {
            c.origin = QUrl(address);
            s.topic = u"alerts"_s;
        } else {
            s.url = address;
        }
        QCOMPARE(channelProblem(c, s), problem);
        // What can be saved is what the allow-list admits.
        c.origin = channelOrigin(c, s);
        QCOMPARE(ChannelAllowList({c}, {}).allows(kind == ChannelKind::Ntfy ? QUrl(address) : QUrl(address)), problem.isEmpty());
    }

    void emailAndNtfyFields()
    {
        ChannelConfig mail;
        mail.kind = ChannelKind::Email;
        mail.name = u"Ops"_s;
        mail.from = u"alerts@example.com"_s;
        // Each step changes one field and leaves the others valid, so the expected text can come
        // only from that field. Here the recipient list is still empty.
        QCOMPARE(channelProblem(mail, {}), u"Añade al menos un destinatario."_s);
        mail.to = {u"ops@example.com"_s, u"not an address"_s};
        // One valid recipient does not make up for a bad one, and the message quotes the entry at
        // fault.
        QCOMPARE(channelProblem(mail, {}), u"\"not an address\" no es una dirección de e-mail."_s);
        mail.to = {u"ops@example.com"_s};
        QCOMPARE(channelProblem(mail, {}), QString());
        mail.from = u"alerts"_s;
        QVERIFY(!channelProblem(mail, {}).isEmpty());
        ChannelConfig ntfy;
        ntfy.kind = ChannelKind::Ntfy;
        ntfy.name = u"Móvil"_s;
        ntfy.origin = QUrl(u"https://ntfy.sh"_s);
        // The topic contains a dot and a slash, both outside the permitted characters.
        QCOMPARE(channelProblem(ntfy, {{}, u"../x"_s, {}}), u"El tema de ntfy admite letras, números, - y _ (hasta 64)."_s);
    }

    // The settings file keeps nothing secret; an entry edited by hand to something unusable is left out.
    void settingsRoundTrip()
    {
        ChannelConfig slack;
        slack.id = u"a1"_s;
        slack.kind = ChannelKind::Slack;
        slack.name = u"Equipo"_s;
        slack.origin = QUrl(u"https://hooks.slack.com"_s);
        slack.events = {ChannelEvent::Suspension, ChannelEvent::Bounce};
        slack.digestAbove = 5;
        ChannelConfig mail;
        mail.id = u"b2"_s;
        mail.kind = ChannelKind::Email;
        mail.name = u"Ops"_s;
        mail.from = u"alerts@example.com"_s;
        mail.to = {u"ops@example.com"_s};
        const QJsonArray written = writeChannels({slack, mail});
        QVERIFY(!QJsonDocument(written).toJson().contains("services/"));
        QCOMPARE(readChannels(written).channels, (QList<ChannelConfig>{slack, mail}));

        QJsonArray edited = written;
        QJsonObject plain = edited[0].toObject();
        // A copy of the Slack entry with its origin changed to plain http. It gets an id of its
        // own, so the address is the reason it is refused and not a repeated id.
        plain.insert(u"origin"_s, u"http://hooks.slack.com"_s);
        plain.insert(u"id"_s, u"c3"_s);
        edited.append(plain);
        const ReadChannels read = readChannels(edited);
        // The bad entry is dropped alone and the two good ones survive. Its problem text starts
        // with the channel's name, so the user can find the entry.
        QCOMPARE(read.channels.size(), 2);
        QCOMPARE(read.problems, QStringList{u"Equipo: Solo direcciones https."_s});
        const ChannelSecret secret{u"https://hooks.slack.com/services/T/B/x"_s, {}, {}};
        QCOMPARE(decodeChannelSecret(encodeChannelSecret(secret)), secret);
    }

    // What of the feed and the workflows reaches a channel, and that a bounce's recipients and subject do not.
    void whatTheChannelsCarry()
    {
        vercel::Deployment d;
        d.uid = u"dpl_1"_s;
        d.name = u"web"_s;
        d.inspectorUrl = u"https://vercel.com/team/web/dpl_1"_s;
        // The event id ends in this deployment's uid, "dpl_1". The event itself has neither the
        // project name nor the link, so the resource and link checked below come from this list.
        const QList<vercel::Deployment> deployments{d};
        // Each event as its module's mail says it.
        const auto message = [&deployments](const FeedEvent& e) {
            // The event's source picks the module that words the mail, with Resend for whatever is
            // not Vercel or Render. An event without a channel mail yields no message.
            const std::optional<ChannelMail> mail = e.source == vercel::kKey   ? vercel::channelMail(e, deployments)
                                                    : e.source == render::kKey ? render::channelMail(e, {})
                                                                               : resend::channelMail(e);
            return channelMessage(e, mail, kStart);
        };
        const auto failed = message(FeedEvent{u"vercel-err-dpl_1"_s, {}, vercel::kKey, u"error"_s,
                                              u"Vercel — web deployment failed"_s, u"Deployment dpl_1 failed"_s, true});
        QVERIFY(failed);
        QCOMPARE(failed->event, ChannelEvent::ProviderError);
        QCOMPARE(failed->resource, u"web"_s);
        QCOMPARE(failed->link, u"https://vercel.com/team/web/dpl_1"_s);
        QVERIFY(!message(FeedEvent{u"vercel-ok-dpl_1"_s, {}, vercel::kKey, u"info"_s, {}, {}, false}));
        // The same Render event twice, differing only in severity: as "info" it sends nothing, as
        // "warning" it is a suspension.
        QVERIFY(!message(FeedEvent{u"render-sus-srv"_s, {}, render::kKey, u"info"_s, {}, {}, false}));
        QCOMPARE(message(FeedEvent{u"render-sus-srv"_s, {}, render::kKey, u"warning"_s, {}, {}, false})->event,
                 ChannelEvent::Suspension);
        const auto bounce = message(FeedEvent{u"resend-bounce-e1"_s, {}, resend::kKey, u"warning"_s, u"Resend — Email bounced"_s,
                                              u"Email to ana@example.com bounced. Subject: Factura 42"_s, false});
        QCOMPARE(bounce->event, ChannelEvent::Bounce);
        // Builds the real request and searches its body, so the recipient and subject are shown to
        // be absent from what is sent, not just from the message's fields.
        const QByteArray sent = channelRequest(ChannelConfig{}, ChannelSecret{u"https://h.example.com/x"_s, {}, {}}, {*bounce}).body;
        QVERIFY(!sent.contains("ana@example.com") && !sent.contains("Factura"));

        Notification down;
        down.id = u"n1"_s;
        down.title = u"api está caído"_s;
        down.body = u"Workflow: Producción"_s;
        down.topic = u"outage:w1:api"_s;
        QCOMPARE(channelMessage(down)->event, ChannelEvent::WorkflowOutage);
        // The topic is unchanged: the recovery flag alone turns the outage into a recovery. The
        // read flag set next outweighs both and suppresses the message.
        down.recovery = true;
        QCOMPARE(channelMessage(down)->event, ChannelEvent::WorkflowRecovery);
        down.read = true; // raised quietly: the node's alerts are off
        QVERIFY(!channelMessage(down));
    }

    // Saving keeps the secret in the credential store and the rest in the settings file; removing takes both.
    void savedChannelsSplitTheirSecret()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"settings.json"_s);
        // An unrelated setting is written first, so the later check notices a save that replaces
        // the whole file instead of changing only the channels.
        QVERIFY(writeUserSetting(path, u"eventLogRetentionDays"_s, 9));
        auto backend = std::make_unique<MemorySecretBackend>();
        // Ownership of the backend moves into the vault on the next line. This plain pointer stays
        // usable only while the vault lives, and lets the test look at the stored secrets
        // directly.
        MemorySecretBackend* secrets = backend.get();
        VaultService vault(std::make_unique<VaultCommands>(u"Corvane"_s, std::move(backend)));
        ChannelStore store(vault, {});
        store.setSettingsPath(path);
        ChannelConfig slack;
        slack.kind = ChannelKind::Slack;
        slack.name = u" Equipo "_s;
        slack.events = {ChannelEvent::ProviderError};
        // Empty means no answer yet, while an empty string inside means success. The callbacks
        // write here by reference, so the test waits for the answer before going on.
        std::optional<QString> result;
        store.save(slack, {u"https://hooks.slack.com/services/T1/B2/s3cr3t"_s, {}, {}}, [&result](const QString& e) { result = e; });
        QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 10000));
        QCOMPARE(result, QString());
        QCOMPARE(store.channels().size(), 1);
        const ChannelConfig saved = store.channels().first();
        // The store trimmed the name and derived the origin from the secret; the configuration
        // passed in had spaces and no origin.
        QCOMPARE(saved.name, u"Equipo"_s);
        QCOMPARE(saved.origin, QUrl(u"https://hooks.slack.com"_s));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QVERIFY2(!written.contains("s3cr3t") && written.contains("hooks.slack.com") && written.contains("eventLogRetentionDays"),
                 written.constData());
        QVERIFY(secrets->read(CredentialId{u"Corvane"_s, channelSecretName(saved.id)}).value().contains(u"s3cr3t"_s));
        const auto settings = buildSettings(path);
        QVERIFY(settings);
        // The file read back through the normal settings path has to equal the list in memory, so
        // a restart would find the same channels.
        QCOMPARE(readChannels(settings.value().notificationChannels).channels, store.channels());

        // Two saves at once: the second builds on the first.
        int saves = 0;
        ChannelConfig mail;
        mail.kind = ChannelKind::Email;
        mail.name = u"Ops"_s;
        mail.from = u"alerts@example.com"_s;
        mail.to = {u"ops@example.com"_s};
        // Neither save waits for the other. If both started from the one-channel list, the later
        // write would drop the earlier channel. Three channels, in memory and in the file, show
        // that 1 + 2 were kept.
        store.save(mail, {}, [&saves](const QString&) { ++saves; });
        ChannelConfig discord = slack;
        discord.kind = ChannelKind::Discord;
        store.save(discord, {u"https://discord.com/api/webhooks/1/x"_s, {}, {}}, [&saves](const QString&) { ++saves; });
        QVERIFY(QTest::qWaitFor([&saves] { return saves == 2; }, 10000));
        QCOMPARE(store.channels().size(), 3);
        QCOMPARE(readChannels(buildSettings(path).value().notificationChannels).channels.size(), 3);
        // A copy, because remove() changes the store's own list while the loop is running.
        const QList<ChannelConfig> three = store.channels();
        for (const ChannelConfig& c : three)
            if (c.id != saved.id) {
                std::optional<QString> gone;
                store.remove(c.id, [&gone](const QString& e) { gone = e; });
                QVERIFY(QTest::qWaitFor([&gone] { return gone.has_value(); }, 10000));
            }

        result.reset();
        store.save(slack, {u"http://hooks.slack.com/x"_s, {}, {}}, [&result](const QString& e) { result = e; });
        // Read without waiting: an invalid address is answered inside save() itself. The reset
        // before it matters, or the earlier result would still be there.
        QCOMPARE(result, u"Solo direcciones https."_s); // refused before anything is written

        result.reset();
        store.remove(saved.id, [&result](const QString& e) { result = e; });
        QVERIFY(QTest::qWaitFor([&result] { return result.has_value(); }, 10000));
        QCOMPARE(result, QString());
        QVERIFY(store.channels().isEmpty());
        // The backend now reports an error for this name, so the secret went together with the
        // settings entry.
        QVERIFY(!secrets->read(CredentialId{u"Corvane"_s, channelSecretName(saved.id)}));
    }

    // The card tells which attempt waits and why, and what the last one gave.
    void healthTexts()
    {
        ManualScheduler time(kStart);
        FakeTransport transport(time);
        int status = 500;
        // The handler reads "status" by reference, so the test changes the server's reply between
        // sends by assigning to it.
        transport.handler = [&status](const HttpRequest&) { return Result<HttpResponse>(response(status)); };
        AppStore store(time);
        ChannelSender sender(transport, time, time, store, {}, resend::kKey);
        ChannelConfig hook;
        hook.id = u"h"_s;
        hook.name = u"Hook"_s;
        const ChannelSecret secret{u"https://hooks.example.com/abc"_s, {}, {}};
        hook.origin = channelOrigin(hook, secret);
        sender.setChannels({hook}, {{hook.id, secret}});
        QCOMPARE(channelHealthText(sender.health(hook.id), time.nowMs()), u"Sin envíos aún"_s);
        QTest::ignoreMessage(QtWarningMsg, "channel Hook could not deliver: HTTP 500");
        sender.sendTest(hook.id);
        // Runs what is due now without moving the clock. The attempt fails with 500, and the text
        // then names the waiting attempt, the second of four, together with the reason for the
        // failure.
        time.runDue();
        QVERIFY2(channelHealthText(sender.health(hook.id), time.nowMs()).startsWith(u"Reintentando (2 de 4) a las "_s),
                 qPrintable(channelHealthText(sender.health(hook.id), time.nowMs())));
        QVERIFY(channelHealthText(sender.health(hook.id), time.nowMs()).endsWith(u": HTTP 500"_s));
        status = 200;
        QTest::ignoreMessage(QtInfoMsg, "channel Hook delivers again");
        // The first back-off is exactly the time until the second attempt, which now gets 200. The
        // text goes by the last result, so the earlier error disappears.
        time.advance(kDeliveryBackoffMs[0]);
        QCOMPARE(channelHealthText(sender.health(hook.id), time.nowMs()), u"Entregado hace un momento"_s);
        status = 404;
        QTest::ignoreMessage(QtWarningMsg, "channel Hook could not deliver: HTTP 404");
        sender.sendTest(hook.id);
        time.runDue();
        QCOMPARE(channelHealthText(sender.health(hook.id), time.nowMs()), u"No entregado: HTTP 404"_s);
    }

    // At most one message per event; past `digestAbove` within a minute, one digest when the minute ends.
    void rateLimitAndDigest()
    {
        ManualScheduler time(kStart);
        FakeTransport transport(time);
        AppStore store(time);
        ChannelSender sender(transport, time, time, store, {}, resend::kKey);
        ChannelConfig hook;
        hook.id = u"h"_s;
        hook.kind = ChannelKind::Webhook;
        hook.name = u"Hook"_s;
        hook.events = {ChannelEvent::ProviderError, ChannelEvent::WorkflowOutage};
        hook.digestAbove = 3;
        const ChannelSecret secret{u"https://hooks.example.com/abc"_s, {}, {}};
        hook.origin = channelOrigin(hook, secret);
        sender.setChannels({hook}, {{hook.id, secret}});

        // The posts fall at 0, 1, 2, 3 and 4 s. With digestAbove at 3, e1 to e3 go out singly and
        // e4 and e5 are held. The clock ends at 5 s.
        for (int i = 1; i <= 5; ++i) {
            sender.post(message(u"e"_s + QString::number(i)));
            time.advance(1000);
        }
        sender.post(message(u"e2"_s));                             // seen: never twice
        sender.post(message(u"x"_s, ChannelEvent::Bounce));        // not chosen for this channel
        QCOMPARE(transport.requests.size(), 3);
        QCOMPARE(sender.health(hook.id).held, 2);
        // The window counts from the first message. The clock stands at 5000, so this stops 1 ms
        // before the window ends with nothing sent, and the next millisecond releases the digest.
        time.advance(ChannelRateLimit::kWindowMs - 5000 - 1);
        QCOMPARE(transport.requests.size(), 3);
        time.advance(1);
        QCOMPARE(transport.requests.size(), 4);
        const QJsonObject digest = QJsonDocument::fromJson(transport.requests.last().body).object();
        QCOMPARE(digest.value(u"digest").toBool(), true);
        QCOMPARE(digest.value(u"count").toInt(), 2);
        // The digest lists only the held messages in the order they were posted: e4 at index 0, e5
        // at index 1.
        QCOMPARE(digest.value(u"events").toArray().at(1).toObject().value(u"title").toString(),
                 u"Vercel — web deployment failed e5"_s);
        // A new minute: one by one again.
        sender.post(message(u"e6"_s));
        // Sending a single message needs no time to pass, only the scheduler to run. The count
        // started again with the new window, so e6 is not held.
        time.runDue();
        QCOMPARE(transport.requests.size(), 5);
        QVERIFY(!QJsonDocument::fromJson(transport.requests.last().body).object().contains(u"digest"));
    }
};

// This test needs no widgets. The class with Q_OBJECT is defined in a .cpp file, so its generated
// .moc has to be included at the end.
CORVANE_TEST_GUILESS_MAIN(TestChannels)

} // namespace tst_channels
#include "tst_channels.moc"
