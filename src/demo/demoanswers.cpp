/*
 * Builds the demo accounts' replies from made-up data and a time the caller passes in. A build
 * stores only its timestamps and outcome; its phase is worked out whenever it is asked for, so
 * nothing has to tick. List edits are kept apart from the lists themselves, which the caller hands
 * in and which stay unaltered. Lengthening works on a finished reply. Draws depend only on the
 * seed and their arguments, while new ids advance a counter, so the order of calls decides them.
 */
#include "demoanswers.h"

#include "demoaccount.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrlQuery>

namespace corvane::demo {

QByteArray body(const QJsonValue& v)
{
    // A value that is neither array nor object is sent as an empty object.
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact) : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

QJsonValue parsed(const std::optional<QByteArray>& body)
{
    if (!body)
        return QJsonValue();
    const QJsonDocument doc = QJsonDocument::fromJson(*body);
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

HttpResponse reply(int status, const QJsonValue& json, const QUrl& url)
{
    HttpResponse r;
    r.status = status;
    r.statusText = status < 300 ? QStringLiteral("OK") : QStringLiteral("Error");
    r.finalUrl = url;
    r.headers.append({QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json")});
    r.body = body(json);
    return r;
}

HttpResponse notFound(const QUrl& url) { return reply(404, QJsonObject{{s("message"), s("Not found")}}, url); }

// A body that is not a JSON object gives an empty one, so callers can read members without
// checking first.
QJsonObject bodyOf(const HttpRequest& request) { return QJsonDocument::fromJson(request.body).object(); }

QString isoUtc(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs); }

HttpRequest readOf(const QString& url)
{
    HttpRequest r;
    r.url = QUrl(url);
    return r;
}

Phase phaseOf(const Build& b, qint64 nowMs)
{
    // Cancellation is checked first, so a cancelled build never moves on to done or failed as time
    // passes.
    if (b.canceledMs && *b.canceledMs <= nowMs)
        return Phase::Canceled;
    const qint64 age = nowMs - b.createdMs;
    if (age < kQueuedMs)
        return Phase::Queued;
    // A build created at 0 is queued until 20000, building from there, and finished at 120000.
    if (age < kQueuedMs + kBuildMs)
        return Phase::Building;
    return b.fails ? Phase::Failed : Phase::Done;
}

Cancelling cancelBuild(QList<Build>& builds, const QString& id, qint64 nowMs, const QString& owner)
{
    for (Build& b : builds) {
        // An empty owner matches a build of any owner.
        if (b.id != id || (!owner.isEmpty() && b.owner != owner))
            continue;
        const Phase phase = phaseOf(b, nowMs);
        if (phase != Phase::Queued && phase != Phase::Building)
            return {&b, false};
        // Stamped with the same time the phase was read at, so asking again at `nowMs` already
        // gives Canceled. The returned pointer refers into `builds` and holds only while that list
        // is not changed.
        b.canceledMs = nowMs;
        return {&b, true};
    }
    return {};
}

namespace {
QString idOf(const QJsonValue& entry, const QString& wrap)
{
    // An id that is missing or not a string reads as an empty string.
    return (wrap.isEmpty() ? entry : entry[wrap])[QStringLiteral("id")].toString();
}
} // namespace

QJsonArray ListChanges::withChanges(const QString& list, const QJsonArray& entries, const QString& wrap) const
{
    // Looked up without inserting, so reading a list nobody changed leaves no empty record behind.
    const auto changes = m_lists.constFind(list);
    if (changes == m_lists.cend())
        return entries;
    // Added entries lead, newest first, and are not checked against the removed ids; those hide
    // only the caller's own entries.
    QJsonArray out = changes->added;
    for (const QJsonValue& e : entries)
        if (!changes->removed.contains(idOf(e, wrap)))
            out.append(e);
    return out;
}

QJsonObject ListChanges::added(const QString& list, const QString& id, const QString& wrap) const
{
    for (const QJsonValue& e : m_lists.value(list).added)
        if (idOf(e, wrap) == id)
            return wrap.isEmpty() ? e.toObject() : e[wrap].toObject();
    return {};
}

void ListChanges::add(const QString& list, const QJsonObject& entry) { m_lists[list].added.prepend(entry); }

bool ListChanges::remove(const QString& list, const QString& id, const QJsonArray& entries)
{
    Changes& changes = m_lists[list];
    // An added entry is simply dropped. One of the caller's entries cannot be, so its id is
    // remembered and withChanges leaves it out from then on.
    for (qsizetype i = 0; i < changes.added.size(); ++i)
        if (idOf(changes.added.at(i), {}) == id) {
            changes.added.removeAt(i);
            return true;
        }
    // An id already marked as removed does not count again, so taking the same entry out twice
    // gives false the second time.
    for (const QJsonValue& e : entries)
        if (idOf(e, {}) == id && !changes.removed.contains(id)) {
            changes.removed.insert(id);
            return true;
        }
    return false;
}

namespace {
// A copy of a list's item as the k-th of a big account: ids, names and cursors made unique, one level deep.
QJsonObject copyOf(QJsonObject item, int k)
{
    for (auto it = item.begin(); it != item.end(); ++it) {
        const QString key = it.key();
        // Nested objects go through the same renaming at whatever depth; arrays inside an item are
        // copied unchanged.
        if (it->isObject()) {
            it.value() = copyOf(it->toObject(), k);
        } else if (key == u"id" || key == u"uid" || key == u"name" || key == u"cursor" || key == u"full_name") {
            // With k = 2, the id "abc" becomes "abc-x2" and the number 5 becomes 2000005.
            if (it->isString())
                it.value() = QString(it->toString() + QStringLiteral("-x") + QString::number(k));
            else if (it->isDouble())
                it.value() = it->toDouble() + 1e6 * k;
        }
    }
    return item;
}

QJsonArray lengthenedList(const QJsonArray& list, int length)
{
    // Only lists of objects grow: an empty list has no model to copy, and plain values have no id
    // to make unique.
    if (list.isEmpty() || !list.first().isObject())
        return list;
    QJsonArray out = list;
    const QJsonObject model = list.first().toObject();
    // Starts at 1 because the original stays in place: 3 items lengthened to 5 gain copies 1 and 2
    // of the first. A list already long enough is kept whole.
    for (int k = 1; out.size() < length; ++k)
        out.append(copyOf(model, k));
    return out;
}
} // namespace

HttpResponse lengthened(const HttpResponse& answer, const QUrl& url, int length)
{
    const QJsonDocument doc = QJsonDocument::fromJson(answer.body);
    HttpResponse out = answer;
    const QUrlQuery query(url);
    // An offset of 0 still counts as the first page; the other three mark a later page by being
    // present at all.
    const bool laterPage = query.hasQueryItem(s("cursor")) || query.hasQueryItem(s("after")) || query.hasQueryItem(s("until")) ||
                           query.queryItemValue(s("offset")).toInt() > 0;
    const auto lengthen = [&](const QJsonArray& list) { return laterPage ? QJsonArray{} : lengthenedList(list, length); };
    if (doc.isArray()) {
        out.body = QJsonDocument(lengthen(doc.array())).toJson(QJsonDocument::Compact);
    } else if (doc.isObject()) {
        QJsonObject o = doc.object();
        // Only arrays directly in the top-level object are lengthened, not those deeper down.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it->isArray())
                it.value() = lengthen(it->toArray());
        out.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    }
    return out;
}

QString commitMessage(quint32 n)
{
    const char* const messages[] = {"Tighten the image cache", "Add the changelog page", "Fix the signup form", "Bump dependencies",
                                    "Speed up the search index", "New pricing table"};
    // The divisor must equal the number of messages, or the index could run past the array.
    return s(messages[n % 6]);
}

QStringList buildLines(bool failed)
{
    QStringList lines{s("==> Cloning from https://github.com/acme/app"), s("==> Checking out commit a1b2c3d"),
                      s("==> Using Node.js version 20.11.0"), s("==> Running build command 'npm ci && npm run build'...")};
    // Runs from "added 40 packages in 1s" to "added 339 packages in 4s", the same on every call.
    for (int i = 0; i < 24; ++i)
        lines << QStringLiteral("added %1 packages in %2s").arg(40 + i * 13).arg(1 + i % 4);
    if (failed)
        lines << s("npm ERR! code ELIFECYCLE") << s("npm ERR! errno 1") << s("Error: Cannot find module './config/production'")
              << s("==> Build failed 😞");
    else
        lines << s("==> Uploading build...") << s("==> Build successful 🎉") << s("==> Deploying...")
              << s("==> Your service is live 🎉");
    return lines;
}

// FNV-1a over the seed and the draw's own numbers.
quint32 DemoWorld::draw(quint32 a, quint32 b) const
{
    quint32 h = 2166136261u;
    // Each number is fed in lowest byte first by shifting, so the result does not depend on the
    // machine's byte order. The unsigned product wraps, as the hash expects.
    for (quint32 v : {m_seed, a, b})
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 16777619u;
        }
    return h;
}

// Counting starts at 1 and is shared by all prefixes: "a-" then "b-" give "a-demo1" and "b-demo2".
QString DemoWorld::newId(const char* prefix) { return QStringLiteral("%1demo%2").arg(s(prefix)).arg(++m_created); }

} // namespace corvane::demo
