#include "ui/list/liststate.h"

#include "core/query/querycache.h"

#include <QLabel>
#include <QWidget>

namespace corvane {

ListState listState(const QueryState& query, qsizetype shown, const QString& emptyText, FirstFailure failure)
{
    ListState s;
    s.loading = query.isLoading() && !query.hasData;
    s.failed = query.error.has_value();
    s.stale = s.failed && query.hasData;
    const bool quiet = failure == FirstFailure::SaysNothing && s.failed && !s.stale;
    s.emptyText = s.loading || shown > 0 || quiet ? QString() : emptyText;
    s.lastGoodMs = s.stale ? query.dataUpdatedAt : 0;
    return s;
}

void ListStateSwitch::show(const ListState& state)
{
    m_state = state;
    m_skeleton->setVisible(state.loading);
    if (m_emptyText)
        m_emptyText->setText(state.emptyText);
    m_empty->setVisible(!state.loading && !state.emptyText.isEmpty());
    if (m_rows)
        m_rows->setVisible(state.rowsShown());
}

QString ListStateSwitch::emptyText() const { return m_empty->isHidden() ? QString() : m_state.emptyText; }

bool ListStateSwitch::skeletonShown() const { return !m_skeleton->isHidden(); }

} // namespace corvane
