/*
 * Filters and groups a catalogue of entries for display, turns a typed address into an entry and
 * carries entries through a drag as JSON text. The functions are free and keep no state between
 * calls. emptyText runs the same filter as groups, so its message and the shown list agree on what
 * matches. toPayload and fromPayload must keep the same key names, or a dragged entry is lost on
 * the way.
 */
#include "library.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace corvane::library {

QList<Group> groups(const QList<ResourceEntry>& catalogue, const QString& search)
{
    const QString needle = search.trimmed();
    QList<Group> out;
    for (const ResourceEntry& e : catalogue) {
        if (!needle.isEmpty() && !e.resourceName.contains(needle, Qt::CaseInsensitive))
            continue;
        // Groups stay in order of first appearance: providers A, B, A give A with two entries,
        // then B with one.
        auto it = std::find_if(out.begin(), out.end(), [&](const Group& g) { return g.provider == e.provider; });
        if (it == out.end()) {
            out.append({e.provider, {}});
            // The append may move the list's storage, so the iterator is taken again before it is
            // used.
            it = out.end() - 1;
        }
        it->entries.append(e);
    }
    return out;
}

QString emptyText(const QList<ResourceEntry>& catalogue, const QString& search)
{
    if (catalogue.isEmpty())
        return search.trimmed().isEmpty() ? QStringLiteral("Connect services to see resources.") : QString();
    return groups(catalogue, search).isEmpty() ? QStringLiteral("No resources match your filter.") : QString();
}

QSet<QString> usedResourceIds(const Workflow& workflow)
{
    QSet<QString> ids;
    for (const WorkflowNode& n : workflow.nodes)
        ids.insert(n.resourceId);
    return ids;
}

std::variant<ResourceEntry, QString> externalEntry(const QString& typed, const QString& uuid)
{
    const QString text = typed.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An address with a user name or password is refused too, since the typed text is copied whole
    // into the entry.
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty() || !url.userInfo().isEmpty())
        return kAddressRefused;
    // Two uuids that share their first 8 characters give the same identifier.
    return ResourceEntry{QStringLiteral("external"), QStringLiteral("external_api"), QStringLiteral("ext-") + uuid.left(8),
                         text, text, text};
}

QString toPayload(const ResourceEntry& e)
{
    QJsonObject o{{QStringLiteral("provider"), e.provider},
                  {QStringLiteral("resourceType"), e.resourceType},
                  {QStringLiteral("resourceId"), e.resourceId},
                  {QStringLiteral("resourceName"), e.resourceName}};
    // Left out when unset, so it reads back as unset rather than as an empty text.
    if (e.healthEndpoint)
        o.insert(QStringLiteral("healthEndpoint"), *e.healthEndpoint);
    if (e.serviceUrl)
        o.insert(QStringLiteral("serviceUrl"), *e.serviceUrl);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<ResourceEntry> fromPayload(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    ResourceEntry e;
    // These four are required: a missing key reads as an undefined value, which fails isString
    // just as a number does.
    for (auto [key, field] : {std::pair{"provider", &ResourceEntry::provider}, std::pair{"resourceType", &ResourceEntry::resourceType},
                              std::pair{"resourceId", &ResourceEntry::resourceId}, std::pair{"resourceName", &ResourceEntry::resourceName}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isString() || v.toString().isEmpty())
            return std::nullopt;
        e.*field = v.toString();
    }
    // A missing or non-text value leaves the optional field unset and does not refuse the entry.
    for (auto [key, field] : {std::pair{"healthEndpoint", &ResourceEntry::healthEndpoint}, std::pair{"serviceUrl", &ResourceEntry::serviceUrl}}) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            e.*field = v.toString();
    }
    return e;
}


} // namespace corvane::library
