// The providers' lists behind the dashboard and the event feed, held live for the current tokens, and what each
// provider's query says about itself (not configured, loading, failed, answered). Which lists those are, and
// what they say, is each module's own (see monitorpart.h).
#pragma once

#include "eventfeed.h"

#include "core/query/querycache.h"
#include "providers/kit/providermodule.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace corvane {

class AppStore;
class Clock;

// Null: the provider offers no list for its token. A query that failed stays failed even when it still holds an
// older list, so a refused token never reads as "ok" or as zeros.
SourceStatus sourceStatus(const QueryState* state);
using SourceStatuses = QMap<ProviderKey, SourceStatus>;

// The modules monitoring reads, by key; `dayClock`: the providers' own figures for today are held too, on this
// clock (none: counted over the lists alone).
struct FeedModules {
    std::function<const ProviderModule*(const ProviderKey&)> module;
    const Clock* dayClock = nullptr;
};

// The providers, in the store's order, whose modules give a dashboard part: the ones monitoring reads.
QList<ProviderKey> monitoredKeys(const QList<ProviderInfo>& providers, const FeedModules& modules);

class FeedSources final : public QObject {
    Q_OBJECT
public:
    FeedSources(QueryCache& cache, AppStore& store, FeedModules modules, QObject* parent = nullptr);
    ~FeedSources() override;

    // The providers with a card, in the modules' order.
    QList<ProviderKey> cardKeys() const;
    const ProviderModule* module(const ProviderKey& key) const;
    // A provider's lists as their queries hold them now, with its status.
    MonitorInput input(const ProviderKey& key, qint64 now) const;
    // Its dashboard list, null before any answer.
    const QueryState* list(const ProviderKey& key) const;
    SourceStatus status(const ProviderKey& key) const;
    bool anyFetching() const;

signals:
    // Something a view shows may differ: a list, a status, a fetching flag, a token.
    void changed();

private:
    void rebind();

    QueryCache& m_cache;
    AppStore& m_store;
    using Handles = std::map<ProviderKey, std::unique_ptr<QueryHandle>>;
    void bind(Handles& handles, ProviderKey key, std::optional<QueryOptions> options);

    FeedModules m_modules;
    Handles m_handles;
    Handles m_dayHandles;
};

// The feed of what the sources hold now, in the modules' order.
Feed deriveFeed(const FeedSources& sources);

} // namespace corvane
