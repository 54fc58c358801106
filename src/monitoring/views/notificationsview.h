// The notifications history: the lasting event log with counts, search, provider and severity filters, clearing
// that survives a restart, and export of what is listed as CSV.
#pragma once

#include "ui/uicontext.h"
#include "monitoring/eventlog.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QVBoxLayout;

namespace corvane {

class Button;
class EventLogModel;

class NotificationsView final : public QWidget {
    Q_OBJECT
public:
    NotificationsView(UiContext& ui, EventLog& log, QWidget* parent = nullptr);

    // Asks where to save the CSV (a suggested file name in, the chosen path out, empty for none).
    using SavePathPrompt = std::function<QString(const QString& suggested)>;
    void setSavePathPrompt(SavePathPrompt prompt) { m_askSavePath = std::move(prompt); }

    const QList<LoggedEvent>& listed() const;
    const FeedStats& stats() const { return m_stats; }
    bool cleared() const { return m_cleared; }
    QLineEdit* search() const { return m_search; }
    QComboBox* providerFilter() const { return m_provider; }
    QComboBox* severityFilter() const { return m_severity; }
    Button* clearHistoryButton() const { return m_clearHistory; }
    Button* clearAllButton() const { return m_clearAll; }
    Button* exportButton() const { return m_export; }
    QLabel* emptyLabel() const { return m_empty; }
    QListView* list() const { return m_list; }
    QList<QLabel*> counters() const { return m_counters; }
    QStringList rowTexts() const;

    void clear();
    void exportCsv();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void logChanged();
    void refilter();
    void showState();
    HistoryFilter currentFilter() const;
    QWidget* buildHeader();
    QHBoxLayout* buildTitleRow(QWidget* content);
    QWidget* buildFeedCard(QWidget* content);

    UiContext& m_ui;
    EventLog& m_log;
    EventLogModel* m_model;
    FeedStats m_stats;
    bool m_cleared = false;
    SavePathPrompt m_askSavePath;
    QLineEdit* m_search;
    QComboBox* m_provider;
    QComboBox* m_severity;
    Button* m_clearHistory;
    Button* m_export;
    Button* m_clearAll;
    QLabel* m_empty;
    QListView* m_list;
    QVBoxLayout* m_column;
    QList<QLabel*> m_counters;
};

} // namespace corvane
