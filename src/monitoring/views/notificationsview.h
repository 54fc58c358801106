// The notifications history: the whole event feed with counts, search, provider and severity filters, and
// clearing for as long as the view stays open.
#pragma once

#include "core/views/uicontext.h"
#include "monitoring/feedsources.h"
#include "monitoring/historyfilter.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvane {

class Button;

class NotificationsView final : public QWidget {
    Q_OBJECT
public:
    NotificationsView(UiContext& ui, DashboardQueryFor queryFor, QWidget* parent = nullptr);

    const QList<FeedEvent>& listed() const { return m_listed; }
    const FeedStats& stats() const { return m_feed.stats; }
    bool cleared() const { return m_cleared; }
    QLineEdit* search() const { return m_search; }
    QComboBox* providerFilter() const { return m_provider; }
    QComboBox* severityFilter() const { return m_severity; }
    Button* clearHistoryButton() const { return m_clearHistory; }
    Button* clearAllButton() const { return m_clearAll; }
    QLabel* emptyLabel() const { return m_empty; }
    QList<QLabel*> counters() const { return m_counters; }
    QList<QLabel*> rowTexts() const;

    void clear();

private:
    void feedChanged();
    void relist();

    UiContext& m_ui;
    FeedSources* m_sources;
    Feed m_feed;
    QList<FeedEvent> m_listed;
    QSet<QString> m_hidden;
    bool m_cleared = false;
    QLineEdit* m_search;
    QComboBox* m_provider;
    QComboBox* m_severity;
    Button* m_clearHistory;
    Button* m_clearAll;
    QLabel* m_empty;
    QVBoxLayout* m_rows;
    QList<QLabel*> m_counters;
};

} // namespace corvane
