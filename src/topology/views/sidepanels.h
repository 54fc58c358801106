// The editor's right-hand panels (node, edge, workflow summary) and the status bar under the canvas. Each is
// built once and updated in place from the workflow as the store changes; a panel redraws only when what it
// shows changed.
#pragma once

#include "topology/workflow.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvane {

class Button;
class DotWidget;
class IconWidget;
class Panel;
class RuleField;
class SilencePicker;
class SparklineWidget;
class StatusPill;
class PanelSwitch;
class WorkflowStore;

class NodePanel final : public QWidget {
    Q_OBJECT
public:
    NodePanel(WorkflowStore& store, std::function<void()> close, std::function<void()> remove, QWidget* parent = nullptr);
    // Shows a node of the workflow; the clock is for "Last Checked" and the silence.
    void display(const Workflow& workflow, const WorkflowNode& node, qint64 nowMs);
    QString labelText() const;
    QString healthText() const;
    QString latencyText() const;
    QString alertText() const; // empty while the alert box is hidden
    QString affectedText() const; // "afectado por …", empty when none
    bool sparklineShown() const;
    Button* removeButton() const { return m_remove; }
    RuleField* failuresField() const { return m_failures; }
    RuleField* recoveryField() const { return m_recovery; }
    RuleField* expectedField() const { return m_expected; }
    SilencePicker* silencePicker() const { return m_silence; }

private:
    void buildFacts(QVBoxLayout* col);
    void buildLatency(QVBoxLayout* col);
    void buildDetails(QVBoxLayout* col);
    void buildRules(QVBoxLayout* col);

    WorkflowStore& m_store;
    std::optional<WorkflowNode> m_shown;
    WorkflowSettings m_shownSettings;
    QString m_shownRoot;
    QLabel* m_affected;
    RuleField* m_failures;
    RuleField* m_recovery;
    RuleField* m_expected;
    SilencePicker* m_silence;
    qint64 m_shownAt = -1;
    DotWidget* m_dot;
    QLabel* m_caption;
    QLabel* m_label;
    QLabel* m_provider;
    StatusPill* m_pill;
    QLabel* m_facts[4];
    QLabel* m_url; // the address, cut to its cell
    QLabel* m_latency;
    QWidget* m_historyTitle;
    Panel* m_historyTile;
    SparklineWidget* m_spark;
    QWidget* m_endpointTitle;
    QLabel* m_endpoint;
    QWidget* m_tagsTitle;
    QWidget* m_tags;
    Panel* m_alert;
    QLabel* m_alertText;
    Button* m_remove;
};

class EdgePanel final : public QWidget {
    Q_OBJECT
public:
    EdgePanel(WorkflowStore& store, std::function<void()> close, std::function<void()> remove,
              std::function<void(const QString& type)> retype, QWidget* parent = nullptr);
    void display(const Workflow& workflow, const WorkflowEdge& edge);
    QString titleText() const;
    QString statusText() const;
    QString currentType() const { return m_shown ? m_shown->connectionType : QString(); }
    QAbstractButton* typeButton(const QString& key) const;
    PanelSwitch* alertsSwitch() const { return m_alerts; }
    PanelSwitch* downtimeSwitch() const { return m_downtime; }
    QLineEdit* thresholdField() const;
    RuleField* thresholdRule() const { return m_threshold; }
    bool thresholdShown() const;
    Button* removeButton() const { return m_remove; }

private:
    void buildLatency(QVBoxLayout* col);
    void buildTypes(QVBoxLayout* col);
    void buildAlerts(QVBoxLayout* col);

    void restyleTypes();

    WorkflowStore& m_store;
    std::function<void(const QString&)> m_retype;
    std::optional<WorkflowEdge> m_shown;
    QList<qint64> m_combined;
    DotWidget* m_dot;
    QLabel* m_caption;
    QLabel* m_title;
    QLabel* m_ends;
    SparklineWidget* m_spark;
    QLabel* m_source;
    QLabel* m_target;
    StatusPill* m_pill;
    QList<QAbstractButton*> m_types;
    PanelSwitch* m_alerts;
    QWidget* m_alertRows;
    RuleField* m_threshold;
    PanelSwitch* m_downtime;
    Panel* m_alert;
    QLabel* m_alertText;
    Button* m_remove;
};

class SummaryPanel final : public QWidget {
    Q_OBJECT
public:
    SummaryPanel(std::function<void()> exportReport, QWidget* parent = nullptr);
    void display(const Workflow& workflow);
    QString value(const QString& name) const; // "Services", "Connections", "Healthy", "Degraded", "Unhealthy", "Avg Latency", "Success Rate"
    QColor valueColour(const QString& name) const;
    Button* exportButton() const { return m_export; }

private:
    void buildCounts(QVBoxLayout* col);
    void buildHealth(QVBoxLayout* col);
    void buildPerformance(QVBoxLayout* col);

    QLabel* m_name;
    QLabel* m_description;
    QHash<QString, QLabel*> m_values;
    Button* m_export;
};

class StatusBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    explicit StatusBar(QWidget* parent = nullptr);
    // `offline`: the health passes found our own network gone.
    void display(const Workflow& workflow, bool offline = false);
    bool offlineShown() const;
    // "Alertas desactivadas" and its switch, shown while no node of the workflow can raise an alert.
    bool alertsOffShown() const;
    QAbstractButton* alertsOnButton() const;
    QString valueText(int item) const;
    QColor valueColour(int item) const;
    QColor dotColour() const;

signals:
    void alertsOnRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void compact();
    QWidget* m_alertsOff;
    QLabel* m_alertsOffText;
    QList<QLabel*> m_names;
    QAbstractButton* m_alertsOn;
    QString m_key; // what is shown, to skip redraws
    QList<QLabel*> m_values;
    QList<IconWidget*> m_icons;
    DotWidget* m_dot;
    QWidget* m_offline;
};

} // namespace corvane
