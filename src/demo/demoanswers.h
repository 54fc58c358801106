// The pieces every provider's demo account answers with: JSON replies in the shape a REST API sends them, the
// builds that queue, run and finish with the clock, and lists that the actions add to and take from. Knows no
// provider.
#pragma once

#include "host/net/http.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace corvane::demo {

inline QString s(const char* text) { return QString::fromUtf8(text); }

// An array or an object as a compact JSON body.
QByteArray body(const QJsonValue& v);
// A body read back; undefined when it is none.
QJsonValue parsed(const std::optional<QByteArray>& body);
HttpResponse reply(int status, const QJsonValue& body, const QUrl& url);
HttpResponse notFound(const QUrl& url);
QJsonObject bodyOf(const HttpRequest& request);
QString isoUtc(qint64 ms);
// A read of `url`, for asking an account's example answers about another of its addresses.
HttpRequest readOf(const QString& url);

// A build the account runs: queued, then building, then done or failed, unless cancelled first.
struct Build {
    QString id;
    QString owner; // the project or service it builds
    qint64 createdMs = 0;
    bool fails = false;
    std::optional<qint64> canceledMs;
};
enum class Phase { Queued, Building, Done, Failed, Canceled };
inline constexpr qint64 kQueuedMs = 20000;
inline constexpr qint64 kBuildMs = 100000;
Phase phaseOf(const Build& build, qint64 nowMs);
// The names a provider gives the phases, in the order of `Phase`.
using PhaseNames = std::array<const char*, 5>;
inline QString phaseName(Phase phase, const PhaseNames& names) { return s(names[size_t(phase)]); }

// Cancels the build with that id (and owner, when given) if it is still queued or building. No build: there is none;
// `cancelled` false: it had already finished or been cancelled.
struct Cancelling {
    Build* build = nullptr;
    bool cancelled = false;
};
Cancelling cancelBuild(QList<Build>& builds, const QString& id, qint64 nowMs, const QString& owner = {});

// A made-up commit message for a build the account runs, the `n`th of a few.
QString commitMessage(quint32 n);

// A build as services log it: cloning, installing, building; a failed one ends in its error.
QStringList buildLines(bool failed);

// What the actions added to lists (newest first, as a list holds its entries) and took from them, keyed by a name
// of the list's own. `wrap`: the member an entry keeps its record under, where it does not hold it itself.
class ListChanges {
public:
    QJsonArray withChanges(const QString& list, const QJsonArray& entries, const QString& wrap = {}) const;
    QJsonObject added(const QString& list, const QString& id, const QString& wrap = {}) const;
    void add(const QString& list, const QJsonObject& entry);
    // Takes an entry out of a list, an added one or one of `entries`; false when the list holds no such entry.
    bool remove(const QString& list, const QString& id, const QJsonArray& entries);

private:
    struct Changes {
        QJsonArray added;
        QSet<QString> removed;
    };
    QHash<QString, Changes> m_lists;
};

// A big account, for measuring: every list of the answer (a bare array, or an array member of an object) made
// `length` items long with copies of its first item under new ids and names. A read past the first page (a
// `cursor`, `offset`, `after` or `until` in the address) finds nothing more.
HttpResponse lengthened(const HttpResponse& answer, const QUrl& url, int length);

} // namespace corvane::demo
