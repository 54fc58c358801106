// The Apps tab: one collapsible card per app with its services as rows (status, last deploy, Redeploy, Pause,
// Resume), the detail panel under the one selected service, and the dialog "New Koyeb App". Built once; cards
// and rows are kept and updated in place.
#pragma once

#include "ui/uicontext.h"
#include "providers/koyeb/koyebqueries.h"
#include "providers/views/errorpanel.h"
#include "ui/controls.h"
#include "ui/list/liststate.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace corvane {

class ProviderErrorPanel;

class Button;
class KoyebServiceDetail;
class ModalFrame;

namespace koyebview {
class AppCard;
}

class KoyebAppsTab final : public QWidget {
    Q_OBJECT
public:
    KoyebAppsTab(UiContext& ui, KoyebClient& client, const QString& token, QWidget* parent = nullptr);
    ~KoyebAppsTab() override;

    void toggleApp(const QString& appId);
    bool isExpanded(const QString& appId) const { return m_expanded.contains(appId); }
    void selectService(const QString& serviceId);
    QString selectedService() const { return m_selected; }
    void openDialog();
    void closeDialog();
    bool dialogOpen() const { return !m_modal.isNull(); }
    QLineEdit* nameField() const { return m_nameField; }
    // Creates the app of the dialog; ends with the failure's message, or none. Closes the dialog when done.
    QCoro::Task<std::optional<QString>> createApp();
    QString dialogError() const;
    QString dialogProblem() const; // why the name would be refused, while shown
    ActionButton* createButton() const { return m_create; }

    QString titleText() const;
    QString emptyText() const;
    QString failureText() const;
    int cardCount() const;
    QString cardHead(int i) const;   // "name | n services · updated … | n HEALTHY … | N SERVICES"
    QString cardNone(int i) const;   // "No services in this app" when shown
    QColor cardAccent(int i) const;
    int rowCount(int card) const;
    QString rowStatus(int card, int row) const;
    QStringList rowActions(int card, int row) const; // the labels of the buttons shown
    // 0 Redeploy, 1 Pause, 2 Resume.
    ActionButton* rowButton(int card, int row, int which) const;
    KoyebServiceDetail* detail() const { return m_detail; }

    // What a service row offers: run by its buttons, and by tests.
    QCoro::Task<std::optional<QString>> redeploy(const QString& serviceId);
    QCoro::Task<std::optional<QString>> pause(const QString& serviceId);
    QCoro::Task<std::optional<QString>> resume(const QString& serviceId);

private:
    QLayout* buildTop();
    QWidget* buildForm();
    void sync();
    void placeDetail();

    UiContext& m_ui;
    std::unique_ptr<QueryHandle> m_apps;
    ProviderErrorPanel* m_error = nullptr;
    std::unique_ptr<QueryHandle> m_services;
    std::unique_ptr<Mutation<QString, QJsonValue>> m_redeploy;
    std::unique_ptr<Mutation<QString, QJsonValue>> m_pause;
    std::unique_ptr<Mutation<QString, QJsonValue>> m_resume;
    std::unique_ptr<Mutation<QJsonObject, QJsonValue>> m_createApp;
    QSet<QString> m_expanded;
    QString m_selected;

    QLabel* m_title = nullptr;
    ListStateSwitch m_states;
    std::unique_ptr<WidgetPool<koyebview::AppCard>> m_cards;
    KoyebServiceDetail* m_detail = nullptr;
    QWidget* m_form = nullptr;
    QLineEdit* m_nameField = nullptr;
    ActionButton* m_create = nullptr;
    QLabel* m_formError = nullptr;
    QLabel* m_problem = nullptr;
    QPointer<ModalFrame> m_modal;
};

} // namespace corvane
