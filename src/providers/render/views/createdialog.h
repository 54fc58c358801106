// The body of "New Render Service": its fields, "Create Service" and the error line of a refused creation.
#pragma once

#include "ui/uicontext.h"
#include "providers/render/renderqueries.h"
#include "providers/render/services.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace corvane {

class Button;

class RenderCreateDialog final : public QWidget {
    Q_OBJECT
public:
    RenderCreateDialog(UiContext& ui, RenderClient& client, const QString& token, QWidget* parent = nullptr);
    ~RenderCreateDialog() override;

    render::CreateServiceForm form() const;
    // Closing with the cross or beside the panel: name and repository emptied, the branch cleared.
    void clearOnClose();
    void submit();

    QLineEdit* field(const QString& name) const;
    QComboBox* choice(const QString& name) const;
    Button* createButton() const { return m_create; }
    QWidget* footer() const { return m_footer; }
    QString errorText() const;
    // What Render would refuse in the form as it stands, while it is shown.
    QString problemText() const;

signals:
    void created();

private:
    QLineEdit* addText(const QString& label, const QString& name, const QString& placeholder);
    QComboBox* addChoice(const QString& label, const QString& name, const QList<render::Choice>& choices, QWidget* host = nullptr);
    void syncOwners();
    void syncFields();
    void finished(const Result<QJsonValue>& r);

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_owners;
    std::unique_ptr<Mutation<QJsonObject>> m_mutation;
    bool m_running = false;
    QWidget* m_ownerRow = nullptr;
    QWidget* m_runtimeRow = nullptr;
    QWidget* m_scheduleRow = nullptr;
    QWidget* m_publishRow = nullptr;
    QWidget* m_startRow = nullptr;
    QWidget* m_footer = nullptr;
    Button* m_create = nullptr;
    QLabel* m_problem = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace corvane
