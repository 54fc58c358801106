/*
 * Turns saved notification channels and alert messages into HTTP requests, and decides where those
 * requests may go and how often. Settings entries pass through readChannels, which normalises them
 * into ChannelConfig values, while the secrets travel apart as small JSON strings.
 * ChannelAllowList is built from the configs and compares a URL by scheme, host and port.
 * ChannelRateLimit sorts incoming messages into ones to send now and ones to hold, and
 * channelRequest then renders a single message or a digest in the form its service expects.
 * Nothing here touches the network or sets a timer.
 */
#include "channels.h"

#include "core/timetext.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace corvane {

namespace {

// The name is what writeChannels stores and readChannels looks up, so changing one makes channels
// saved under the old name unreadable. The label is display text and can change freely.
struct KindText {
    ChannelKind kind;
    const char* name;
    const char* label;
};
constexpr KindText kKindTexts[] = {{ChannelKind::Webhook, "webhook", "Webhook JSON"},
                                   {ChannelKind::Slack, "slack", "Slack"},
                                   {ChannelKind::Discord, "discord", "Discord"},
                                   {ChannelKind::Ntfy, "ntfy", "ntfy"},
                                   {ChannelKind::Email, "email", "E-mail (Resend)"}};

// Like the kinds, the name is stored in the settings, and it is also the "event" value in webhook
// bodies, so receivers may depend on it. The label is only shown.
struct EventText {
    ChannelEvent event;
    const char* name;
    const char* label;
};
constexpr EventText kEventTexts[] = {{ChannelEvent::ProviderError, "provider-error", "Errores de proveedores"},
                                     {ChannelEvent::Suspension, "suspension", "Suspensiones"},
                                     {ChannelEvent::WorkflowOutage, "workflow-outage", "Caídas de workflows"},
                                     {ChannelEvent::WorkflowRecovery, "workflow-recovery", "Recuperaciones de workflows"},
                                     {ChannelEvent::Bounce, "bounce", "Rebotes de e-mail"},
                                     {ChannelEvent::Test, "test", "Prueba"}};

// For these kinds the whole URL is kept in ChannelSecret and the config holds just its origin.
// ntfy keeps its server in the config, and e-mail has no URL of its own.
bool hasSecretUrl(ChannelKind kind)
{
    return kind == ChannelKind::Webhook || kind == ChannelKind::Slack || kind == ChannelKind::Discord;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// Any scheme other than http gets 443. Callers compare the scheme as well, so this fallback does
// not make two different schemes equal.
int defaultPort(const QString& scheme) { return scheme == u"http" ? 80 : 443; }

// https, or (ntfy only) http on this machine; a host, no user information.
QString addressProblem(const QUrl& url, bool httpOnLoopback)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("La dirección no es válida.");
    if (!url.userInfo().isEmpty())
        return QStringLiteral("La dirección no puede llevar usuario ni contraseña.");
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return {};
    if (scheme == u"http" && httpOnLoopback && isLoopbackHost(url.host()))
        return {};
    return httpOnLoopback ? QStringLiteral("Solo direcciones https (o http en este equipo).")
                          : QStringLiteral("Solo direcciones https.");
}

QUrl originOf(const QUrl& url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host().toLower());
    if (url.port() != -1 && url.port() != defaultPort(origin.scheme()))
        origin.setPort(url.port());
    return origin;
}

bool validAddress(const QString& address)
{
    // "Name <a@b.c>" or "a@b.c": enough to refuse a typo before Resend does.
    static const QRegularExpression pattern(QStringLiteral(R"(^(?:[^<>@]*<)?[^\s<>@]+@[^\s<>@]+\.[^\s<>@]+>?$)"));
    return pattern.match(address.trimmed()).hasMatch();
}

QJsonObject messageJson(const ChannelMessage& m)
{
    QJsonObject o{{QStringLiteral("event"), channelEventName(m.event)},
                  {QStringLiteral("severity"), m.severity},
                  {QStringLiteral("title"), m.title},
                  {QStringLiteral("at"), isoUtcMs(m.at)}};
    // Optional fields are left out when empty, so a receiver has to test for the key rather than
    // for an empty string.
    if (!m.provider.isEmpty())
        o.insert(QStringLiteral("provider"), m.provider);
    if (!m.resource.isEmpty())
        o.insert(QStringLiteral("resource"), m.resource);
    if (!m.link.isEmpty())
        o.insert(QStringLiteral("link"), m.link);
    return o;
}

