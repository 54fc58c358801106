/*
 * Turns workflows into JSON and back, and answers lookups about silences, connection types,
 * resource types and colours. Reading does not fail as a whole: a member that is missing or
 * unusable leaves the default in place, and the unusable ones are noted in ReadIssues when the
 * caller passes one. Writer and reader are tied together, since each reader takes its list of
 * known members from what toJson() writes for a default object. Members that toJson() leaves out
 * at their default therefore have to be listed separately. The resource types come from
 * setResourceTypes() and are held for the whole process.
 */
#include "workflow.h"
#include "core/colours.h"

#include "core/query/records.h"
#include "outages.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace corvane {

// Null when no node has the id. The pointer leads into the nodes list and holds only until that
// list changes.
const WorkflowNode* Workflow::node(const QString& nodeId) const
{
    for (const WorkflowNode& n : nodes)
        if (n.id == nodeId)
            return &n;
    return nullptr;
}

// A silence without an end time lasts until it is switched off, while one whose time cannot be
// read counts as over. The end itself is no longer silent: with an end at 12:00:00.000 it is
// active at 11:59:59.999 and not at 12:00:00.000.
bool silenceActive(const Silence& silence, qint64 nowMs)
{
    if (!silence.on)
        return false;
    if (!silence.until)
        return true;
    const QDateTime until = QDateTime::fromString(*silence.until, Qt::ISODateWithMs);
    return until.isValid() && nowMs < until.toMSecsSinceEpoch();
}

// Keeps the first kKeptTexts texts but counts every problem, so count can be larger than the
// number of texts.
void ReadIssues::note(const QString& where, const char* what)
{
    if (problems.size() < kKeptTexts)
        problems.append(where + QStringLiteral(": ") + QLatin1String(what));
    ++count;
}

namespace {

// An empty value is written as null and not left out, so the key also appears for a default object
// and the readers know it.
QJsonValue optional(const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }
QJsonValue optional(const std::optional<qint64>& v) { return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null); }

constexpr qint64 kMaxWhole = qint64(record::kMaxExact);

// Reads the members of one saved object, noting each that is unknown, of another type or out of range.
class Reader {
public:
    // Keeps references to the object and the path, so both must outlive the reader. Without an
    // issues object nothing is noted and the search for unknown members is skipped.
    Reader(const QJsonObject& o, ReadIssues* issues, const QString& where, const QStringList& known)
        : m_o(o)
        , m_issues(issues)
        , m_where(where)
    {
        if (!m_issues)
            return;
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key()))
                m_issues->note(path(it.key()), "unknown member");
    }

    // A missing key gives an undefined value, which is how the methods below tell "not there" from
    // "there but wrong".
    QJsonValue value(const char* key) const { return m_o.value(QLatin1String(key)); }
    bool has(const char* key) const { return m_o.contains(QLatin1String(key)); }
    // For example "nodes[2]" and "label" give "nodes[2].label"; at the top level, where the path
    // is empty, it is just "label".
    QString path(const QString& key) const { return m_where.isEmpty() ? key : m_where + QLatin1Char('.') + key; }
    void note(const char* key, const char* what) const
    {
        if (m_issues)
            m_issues->note(path(QLatin1String(key)), what);
    }

    // A missing member takes the fallback silently, while any other type, null included, takes it
    // with a note.
    QString text(const char* key, const QString& fallback = {}) const
    {
        const QJsonValue v = value(key);
        if (v.isString())
            return v.toString();
        if (!v.isUndefined())
            note(key, "not a text");
        return fallback;
    }
    // Null is accepted without a note here, because that is how toJson() writes an empty optional.
    std::optional<QString> optText(const char* key) const
    {
        const QJsonValue v = value(key);
        if (v.isString())
            return v.toString();
        if (!v.isUndefined() && !v.isNull())
            note(key, "not a text");
        return std::nullopt;
    }
    bool flag(const char* key, bool fallback) const
    {
        const QJsonValue v = value(key);
        if (v.isBool())
            return v.toBool();
        if (!v.isUndefined())
            note(key, "not true or false");
        return fallback;
    }
    // A whole number within [min, max]; anything else (a huge double included) is never converted.
    std::optional<qint64> whole(const QJsonValue& v, const char* key, qint64 min, qint64 max) const
    {
        const std::optional<qint64> n = record::readInteger(v);
        if (!n) {
            note(key, "not a usable whole number");
            return std::nullopt;
        }
        // A number out of range is dropped and not pulled to the nearest limit, so the caller's
        // default applies and no made-up value gets in.
        if (*n < min || *n > max) {
            note(key, "out of range");
            return std::nullopt;
        }
        return n;
    }
    qint64 whole(const char* key, qint64 fallback, qint64 min = 0, qint64 max = kMaxWhole) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined())
            return fallback;
        return whole(v, key, min, max).value_or(fallback);
    }
    // Missing and null both mean "no value" and are not noted; an unusable number also gives no
    // value, but with a note.
    std::optional<qint64> optWhole(const char* key, qint64 min = 0, qint64 max = kMaxWhole) const
    {
        const QJsonValue v = value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        return whole(v, key, min, max);
    }
    QJsonArray array(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isArray() && !v.isUndefined())
            note(key, "not a list");
        // A value of another type converts to an empty array, so callers can loop over the result
        // without checking.
        return v.toArray();
    }
    QJsonObject object(const char* key) const
    {
        const QJsonValue v = value(key);
        if (!v.isObject() && !v.isUndefined())
            note(key, "not an object");
        // Likewise an empty object for another type; its members then read as missing and take
        // their defaults.
        return v.toObject();
    }
    ReadIssues* issues() const { return m_issues; }

