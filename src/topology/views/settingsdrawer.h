// "Ajustes" of a workflow: a drawer at the right edge of the window over a darkened rest. Name and description
// are kept until "Guardar"; every other control is stored at once.
#pragma once

#include "core/views/theme.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace corvane {

class Button;
class Clock;
class PopupHost;
class RuleField;
class SilencePicker;
class PanelSwitch;
class WorkflowStore;
struct Workflow;

class SettingsDrawer final : public QWidget {
    Q_OBJECT
public:
    // Width of the panel in pixels; the darkened area gets the rest of the window.
    static constexpr int kWidth = 380;

    // What the drawer can't do through the store. Any of them may be left empty.
    struct Actions {
        std::function<void()> autoLayout;  // the canvas's auto-layout
        std::function<void()> clearNodes;  // removes every node (with its edges)
        std::function<void()> deleted;     // the workflow was deleted
    };
    // Shows itself at once and deletes itself after close, so the caller must not keep using the
    // pointer once closed has been sent.
    SettingsDrawer(QWidget* window, WorkflowStore& store, QString workflowId, PopupHost& popups, const Clock& clock,
                   Actions actions);

    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    QComboBox* intervalBox() const { return m_interval; }
    QComboBox* layoutBox() const { return m_layout; }
    // Finds a switch by its visible label; null if there is none.
    PanelSwitch* toggle(const QString& label) const;
    QLineEdit* thresholdField() const { return m_threshold; }
    bool thresholdShown() const;
    RuleField* failuresField() const { return m_failures; }
    RuleField* recoveryField() const { return m_recovery; }
    SilencePicker* silencePicker() const { return m_silence; }
    Button* button(const QString& text) const;
    QWidget* swatch(int index) const;
    QWidget* drawer() const { return m_drawer; }
    void save();
    // Hides QWidget::close, which is not virtual: a call through a QWidget pointer would skip the
    // closed signal and the deletion.
    void close();

signals:
    // Sent once, after hiding and before the deferred deletion.
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The build methods run once, from the constructor, in the order the sections appear.
    void buildHeader(QVBoxLayout* outer);
    void buildGeneral(QWidget* body, QVBoxLayout* col, const Workflow* w);
    void buildMonitoring(QWidget* body, QVBoxLayout* col);
    void buildAlerts(QWidget* body, QVBoxLayout* col);
    void buildAutoLayout(QWidget* body, QVBoxLayout* col);
    void buildDanger(QWidget* body, QVBoxLayout* col);
    static void addSection(QWidget* body, QVBoxLayout* col, const QString& title,
                           const QColor& colour = QColor::fromRgb(theme::color::outline));
    PanelSwitch* switchRow(const QString& label, QWidget* parent, QVBoxLayout* into);
    void sync();
    void place();

    WorkflowStore& m_store;
    const Clock& m_clock;
    // An id and not a pointer: the workflow is looked up anew each time, as it may be deleted
    // meanwhile.
    QString m_workflowId;
    PopupHost& m_popups;
    Actions m_actions;
    QWidget* m_drawer;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    // In the order of the colour list, which sync relies on.
    QList<QWidget*> m_swatches;
    QComboBox* m_interval;
    QComboBox* m_layout;
    // Filled by switchRow, keyed by label text.
    QHash<QString, PanelSwitch*> m_toggles;
    // Holds the rows that are hidden while alerts are off.
    QWidget* m_globalRows;
    QLineEdit* m_threshold;
    RuleField* m_failures;
    RuleField* m_recovery;
    SilencePicker* m_silence;
    // Set by the first close and never reset.
    bool m_closing = false;
};

} // namespace corvane