QString context(const ChannelMessage& m)
{
    QStringList parts;
    if (!m.provider.isEmpty())
        parts << m.provider;
    if (!m.resource.isEmpty())
        parts << m.resource;
    return parts.join(QStringLiteral(" · "));
}

// Slack reads &, < and > as markup.
QString slackEscaped(QString text)
{
    // The ampersand must go first. Replaced last, it would escape the entities just written and
    // turn "<" into "&amp;lt;" instead of "&lt;".
    return text.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

// A lone message becomes "*Title* — Vercel · web <link|Abrir>". With several, a line with the
// count comes first and each message gets a bullet. Title, context and link are escaped separately
// so that the markup added here survives.
QString slackText(const QList<ChannelMessage>& messages)
{
    QStringList lines;
    if (messages.size() > 1)
        lines << QStringLiteral("*%1 alertas en el último minuto*").arg(messages.size());
    for (const ChannelMessage& m : messages) {
        QString line = (messages.size() > 1 ? QStringLiteral("• *") : QStringLiteral("*")) + slackEscaped(m.title) + u'*';
        if (const QString c = context(m); !c.isEmpty())
            line += QStringLiteral(" — ") + slackEscaped(c);
        if (!m.link.isEmpty())
            line += QStringLiteral(" <") + slackEscaped(m.link) + QStringLiteral("|Abrir>");
        lines << line;
    }
    return lines.join(u'\n');
}

HttpRequest jsonPost(const QUrl& url, const QJsonObject& body)
{
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.headers = {{"Content-Type", "application/json"}, {"User-Agent", "Corvane"}};
    r.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    r.hasBody = true;
    r.maxBodyBytes = 64 * 1024; // an answer to a delivery says little
    return r;
}

// One error decides the result at once. Otherwise a warning wins over the rest, and a batch
// holding only "success" or "info" comes out as "info".
QString severityOf(const QList<ChannelMessage>& messages)
{
    QString worst = QStringLiteral("info");
    for (const ChannelMessage& m : messages) {
        if (m.severity == u"error")
            return m.severity;
        if (m.severity == u"warning")
            worst = m.severity;
    }
    return worst;
}

} // namespace

// Returns a pointer into the table itself, which stays valid because the tables here have static
// storage. A null result means no row matched, and callers turn it into an empty string or
// nullopt.
template <class Row, size_t N, class Match> const Row* findRow(const Row (&table)[N], Match match)
{
    for (const Row& row : table)
        if (match(row))
            return &row;
    return nullptr;
}

QString channelKindName(ChannelKind kind)
{
    const KindText* k = findRow(kKindTexts, [kind](const KindText& r) { return r.kind == kind; });
    return k ? QString::fromLatin1(k->name) : QString();
}

std::optional<ChannelKind> channelKindFromName(const QString& name)
{
    const KindText* k = findRow(kKindTexts, [&name](const KindText& r) { return name == QLatin1String(r.name); });
    return k ? std::optional(k->kind) : std::nullopt;
}

QString channelKindLabel(ChannelKind kind)
{
    const KindText* k = findRow(kKindTexts, [kind](const KindText& r) { return r.kind == kind; });
    // Labels are read as UTF-8 and names as Latin-1: the names are plain ASCII, but event labels
    // such as "Caídas de workflows" hold accents that Latin-1 decoding would garble.
    return k ? QString::fromUtf8(k->label) : QString();
}

QString channelEventName(ChannelEvent event)
{
    const EventText* e = findRow(kEventTexts, [event](const EventText& r) { return r.event == event; });
    return e ? QString::fromLatin1(e->name) : QString();
}

std::optional<ChannelEvent> channelEventFromName(const QString& name)
{
    // A test is sent by hand, never chosen.
    const EventText* e = findRow(kEventTexts, [&name](const EventText& r) {
        return name == QLatin1String(r.name) && r.event != ChannelEvent::Test;
    });
    return e ? std::optional(e->event) : std::nullopt;
}