private:
    const QJsonObject& m_o;
    ReadIssues* m_issues;
    const QString& m_where;
};

// Builds the path of a list entry: an empty path with "nodes" and 2 gives "nodes[2]", and "a" in
// front gives "a.nodes[2]".
QString at(const QString& where, const char* list, qsizetype i)
{
    return (where.isEmpty() ? QString() : where + QLatin1Char('.')) + QLatin1String(list) + QLatin1Char('[') +
           QString::number(i) + QLatin1Char(']');
}

// Each coordinate stands alone: an unusable x becomes 0 while a good y is kept. Infinite values
// and those beyond kMaxCanvasCoordinate are refused, as they would put the node out of reach on
// the canvas.
double coordinate(const QJsonObject& p, const char* key, const Reader& r)
{
    const QJsonValue v = p.value(QLatin1String(key));
    if (v.isDouble() && std::isfinite(v.toDouble()) && std::abs(v.toDouble()) <= kMaxCanvasCoordinate)
        return v.toDouble();
    if (!v.isUndefined())
        r.note("position", "coordinate not a usable number");
    return 0;
}

// The alert members a saved copy holds only where they differ from the defaults.
const QStringList kSettingsAlertMembers = {QStringLiteral("failuresToDown"), QStringLiteral("passesToRecover"),
                                           QStringLiteral("rootCauseOnly"), QStringLiteral("repeatAlerts"),
                                           QStringLiteral("silenced"), QStringLiteral("silencedUntil")};
// A default node writes none of these, so its keys alone would have them reported as unknown. A
// new member that is written only on a condition belongs in this list.
const QStringList kNodeAlertMembers = {QStringLiteral("failuresToDown"), QStringLiteral("passesToRecover"),
                                       QStringLiteral("expectedStatus"), QStringLiteral("silenced"),
                                       QStringLiteral("silencedUntil"), QStringLiteral("affectedBy")};

// With the silence off nothing is written, not even an end time that is still set.
void writeSilence(QJsonObject& o, const Silence& silence)
{
    if (!silence.on)
        return;
    o.insert(QStringLiteral("silenced"), true);
    if (silence.until)
        o.insert(QStringLiteral("silencedUntil"), *silence.until);
}

Silence readSilence(const Reader& r)
{
    Silence s;
    s.on = r.flag("silenced", false);
    s.until = r.optText("silencedUntil");
    if (s.until && !QDateTime::fromString(*s.until, Qt::ISODateWithMs).isValid()) {
        r.note("silencedUntil", "not a time");
        // Only the time is dropped; the switch keeps its value, so a silence that is on then has
        // no end.
        s.until.reset();
    }
    return s;
}

