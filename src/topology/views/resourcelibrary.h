// The editor's left panel: the resources of the connected providers grouped by provider, searchable, added to
// the workflow by a click or dragged onto the canvas; plus outside addresses typed by the person.
#pragma once

#include "topology/library.h"

#include <QColor>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QMimeData;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace corvane {

class Button;
class WorkflowStore;

class ResourceRow final : public QWidget {
    Q_OBJECT
public:
    ResourceRow(const ResourceEntry& entry, QColor colour, bool used, QWidget* parent);
    const ResourceEntry& entry() const { return m_entry; }
    // The line under its name: its resource type's label.
    QString typeLabel() const;
    bool isUsed() const { return m_used; }
    void setUsed(bool used);
    // The drag's data: the entry as JSON text.
    QMimeData* dragData() const;
    QSize sizeHint() const override { return {220, 40}; }

signals:
    void chosen(const corvane::ResourceEntry& entry);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    ResourceEntry m_entry;
    QColor m_colour;
    bool m_used;
    bool m_hovered = false;
    // Where the left button went down, in row coordinates; meaningful only while m_pressed is
    // true.
    QPoint m_pressAt;
    bool m_pressed = false;
};

class ResourceLibrary final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    using Add = std::function<void(const ResourceEntry& entry)>;

    ResourceLibrary(ResourceSource& source, WorkflowStore& store, QString workflowId, Add add, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QString emptyText() const;
    QList<ResourceRow*> rows() const;
    QStringList groupTitles() const;
    void toggleGroup(const QString& provider);
    // The outside-address form.
    Button* externalButton() const { return m_externalButton; }
    QLineEdit* externalField() const { return m_externalField; }
    QString externalError() const;
    void openExternal();
    void submitExternal();
    // The shortcut to the repositories' group (null when the source names no repository host) and its hint.
    Button* repositoryButton() const { return m_repositoryButton; }
    QString repositoryHint() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void buildSearch(QVBoxLayout* col);
    void buildList(QVBoxLayout* col);
    void buildExternal(QVBoxLayout* col);
    void buildRepositories(QVBoxLayout* col);
    void showRepositories(const QString& provider);
    void rebuild();
    void onStoreChanged();

    ResourceSource& m_source;
    WorkflowStore& m_store;
    QString m_workflowId;
    Add m_add;
    std::shared_ptr<void> m_inUse;
    QList<ResourceEntry> m_entries;
    QSet<QString> m_used;
    QSet<QString> m_folded;
    QLineEdit* m_search;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QLabel* m_empty;
    Button* m_externalButton;
    QWidget* m_externalForm;
    QLineEdit* m_externalField;
    QLabel* m_externalError;
    Button* m_repositoryButton = nullptr;
    QLabel* m_repositoryHint = nullptr;
};

} // namespace corvane