QString channelEventLabel(ChannelEvent event)
{
    const EventText* e = findRow(kEventTexts, [event](const EventText& r) { return r.event == event; });
    return e ? QString::fromUtf8(e->label) : QString();
}

QString channelSecretName(const QString& channelId) { return QStringLiteral("channel-") + channelId; }

// Empty fields are omitted, and decodeChannelSecret reads a missing key back as an empty string,
// so a secret survives the round trip unchanged.
QString encodeChannelSecret(const ChannelSecret& secret)
{
    QJsonObject o;
    if (!secret.url.isEmpty())
        o.insert(QStringLiteral("url"), secret.url);
    if (!secret.topic.isEmpty())
        o.insert(QStringLiteral("topic"), secret.topic);
    if (!secret.accessToken.isEmpty())
        o.insert(QStringLiteral("accessToken"), secret.accessToken);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Text that is not a JSON object yields a secret with three empty fields, not an error.
// channelProblem then rejects it for the kinds that need a URL or a topic.
ChannelSecret decodeChannelSecret(const QString& stored)
{
    const QJsonObject o = QJsonDocument::fromJson(stored.toUtf8()).object();
    return {o.value(u"url").toString(), o.value(u"topic").toString(), o.value(u"accessToken").toString()};
}

ReadChannels readChannels(const QJsonValue& value)
{
    ReadChannels out;
    // A missing or null setting just means that no channels were saved, so it is not reported as a
    // problem.
    if (value.isUndefined() || value.isNull())
        return out;
    if (!value.isArray()) {
        out.problems << QStringLiteral("notificationChannels no es una lista");
        return out;
    }
    // One to 40 characters, not starting with a hyphen. The ids from newChannelId fit this
    // pattern.
    static const QRegularExpression idPattern(QStringLiteral("^[a-z0-9][a-z0-9-]{0,39}$"));
    QSet<QString> ids;
    for (const QJsonValue& entry : value.toArray()) {
        const QJsonObject o = entry.toObject();
        ChannelConfig c;
        c.id = o.value(u"id").toString();
        const auto kind = channelKindFromName(o.value(u"kind").toString());
        c.name = o.value(u"name").toString().trimmed();
        // An id counts as taken only once its entry has been accepted at the end of the loop. If
        // an entry is rejected, a later one with the same id can still be used; between two valid
        // ones, the first wins.
        if (!idPattern.match(c.id).hasMatch() || ids.contains(c.id) || !kind || c.name.isEmpty()) {
            out.problems << QStringLiteral("un canal sin id, tipo o nombre válidos (%1)").arg(c.name.isEmpty() ? c.id : c.name);
            continue;
        }
        c.kind = *kind;
        c.origin = QUrl(o.value(u"origin").toString(), QUrl::StrictMode);
        c.from = o.value(u"from").toString().trimmed();
        for (const QJsonValue& to : o.value(u"to").toArray())
            if (to.isString() && !to.toString().trimmed().isEmpty())
                c.to << to.toString().trimmed();
        // Unknown names, repeats and "test" are dropped without a problem, so the channel itself
        // stays usable. A channel may end up with no events.
        for (const QJsonValue& e : o.value(u"events").toArray())
            if (const auto event = channelEventFromName(e.toString()); event && !c.events.contains(*event))
                c.events << *event;
        const int digest = o.value(u"digestAbove").toInt(kDefaultDigestAbove);
        // A value out of range is pulled in rather than refused: 0 becomes 1 and 80 becomes 50. A
        // missing or non-integer value has already become the default of 3.
        c.digestAbove = std::clamp(digest, 1, kMaxDigestAbove);
        if (c.kind != ChannelKind::Email) {
            const QString problem = addressProblem(c.origin, c.kind == ChannelKind::Ntfy);
            if (!problem.isEmpty()) {
                out.problems << c.name + QStringLiteral(": ") + problem;
                continue;
            }
            c.origin = originOf(c.origin).resolved(QUrl(c.kind == ChannelKind::Ntfy ? c.origin.path() : QString()));
        }
        ids.insert(c.id);
        out.channels << c;
    }
    return out;
}

// Writes what readChannels reads back. E-mail channels carry from and to, the others carry an
// origin. Secrets are not part of ChannelConfig, so they cannot end up in this array.
QJsonArray writeChannels(const QList<ChannelConfig>& channels)
{
    QJsonArray out;
    for (const ChannelConfig& c : channels) {
        QJsonObject o{{QStringLiteral("id"), c.id},
                      {QStringLiteral("kind"), channelKindName(c.kind)},
                      {QStringLiteral("name"), c.name},
                      {QStringLiteral("digestAbove"), c.digestAbove}};
        if (c.kind == ChannelKind::Email) {
            o.insert(QStringLiteral("from"), c.from);
            o.insert(QStringLiteral("to"), QJsonArray::fromStringList(c.to));
        } else {
            o.insert(QStringLiteral("origin"), c.origin.toString());
        }
        QJsonArray events;
        for (ChannelEvent e : c.events)
            events.append(channelEventName(e));
        o.insert(QStringLiteral("events"), events);
        out.append(o);
    }
    return out;
}

// Reports the first problem found, not a list. Unlike readChannels, which clamps digestAbove, this
// refuses a value out of range so the person can correct it.
QString channelProblem(const ChannelConfig& config, const ChannelSecret& secret)
{
    if (config.name.trimmed().isEmpty())
        return QStringLiteral("Ponle un nombre al canal.");
    if (config.digestAbove < 1 || config.digestAbove > kMaxDigestAbove)
        return QStringLiteral("El resumen se envía a partir de entre 1 y %1 eventos por minuto.").arg(kMaxDigestAbove);
    switch (config.kind) {
    case ChannelKind::Webhook:
    case ChannelKind::Slack:
    case ChannelKind::Discord:
        // Checks the secret URL itself, not config.origin, which is only derived from it.
        return addressProblem(QUrl(secret.url.trimmed(), QUrl::StrictMode), false);
    case ChannelKind::Ntfy: {
        static const QRegularExpression topic(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
        if (const QString problem = addressProblem(config.origin, true); !problem.isEmpty())
            return problem;
        // The topic is matched as it stands, without trimming, because channelRequest also sends
        // it untrimmed. An empty topic fails here too.
        if (!topic.match(secret.topic).hasMatch())
            return QStringLiteral("El tema de ntfy admite letras, números, - y _ (hasta 64).");
        return {};
    }
    case ChannelKind::Email:
        if (!validAddress(config.from))
            return QStringLiteral("El remitente debe ser una dirección de un dominio verificado en Resend.");
        if (config.to.isEmpty())
            return QStringLiteral("Añade al menos un destinatario.");
        if (config.to.size() > kMaxRecipients)
            return QStringLiteral("Como mucho %1 destinatarios.").arg(kMaxRecipients);
        for (const QString& to : config.to)
            if (!validAddress(to))
                return QStringLiteral("\"%1\" no es una dirección de e-mail.").arg(to);
        return {};
    }
    return {};
}

// E-mail yields an empty URL, since its destination is the Resend base address given to
// ChannelAllowList.
QUrl channelOrigin(const ChannelConfig& config, const ChannelSecret& secret)
{
    if (hasSecretUrl(config.kind))
        return originOf(QUrl(secret.url.trimmed(), QUrl::StrictMode));
    if (config.kind == ChannelKind::Ntfy)
        return config.origin;
    return {};
}

QString newChannelId()
{
    // A 64-bit number takes up to 13 digits in base 36, and the cut keeps at most 12. The digits
    // are 0-9 and lowercase letters, so idPattern in readChannels accepts the result.
    return QString::number(QRandomGenerator::system()->generate64(), 36).left(12);
}

ChannelAllowList::ChannelAllowList(const QList<ChannelConfig>& channels, const QUrl& resendBase)
{
    for (const ChannelConfig& c : channels) {
        const QUrl url = c.kind == ChannelKind::Email ? resendBase : c.origin;
        // Checked again here: a settings file edited by hand never widens what may be reached.
        if (!addressProblem(url, c.kind == ChannelKind::Ntfy).isEmpty())
            continue;
        const QString scheme = url.scheme().toLower();
        // The port is stored explicitly, with the scheme's default filled in, so that an address
        // with ":443" and one without it compare equal later.
        m_origins.append({scheme, url.host().toLower(), url.port(defaultPort(scheme)), c.name});
    }
}

std::optional<QString> ChannelAllowList::allowedBecause(const QUrl& url) const
{
    // User information is refused even when the host matches, as addressProblem does for saved
    // addresses.
    if (!url.isValid() || !url.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    const QString host = url.host().toLower();
    const int port = url.port(defaultPort(scheme));
    // The path plays no part in the comparison, so any path on a saved origin is allowed. When two
    // channels share an origin, the one listed first gives its name.
    for (const Origin& o : m_origins)
        if (o.scheme == scheme && o.host == host && o.port == port)
            return o.channelName;
    return std::nullopt;
}

QList<ChannelAllowList::Entry> ChannelAllowList::entries() const
{
    QList<Entry> out;
    for (const Origin& o : m_origins) {
        QUrl u;
        u.setScheme(o.scheme);
        u.setHost(o.host);
        if (o.port != defaultPort(o.scheme))
            u.setPort(o.port);
        out.append({u.toString(), o.channelName});
    }
    return out;
}

QString allowedBecauseText(const QString& channelName)
{
    return QStringLiteral("permitido por el canal \"%1\"").arg(channelName);
}

QString channelEventsText(const QList<ChannelEvent>& events)
{
    QStringList labels;
    // Walks the fixed list rather than the saved one, so the labels come out in the same order
    // however the events were stored.
    for (ChannelEvent e : kChannelEvents)
        if (events.contains(e))
            labels << channelEventLabel(e);
    return labels.isEmpty() ? QStringLiteral("Ningún evento") : labels.join(QStringLiteral(" · "));
}

QString channelDestinationText(const ChannelConfig& config)
{
    if (config.kind == ChannelKind::Email)
        return config.from + QStringLiteral(" → ") + config.to.join(QStringLiteral(", "));
    QString text = config.origin.host();
    if (config.origin.port() != -1)
        text += u':' + QString::number(config.origin.port());
    // A path of just "/" says nothing and is skipped, while a prefix such as "/push" tells two
    // ntfy servers on one host apart.
    if (config.kind == ChannelKind::Ntfy && config.origin.path().size() > 1)
        text += config.origin.path();
    return text;
}

QString channelSubject(const QList<ChannelMessage>& messages)
{
    // The title is used only for a batch of exactly one. Any other size takes the counting form,
    // so callers should pass at least one message.
    if (messages.size() == 1)
        return QStringLiteral("Corvane: ") + messages.first().title;
    return QStringLiteral("Corvane: %1 alertas en el último minuto").arg(messages.size());
}

QString channelText(const QList<ChannelMessage>& messages)
{
    QStringList lines;
    if (messages.size() > 1)
        lines << QStringLiteral("%1 alertas en el último minuto:").arg(messages.size());
    // A line reads "Title (Vercel · web) link", leaving out the parts that are empty, with a
    // bullet in front only in a digest. No markup is escaped, as this is plain text.
    for (const ChannelMessage& m : messages) {
        QString line = (messages.size() > 1 ? QStringLiteral("• ") : QString()) + m.title;
        if (const QString c = context(m); !c.isEmpty())
            line += QStringLiteral(" (") + c + u')';
        if (!m.link.isEmpty())
            line += u' ' + m.link;
        lines << line;
    }
    return lines.join(u'\n');
}

HttpRequest channelRequest(const ChannelConfig& config, const ChannelSecret& secret, const QList<ChannelMessage>& messages,
                           const QUrl& resendBase, const QString& resendToken)
{
    switch (config.kind) {
    case ChannelKind::Webhook: {
        QJsonObject body{{QStringLiteral("source"), QStringLiteral("corvane")}};
        if (messages.size() == 1) {
            const QJsonObject one = messageJson(messages.first());
            // A single event has its fields placed directly beside "source". A digest instead
            // nests them under "events", with "digest" and "count" alongside, so a receiver can
            // tell the two shapes apart by the "digest" key.
            for (auto it = one.begin(); it != one.end(); ++it)
                body.insert(it.key(), it.value());
        } else {
            QJsonArray events;
            for (const ChannelMessage& m : messages)
                events.append(messageJson(m));
            body.insert(QStringLiteral("digest"), true);
            body.insert(QStringLiteral("count"), int(messages.size()));
            body.insert(QStringLiteral("events"), events);
        }
        return jsonPost(QUrl(secret.url.trimmed(), QUrl::StrictMode), body);
    }
    case ChannelKind::Slack:
        return jsonPost(QUrl(secret.url.trimmed(), QUrl::StrictMode), {{QStringLiteral("text"), slackText(messages)}});
    case ChannelKind::Discord:
        // Discord's limit; and no title from a provider can ping anyone.
        return jsonPost(QUrl(secret.url.trimmed(), QUrl::StrictMode),
                        {{QStringLiteral("content"), channelText(messages).left(2000)},
                         {QStringLiteral("allowed_mentions"), QJsonObject{{QStringLiteral("parse"), QJsonArray()}}}});
    case ChannelKind::Ntfy: {
        // ntfy's JSON form: the topic in the body, UTF-8 titles without header encoding.
        QJsonObject body{{QStringLiteral("topic"), secret.topic},
                         {QStringLiteral("title"), channelSubject(messages)},
                         {QStringLiteral("message"), channelText(messages)},
                         {QStringLiteral("priority"), severityOf(messages) == u"error" ? 4 : 3}};
        // A tap can open just one address, so a digest gets no "click" and its links stay in the
        // message text.
        if (messages.size() == 1 && !messages.first().link.isEmpty())
            body.insert(QStringLiteral("click"), messages.first().link);
        QUrl url = config.origin;
        if (!url.path().endsWith(u'/'))
            url.setPath(url.path() + u'/');
        HttpRequest r = jsonPost(url, body);
        if (!secret.accessToken.isEmpty())
            r.headers.append({"Authorization", "Bearer " + secret.accessToken.toUtf8()});
        return r;
    }
    case ChannelKind::Email: {
        QUrl url = resendBase;
        // Appended to whatever path the base has, so resendBase must not end in a slash or the
        // result would contain "//emails".
        url.setPath(url.path() + QStringLiteral("/emails"));
        HttpRequest r = jsonPost(url, {{QStringLiteral("from"), config.from},
                                       {QStringLiteral("to"), QJsonArray::fromStringList(config.to)},
                                       {QStringLiteral("subject"), channelSubject(messages)},
                                       {QStringLiteral("text"), channelText(messages)}});
        r.headers.append({"Authorization", "Bearer " + resendToken.toUtf8()});
        return r;
    }
    }
    return {};
}

ChannelRateLimit::Offer ChannelRateLimit::offer(const ChannelMessage& message, qint64 nowMs, int digestAbove)
{
    // A repeat is turned away before it is counted, so it neither uses up the window nor joins the
    // digest.
    if (m_seen.contains(message.id))
        return Offer::Duplicate;
    m_seen.insert(message.id);
    m_seenOrder.append(message.id);
    // m_seenOrder remembers arrival order for the set, and both must change together. The 2001st
    // id pushes out the oldest, which bounds memory; an id that old would be accepted again.
    if (m_seenOrder.size() > kRemembered)
        m_seen.remove(m_seenOrder.takeFirst());
    // The window opens with the first new event after the last one ended, not on the clock's
    // minute. Opened at 5000, it still covers 64999, and an event at 65000 starts another.
    if (m_inWindow == 0 || nowMs >= m_windowStart + kWindowMs) {
        m_windowStart = nowMs;
        m_inWindow = 0;
    }
    ++m_inWindow;
    // With digestAbove at 3, the first three events in a window go out at once and the fourth and
    // later ones are held.
    if (m_inWindow <= digestAbove)
        return Offer::SendNow;
    m_held.append(message);
    return Offer::Held;
}

QList<ChannelMessage> ChannelRateLimit::takeHeld()
{
    // Empties the held list, after which heldUntil returns 0. The window and its count stay as
    // they are, so taking the digest does not allow extra immediate sends.
    QList<ChannelMessage> held;
    held.swap(m_held);
    return held;
}

} // namespace corvane