// Accepts 1 up to kMaxPassThreshold. Anything else gives no value, and the caller decides what
// that means.
std::optional<int> passRule(const Reader& r, const char* key)
{
    const std::optional<qint64> n = r.optWhole(key, 1, kMaxPassThreshold);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

} // namespace

// These first members are written whatever their value, and settingsFromJson() learns its known
// keys from them.
QJsonObject toJson(const WorkflowSettings& s)
{
    QJsonObject o{{QStringLiteral("pollingIntervalMs"), s.pollingIntervalMs},
                  {QStringLiteral("showLatencyLabels"), s.showLatencyLabels},
                  {QStringLiteral("showHealthBadges"), s.showHealthBadges},
                  {QStringLiteral("alertsEnabled"), s.alertsEnabled},
                  {QStringLiteral("globalLatencyThresholdMs"), s.globalLatencyThresholdMs},
                  {QStringLiteral("layoutAlgorithm"), s.layoutAlgorithm},
                  {QStringLiteral("color"), s.color}};
    // The comparison uses a default-built object, the same one reading starts from, so a member
    // left out comes back unchanged. Changing such a default also changes the meaning of saved
    // copies that lack the member.
    const WorkflowSettings defaults;
    if (s.failuresToDown != defaults.failuresToDown)
        o.insert(QStringLiteral("failuresToDown"), s.failuresToDown);
    if (s.passesToRecover != defaults.passesToRecover)
        o.insert(QStringLiteral("passesToRecover"), s.passesToRecover);
    if (s.rootCauseOnly != defaults.rootCauseOnly)
        o.insert(QStringLiteral("rootCauseOnly"), s.rootCauseOnly);
    if (s.repeatAlerts != defaults.repeatAlerts)
        o.insert(QStringLiteral("repeatAlerts"), s.repeatAlerts);
    writeSilence(o, s.silence);
    return o;
}

QJsonObject toJson(const WorkflowNode& n)
{
    QJsonArray history;
    for (qint64 l : n.latencyHistory)
        history.append(l);
    QJsonObject o{{QStringLiteral("id"), n.id},
            {QStringLiteral("workflowId"), n.workflowId},
            {QStringLiteral("provider"), n.provider},
            {QStringLiteral("resourceType"), n.resourceType},
            {QStringLiteral("resourceId"), n.resourceId},
            {QStringLiteral("resourceName"), n.resourceName},
            {QStringLiteral("label"), n.label},
            {QStringLiteral("position"), QJsonObject{{QStringLiteral("x"), n.position.x()}, {QStringLiteral("y"), n.position.y()}}},
            {QStringLiteral("health"), n.health},
            {QStringLiteral("latencyMs"), optional(n.latencyMs)},
            {QStringLiteral("latencyHistory"), history},
            {QStringLiteral("lastChecked"), optional(n.lastChecked)},
            {QStringLiteral("tags"), QJsonArray::fromStringList(n.tags)},
            {QStringLiteral("healthEndpoint"), optional(n.healthEndpoint)},
            {QStringLiteral("serviceUrl"), optional(n.serviceUrl)}};
    // Unset rules are left out and not written as null, so a saved node shows only those it sets
    // itself.
    if (n.failuresToDown)
        o.insert(QStringLiteral("failuresToDown"), *n.failuresToDown);
    if (n.passesToRecover)
        o.insert(QStringLiteral("passesToRecover"), *n.passesToRecover);
    if (n.expectedStatus != WorkflowNode().expectedStatus)
        o.insert(QStringLiteral("expectedStatus"), n.expectedStatus);
    writeSilence(o, n.silence);
    if (n.affectedBy)
        o.insert(QStringLiteral("affectedBy"), *n.affectedBy);
    return o;
}

