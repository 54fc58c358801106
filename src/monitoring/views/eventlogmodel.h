// The event log as a list model: newest first, narrowed by a history filter, read a page at a time as the view
// scrolls.
#pragma once

#include "monitoring/eventlog.h"

#include <QAbstractListModel>

namespace corvane {

class EventLogModel final : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    explicit EventLogModel(EventLog& log, QObject* parent = nullptr);

    void setFilter(const HistoryFilter& filter);
    const HistoryFilter& filter() const { return m_filter; }
    // Reads again as many rows as are held now (at least a page), for events that arrived or a clearing.
    void reload();
    const QList<LoggedEvent>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    void load(int count);

    EventLog& m_log;
    HistoryFilter m_filter;
    QList<LoggedEvent> m_rows;
    bool m_more = false;
};

// "<b>Vercel</b> — web deployment failed": the provider in bold, then the title after its dash.
QString historyRowText(const ProviderInfos& providers, const LoggedEvent& e);

} // namespace corvane
