/*
 * Turns a query's state and the count of rows shown into what a list reports: loading, failed,
 * stale, an empty text.
 */
#include "liststate.h"

#include "core/query/querycache.h"

namespace corvane {

ListState listState(const QueryState& query, qsizetype shown, const QString& emptyText, FirstFailure failure)
{
    ListState s;
    s.loading = query.isLoading() && !query.hasData;
    s.failed = query.error.has_value();
    s.stale = s.failed && query.hasData;
    // With no data to fall back on, SaysNothing blanks the empty text.
    const bool quiet = failure == FirstFailure::SaysNothing && s.failed && !s.stale;
    s.emptyText = s.loading || shown > 0 || quiet ? QString() : emptyText;
    s.lastGoodMs = s.stale ? query.dataUpdatedAt : 0;
    return s;
}

} // namespace corvane