QJsonObject toJson(const WorkflowEdge& e)
{
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("workflowId"), e.workflowId},
            {QStringLiteral("source"), e.source},
            {QStringLiteral("target"), e.target},
            {QStringLiteral("connectionType"), e.connectionType},
            {QStringLiteral("label"), e.label},
            {QStringLiteral("alertEnabled"), e.alertEnabled},
            {QStringLiteral("latencyThresholdMs"), e.latencyThresholdMs},
            {QStringLiteral("downtimeAlert"), e.downtimeAlert},
            {QStringLiteral("sourceLatencyMs"), optional(e.sourceLatencyMs)},
            {QStringLiteral("targetLatencyMs"), optional(e.targetLatencyMs)},
            {QStringLiteral("edgeStatus"), e.edgeStatus}};
}

QJsonObject toJson(const Workflow& w)
{
    QJsonArray nodes;
    for (const WorkflowNode& n : w.nodes)
        nodes.append(toJson(n));
    // Nodes and edges are written in list order, and reading keeps that order.
    QJsonArray edges;
    for (const WorkflowEdge& e : w.edges)
        edges.append(toJson(e));
    QJsonObject o{{QStringLiteral("id"), w.id},
                  {QStringLiteral("name"), w.name},
                  {QStringLiteral("createdAt"), w.createdAt},
                  {QStringLiteral("updatedAt"), w.updatedAt},
                  {QStringLiteral("nodes"), nodes},
                  {QStringLiteral("edges"), edges},
                  {QStringLiteral("settings"), toJson(w.settings)}};
    // Unlike a node's optional texts, a missing description leaves no key at all, which is why
    // workflowFromJson() adds the name to its known members by hand.
    if (w.description)
        o.insert(QStringLiteral("description"), *w.description);
    return o;
}

WorkflowSettings settingsFromJson(const QJsonObject& o, ReadIssues* issues, const QString& where)
{
    WorkflowSettings s;
    // Built once, on the first call, while s still holds nothing but defaults.
    static const QStringList known = toJson(s).keys() + kSettingsAlertMembers;
    const Reader r(o, issues, where, known);
    // 0 is "Manual"; a short interval would flood the checked endpoints.
    const qint64 interval = r.whole("pollingIntervalMs", s.pollingIntervalMs, 0, kMaxPollingIntervalMs);
    // The range above still lets through values between 0 and the minimum, so these are refused
    // here. They leave the default in place and are not raised to the minimum.
    if (interval == 0 || interval >= kMinPollingIntervalMs)
        s.pollingIntervalMs = interval;
    else
        r.note("pollingIntervalMs", "out of range");
    s.showLatencyLabels = r.flag("showLatencyLabels", s.showLatencyLabels);
    s.showHealthBadges = r.flag("showHealthBadges", s.showHealthBadges);
    s.alertsEnabled = r.flag("alertsEnabled", s.alertsEnabled);
    s.globalLatencyThresholdMs = r.whole("globalLatencyThresholdMs", s.globalLatencyThresholdMs);
    s.layoutAlgorithm = r.text("layoutAlgorithm", s.layoutAlgorithm);
    s.color = r.text("color", s.color);
    // A missing or unusable rule falls back to the default here, whereas nodeFromJson() leaves it
    // unset.
    s.failuresToDown = passRule(r, "failuresToDown").value_or(s.failuresToDown);
    s.passesToRecover = passRule(r, "passesToRecover").value_or(s.passesToRecover);
    s.rootCauseOnly = r.flag("rootCauseOnly", s.rootCauseOnly);
    s.repeatAlerts = r.flag("repeatAlerts", s.repeatAlerts);
    s.silence = readSilence(r);
    return s;
}

