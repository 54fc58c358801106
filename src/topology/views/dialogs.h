// The topology screens' pop-ups: the small menu over a transparent layer (card menu and editor menu, with its
// inline rename), the "Nuevo workflow" dialog and the help dialog.
#pragma once

#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace corvane {

class Button;
class ModalFrame;
class WorkflowStore;

struct MenuEntry {
    QString icon;
    QString text;
    std::function<void()> action; // the menu closes before it runs
    bool danger = false;
    bool separator = false;
};

// A menu box at a point of the window over a layer that covers it: a left click on the layer closes the menu,
// a right click does nothing; Escape closes. Deletes itself when closed.
class MenuLayer final : public QWidget {
    Q_OBJECT
public:
    // `at` in window coordinates: the box's top-left, or its top-right when `alignRight`.
    MenuLayer(QWidget* window, QPoint at, const QList<MenuEntry>& entries, bool alignRight = false);
    QAbstractButton* entry(const QString& text) const;
    // Turns the menu into a text field filled with `current`: Enter hands the text to `done` and closes;
    // Escape or a click outside closes without calling it.
    void startRename(const QString& current, std::function<void(const QString&)> done);
    QLineEdit* renameField() const { return m_field; }
    QWidget* box() const { return m_box; }
    void close();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    bool focusNextPrevChild(bool next) override;

private:
    QWidget* m_box;
    QVBoxLayout* m_column;
    QLineEdit* m_field = nullptr;
    bool m_closing = false;
};

// "Nuevo workflow": name (required) and description. Creating calls `createWorkflow` and closes.
class CreateWorkflowDialog final : public QObject {
    Q_OBJECT
public:
    CreateWorkflowDialog(QWidget* window, WorkflowStore& store);
    ~CreateWorkflowDialog() override;
    QLineEdit* nameField() const { return m_name; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    Button* createButton() const { return m_create; }
    Button* cancelButton() const { return m_cancel; }
    ModalFrame* frame() const { return m_frame; }
    void create();
    void close();

signals:
    void closed();

private:
    WorkflowStore& m_store;
    ModalFrame* m_frame;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    Button* m_create;
    Button* m_cancel;
};

// "Bienvenido a Workflow Topology".
class HelpDialog final : public QObject {
    Q_OBJECT
public:
    explicit HelpDialog(QWidget* window);
    ~HelpDialog() override;
    ModalFrame* frame() const { return m_frame; }
    Button* doneButton() const { return m_done; }
    void close();

signals:
    void closed();

private:
    QWidget* buildContent();
    QWidget* buildFooter(QWidget* content);

    ModalFrame* m_frame;
    Button* m_done;
};

} // namespace corvane
