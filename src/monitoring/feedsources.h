// The providers' lists behind the dashboard and the event feed, held live for the current tokens, and what each
// provider's query says about itself (not configured, loading, failed, answered).
#pragma once

#include "eventfeed.h"

#include "core/cardface.h"
#include "core/query/querycache.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include "providers/koyeb/key.h"
#include "providers/render/key.h"
#include "providers/resend/key.h"
#include "providers/vercel/key.h"

namespace corvane {

class AppStore;

enum class SourceState { NotConfigured, Loading, Error, Ready };

struct SourceStatus {
    SourceState state = SourceState::NotConfigured;
    QString error;          // the query's failure text while it is failed
    qint64 updatedAt = 0;   // last successful answer, 0 for none
    bool fetching = false;
    std::optional<Error> failure; // the failure itself (its status says whether the token was refused)
    bool partial = false;         // the list held is a part: the service holds more than was read
    QString refusedHint;          // what to check when the provider refused the token
    bool operator==(const SourceStatus&) const = default;
};

// Null: the provider offers no list for its token. A query that failed stays failed even when it still holds an
// older list, so a refused token never reads as "ok" or as zeros.
SourceStatus sourceStatus(const QueryState* state);
using SourceStatuses = QMap<ProviderKey, SourceStatus>;

// The query a provider's list comes from for a token; none when it has none.
using DashboardQueryFor = std::function<std::optional<QueryOptions>(ProviderKey, const QString& token)>;

inline const ProviderKey kFeedProviders[] = {vercel::kKey, render::kKey, resend::kKey,
                                                  koyeb::kKey};

// The providers' own figures for today, where they offer them and have answered.
struct DayFigures {
    std::optional<vercel::DayDeployments> vercel;
    std::optional<resend::TodayTotals> resend;
    bool operator==(const DayFigures&) const = default;
};

class FeedSources final : public QObject {
    Q_OBJECT
public:
    // `dayFor`: the day figures' queries, held too when given.
    FeedSources(QueryCache& cache, AppStore& store, DashboardQueryFor queryFor, DashboardQueryFor dayFor = {},
                QObject* parent = nullptr);
    ~FeedSources() override;

    // The lists as their queries hold them now; a provider without a list contributes an empty one.
    FeedInputs inputs() const;
    DayFigures day() const;
    SourceStatus status(ProviderKey key) const;
    bool anyFetching() const;

    // The cards the modules give beyond the lists above, from their dashboard lists; none set: those four only.
    void setCards(DashboardCardFor cardFor) { m_cardFor = std::move(cardFor); }
    // The providers with a card, in the modules' order (the four above always).
    QList<ProviderKey> cardKeys() const;
    std::optional<CardFace> card(const ProviderKey& key, qint64 now) const;

signals:
    // Something a view shows may differ: a list, a status, a fetching flag, a token.
    void changed();

private:
    void rebind();

    QueryCache& m_cache;
    AppStore& m_store;
    using Handles = std::map<ProviderKey, std::unique_ptr<QueryHandle>>;
    void bind(Handles& handles, ProviderKey key, std::optional<QueryOptions> options);

    DashboardQueryFor m_queryFor;
    DashboardQueryFor m_dayFor;
    DashboardCardFor m_cardFor;
    Handles m_handles;
    Handles m_dayHandles;
};

} // namespace corvane