// Returns a node in every case; an empty object gives one with empty texts and default values, so
// callers must not take a returned node as proof that an id was there.
WorkflowNode nodeFromJson(const QJsonObject& o, ReadIssues* issues, const QString& where)
{
    WorkflowNode n;
    static const QStringList known = toJson(n).keys() + kNodeAlertMembers;
    const Reader r(o, issues, where, known);
    n.id = r.text("id");
    n.workflowId = r.text("workflowId");
    n.provider = r.text("provider");
    n.resourceType = r.text("resourceType");
    n.resourceId = r.text("resourceId");
    n.resourceName = r.text("resourceName");
    n.label = r.text("label");
    const QJsonObject p = r.object("position");
    n.position = QPointF(coordinate(p, "x", r), coordinate(p, "y", r));
    n.health = r.text("health", n.health);
    n.latencyMs = r.optWhole("latencyMs");
    const QJsonArray history = r.array("latencyHistory");
    // Checked entry by entry: an unusable one is noted and skipped, and the others keep their
    // order.
    for (const QJsonValue& v : history)
        if (const auto l = r.whole(v, "latencyHistory", 0, kMaxWhole))
            n.latencyHistory.append(*l);
    if (n.latencyHistory.size() > kLatencyHistory) {
        r.note("latencyHistory", "longer than 20");
        // Cuts from the front and so keeps the last entries: with a limit of 20, a list of 23
        // loses its first 3. The text of the note above names the limit and has to change with it.
        n.latencyHistory.remove(0, n.latencyHistory.size() - kLatencyHistory);
    }
    n.lastChecked = r.optText("lastChecked");
    for (const QJsonValue& v : r.array("tags")) {
        if (v.isString())
            n.tags.append(v.toString());
        else
            r.note("tags", "not a text");
    }
    n.healthEndpoint = r.optText("healthEndpoint");
    n.serviceUrl = r.optText("serviceUrl");
    n.failuresToDown = passRule(r, "failuresToDown");
    n.passesToRecover = passRule(r, "passesToRecover");
    // Only a text that parseExpectedStatus() accepts replaces the default; another is noted and
    // not kept.
    const QString expected = r.text("expectedStatus", n.expectedStatus);
    if (parseExpectedStatus(expected))
        n.expectedStatus = expected;
    else
        r.note("expectedStatus", "not a status rule");
    n.silence = readSilence(r);
    n.affectedBy = r.optText("affectedBy");
    return n;
}

WorkflowEdge edgeFromJson(const QJsonObject& o, ReadIssues* issues, const QString& where)
{
    WorkflowEdge e;
    // An edge writes all its members each time, so its keys need no extra list.
    static const QStringList known = toJson(e).keys();
    const Reader r(o, issues, where, known);
    e.id = r.text("id");
    e.workflowId = r.text("workflowId");
    e.source = r.text("source");
    e.target = r.text("target");
    e.connectionType = r.text("connectionType", e.connectionType);
    e.label = r.text("label");
    e.alertEnabled = r.flag("alertEnabled", e.alertEnabled);
    e.latencyThresholdMs = r.whole("latencyThresholdMs", e.latencyThresholdMs);
    e.downtimeAlert = r.flag("downtimeAlert", e.downtimeAlert);
    e.sourceLatencyMs = r.optWhole("sourceLatencyMs");
    e.targetLatencyMs = r.optWhole("targetLatencyMs");
    e.edgeStatus = r.text("edgeStatus", e.edgeStatus);
    return e;
}

// Hands the same issues object down to nodes, edges and settings, so the problems of the whole
// workflow gather in one place, each with its path.
Workflow workflowFromJson(const QJsonObject& o, ReadIssues* issues, const QString& where)
{
    Workflow w;
    static const QStringList known = toJson(w).keys() + QStringList{QStringLiteral("description")};
    const Reader r(o, issues, where, known);
    w.id = r.text("id");
    w.name = r.text("name");
    w.description = r.optText("description");
    w.createdAt = r.text("createdAt");
    w.updatedAt = r.text("updatedAt");
    const QJsonArray nodes = r.array("nodes");
    // The path uses the index in the saved list, so it still points to the right entry when an
    // earlier one was skipped.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes[i].isObject())
            w.nodes.append(nodeFromJson(nodes[i].toObject(), issues, at(where, "nodes", i)));
        else
            r.note("nodes", "an entry that is not an object");
    }
    const QJsonArray edges = r.array("edges");
    for (qsizetype i = 0; i < edges.size(); ++i) {
        if (edges[i].isObject())
            w.edges.append(edgeFromJson(edges[i].toObject(), issues, at(where, "edges", i)));
        else
            r.note("edges", "an entry that is not an object");
    }
    // Missing settings arrive as an empty object and yield the defaults.
    w.settings = settingsFromJson(r.object("settings"), issues, r.path(QStringLiteral("settings")));
    return w;
}

// Built on the first call and shared from then on. The key is what an edge stores as its
// connection type, so renaming one would leave saved edges with an unknown type.
const QList<ConnectionTypeInfo>& connectionTypes()
{
    static const QList<ConnectionTypeInfo> types = {
        {QStringLiteral("http_call"), QStringLiteral("HTTP / API call"), theme::cssHex(theme::color::accent),
         QStringLiteral("REST / GraphQL API call")},
        {QStringLiteral("email_trigger"), QStringLiteral("Email (vía Resend)"),
         theme::cssHex(theme::color::accentLight), QStringLiteral("Email notification via Resend")},
        {QStringLiteral("deploy_trigger"), QStringLiteral("Deploy trigger"),
         theme::cssHex(theme::color::secondary), QStringLiteral("Trigger deployment on change")},
        {QStringLiteral("data_flow"), QStringLiteral("Flujo de datos"),
         theme::cssHex(theme::color::renderMint), QStringLiteral("Continuous data stream")},
        {QStringLiteral("database"), QStringLiteral("Base de datos"), theme::cssHex(theme::color::warning),
         QStringLiteral("Database connection")},
        {QStringLiteral("auth"), QStringLiteral("Autenticación"), theme::cssHex(theme::color::caution),
         QStringLiteral("Authentication provider")},
        {QStringLiteral("custom"), QStringLiteral("Custom"), theme::cssHex(theme::color::outline),
         QStringLiteral("User-defined connection")},
    };
    return types;
}

QString connectionColour(const QString& type)
{
    // An edge without a type is coloured as "http_call"; a type not in the table gets the grey
    // outline colour.
    const QString key = type.isEmpty() ? QStringLiteral("http_call") : type;
    for (const ConnectionTypeInfo& t : connectionTypes())
        if (t.key == key)
            return t.colour;
    return theme::cssHex(theme::color::outline);
}

namespace {
// A static inside a function is created on first use, so it does not depend on the order in which
// other files' globals are set up.
QList<ResourceTypeInfo>& knownResourceTypes()
{
    static QList<ResourceTypeInfo> types;
    return types;
}
} // namespace

// Replaces the whole list, so references obtained earlier from resourceTypes() or resourceType()
// to its entries must not be kept across this call. The two general types are added after the
// providers' own, and "custom" has to stay last because resourceType() falls back to the last
// entry.
void setResourceTypes(const ProviderInfos& providers)
{
    QList<ResourceTypeInfo> types;
    for (const ProviderInfo& p : providers)
        types += p.resourceTypes;
    types += {{QStringLiteral("external_api"), QStringLiteral("External API"), QStringLiteral("globe")},
              {QStringLiteral("custom"), QStringLiteral("Custom"), QStringLiteral("hard-drive")}};
    knownResourceTypes() = std::move(types);
}

const QList<ResourceTypeInfo>& resourceTypes()
{
    QList<ResourceTypeInfo>& types = knownResourceTypes();
    // Before any providers are set, the list is filled with the two general types, so it is not
    // empty when returned.
    if (types.isEmpty())
        setResourceTypes({});
    return types;
}

// The first match wins if two providers name the same key; an unknown key gives "custom", so there
// is always an entry to refer to.
const ResourceTypeInfo& resourceType(const QString& key)
{
    const QList<ResourceTypeInfo>& types = resourceTypes();
    for (const ResourceTypeInfo& t : types)
        if (t.key == key)
            return t;
    return types.constLast();
}

// A provider that is not found gets the grey outline colour, so a workflow that still names one
// can be drawn.
QString providerColour(const ProviderInfos& providers, const QString& provider)
{
    const ProviderInfo* info = findProvider(providers, ProviderKey(provider));
    return theme::cssHex(info ? info->canvasColour : theme::color::outline);
}

} // namespace corvane
